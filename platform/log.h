// The debug log and the platform log. Format strings are literals checked by
// the compiler. Both work before any engine exists (they write to stderr).
// A sink gets valid UTF-8 only: a byte that is not is replaced by U+FFFD.
#pragma once

#include <string>

namespace plat {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

const char* toString(LogPriority p);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogPriority priority, const std::string& tag, const std::string& text) = 0;
};

// Writes "D/tag: text" lines to standard error.
class StderrLogSink : public LogSink {
public:
    void write(LogPriority priority, const std::string& tag, const std::string& text) override;
};

// The sink used by the functions below; null restores the stderr sink.
void setLogSink(LogSink* sink);
LogSink& logSink();

// Lines below this priority are dropped before they are formatted. Every
// line passes unless a host asks for fewer (a window host's terminal wants
// warnings and errors; a trace wants everything).
void setLogLevel(LogPriority lowest);
LogPriority logLevel();

// Sets the level for as long as it lives, then puts the previous one back.
class LogLevelScope {
public:
    explicit LogLevelScope(LogPriority lowest) : previous_(logLevel()) { setLogLevel(lowest); }
    ~LogLevelScope() { setLogLevel(previous_); }
    LogLevelScope(const LogLevelScope&) = delete;
    LogLevelScope& operator=(const LogLevelScope&) = delete;

private:
    LogPriority previous_;
};

// The tag of the game's debug lines.
inline constexpr const char* kDebugTag = "hog";

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...);
[[gnu::format(printf, 1, 2)]] void debugLog(const char* fmt, ...);
[[gnu::format(printf, 3, 4)]] void platformLog(LogPriority priority, const char* tag,
                                               const char* fmt, ...);

}  // namespace plat
