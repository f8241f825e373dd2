/*
 * Recognises well-formed UTF-8 one sequence at a time; the other three functions walk their input
 * with that test. A result of 0 means the first byte belongs to no sequence, and each walker then
 * moves on by exactly one byte, so every loop ends whatever the input holds.
 */
#include "platform/utf8.h"

#include <cstdint>

namespace plat {

std::size_t utf8SequenceLength(std::string_view s) {
    if (s.empty()) return 0;
    const auto b = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = b(0);
    if (lead < 0x80) return 1;
    std::size_t n = 0;
    // The second byte's range rules out overlong forms, surrogates and code
    // points past U+10FFFF (RFC 3629's table).
    std::uint8_t lo = 0x80, hi = 0xBF;
    // C0 and C1 could only start overlong forms, so they fall through to the 0 at the end, as do
    // stray continuation bytes and F5 upwards.
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    // The size test must come first, because b(1) reads the second byte. A sequence cut short by
    // the end of the text also gives 0.
    if (s.size() < n || b(1) < lo || b(1) > hi) return 0;
    for (std::size_t i = 2; i < n; ++i) {
        if (b(i) < 0x80 || b(i) > 0xBF) return 0;
    }
    return n;
}

std::size_t utf8Cut(std::string_view s, std::size_t max_bytes) {
    std::size_t taken = 0;
    while (taken < s.size()) {
        const std::size_t n = utf8SequenceLength(s.substr(taken));
        const std::size_t step = n == 0 ? 1 : n;
        // With a limit of 1, the two bytes C3 A9 give 0 rather than half a character.
        if (taken + step > max_bytes) break;
        taken += step;
    }
    return taken;
}

std::string validUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    while (!s.empty()) {
        const std::size_t n = utf8SequenceLength(s);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            s.remove_prefix(1);
        } else {
            out.append(s.data(), n);
            s.remove_prefix(n);
        }
    }
    return out;
}

std::string excerpt(std::string_view s, std::size_t max_bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    const std::size_t cut = utf8Cut(s, max_bytes);
    std::string out;
    for (std::string_view rest = s.substr(0, cut); !rest.empty();) {
        const std::size_t n = utf8SequenceLength(rest);
        const auto byte = static_cast<std::uint8_t>(rest[0]);
        // The limit counts input bytes: one escaped byte becomes four characters, so the output
        // can be longer than max_bytes.
        if (n == 0 || byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            rest.remove_prefix(1);
        } else {
            out.append(rest.data(), n);
            rest.remove_prefix(n);
        }
    }
    if (cut < s.size()) out += "...";
    return out;
}

}  // namespace plat
