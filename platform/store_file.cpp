#include "platform/store_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/log.h"
#include "platform/utf8.h"

namespace plat {

namespace {

class PosixFileSystem : public FileSystem {
public:
    int open(const std::string& path, bool exclusive, int* fd) override {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
        do {
            *fd = ::open(path.c_str(), flags, 0644);
        } while (*fd < 0 && errno == EINTR);
        return *fd < 0 ? errno : 0;
    }

    int write(int fd, const char* data, std::size_t size, std::size_t* written) override {
        ssize_t n;
        do {
            n = ::write(fd, data, size);
        } while (n < 0 && errno == EINTR);
        *written = n < 0 ? 0 : static_cast<std::size_t>(n);
        return n < 0 ? errno : 0;
    }

    int fsync(int fd) override { return ::fsync(fd) == 0 ? 0 : errno; }

    // Linux closes the descriptor even when close reports EINTR: no retry.
    int close(int fd) override { return ::close(fd) == 0 ? 0 : errno; }

    int rename(const std::string& from, const std::string& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int fsyncDir(const std::string& dir) override {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        int err = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        // Some file systems cannot sync a folder at all; nothing more to do there.
        return err == EINVAL ? 0 : err;
    }

    int unlink(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int readFile(const std::string& path, std::size_t max_bytes, std::string* contents) override {
        contents->clear();
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return errno;
        char buf[16384];
        int err = 0;
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0) break;
            contents->append(buf, static_cast<std::size_t>(n));
            if (contents->size() > max_bytes) {
                contents->resize(max_bytes);
                err = EFBIG;
                break;
            }
        }
        ::close(fd);
        return err;
    }

    int mkdir(const std::string& path) override {
        return ::mkdir(path.c_str(), 0755) == 0 ? 0 : errno;
    }
};

std::string errorText(const char* op, const std::string& path, int err) {
    return format("%s \"%s\": %s", op, path.c_str(), std::strerror(err));
}

// Keys may hold any byte; these escapes keep a key on one line and off the tabs.
std::string escapeKey(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char ch : key) {
        auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02x", c);
                    out += hex;
                } else {
                    out += ch;
                }
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescapeKey(std::string_view text, std::string* key) {
    key->clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) return false;
        if (c != '\\') {
            *key += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        switch (text[i]) {
            case '\\':
                *key += '\\';
                break;
            case 't':
                *key += '\t';
                break;
            case 'n':
                *key += '\n';
                break;
            case 'r':
                *key += '\r';
                break;
            case 'x': {
                if (i + 2 >= text.size()) return false;
                int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
                if (hi < 0 || lo < 0) return false;
                *key += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// Damaged text goes into a log line: escaped and cut short.
std::string shown(std::string_view text) {
    const std::size_t cut = plat::utf8Cut(text, 40);
    std::string s = escapeKey(text.substr(0, cut));
    return "\"" + s + (cut < text.size() ? "...\"" : "\"");
}

std::uint32_t checksum(std::string_view text) {
    uLong crc = crc32(0L, Z_NULL, 0);
    return static_cast<std::uint32_t>(
        crc32(crc, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
}

constexpr std::string_view kChecksumPrefix = "crc32 ";

bool parseChecksum(std::string_view line, std::uint32_t* value) {
    std::string_view hex = line.substr(kChecksumPrefix.size());
    if (hex.size() != 8) return false;
    std::uint32_t v = 0;
    for (char c : hex) {
        // Lower case only, as written: a changed letter case is damage too.
        int d = (c >= 'A' && c <= 'F') ? -1 : hexDigit(c);
        if (d < 0) return false;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    *value = v;
    return true;
}

void parseKeyLine(std::string_view line, std::size_t number, StoreParse* out) {
    auto problem = [&](const std::string& what) {
        out->problems.push_back(format("line %zu: %s", number, what.c_str()));
    };
    if (line.size() > kStoreMaxLineBytes) {
        problem(format("too long (%zu bytes)", line.size()));
        return;
    }
    // A file edited on Windows keeps its values readable.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::size_t t1 = line.find('\t');
    std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string_view::npos || line.find('\t', t2 + 1) != std::string_view::npos) {
        problem("not key<TAB>type<TAB>value: " + shown(line));
        return;
    }
    std::string key;
    if (!unescapeKey(line.substr(0, t1), &key)) {
        problem("bad key " + shown(line.substr(0, t1)));
        return;
    }
    // Kept to what a save can write back, or the repair would fail.
    if (key.size() > kStoreMaxKeyBytes) {
        problem(format("key of %zu bytes is too long", key.size()));
        return;
    }
    std::string_view type = line.substr(t1 + 1, t2 - t1 - 1);
    std::string_view text = line.substr(t2 + 1);
    StoreValue value;
    if (type == "bool") {
        if (text == "true") {
            value = true;
        } else if (text == "false") {
            value = false;
        } else {
            problem(shown(text) + " is not true or false");
            return;
        }
    } else if (type == "int") {
        std::int32_t i = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
            problem(shown(text) + " is not a 32-bit integer");
            return;
        }
        value = i;
    } else {
        problem("unknown type " + shown(type));
        return;
    }
    // The later line wins: a person fixing a value by hand appends a line.
    if (!out->map.insert_or_assign(key, value).second) {
        problem("key " + shown(key) + " again (the later line is kept)");
    }
}

std::string joinProblems(const std::vector<std::string>& problems) {
    constexpr std::size_t kShown = 3;
    std::string s;
    for (std::size_t i = 0; i < problems.size() && i < kShown; ++i) {
        if (i) s += "; ";
        s += problems[i];
    }
    if (problems.size() > kShown) s += format("; and %zu more", problems.size() - kShown);
    return s;
}

}  // namespace

FileSystem& posixFileSystem() {
    static PosixFileSystem fs;
    return fs;
}

std::string formatStoreText(const StoreMap& map, std::string* error) {
    std::string text(kStoreFormatLine);
    text += '\n';
    for (const auto& [key, value] : map) {
        if (key.size() > kStoreMaxKeyBytes) {
            if (error) *error = format("a key of %zu bytes is too long", key.size());
            return {};
        }
        text += escapeKey(key);
        if (const bool* b = std::get_if<bool>(&value)) {
            text += *b ? "\tbool\ttrue\n" : "\tbool\tfalse\n";
        } else {
            text += "\tint\t" + std::to_string(std::get<std::int32_t>(value)) + "\n";
        }
    }
    text += format("%.*s%08x\n", static_cast<int>(kChecksumPrefix.size()), kChecksumPrefix.data(),
                   checksum(text));
    if (text.size() > kStoreMaxFileBytes) {
        if (error) *error = format("%zu keys are too many for one file", map.size());
        return {};
    }
    return text;
}

StoreParse parseStoreText(std::string_view text) {
    StoreParse out;
    if (text.empty()) {
        out.problems.push_back("the file is empty");
        return out;
    }
    struct Line {
        std::size_t start;
        std::string_view text;
    };
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            // A cut-off last line could read as a shorter number: never salvaged.
            out.problems.push_back(format("line %zu is cut short", lines.size() + 1));
            break;
        }
        lines.push_back({pos, text.substr(pos, nl - pos)});
        pos = nl + 1;
    }

    std::size_t first = 0, last = lines.size();
    if (!lines.empty() && lines[0].text == kStoreFormatLine) {
        first = 1;
    } else {
        out.problems.push_back(format("line 1 is not \"%.*s\"",
                                      static_cast<int>(kStoreFormatLine.size()),
                                      kStoreFormatLine.data()));
    }
    if (last > first && lines[last - 1].text.starts_with(kChecksumPrefix)) {
        --last;
        std::uint32_t stored = 0;
        if (!parseChecksum(lines[last].text, &stored)) {
            out.problems.push_back("bad checksum line " + shown(lines[last].text));
        } else if (stored != checksum(text.substr(0, lines[last].start))) {
            out.problems.push_back("checksum mismatch");
        }
    } else {
        out.problems.push_back("no checksum line");
    }
    for (std::size_t i = first; i < last; ++i) parseKeyLine(lines[i].text, i + 1, &out);
    return out;
}

FileStore::FileStore(std::string path, FileSystem* fs)
    : path_(std::move(path)), fs_(fs ? *fs : posixFileSystem()) {
    folder_ = std::filesystem::path(path_).parent_path().string();
    if (folder_.empty()) folder_ = ".";
}

StoreMap FileStore::load() {
    // A save that was cut short leaves its temporary file; the path itself is whole.
    fs_.unlink(path_ + ".tmp");

    std::string text;
    int err = fs_.readFile(path_, kStoreMaxFileBytes, &text);
    if (err == ENOENT) return {};
    if (err != 0 && err != EFBIG) {
        // Moved aside so that the next flush cannot overwrite what may be progress.
        std::string aside_error;
        std::string aside = keepAside({}, false, &aside_error);
        platformLog(LogPriority::Warn, "store", "cannot read store file \"%s\": %s; %s",
                    path_.c_str(), std::strerror(err),
                    aside.empty() ? aside_error.c_str()
                                  : format("it is kept as \"%s\"", aside.c_str()).c_str());
        return {};
    }

    StoreParse parsed = parseStoreText(text);
    if (err == EFBIG) {
        parsed.problems.insert(parsed.problems.begin(),
                               format("larger than %zu bytes", kStoreMaxFileBytes));
    }
    if (parsed.problems.empty()) return parsed.map;

    // Copied aside before the path is rewritten, so a crash in between leaves
    // the damaged file where it was rather than no file at all.
    std::string outcome;
    std::string aside = keepAside(text, err != EFBIG, &outcome);
    if (!aside.empty()) {
        outcome = format("the damaged file is kept as \"%s\"", aside.c_str());
        std::string replace_error;
        std::string clean = formatStoreText(parsed.map, &replace_error);
        if (clean.empty() || !replace(clean, &replace_error)) {
            outcome += "; it could not be rewritten: " + replace_error;
        }
    }
    platformLog(LogPriority::Warn, "store", "damaged store file \"%s\": %s; kept %zu key(s); %s",
                path_.c_str(), joinProblems(parsed.problems).c_str(), parsed.map.size(),
                outcome.c_str());
    return parsed.map;
}

bool FileStore::save(const StoreMap& map) {
    std::string error;
    std::string text = formatStoreText(map, &error);
    if (text.empty() || !replace(text, &error)) {
        platformLog(LogPriority::Warn, "store", "cannot save store file \"%s\": %s", path_.c_str(),
                    error.c_str());
        return false;
    }
    return true;
}

bool FileStore::makeFolder(const std::string& folder, std::string* error) {
    int err = fs_.mkdir(folder);
    if (err == ENOENT) {
        std::string parent = std::filesystem::path(folder).parent_path().string();
        if (parent.empty() || parent == folder || !makeFolder(parent, error)) {
            if (error->empty()) *error = errorText("mkdir", folder, err);
            return false;
        }
        err = fs_.mkdir(folder);
    }
    if (err == EEXIST) return true;
    if (err != 0) {
        *error = errorText("mkdir", folder, err);
        return false;
    }
    // The new folder's own entry is durable only once its parent is synced.
    std::string parent = std::filesystem::path(folder).parent_path().string();
    fs_.fsyncDir(parent.empty() ? "." : parent);
    return true;
}

int FileStore::writeWhole(const std::string& path, bool exclusive, const std::string& text,
                          std::string* error) {
    int fd = -1;
    int err = fs_.open(path, exclusive, &fd);
    if (err == ENOENT) {
        if (!makeFolder(folder_, error)) return err;
        err = fs_.open(path, exclusive, &fd);
    }
    if (err != 0) {
        *error = errorText("open", path, err);
        return err;
    }
    const char* op = "write";
    std::size_t done = 0;
    while (err == 0 && done < text.size()) {
        std::size_t n = 0;
        err = fs_.write(fd, text.data() + done, text.size() - done, &n);
        // A write that makes no progress would loop for ever: the disk is full.
        if (err == 0 && n == 0) err = ENOSPC;
        done += n;
    }
    if (err == 0) {
        op = "fsync";
        err = fs_.fsync(fd);
    }
    // close can report a write error that fsync did not (NFS and the like).
    int close_err = fs_.close(fd);
    if (err == 0 && close_err != 0) {
        op = "close";
        err = close_err;
    }
    if (err != 0) {
        *error = errorText(op, path, err);
        fs_.unlink(path);
    }
    return err;
}

std::string FileStore::keepAside(const std::string& text, bool whole, std::string* error) {
    constexpr int kMaxTries = 1000;
    for (int n = 1; n <= kMaxTries; ++n) {
        std::string name = format("%s.damaged-%d", path_.c_str(), n);
        if (whole) {
            // Exclusive creation never overwrites an earlier damaged copy.
            int err = writeWhole(name, true, text, error);
            if (err == 0) {
                fs_.fsyncDir(folder_);
                return name;
            }
            if (err == EEXIST) continue;
            *error = "could not keep it aside: " + *error;
            return {};
        }
        // Too big or unreadable: the name is claimed first, then the file moved there.
        int fd = -1;
        int err = fs_.open(name, true, &fd);
        if (err == EEXIST) continue;
        if (err == 0) {
            fs_.close(fd);
            err = fs_.rename(path_, name);
            if (err == 0) {
                fs_.fsyncDir(folder_);
                return name;
            }
            fs_.unlink(name);
        }
        *error = "could not keep it aside: " + errorText("rename to", name, err);
        return {};
    }
    *error = format("could not keep it aside: %d damaged copies already", kMaxTries);
    return {};
}

bool FileStore::replace(const std::string& text, std::string* error) {
    std::string tmp = path_ + ".tmp";
    if (writeWhole(tmp, false, text, error) != 0) return false;
    int err = fs_.rename(tmp, path_);
    if (err != 0) {
        *error = errorText("rename", tmp, err);
        fs_.unlink(tmp);
        return false;
    }
    err = fs_.fsyncDir(folder_);
    if (err != 0) {
        *error = errorText("fsync folder", folder_, err);
        return false;
    }
    return true;
}

}  // namespace plat
