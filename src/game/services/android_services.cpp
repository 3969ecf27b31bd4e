/*
 * Gives the share target and the current toast the same Java bridge, each through its own shared
 * pointer.
 */
#include "game/services/android_services.h"

#include "game/services/android_share.h"
#include "game/services/android_toast.h"
#include "game/services/share_ctrl.h"
#include "game/services/toast.h"

namespace Vantry {

void InstallAndroidServices(const std::shared_ptr<JavaBridge>& bridge) {
    ShareCtrl::SetTarget(std::make_shared<AndroidShare>(bridge));
    Toast::SetCurrent(std::make_shared<AndroidToast>(bridge));
}

}  // namespace Vantry
