// Arbitrary bytes into the store file's parser: it never crashes, and what it
// salvages always saves and reads back as a whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    plat::StoreParse parsed = plat::parseStoreText(text);
    std::string again = plat::formatStoreText(parsed.map);
    plat::StoreParse reread = plat::parseStoreText(again);
    if (!reread.problems.empty() || reread.map != parsed.map) __builtin_trap();
    return 0;
}
