#pragma once

namespace engine {

// The JNIEnv of the calling thread on Android (SDL attaches the thread when needed), as an
// opaque pointer so that this header needs no jni.h; nullptr when there is none.
void* AndroidJniEnv();

}  // namespace engine
