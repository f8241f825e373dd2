/*
 * Wraps std::from_chars so that a partial match or a non-finite result counts as failure and
 * leaves `out` untouched.
 */
#include "platform/parse.h"

#include <charconv>
#include <cmath>

namespace plat {

bool parseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || p != end || !std::isfinite(v)) return false;
    out = v;
    return true;
}

}  // namespace plat
