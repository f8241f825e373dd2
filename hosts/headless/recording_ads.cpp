/*
 * Keeps each advert request with its time for tests, then traces it, with the code for banners
 * only.
 */
#include "hosts/headless/recording_ads.h"

namespace hog {

void RecordingAds::onAd(const char* which, int code) {
    calls.push_back({trace_.now(), which, code});
    Json j{{"ev", "ads"}, {"request", which}};
    if (std::string(which) == "banner") j["code"] = code;
    trace_.emit(std::move(j));
}

}  // namespace hog
