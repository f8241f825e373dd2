/*
 * Reads a regular file whole into memory, up to a size the caller gives. Both readRegularFile
 * overloads share readAll, which gets its descriptor from openRegularFile, which in turn uses
 * openWithoutBlocking and then checks the file's mode. Each layer closes the descriptor when it
 * fails, so a caller owns one only when the result is not negative. Error texts lack a subject
 * ("does not exist"), leaving the caller to put one in front.
 */
#include "platform/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat {

namespace {

std::string whatItIs(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISFIFO(mode)) return "is not a regular file (a FIFO)";
    if (S_ISCHR(mode)) return "is not a regular file (a character device)";
    if (S_ISBLK(mode)) return "is not a regular file (a block device)";
    if (S_ISSOCK(mode)) return "is not a regular file (a socket)";
    return "is not a regular file";
}

// `out` is empty after any failure, never partly filled.
template <typename Bytes>
bool readAll(const std::string& path, std::size_t max_size, Bytes& out, std::string& error) {
    out.clear();
    const int fd = openRegularFile(path, error);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        ::close(fd);
        return false;
    }
    const auto tooLarge = [&] {
        error = "is larger than " + std::to_string(max_size) + " bytes";
        ::close(fd);
        out.clear();
        return false;
    };
    // Refused before the resize, so an oversized file costs no allocation.
    if (static_cast<std::uintmax_t>(st.st_size) > max_size) return tooLarge();
    // The size from fstat is a hint: the file may grow or shrink while read.
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    // Only a read of 0 bytes marks the end, so once `out` is full a small stack buffer probes for
    // more.
    while (true) {
        ssize_t n;
        if (filled < out.size()) {
            n = ::read(fd, out.data() + filled, out.size() - filled);
            if (n > 0) filled += static_cast<std::size_t>(n);
        } else {
            char more[4096];
            n = ::read(fd, more, sizeof more);
            if (n > 0) {
                // `filled` never exceeds max_size, so the subtraction cannot wrap: with a limit of
                // 100 and 98 filled, 3 more bytes are refused.
                if (static_cast<std::size_t>(n) > max_size - filled) return tooLarge();
                out.resize(filled + static_cast<std::size_t>(n));
                std::memcpy(out.data() + filled, more, static_cast<std::size_t>(n));
                filled += static_cast<std::size_t>(n);
            }
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (n == 0) {
            // Cuts the unused tail if the file shrank after fstat.
            out.resize(filled);
            ::close(fd);
            return true;
        }
    }
    error = std::string("cannot be read: ") + std::strerror(errno);
    ::close(fd);
    out.clear();
    return false;
}

}  // namespace

// On failure returns -1 with errno telling why, which openRegularFile relies on.
int openWithoutBlocking(const std::string& path, unsigned* st_mode) {
    *st_mode = 0;
    int fd;
    do {
        // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // close may change errno, so fstat's is kept across it.
        const int err = errno;
        ::close(fd);
        errno = err;
        return -1;
    }
    *st_mode = st.st_mode;
    return fd;
}

int openRegularFile(const std::string& path, std::string& error) {
    if (path.empty()) {
        error = "has no name";
        return -1;
    }
    unsigned mode = 0;
    const int fd = openWithoutBlocking(path, &mode);
    if (fd < 0) {
        error = errno == ENOENT ? "does not exist"
                                : std::string("cannot be opened: ") + std::strerror(errno);
        return -1;
    }
    // The mode comes from the open descriptor, so it describes the very file that will be read.
    if (!S_ISREG(mode)) {
        error = whatItIs(mode);
        ::close(fd);
        return -1;
    }
    // Reads block as usual from here.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = std::string("cannot be opened: ") + std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

bool readRegularFile(const std::string& path, std::size_t max_size, std::vector<std::uint8_t>& out,
                     std::string& error) {
    return readAll(path, max_size, out, error);
}

bool readRegularFile(const std::string& path, std::size_t max_size, std::string& out,
                     std::string& error) {
    return readAll(path, max_size, out, error);
}

}  // namespace plat
