#include "hosts/android/jni_ads.h"

#include <mutex>

#include "hosts/android/java_vm.h"
#include "platform/log.h"

namespace hog::android {
namespace {

std::mutex g_class_mutex;
jclass g_ads_class = nullptr;  // a global reference

// The cached class, or a late FindClass that works from a Java thread whose
// caller came from the app's loader. The result is a global reference.
jclass adsClass(JNIEnv* env) {
    std::lock_guard lock(g_class_mutex);
    if (g_ads_class) return g_ads_class;
    jclass local = env->FindClass(kAdsClass);
    if (!local) {
        // FindClass leaves NoClassDefFoundError pending; no JNI call may follow it.
        env->ExceptionClear();
        return nullptr;
    }
    g_ads_class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return g_ads_class;
}

void dropped(const char* why, const JavaMethod& method, const std::string& arg_text) {
    plat::platformLog(plat::LogPriority::Warn, kAdsLogTag, "%s; %s(%s) dropped", why, method.name,
                      arg_text.c_str());
}

}  // namespace

void cacheAdsClass(JNIEnv* env) {
    // A class missing now is looked for again, and reported, at each request.
    adsClass(env);
}

void releaseAdsClass(JNIEnv* env) {
    std::lock_guard lock(g_class_mutex);
    if (g_ads_class) env->DeleteGlobalRef(g_ads_class);
    g_ads_class = nullptr;
}

void JniAdsBackend::showBanner(int position_code) {
    jvalue arg;
    arg.i = position_code;
    request(kShowBanner, &arg, plat::format("%d", position_code));
}

void JniAdsBackend::showAdmobFullScreen() {
    request(kShowAdmobFullScreen, nullptr, "");
}

void JniAdsBackend::showChartboostFullScreen() {
    request(kShowChartboostFullScreen, nullptr, "");
}

void JniAdsBackend::request(const JavaMethod& method, const jvalue* args,
                            const std::string& arg_text) {
    JNIEnv* env = attachedEnv();
    if (!env) {
        dropped("no Java VM for this thread", method, arg_text);
        return;
    }
    jclass cls = adsClass(env);
    if (!cls) {
        dropped(plat::format("class %s not found", kAdsClass).c_str(), method, arg_text);
        return;
    }
    jmethodID id = env->GetStaticMethodID(cls, method.name, method.signature);
    if (!id) {
        env->ExceptionClear();
        dropped(plat::format("static method %s.%s%s not found", kAdsClass, method.name,
                             method.signature)
                    .c_str(),
                method, arg_text);
        return;
    }
    env->CallStaticVoidMethodA(cls, id, args);
    // An exception left pending would break the next JNI call of this thread.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        plat::platformLog(plat::LogPriority::Warn, kAdsLogTag, "%s.%s(%s) threw; cleared",
                          kAdsClass, method.name, arg_text.c_str());
    }
}

}  // namespace hog::android
