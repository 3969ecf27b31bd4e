/*
 * Passes ad requests to the current host ad bridge and turns a successful rewarded video into the
 * static OnRewVideoFinished event. The interstitial id stored by InitAdmob acts as the switch for
 * interstitials, so that call has to come first; rewarded videos do not consult it.
 */
#include "game/services/ads_ctrl.h"

#include <memory>

#include "engine/platform/platform.h"
#include "game/services/init_data.h"
#include "game/util/debug_dev_build.h"

namespace Vantry {

engine::Multicast<> AdsCtrl::OnRewVideoFinished;

AdsCtrl& AdsCtrl::GetInstance() {
    static AdsCtrl instance;
    return instance;
}

void AdsCtrl::InitAdmob(const InitData& initDataObj) {
    const AdsData* ads = initDataObj.Ads();
    if (!ads || !ads->isAdmobEnabled)
        return;
    idInter = engine::runningOnIos() ? ads->admobIdIOS : ads->admobIdAndroid;
    InterstitialRequest();
}

void AdsCtrl::AdmobShowinterstitial() {
    // The id is only tested here; the bridge is given the placement instead.
    if (idInter.empty()) {
        DebugDevBuild::Log("AdsCtrl: interstitials are not set up");
        return;
    }
    HostAdBridge::Current()->ShowAd(AdsType::AT_Interstitial, HostAdBridge::kPlacementInterstitial);
}

void AdsCtrl::RewardedVideo() {
    // A host that answers twice pays once.
    auto answered = std::make_shared<bool>(false);
    HostAdBridge::Current()->ShowAd(AdsType::AT_RewardVideo, HostAdBridge::kPlacementVideo,
                                    [answered](CallBackStatus status) {
                                        // A failure also uses up the single answer, so a success
                                        // arriving after it raises no event.
                                        if (*answered)
                                            return;
                                        *answered = true;
                                        if (status == CallBackStatus::CALL_SUCCESS)
                                            OnRewVideoFinished.invoke();
                                    });
}

bool AdsCtrl::IsVidoraAdsReady() const {
    return HostAdBridge::Current()->IsVideoReady();
}

void AdsCtrl::Reset() {
    GetInstance().idInter.clear();
    OnRewVideoFinished.reset();
}

}  // namespace Vantry
