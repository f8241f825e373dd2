// Arbitrary bytes as a `hog sim` script and as its command line: neither
// parser crashes, a refusal names a line and a reason, and an accepted script
// only ever holds times that a session can play in order.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/headless/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<hog::ScriptLine> lines;
    hog::ScriptError error;
    if (hog::parseScript(text, lines, error)) {
        double last = 0;
        int last_line = 0;
        for (const auto& l : lines) {
            if (!std::isfinite(l.t) || l.t < last || l.line <= last_line) __builtin_trap();
            if (!std::isfinite(l.point.x) || !std::isfinite(l.point.y)) __builtin_trap();
            last = l.t;
            last_line = l.line;
        }
    } else if (error.line < 1 || error.message.empty()) {
        __builtin_trap();
    }

    // The same bytes as arguments, one a line.
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start <= text.size() && args.size() < 64) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos) nl = text.size();
        args.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    hog::SimOptions options;
    std::string message;
    if (!hog::parseSimOptions(args, options, message) && message.empty()) __builtin_trap();
    return 0;
}
