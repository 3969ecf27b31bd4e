/*
 * Builds the JNI bridge around a callable that fetches the JNIEnv, because a JNIEnv pointer is
 * valid only on its own thread.
 */
#include "engine/platform/android_jni_env.h"
#include "game/services/android_services.h"
#include "game/services/jni_java_bridge.h"

namespace Vantry {

std::shared_ptr<JavaBridge> MakeAndroidJavaBridge() {
    return std::make_shared<JniJavaBridge>(
        [] { return static_cast<JNIEnv*>(engine::AndroidJniEnv()); });
}

}  // namespace Vantry
