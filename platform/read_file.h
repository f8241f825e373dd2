// Opening and reading the files the game reads (pictures, sounds, particle
// files, the font). A FIFO, a device or a folder in place of a file would
// block or mislead the reader, so only a regular file is read: it is opened
// without blocking, checked on the open descriptor (no window for a swap
// between the check and the open) and then read as usual.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// No limit on the size read.
inline constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);

// A descriptor open for reading on whatever is at `path`, opened without
// blocking (a FIFO with no writer would hold the open for ever), and its
// `st_mode` read from that descriptor; -1 with errno set when either fails.
// The caller checks the mode and closes the descriptor.
int openWithoutBlocking(const std::string& path, unsigned* st_mode);

// A descriptor open for reading on a regular file, blocking as usual, or -1
// with `error` saying why in a few words: "does not exist", "is a folder",
// "is not a regular file (a FIFO)", "cannot be opened: <reason>". The caller
// closes the descriptor.
int openRegularFile(const std::string& path, std::string& error);

// The whole file, refused as above or when it holds more than `max_size`
// bytes ("is larger than N bytes"), or "cannot be read: <reason>".
bool readRegularFile(const std::string& path, std::size_t max_size, std::vector<std::uint8_t>& out,
                     std::string& error);
bool readRegularFile(const std::string& path, std::size_t max_size, std::string& out,
                     std::string& error);

}  // namespace plat
