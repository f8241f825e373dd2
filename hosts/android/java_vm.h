// The Java VM the library was loaded into, kept by JNI_OnLoad, and the JNI
// environment of the calling thread.
#pragma once

#include <jni.h>

namespace hog::android {

inline constexpr jint kJniVersion = JNI_VERSION_1_6;

void setJavaVm(JavaVM* vm);
JavaVM* javaVm();

// The calling thread's environment. A thread the VM does not know (the game's
// own thread) is attached here and detached when it ends. Null before
// JNI_OnLoad or when the VM refuses the thread.
JNIEnv* attachedEnv();

}  // namespace hog::android
