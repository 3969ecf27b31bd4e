#pragma once

#include <memory>

#include "game/services/java_bridge.h"

namespace Vantry {

// Puts the Android forms of the services in place over the given Java bridge: the share sheet
// (AndroidShare) as the share target and the platform toast (AndroidToast) as the toast. Run
// once the game's objects are built, so that the desktop toast it replaces has already made
// itself current.
void InstallAndroidServices(const std::shared_ptr<JavaBridge>& bridge);

// The JNI bridge on the calling thread's JNIEnv from SDL; built for Android only.
std::shared_ptr<JavaBridge> MakeAndroidJavaBridge();

}  // namespace Vantry
