/*
 * Hands each log line to a destination chosen at compile time and keeps no state between calls;
 * the asserts stop an Android build whose priority numbers differ from the system's.
 */
#include "hosts/android/android_log.h"

#ifdef __ANDROID__
#include <android/log.h>
#else
#include <cstdio>
#endif

namespace hog::android {

#ifdef __ANDROID__
// The platform's priorities are numbered as Android's, so they pass through.
static_assert(static_cast<int>(plat::LogPriority::Verbose) == ANDROID_LOG_VERBOSE);
static_assert(static_cast<int>(plat::LogPriority::Debug) == ANDROID_LOG_DEBUG);
static_assert(static_cast<int>(plat::LogPriority::Info) == ANDROID_LOG_INFO);
static_assert(static_cast<int>(plat::LogPriority::Warn) == ANDROID_LOG_WARN);
static_assert(static_cast<int>(plat::LogPriority::Error) == ANDROID_LOG_ERROR);
#endif

void AndroidLogSink::write(plat::LogPriority priority, const std::string& tag,
                           const std::string& text) {
#ifdef __ANDROID__
    // This call takes finished text, not a format, so a percent sign in it prints as it is.
    __android_log_write(static_cast<int>(priority), tag.c_str(), text.c_str());
#else
    std::fprintf(stderr, "%s/%s: %s\n", plat::toString(priority), tag.c_str(), text.c_str());
#endif
}

}  // namespace hog::android
