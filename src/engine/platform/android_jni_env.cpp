/*
 * Passes SDL's JNI environment pointer on unchanged, without a cast.
 */
#include "engine/platform/android_jni_env.h"

#include <SDL_system.h>

namespace engine {

void* AndroidJniEnv() {
    return SDL_AndroidGetJNIEnv();
}

}  // namespace engine
