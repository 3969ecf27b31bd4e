/*
 * Runs a rewarded video's callback before returning, and drops every other request without an
 * answer.
 */
#include "game/services/desktop_ad_bridge.h"

namespace Vantry {

void DesktopAdBridge::DoShowAd(AdsType type, const std::string&, CallBack callBack, int, int) {
    if (type == AdsType::AT_RewardVideo && callBack)
        callBack(CallBackStatus::CALL_NOT_READY);
}

}  // namespace Vantry
