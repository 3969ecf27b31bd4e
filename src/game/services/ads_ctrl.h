#pragma once

#include <memory>
#include <string>

#include "engine/core/multicast.h"
#include "game/services/host_ad_bridge.h"

namespace Vantry {

class InitData;

// The ad facade the game flow and the menus ask for interstitials and rewarded videos. It
// goes through the host ad bridge (HostAdBridge::Current()); on desktop that bridge shows
// nothing and never has a video, so no interstitial appears, no video is offered and nothing
// is paid.
class AdsCtrl {
  public:
    // Raised once for each rewarded video asked for here that was watched to the end
    // (CALL_SUCCESS); never for a failed, skipped or unavailable one. Starts with one empty
    // handler; the game-over and revive menus subscribe while they are shown.
    static engine::Multicast<> OnRewVideoFinished;

    // The one facade, made on the first call.
    static AdsCtrl& GetInstance();

    // Takes the interstitial unit of this platform from the ads configuration. Until it has
    // been called with ads enabled, interstitials are not asked for.
    void InitAdmob(const InitData& initDataObj);
    // Asks the bridge for an interstitial.
    void AdmobShowinterstitial();
    // Asks the bridge for a rewarded video; OnRewVideoFinished follows when it is watched.
    void RewardedVideo();
    // Whether the bridge has a rewarded video to show now.
    bool IsVidoraAdsReady() const;

    const std::string& IdInter() const { return idInter; }
    // Back to a fresh process's state: no interstitial unit, and OnRewVideoFinished holding
    // only its empty handler (a new run of the game starts so).
    static void Reset();

  private:
    AdsCtrl() = default;
    // Nothing to prepare: the host loads its next interstitial by itself.
    void InterstitialRequest() {}

    std::string idInter;
};

}  // namespace Vantry
