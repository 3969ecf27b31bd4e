#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Vantry {

// Ad kinds the game asks the host for.
enum class AdsType { AT_Banner_Bottom = 2, AT_Interstitial = 3, AT_RewardVideo = 4 };

// How an ad ended. Only CALL_SUCCESS pays a rewarded video; every other status means no reward.
enum class CallBackStatus {
    CALL_FAILED = 0,
    CALL_SUCCESS = 1,
    CALL_SKIPPED = 2,
    CALL_NOT_READY = 3
};

// The host application's ad bridge: shows and closes banners, interstitials and rewarded
// videos. Everything that shows an ad goes through Current(): the ad facade (AdsCtrl), the
// panels' ad component and the in-game start of the menus. Placements the game passes:
// kPlacementBanner, kPlacementInterstitial, kPlacementVideo.
//
// ShowAd and CloseAd count what reached the bridge in the ServiceLog, then hand over to the
// form in use (DoShowAd, DoCloseAd). The host calls a rewarded video's callback once, on the
// game's main thread, when the video ends (at once when it cannot be shown).
class HostAdBridge {
  public:
    static inline const std::string kPlacementBanner = "banner";
    static inline const std::string kPlacementInterstitial = "Interstitial";
    static inline const std::string kPlacementVideo = "Video";

    using CallBack = std::function<void(CallBackStatus)>;

    virtual ~HostAdBridge() = default;

    // px and py are the host's own placement figures; the game always passes 0.
    void ShowAd(AdsType type, const std::string& placeId, CallBack callBack = {}, int px = 0,
                int py = 0);
    // Closing an ad that is not shown is harmless.
    void CloseAd(AdsType type);
    // Whether a rewarded video could be shown now.
    virtual bool IsVideoReady() const = 0;

    // The bridge in use: the desktop bridge until another is set. Shared, so that a bridge
    // replaced inside one of its own callbacks lives until its call has returned.
    static std::shared_ptr<HostAdBridge> Current();
    // nullptr goes back to the desktop bridge.
    static void SetCurrent(std::shared_ptr<HostAdBridge> bridge);

  protected:
    virtual void DoShowAd(AdsType type, const std::string& placeId, CallBack callBack, int px,
                          int py) = 0;
    virtual void DoCloseAd(AdsType type) = 0;
};

}  // namespace Vantry
