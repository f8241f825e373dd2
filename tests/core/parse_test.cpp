#include "platform/parse.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* text;
    bool ok;
    double value;
};

// What a command line, a script or a particle file may hold, and what each
// reads as; the refusals are the texts a hand-written reader lets through.
const Case kCases[] = {
    {"12", true, 12},  {"-0.5", true, -0.5}, {"1e3", true, 1000}, {"0", true, 0},
    {".5", true, 0.5}, {"", false, 0},       {" 1", false, 0},    {"1 ", false, 0},
    {"+1", false, 0},  {"1,5", false, 0},    {"0x10", false, 0},  {"1e400", false, 0},
    {"inf", false, 0}, {"nan", false, 0},    {"12abc", false, 0}, {"-", false, 0},
};

TEST(ParseNumber, ReadsWholeFiniteDecimalsOnly) {
    for (const auto& c : kCases) {
        double v = -7;
        EXPECT_EQ(plat::parseNumber(c.text, v), c.ok) << "'" << c.text << "'";
        EXPECT_EQ(v, c.ok ? c.value : -7) << "'" << c.text << "' changed the output on refusal";
    }
}

}  // namespace
