// The headless host's adverts: shows none, records every request.
#pragma once

#include <string>
#include <vector>

#include "hosts/headless/trace_writer.h"
#include "platform/ads.h"

namespace hog {

struct AdCall {
    double t = 0;
    std::string which;  // "banner", "admob", "chartboost"
    int code = 0;
};

class RecordingAds : public plat::AdsBackend, public plat::AdsObserver {
public:
    explicit RecordingAds(TraceWriter& trace) : trace_(trace) {}

    std::vector<AdCall> calls;

    void showBanner(int) override {}
    void showAdmobFullScreen() override {}
    void showChartboostFullScreen() override {}

    void onAd(const char* which, int code) override;

private:
    TraceWriter& trace_;
};

}  // namespace hog
