// Text that leaves the game for a log, a trace or an error line: file names,
// keys and file contents may hold any bytes, and a reader (a JSON writer, a
// terminal) must still get whole characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The length of the well-formed UTF-8 sequence at the start of `s` (1 to 4),
// or 0 when the first byte does not start one.
std::size_t utf8SequenceLength(std::string_view s);

// The longest length up to `max_bytes` at which `s` can be cut without
// splitting a well-formed character (a stray byte counts as one).
std::size_t utf8Cut(std::string_view s, std::size_t max_bytes);

// `s` with each byte that is not part of a well-formed UTF-8 sequence
// replaced by U+FFFD; valid text comes back unchanged.
std::string validUtf8(std::string_view s);

// `s` for an error line: cut to at most `max_bytes` at a character boundary
// (then "..." is added), control bytes, DEL and bytes that are not UTF-8
// written as \xHH. The result is valid UTF-8 and holds no control byte.
std::string excerpt(std::string_view s, std::size_t max_bytes = 40);

}  // namespace plat
