/*
 * Turns printf-style calls into strings and hands them to one process-wide sink. Both logging
 * calls test the level first, then format, repair the UTF-8 and write. The sink and the level are
 * plain globals read without a lock. An installed sink is not owned here, so its owner must keep
 * it alive until another one, or null, is set.
 */
#include "platform/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/utf8.h"

namespace plat {
namespace {

StderrLogSink g_stderr_sink;
LogSink* g_sink = nullptr;
LogPriority g_level = LogPriority::Verbose;

// Formats into a stack buffer and turns to the heap when that is too small: 255 characters still
// fit beside the terminator, 256 do not. A null format or a formatting error gives an empty
// string.
std::string vformat(const char* fmt, va_list args) {
    if (!fmt) return {};
    va_list copy;
    // vsnprintf uses up the list it is given, so the first pass runs on a copy and `args` is left
    // for the second.
    va_copy(copy, args);
    char small[256];
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < sizeof small) return std::string(small, n);
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

}  // namespace

const char* toString(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose:
            return "V";
        case LogPriority::Debug:
            return "D";
        case LogPriority::Info:
            return "I";
        case LogPriority::Warn:
            return "W";
        case LogPriority::Error:
            return "E";
    }
    return "?";
}

void StderrLogSink::write(LogPriority priority, const std::string& tag, const std::string& text) {
    std::fprintf(stderr, "%s/%s: %s\n", toString(priority), tag.c_str(), text.c_str());
}

void setLogSink(LogSink* sink) {
    g_sink = sink;
}

LogSink& logSink() {
    return g_sink ? *g_sink : g_stderr_sink;
}

void setLogLevel(LogPriority lowest) {
    g_level = lowest;
}

LogPriority logLevel() {
    return g_level;
}

std::string format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    return s;
}

void debugLog(const char* fmt, ...) {
    if (LogPriority::Debug < g_level) return;
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    logSink().write(LogPriority::Debug, kDebugTag, validUtf8(s));
}

void platformLog(LogPriority priority, const char* tag, const char* fmt, ...) {
    if (priority < g_level) return;
    va_list args;
    va_start(args, fmt);
    std::string s = vformat(fmt, args);
    va_end(args);
    logSink().write(priority, validUtf8(tag ? tag : ""), validUtf8(s));
}

}  // namespace plat
