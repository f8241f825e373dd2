/*
 * Holds openRegularFile, readRegularFile and PngFolderImageSource to one rule about which files
 * may be read. The first test fills a scratch folder with the entries of kOddFiles and expects the
 * same refusal text from the descriptor, byte, string and picture routes. The second reads
 * ordinary files directly and through symlinks, and checks the size limit to the byte. Each test
 * makes its own Folder, so no file carries over.
 */
#include "platform/read_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/assets.h"
#include "tests/support/odd_files.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

using Folder = testsupport::ScratchDir;

std::string pngOf(int w, int h) {
    auto bytes = testsupport::encodePng(w, h, std::vector<std::uint8_t>(w * h * 4, 200));
    return std::string(bytes.begin(), bytes.end());
}

// Every way in: the helper itself and the picture source, decoding at once
// or reading the header alone. A FIFO would block the old readers for ever.
TEST(ReadFile, OnlyRegularFilesAreRead) {
    Folder dir;
    testsupport::makeOddFiles(dir.path());
    // The picture source is asked for the odd name plus ".png", so the same set is made again with
    // that suffix.
    testsupport::makeOddFiles(dir.path(), "", ".png");
    for (const auto& odd : testsupport::kOddFiles) {
        SCOPED_TRACE(odd.name);
        const std::string path = dir / odd.name;
        std::string error;
        EXPECT_EQ(plat::openRegularFile(path, error), -1);
        EXPECT_EQ(error, odd.says);
        std::vector<std::uint8_t> bytes;
        // Cleared before each call, or the text left by the previous refusal could satisfy the
        // next comparison.
        error.clear();
        EXPECT_FALSE(plat::readRegularFile(path, 1 << 20, bytes, error));
        EXPECT_EQ(error, odd.says);
        std::string text;
        error.clear();
        EXPECT_FALSE(plat::readRegularFile(path, plat::kNoSizeLimit, text, error));
        EXPECT_EQ(error, odd.says);

        const std::string png = std::string(odd.name) + ".png";
        for (auto decode : {plat::PngFolderImageSource::Decode::AtOnce,
                            plat::PngFolderImageSource::Decode::OnFirstUse}) {
            plat::PngFolderImageSource source(dir.path(), decode);
            plat::Image img;
            EXPECT_FALSE(source.loadSize(png, img));
            EXPECT_EQ(img.error, odd.says);
            // Drops the error that loadSize left, so load has to report the refusal itself.
            img = {};
            EXPECT_FALSE(source.load(png, img));
            EXPECT_EQ(img.error, odd.says);
        }
    }
}

// A regular file is read whole, through a link too; the limit is inclusive.
TEST(ReadFile, ReadsRegularFilesUpToTheLimit) {
    Folder dir;
    const std::string big(100000, 'x');
    dir.write("big", big);
    dir.write("empty", "");
    fs::create_symlink("big", dir / "link");
    struct Case {
        const char* name;
        std::size_t limit;
        bool ok;
        std::string want;  // the bytes, or the error
    };
    // With 100000 bytes in "big", a limit of 100000 passes and 99999 is refused; an empty file
    // passes even a limit of 0.
    const Case cases[] = {
        {"big", plat::kNoSizeLimit, true, big},
        {"link", big.size(), true, big},
        {"big", big.size() - 1, false, "is larger than 99999 bytes"},
        {"empty", 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " limit " + std::to_string(c.limit));
        std::string out, error;
        EXPECT_EQ(plat::readRegularFile(dir / c.name, c.limit, out, error), c.ok);
        EXPECT_EQ(c.ok ? out : error, c.want);
        if (!c.ok) {
            // A refused read leaves no partial content behind.
            EXPECT_TRUE(out.empty());
        }
    }
    // The descriptor reads as usual (blocking) once handed out.
    std::string error;
    const int fd = plat::openRegularFile(dir / "big", error);
    ASSERT_GE(fd, 0) << error;
    char first[3];
    EXPECT_EQ(::read(fd, first, 3), 3);
    ::close(fd);

    dir.write("pic.png", pngOf(3, 2));
    fs::create_symlink("pic.png", dir / "alias.png");
    plat::PngFolderImageSource source(dir.path(), plat::PngFolderImageSource::Decode::OnFirstUse);
    plat::Image img;
    ASSERT_TRUE(source.loadSize("alias.png", img)) << img.error;
    EXPECT_EQ(img.width, 3);
    // The same img goes in again: the header gave the size, and load must now supply the pixels, 3
    // * 2 * 4 = 24 bytes.
    ASSERT_TRUE(source.load("alias.png", img)) << img.error;
    EXPECT_EQ(img.rgba.size(), 3u * 2 * 4);
}

}  // namespace
