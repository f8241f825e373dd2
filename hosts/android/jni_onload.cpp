// JNI_OnLoad: runs on the Java thread of System.loadLibrary, before the entry
// hook, with the app's class loader in reach.
#include <jni.h>

#include <type_traits>

#include "app/entry.h"
#include "hosts/android/android_log.h"
#include "hosts/android/java_vm.h"
#include "hosts/android/jni_ads.h"
#include "platform/log.h"

// Off Android the game's hook is compiled without jni.h; with it, the
// declaration must be what the activity's `native void nativeInit()` calls.
static_assert(std::is_same_v<decltype(&Java_com_studio_hiddenobjects_AppActivity_nativeInit),
                             void (*)(JNIEnv*, jobject)>);

namespace {

hog::android::AndroidLogSink g_log_sink;

}  // namespace

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), hog::android::kJniVersion) != JNI_OK)
        return JNI_ERR;
    hog::android::setJavaVm(vm);
    // Before the entry hook, whose first act is a log line.
    plat::setLogSink(&g_log_sink);
    hog::android::cacheAdsClass(env);
    return hog::android::kJniVersion;
}

extern "C" JNIEXPORT void JNI_OnUnload(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), hog::android::kJniVersion) == JNI_OK)
        hog::android::releaseAdsClass(env);
    plat::setLogSink(nullptr);
    hog::android::setJavaVm(nullptr);
}
