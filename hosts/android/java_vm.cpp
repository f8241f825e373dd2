#include "hosts/android/java_vm.h"

#include <atomic>

namespace hog::android {
namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Android aborts the process when a thread ends still attached, so the
// threads attached here detach as they end.
struct Detacher {
    JavaVM* vm = nullptr;
    ~Detacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local Detacher t_detacher;

}  // namespace

void setJavaVm(JavaVM* vm) {
    g_vm.store(vm);
}

JavaVM* javaVm() {
    return g_vm.load();
}

JNIEnv* attachedEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (got == JNI_OK) return env;
    if (got != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    // The NDK declares the first parameter as JNIEnv**, the JDK as void**.
    const jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK) return nullptr;
    t_detacher.vm = vm;
    return env;
}

}  // namespace hog::android
