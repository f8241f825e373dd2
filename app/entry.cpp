#include "app/entry.h"

#include "app/app_delegate.h"
#include "platform/log.h"

namespace {

std::unique_ptr<plat::App>& madeApp() {
    static std::unique_ptr<plat::App> app;
    return app;
}

}  // namespace

extern "C" void Java_com_studio_hiddenobjects_AppActivity_nativeInit(JNIEnv* /*env*/,
                                                                     jobject /*activity*/) {
    plat::platformLog(plat::LogPriority::Debug, "main", "%s", HOG_ENTRY_HOOK_NAME);
    // The base records the instance, and the platform reaches it through
    // plat::App::instance(); a host that wants it ended takes it.
    madeApp() = AppDelegate::create();
}

namespace hog {

std::unique_ptr<plat::App> takeApp() {
    return std::move(madeApp());
}

}  // namespace hog
