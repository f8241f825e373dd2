/*
 * Passes each advert request to the back end first and then reports it to the observer; a null
 * pointer for either one is skipped.
 */
#include "platform/ads.h"

namespace plat {

void Ads::showBanner(int position_code) {
    if (backend_) backend_->showBanner(position_code);
    if (observer_) observer_->onAd("banner", position_code);
}

void Ads::showAdmobFullScreen() {
    if (backend_) backend_->showAdmobFullScreen();
    if (observer_) observer_->onAd("admob", 0);
}

void Ads::showChartboostFullScreen() {
    if (backend_) backend_->showChartboostFullScreen();
    if (observer_) observer_->onAd("chartboost", 0);
}

}  // namespace plat
