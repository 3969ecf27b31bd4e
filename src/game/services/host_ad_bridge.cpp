/*
 * Routes ad requests either to the sandbox's bridge or to the stored one. Outside the sandbox,
 * ShowAd and CloseAd first update the shared ServiceLog and then call the form's own DoShowAd or
 * DoCloseAd; inside it, the log is left untouched.
 */
#include "game/services/host_ad_bridge.h"

#include "game/services/desktop_ad_bridge.h"
#include "game/services/service_log.h"
#include "game/services/service_sandbox.h"

namespace Vantry {
namespace {

std::shared_ptr<HostAdBridge>& current() {
    static std::shared_ptr<HostAdBridge> bridge = std::make_shared<DesktopAdBridge>();
    return bridge;
}

}  // namespace

void HostAdBridge::ShowAd(AdsType type, const std::string& placeId, CallBack callBack, int px,
                          int py) {
    if (ServiceSandbox::Active()) {
        // Calls DoShowAd directly, since ShowAd would find the sandbox active again and recurse
        // without end.
        ServiceSandbox::AdBridge()->DoShowAd(type, placeId, std::move(callBack), px, py);
        return;
    }
    ServiceLog& log = ServiceLog::Instance();
    switch (type) {
        case AdsType::AT_Interstitial:
            ++log.interstitials;
            break;
        case AdsType::AT_RewardVideo:
            ++log.rewardedVideos;
            break;
        case AdsType::AT_Banner_Bottom:
            log.banner = true;
            break;
    }
    // Counted before the hand-over, because a form may run the callback before DoShowAd returns,
    // as the desktop one does.
    DoShowAd(type, placeId, std::move(callBack), px, py);
}

void HostAdBridge::CloseAd(AdsType type) {
    if (ServiceSandbox::Active())
        return;
    if (type == AdsType::AT_Banner_Bottom)
        ServiceLog::Instance().banner = false;
    DoCloseAd(type);
}

std::shared_ptr<HostAdBridge> HostAdBridge::Current() {
    if (ServiceSandbox::Active())
        return ServiceSandbox::AdBridge();
    return current();
}

void HostAdBridge::SetCurrent(std::shared_ptr<HostAdBridge> bridge) {
    // Takes effect on the stored bridge even while the sandbox is active, though Current() keeps
    // returning the sandbox's until then.
    current() = bridge ? std::move(bridge) : std::make_shared<DesktopAdBridge>();
}

}  // namespace Vantry
