// The platform log on Android: the system log under the game's tags. Built
// for Linux it writes the same lines to standard error as "D/tag: text".
#pragma once

#include <string>

#include "platform/log.h"

namespace hog::android {

class AndroidLogSink : public plat::LogSink {
public:
    void write(plat::LogPriority priority, const std::string& tag,
               const std::string& text) override;
};

}  // namespace hog::android
