#pragma once

#include "game/services/host_ad_bridge.h"

namespace Vantry {

// The ad bridge on desktop, where there is no ad network: it shows nothing, never has a video
// ready, and answers a rewarded-video request at once with CALL_NOT_READY, so nothing is paid.
class DesktopAdBridge final : public HostAdBridge {
  public:
    bool IsVideoReady() const override { return false; }

  protected:
    void DoShowAd(AdsType type, const std::string& placeId, CallBack callBack, int px,
                  int py) override;
    void DoCloseAd(AdsType) override {}
};

}  // namespace Vantry
