// The native entry hook, as the app's Java activity declares it. On desktop
// the hosts call the same function with null arguments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

#if defined(__ANDROID__) || defined(HOG_WITH_JNI)
#include <jni.h>
#else
using JNIEnv = struct _JNIEnv;
using jobject = void*;
#endif

// The activity is com.studio.hiddenobjects.AppActivity; its native method
// `nativeInit()` is this function.
#define HOG_ENTRY_HOOK_NAME "Java_com_studio_hiddenobjects_AppActivity_nativeInit"

extern "C" void Java_com_studio_hiddenobjects_AppActivity_nativeInit(JNIEnv* env, jobject activity);

namespace hog {
// The store keys of the player's progress, the marker first: a salvaged save
// too large for one file keeps these before anything else.
const std::vector<std::string>& progressKeys();

// Puts the globals back to the values the library is loaded with, as a new
// process would find them (hosts that start the game more than once).
void resetGlobals();
// The app object the entry hook made, handed to the host that runs the game
// (null if the hook has not run since the last call). The host ends it before
// its engine; on Android nobody takes it and it lives as long as the library.
std::unique_ptr<plat::App> takeApp();
}  // namespace hog
