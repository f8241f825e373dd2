#include "platform/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

#include "platform/log.h"
#include "platform/read_file.h"
#include "platform/utf8.h"

namespace plat {

namespace {

class PosixFileSystem : public FileSystem {
public:
    int open(const std::string& path, bool exclusive, unsigned mode, int* fd) override {
        int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
        do {
            *fd = ::open(path.c_str(), flags, mode ? mode : 0644);
        } while (*fd < 0 && errno == EINTR);
        if (*fd < 0) return errno;
        // The umask would narrow a mode copied from the original.
        if (mode && ::fchmod(*fd, mode) != 0) {
            int err = errno;
            ::close(*fd);
            *fd = -1;
            return err;
        }
        return 0;
    }

    // A short write counts as success with `*written` below `size`; the caller has to loop for the
    // rest.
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

    // Syncing a file does not make its name durable. A new or renamed entry survives a power cut
    // only after the folder that holds it is synced too.
    int fsyncDir(const std::string& dir) override {
        int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        int err = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        // Some file systems cannot sync a folder at all; nothing more to do there.
        return err == EINVAL ? 0 : err;
    }

    int unlink(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : errno; }

    int readFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                 unsigned* st_mode) override {
        contents->clear();
        const int fd = openWithoutBlocking(path, st_mode);
        if (fd < 0) return errno;
        if (!S_ISREG(*st_mode)) {
            ::close(fd);
            return 0;
        }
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

    int list(const std::string& dir, std::vector<std::string>* names) override {
        names->clear();
        DIR* d = ::opendir(dir.c_str());
        if (!d) return errno;
        while (const dirent* e = ::readdir(d)) {
            std::string_view name = e->d_name;
            if (name != "." && name != "..") names->emplace_back(name);
        }
        ::closedir(d);
        return 0;
    }

    int readLink(const std::string& path, std::string* target) override {
        std::string buf(256, '\0');
        for (;;) {
            ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size());
            if (n < 0) return errno;
            if (static_cast<std::size_t>(n) < buf.size()) {
                buf.resize(static_cast<std::size_t>(n));
                *target = std::move(buf);
                return 0;
            }
            buf.resize(buf.size() * 2);
        }
    }

    int lock(const std::string& path, int* fd) override {
        const int flags = O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
        *fd = ::open(path.c_str(), O_RDWR | flags, 0644);
        // Another user's lock file still takes a lock when opened to read.
        if (*fd < 0 && errno == EACCES) *fd = ::open(path.c_str(), O_RDONLY | flags, 0644);
        if (*fd < 0) return errno;
        int r;
        do {
            r = ::flock(*fd, LOCK_EX | LOCK_NB);
        } while (r != 0 && errno == EINTR);
        if (r == 0) return 0;
        int err = errno;
        ::close(*fd);
        *fd = -1;
        return err;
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
        // Where plain char is signed, bytes from 0x80 up would be negative and pass the `< 0x20`
        // test below. As unsigned they are copied unchanged, so UTF-8 keys stay readable in the
        // file.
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
                    // Room for the backslash, the x, two digits and the closing zero: byte 0x01
                    // becomes \x01.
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
        // `escapeKey` never leaves a raw control byte in a key, so one found here means damage.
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
                // Both digits must lie inside the text. In \x0a the x is at index 1 and 1 + 2 is
                // below the size 4; in \x0 the size is 3 and the key is refused.
                if (i + 2 >= text.size()) return false;
                int hi = hexDigit(text[i + 1]), lo = hexDigit(text[i + 2]);
                if (hi < 0 || lo < 0) return false;
                *key += static_cast<char>(hi * 16 + lo);
                // Steps over the two digits; the loop's own increment then leaves the last one
                // behind.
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

// The caller must have checked that the line starts with `kChecksumPrefix`. Exactly eight digits
// are required, as the writer pads with zeros; they fill 32 bits, so the sum below cannot
// overflow.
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

// Reads one key line into `out->map`. A line that breaks a rule adds a problem and is dropped,
// while the lines around it still count. `number` starts at 1 and serves the messages only.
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
    // Exactly two tabs are allowed, which works because tabs within keys are escaped. For a, tab,
    // int, tab, 5 the tabs are at 1 and 5, so the type is the 3 characters from 2 and the value
    // starts at 6.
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
        // `from_chars` stops at the first character it cannot use, so 12abc is caught only by
        // comparing `end`. A number beyond the range, such as 2147483648, is caught by `ec`.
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

// One key's line, its newline included.
std::string keyLine(const std::string& key, const StoreValue& value) {
    std::string line = escapeKey(key);
    if (const bool* b = std::get_if<bool>(&value)) {
        line += *b ? "\tbool\ttrue\n" : "\tbool\tfalse\n";
    } else {
        line += "\tint\t" + std::to_string(std::get<std::int32_t>(value)) + "\n";
    }
    return line;
}

const char* kindOf(unsigned st_mode) {
    if (S_ISDIR(st_mode)) return "a folder";
    if (S_ISFIFO(st_mode)) return "a FIFO";
    if (S_ISSOCK(st_mode)) return "a socket";
    if (S_ISCHR(st_mode) || S_ISBLK(st_mode)) return "a device";
    return "a special file";
}

// "<name>.tmp-" and six letters or digits, the name of one save's temporary file.
std::string temporaryName(const std::string& path) {
    static constexpr char kChars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 rng;
    thread_local pid_t seeded_for = 0;
    // A forked child would otherwise draw the same names as its parent.
    if (seeded_for != ::getpid()) {
        seeded_for = ::getpid();
        rng.seed(std::random_device{}() ^ static_cast<std::uint64_t>(seeded_for) ^
                 static_cast<std::uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    std::string name = path + ".tmp-";
    for (int i = 0; i < 6; ++i) name += kChars[rng() % (sizeof kChars - 1)];
    return name;
}

// What a killed save may leave: "<name>.tmp-XXXXXX", or the fixed "<name>.tmp"
// that earlier versions wrote.
bool isTemporaryOf(std::string_view name, std::string_view base) {
    if (!name.starts_with(base)) return false;
    name.remove_prefix(base.size());
    return name == ".tmp" || (name.size() == 11 && name.starts_with(".tmp-"));
}

// Keeps the log to one line of bounded length: five problems give the first three and "; and 2
// more". Put the most telling problem first.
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
        text += keyLine(key, value);
    }
    text += format("%.*s%08x\n", static_cast<int>(kChecksumPrefix.size()), kChecksumPrefix.data(),
                   checksum(text));
    if (text.size() > kStoreMaxFileBytes) {
        if (error) *error = format("%zu keys are too many for one file", map.size());
        return {};
    }
    return text;
}

StoreMap fitStoreMap(const StoreMap& map, const std::vector<std::string>& first,
                     std::size_t* dropped) {
    // The format line and the checksum line ("crc32 " and eight digits).
    std::size_t size = kStoreFormatLine.size() + 1 + kChecksumPrefix.size() + 9;
    StoreMap out;
    auto take = [&](const std::string& key, const StoreValue& value) {
        if (key.size() > kStoreMaxKeyBytes || out.count(key)) return;
        std::size_t line = keyLine(key, value).size();
        if (size + line > kStoreMaxFileBytes) return;
        size += line;
        out.emplace(key, value);
    };
    for (const std::string& key : first) {
        if (auto it = map.find(key); it != map.end()) take(key, it->second);
    }
    for (const auto& [key, value] : map) take(key, value);
    *dropped = map.size() - out.size();
    return out;
}

// A map is returned even when problems are listed, holding the lines that could be read. Callers
// must look at `problems` to know whether the text was whole.
StoreParse parseStoreText(std::string_view text) {
    StoreParse out;
    if (text.empty()) {
        out.problems.push_back("the file is empty");
        return out;
    }
    struct Line {
        // Offset of the line in the whole text, kept so that the checksum can be taken over all
        // that comes before its line.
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

    // Key lines are those from `first` up to but not including `last`. A first line that is not
    // the format line stays in the range, since it may be a key line whose header was lost.
    std::size_t first = 0, last = lines.size();
    if (!lines.empty() && lines[0].text == kStoreFormatLine) {
        first = 1;
    } else {
        out.problems.push_back(format("line 1 is not \"%.*s\"",
                                      static_cast<int>(kStoreFormatLine.size()),
                                      kStoreFormatLine.data()));
    }
    // `last > first` keeps the index valid when there are no lines, or none after the format line.
    // A checksum line is accepted only in last place; anywhere else it is read as a key line and
    // reported.
    if (last > first && lines[last - 1].text.starts_with(kChecksumPrefix)) {
        --last;
        std::uint32_t stored = 0;
        if (!parseChecksum(lines[last].text, &stored)) {
            out.problems.push_back("bad checksum line " + shown(lines[last].text));
        } else if (stored != checksum(text.substr(0, lines[last].start))) {
            // Only noted: a mismatch does not tell which line changed, so the key lines are still
            // read and judged one by one.
            out.problems.push_back("checksum mismatch");
        }
    } else {
        out.problems.push_back("no checksum line");
    }
    for (std::size_t i = first; i < last; ++i) parseKeyLine(lines[i].text, i + 1, &out);
    return out;
}

FileStore::FileStore(std::string path, FileSystem* fs)
    : given_path_(std::move(path)), path_(given_path_), fs_(fs ? *fs : posixFileSystem()) {}

FileStore::~FileStore() {
    if (lock_fd_ >= 0) fs_.close(lock_fd_);
}

void FileStore::open() {
    if (opened_) return;
    opened_ = true;
    // Saved through a link, the rename would put a plain file in the link's place.
    path_ = resolveLink(path_);
    folder_ = std::filesystem::path(path_).parent_path().string();
    if (folder_.empty()) folder_ = ".";
}

int FileStore::takeLock() {
    int err = fs_.lock(path_ + ".lock", &lock_fd_);
    if (err == EWOULDBLOCK) {
        writable_ = false;
        platformLog(LogPriority::Warn, "store",
                    "store file \"%s\" is in use by another instance of the game: this one "
                    "plays on without saving progress",
                    path_.c_str());
        return err;
    }
    if (err != 0) {
        lock_fd_ = -1;
        return err;
    }
    removeStaleTemporaries();
    return 0;
}

bool FileStore::claim(bool make_folder) {
    if (!writable_ || claimed_) return writable_;
    // Held until this store goes: a second process on the same file would
    // write over the first one's progress with its own.
    int err = takeLock();
    if (err == ENOENT) {
        // No folder yet: nothing to read or clean up, and loading makes none.
        if (!make_folder) return writable_;
        std::string ignored;
        if (makeFolder(folder_, &ignored)) takeLock();
    }
    // Any other failure (a read-only folder, say) leaves no lock to take; the
    // saves then say what is wrong themselves.
    claimed_ = true;
    return writable_;
}

std::string FileStore::resolveLink(std::string path) {
    // As many hops as the kernel follows; past that the open says ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        std::string target;
        if (fs_.readLink(path, &target) != 0 || target.empty()) break;
        if (target[0] != '/') {
            std::string parent = std::filesystem::path(path).parent_path().string();
            if (!parent.empty()) target = parent + "/" + target;
        }
        path = std::move(target);
    }
    return path;
}

void FileStore::removeStaleTemporaries() {
    // Only the process holding the lock saves, so what is left is a killed save's.
    std::vector<std::string> names;
    if (fs_.list(folder_, &names) != 0) return;
    const std::string base = std::filesystem::path(path_).filename().string();
    for (const std::string& name : names) {
        if (isTemporaryOf(name, base)) fs_.unlink(path_ + name.substr(base.size()));
    }
}

StoreMap FileStore::load() {
    open();
    std::string text;
    unsigned st_mode = 0;
    int err = fs_.readFile(path_, kStoreMaxFileBytes, &text, &st_mode);
    if ((err == 0 || err == EFBIG) && !S_ISREG(st_mode)) {
        // Renamed aside or replaced it would be lost to whoever made it; a
        // store there can only be a mistake, so this run does without.
        writable_ = false;
        std::string link =
            given_path_ == path_ ? std::string() : format(" (through \"%s\")", given_path_.c_str());
        platformLog(LogPriority::Warn, "store",
                    "store file \"%s\"%s is %s, not a regular file: this run plays on without "
                    "saving progress",
                    path_.c_str(), link.c_str(), kindOf(st_mode));
        return {};
    }
    // Only now: a lock file beside a FIFO or a device is not ours to make.
    claim(false);
    if (err == ENOENT) return {};
    if (err != 0 && err != EFBIG) {
        // Moved aside so that the next flush cannot overwrite what may be progress.
        std::string aside_error = "it is left where it is";
        std::string aside = writable_ ? keepAside({}, false, &aside_error) : std::string();
        platformLog(LogPriority::Warn, "store", "cannot read store file \"%s\": %s; %s",
                    path_.c_str(), std::strerror(err),
                    aside.empty() ? aside_error.c_str()
                                  : format("it is kept as \"%s\"", aside.c_str()).c_str());
        return {};
    }
    mode_ = st_mode & 07777;

    StoreParse parsed = parseStoreText(text);
    if (err == EFBIG) {
        parsed.problems.insert(parsed.problems.begin(),
                               format("larger than %zu bytes", kStoreMaxFileBytes));
    }
    if (parsed.problems.empty()) {
        on_disk_ = parsed.map;
        return parsed.map;
    }

    // A repair that could not be written would fail every flush after it too.
    std::size_t dropped = 0;
    on_disk_ = fitStoreMap(parsed.map, keys_first_, &dropped);
    std::string kept = format("kept %zu key(s)", on_disk_.size());
    if (dropped) {
        kept += format(", dropped %zu that did not fit in %zu bytes", dropped, kStoreMaxFileBytes);
    }

    // Copied aside before the path is rewritten, so a crash in between leaves
    // the damaged file where it was rather than no file at all.
    std::string outcome = "it is left as it is while the other instance has it";
    std::string aside = writable_ ? keepAside(text, err != EFBIG, &outcome) : std::string();
    if (!aside.empty()) {
        outcome = format("the damaged file is kept as \"%s\"", aside.c_str());
        std::string replace_error;
        if (!replace(formatStoreText(on_disk_), &replace_error)) {
            outcome += "; it could not be rewritten: " + replace_error;
        }
    }
    platformLog(LogPriority::Warn, "store", "damaged store file \"%s\": %s; %s; %s", path_.c_str(),
                joinProblems(parsed.problems).c_str(), kept.c_str(), outcome.c_str());
    return on_disk_;
}

bool FileStore::save(const StoreMap& map) {
    open();
    // Said once, when the lock or the path was refused.
    if (!claim(true)) return false;
    std::string error;
    std::string text = formatStoreText(map, &error);
    if (text.empty() || !replace(text, &error)) {
        platformLog(LogPriority::Warn, "store", "cannot save store file \"%s\": %s", path_.c_str(),
                    error.c_str());
        return false;
    }
    on_disk_ = map;
    return true;
}

std::string FileStore::setAside(const std::string& key) {
    open();
    if (!claim(true)) return format("the file \"%s\" is left as it is", path_.c_str());
    std::string text;
    unsigned st_mode = 0;
    int err = fs_.readFile(path_, kStoreMaxFileBytes, &text, &st_mode);
    on_disk_.erase(key);
    // Not saved yet: nothing on disk holds the value.
    if (err == ENOENT) return {};
    std::string error;
    std::string aside = keepAside(text, err == 0, &error);
    if (aside.empty()) return error;
    std::string outcome = format("the file \"%s\" is kept as \"%s\"", path_.c_str(), aside.c_str());
    if (!replace(formatStoreText(on_disk_), &error)) {
        outcome += "; it could not be rewritten: " + error;
    }
    return outcome;
}

// Creates missing parents from the top down. For /a/b/c with only /a present, the first mkdir
// gives ENOENT, the call for /a/b succeeds, and the second mkdir makes c. The recursion ends at an
// empty parent or at the root, which is its own parent. A folder that already exists counts as
// success.
bool FileStore::makeFolder(const std::string& folder, std::string* error) {
    int err = fs_.mkdir(folder);
    if (err == ENOENT) {
        std::string parent = std::filesystem::path(folder).parent_path().string();
        if (parent.empty() || parent == folder || !makeFolder(parent, error)) {
            // A message set deeper down names the folder that really failed, so it is kept. This
            // needs `*error` to be empty on the first call.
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
    int err = fs_.open(path, exclusive, mode_, &fd);
    if (err == ENOENT) {
        if (!makeFolder(folder_, error)) return err;
        err = fs_.open(path, exclusive, mode_, &fd);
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
        int err = fs_.open(name, true, mode_, &fd);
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
    // A name of its own for each save: nothing else can be writing it, and
    // whatever else sits at some fixed name cannot stop the save.
    std::string tmp;
    int err = EEXIST;
    for (int tries = 0; err == EEXIST && tries < 100; ++tries) {
        tmp = temporaryName(path_);
        err = writeWhole(tmp, true, text, error);
    }
    if (err != 0) return false;
    err = fs_.rename(tmp, path_);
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
