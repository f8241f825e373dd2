// Numbers read from text the same way wherever they come from (command lines,
// scripts, particle files): the whole text, in the C locale, finite.
#pragma once

#include <string_view>

namespace plat {

// A decimal number such as "12", "-0.5" or "1e3" and nothing around it; false
// for an empty text, spaces, a "+", hex, or a value past a double's range.
bool parseNumber(std::string_view text, double& out);

}  // namespace plat
