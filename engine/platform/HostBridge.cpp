#include "engine/platform/HostBridge.h"

#include "engine/core/Log.h"

#ifdef __ANDROID__
#include <SDL_system.h>
#include <jni.h>
#endif

namespace engine {

#ifdef __ANDROID__

namespace {

// A failed lookup leaves a Java exception pending; it must not reach the next JNI call.
void clearPendingException(JNIEnv* env) {
    if (env->ExceptionCheck())
        env->ExceptionClear();
}

}  // namespace

bool HostBridge::callStaticVoid(const char* className, const char* method) {
    if (!className || !method)
        return false;
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    if (!env)
        return false;
    jclass hostClass = env->FindClass(className);
    if (!hostClass) {
        clearPendingException(env);
        return false;
    }
    bool called = false;
    jmethodID id = env->GetStaticMethodID(hostClass, method, "()V");
    if (id) {
        env->CallStaticVoidMethod(hostClass, id);
        called = true;
    }
    // Neither a missing method nor what the host method throws is the game's concern.
    clearPendingException(env);
    env->DeleteLocalRef(hostClass);
    return called;
}

#else

bool HostBridge::callStaticVoid(const char* className, const char* method) {
    ENGINE_LOGD("host call %s.%s()V skipped: no host on this platform", className ? className : "?",
                method ? method : "?");
    return false;
}

#endif

}  // namespace engine
