// The ads back end over JNI: each advert request is a call of a static void
// method of the app's Java ads class. A missing class or method, or a method
// that throws, logs one line and the request is dropped. Network identifiers
// are settings of the Java side; the library knows only these names.
#pragma once

#include <jni.h>

#include <string>

#include "platform/ads.h"

namespace hog::android {

struct JavaMethod {
    const char* name;
    const char* signature;
};

// The only place that names the Java side of the adverts.
inline constexpr const char* kAdsClass = "com/studio/hiddenobjects/AdsBridge";
inline constexpr JavaMethod kShowBanner{"showBanner", "(I)V"};
inline constexpr JavaMethod kShowAdmobFullScreen{"showAdmobFullScreen", "()V"};
inline constexpr JavaMethod kShowChartboostFullScreen{"showChartboostFullScreen", "()V"};

inline constexpr const char* kAdsLogTag = "ads";

// Called from JNI_OnLoad: FindClass there sees the app's class loader, while
// on a thread attached from native code it sees only the system classes.
void cacheAdsClass(JNIEnv* env);
void releaseAdsClass(JNIEnv* env);

class JniAdsBackend : public plat::AdsBackend {
public:
    void showBanner(int position_code) override;
    void showAdmobFullScreen() override;
    void showChartboostFullScreen() override;

private:
    void request(const JavaMethod& method, const jvalue* args, const std::string& arg_text);
};

}  // namespace hog::android
