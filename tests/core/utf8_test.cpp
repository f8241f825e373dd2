// Text bound for a log, a trace or an error line: whatever bytes it holds,
// what comes out is valid UTF-8 and cut only between characters.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "core_fixture.h"
#include "platform/log.h"

namespace {

// U+FFFD, the replacement character, as its three UTF-8 bytes.
const std::string kReplacement = "\xEF\xBF\xBD";

// Replacement goes by byte, not by broken sequence: the two bytes of the overlong slash give two
// marks and the four past U+10FFFF give four. Each stray byte becomes three, so the result can be
// longer than the input.
TEST(Utf8Test, ValidTextStaysAndEveryStrayByteBecomesOneReplacement) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"ascii and controls", "a\tb\n", "a\tb\n"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x84",
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\x84"},
        {"byte 0xFF in a path", "f/\xFF/s", "f/" + kReplacement + "/s"},
        {"Latin-1 e acute", "caf\xE9.png", "caf" + kReplacement + ".png"},
        {"lead byte cut off at the end", "ab\xC3", "ab" + kReplacement},
        {"continuation byte alone", "\xA9x", kReplacement + "x"},
        {"overlong slash", "\xC0\xAF", kReplacement + kReplacement},
        {"surrogate half", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
        {"past U+10FFFF", "\xF4\x90\x80\x80",
         kReplacement + kReplacement + kReplacement + kReplacement},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::validUtf8(c.in), c.out) << c.name;
}

TEST(Utf8Test, ExcerptCutsBetweenCharactersAndEscapesWhatDoesNotPrint) {
    struct Case {
        const char* name;
        std::string in;
        std::size_t max;
        std::string out;
    };
    // max limits the input bytes taken, not the length of the result: two control bytes under a
    // max of 2 become eight characters plus the dots. The dots appear only when something was left
    // out, so 38 + 2 = 40 bytes come back whole. The string with a NUL inside is given its length,
    // 8, because a plain literal would end at the NUL.
    const Case cases[] = {
        {"short text whole", "emissionRate", 40, "emissionRate"},
        {"long text cut", std::string(50, 'k'), 40, std::string(40, 'k') + "..."},
        // 39 bytes, then a two-byte character that would end at byte 41.
        {"two-byte character not cut in half", std::string(39, 'k') + "\xC3\xA9" + "z", 40,
         std::string(39, 'k') + "..."},
        {"two-byte character that fits", std::string(38, 'k') + "\xC3\xA9", 40,
         std::string(38, 'k') + "\xC3\xA9"},
        {"stray byte escaped", "\xE9", 40, "\\xE9"},
        {"controls and DEL escaped", std::string("a\0b\x1B[2J\x7F", 8), 40, "a\\x00b\\x1B[2J\\x7F"},
        {"escapes count the input's bytes", std::string(60, '\x01'), 2, "\\x01\\x01..."},
    };
    for (const Case& c : cases) {
        const std::string got = plat::excerpt(c.in, c.max);
        EXPECT_EQ(got, c.out) << c.name;
        // Text that is already valid passes validUtf8 unchanged, so equality here proves the
        // excerpt is valid.
        EXPECT_EQ(plat::validUtf8(got), got) << c.name;
    }
}

TEST(Utf8Test, LogSinksGetValidText) {
    coretest::LogRecord rec;
    plat::setLogSink(&rec);
    // Stray bytes come in through the tag and through a %s argument, so checking the format string
    // alone would miss both.
    plat::platformLog(plat::LogPriority::Warn, "st\xFFre", "cannot save \"%s\"", "f/\xFF/s");
    plat::debugLog("%s", "caf\xE9");
    // Taken out before the ASSERT can return early and destroy rec while it is still the sink.
    plat::setLogSink(nullptr);
    ASSERT_EQ(rec.lines.size(), 2u);
    EXPECT_EQ(rec.lines[0], "st" + kReplacement + "re: cannot save \"f/" + kReplacement + "/s\"");
    EXPECT_EQ(rec.lines[1], "hog: caf" + kReplacement);
}

}  // namespace

namespace {

// utf8Cut gives the number of bytes to keep, at most max and at most the text's length. With max 3
// a four-byte character at the start yields 0, so a caller cutting text piece by piece must expect
// no progress. A stray byte counts as a character of its own, so a cut may fall between two of
// them.
TEST(Utf8Test, CutFallsBetweenCharacters) {
    struct Case {
        std::string in;
        std::size_t max;
        std::size_t cut;
    };
    const Case cases[] = {
        {"abc", 40, 3},       {"ab\xC3\xA9", 3, 2},
        {"ab\xC3\xA9", 4, 4}, {"\xF0\x9F\x8E\x84x", 3, 0},
        {"a\xFF\xFF", 2, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::utf8Cut(c.in, c.max), c.cut) << c.in;
}

}  // namespace
