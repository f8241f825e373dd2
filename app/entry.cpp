#include "app/entry.h"

#include "app/app_delegate.h"
#include "platform/log.h"

extern "C" void Java_com_studio_hiddenobjects_AppActivity_nativeInit(JNIEnv* /*env*/,
                                                                     jobject /*activity*/) {
    plat::platformLog(plat::LogPriority::Debug, "main", "%s", HOG_ENTRY_HOOK_NAME);
    // The base records the instance and the host reaches it through
    // plat::App::instance(); it lives until the process ends.
    new AppDelegate;
}
