// Arbitrary bytes into the store file's parser: it never crashes, and what it
// salvages, fitted to one file, always saves and reads back as a whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::StoreParse parsed = plat::parseStoreText(text);
    std::size_t dropped = 0;
    plat::StoreMap kept = plat::fitStoreMap(parsed.map, {"a", "b"}, &dropped);
    std::string again = plat::formatStoreText(kept);
    plat::StoreParse reread = plat::parseStoreText(again);
    if (!reread.problems.empty() || reread.map != kept) __builtin_trap();
    // Whatever fits a file is kept whole.
    if (text.size() < plat::kStoreMaxFileBytes / 4 && (dropped || kept != parsed.map))
        __builtin_trap();
    return 0;
}
