// Advert requests. Nothing is returned or awaited; the host's back end shows
// them (the Android side through the app's Java ads class).
#pragma once

namespace plat {

class AdsBackend {
public:
    virtual ~AdsBackend() = default;
    virtual void showBanner(int position_code) = 0;
    virtual void showAdmobFullScreen() = 0;
    virtual void showChartboostFullScreen() = 0;
};

class NullAdsBackend : public AdsBackend {
public:
    void showBanner(int) override {}
    void showAdmobFullScreen() override {}
    void showChartboostFullScreen() override {}
};

class AdsObserver {
public:
    virtual ~AdsObserver() = default;
    // `which` is "banner", "admob" or "chartboost"; `code` the banner's position.
    virtual void onAd(const char* which, int code) = 0;
};

class Ads {
public:
    explicit Ads(AdsBackend* backend) : backend_(backend) {}
    void showBanner(int position_code);
    void showAdmobFullScreen();
    void showChartboostFullScreen();
    void setObserver(AdsObserver* o) { observer_ = o; }

private:
    AdsBackend* backend_;
    AdsObserver* observer_ = nullptr;
};

}  // namespace plat
