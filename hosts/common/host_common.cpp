/*
 * Starts the game through its native entry hook and works out its store file, asset folder and
 * window size. The size check has one implementation, sizeProblem, which parseSize and the
 * command-line validator share.
 */
#include "hosts/common/host_common.h"

#include <cmath>
#include <filesystem>

#include "app/entry.h"
#include "platform/engine.h"
#include "platform/parse.h"
#include "platform/store_file.h"
#include "platform/utf8.h"

namespace hog {

std::unique_ptr<plat::App> startApp() {
    // The globals are reset before the hook runs, and only after the hook is there an app to take.
    resetGlobals();
    Java_com_studio_hiddenobjects_AppActivity_nativeInit(nullptr, nullptr);
    auto app = takeApp();
    // Without an app no handler runs and the caller gets null.
    if (app) {
        app->setContextAttributes();
        app->onLaunch();
    }
    return app;
}

std::unique_ptr<plat::StoreFile> gameStoreFile(const std::string& path) {
    if (path.empty()) return nullptr;
    auto file = std::make_unique<plat::FileStore>(path);
    file->setKeysFirst(progressKeys());
    return file;
}

std::string defaultAssetDir() {
    // A pack beside the executable wins, then the one of an installed tree
    // (bin/hog and share/hog/assets); otherwise the pack of the build tree.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For /usr/bin/hog this tries /usr/bin/assets, then /usr/share/hog/assets.
        for (const auto& dir :
             {exe.parent_path() / "assets", exe.parent_path().parent_path() / "share/hog/assets"}) {
            if (std::filesystem::is_directory(dir, ec)) return dir.string();
        }
    }
    return HOG_DEFAULT_ASSET_DIR;
}

bool parseSize(const std::string& s, plat::Size& out) {
    return sizeProblem(s, out).empty();
}

std::string sizeProblem(const std::string& s, plat::Size& out) {
    const std::string shown = "'" + plat::excerpt(s) + "'";
    const std::string form = shown + " is not WIDTHxHEIGHT (for example 1024x768)";
    const auto x = s.find('x');
    if (x == std::string::npos) return form;
    double w = 0, h = 0;
    if (!plat::parseNumber(s.substr(0, x), w) || !plat::parseNumber(s.substr(x + 1), h))
        return form;
    // Tested before the range, so 0.5x768 is refused for its fraction, not for being under 1.
    if (w != std::floor(w) || h != std::floor(h)) return shown + " is not in whole pixels";
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide)
        return shown + " is out of range: 1 to " + std::to_string(kMaxSide) + " pixels a side";
    // `out` is written only here, so a refused size leaves it as it was. Whole numbers up to
    // kMaxSide fit a float exactly.
    out = {static_cast<float>(w), static_cast<float>(h)};
    return {};
}

}  // namespace hog
