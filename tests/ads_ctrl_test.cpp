// The ad facade over the host ad bridge: what reaches the bridge and is counted, which video
// endings pay, and the desktop bridge that shows nothing and pays nothing.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "game/services/ads_ctrl.h"
#include "game/services/desktop_ad_bridge.h"
#include "game/services/init_data.h"
#include "game/services/service_log.h"
#include "scripted_ad_bridge.h"
#include "temp_folder.h"

namespace {

using namespace Vantry;

// The tests send requests through AdsCtrl or straight through the current HostAdBridge, then read
// what the scripted bridge recorded, what ServiceLog counted and how often OnRewVideoFinished
// fired. A video request travels from the facade to the bridge, its ending comes back through
// FinishVideo, and a success goes on to the event, where countFinished adds to this counter. The
// facade, the event, the bridge and the log are shared between tests, so each test resets them
// before it subscribes and again when it ends.
int finishedCount = 0;
// A plain function, so the address given to add can be given again to remove.
void countFinished() {
    ++finishedCount;
}

class AdsCtrlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::setEcho(false);
        // GetInstance returns one shared object, so settings left by an earlier test would let the
        // "never set up" case below ask for an ad.
        AdsCtrl::Reset();
        ServiceLog::Reset();
        finishedCount = 0;
        bridge_ = std::make_shared<ScriptedAdBridge>();
        HostAdBridge::SetCurrent(bridge_);
        // Added once, after the reset: a second subscription would count one payment as two.
        AdsCtrl::OnRewVideoFinished.add(&countFinished);
    }
    void TearDown() override {
        AdsCtrl::Reset();
        HostAdBridge::SetCurrent(nullptr);
        ServiceLog::Reset();
        engine::Log::clear();
        engine::Log::setEcho(true);
    }
    // A configuration with ads switched on or off.
    InitData config(bool admob) {
        folder_.write("Settings/RateData.json", "{}");
        // The text stops right after the last key and the flag supplies both the value and the
        // closing brace, so config(false) ends in "false}". Each call writes the file anew, so the
        // latest flag counts.
        folder_.write("Settings/AdsData.json",
                      std::string(R"({"admobIdAndroid": "unit-android", "admobIdIOS": "unit-ios",
                                      "interAdChance": 3, "isAdmobEnabled": )") +
                          (admob ? "true}" : "false}"));
        // Lives only for this call, so the returned InitData must not need it afterwards.
        engine::Resources resources(folder_.path());
        return InitData(resources);
    }

    TempFolder folder_{"ads"};
    std::shared_ptr<ScriptedAdBridge> bridge_;
};

TEST_F(AdsCtrlTest, InterstitialsFromTheFacadeAndTheStartStateAreCounted) {
    AdsCtrl& ads = AdsCtrl::GetInstance();
    EXPECT_EQ(&ads, &AdsCtrl::GetInstance());
    ads.InitAdmob(config(true));
    // Of the two ids in the settings, the Android one is taken.
    EXPECT_EQ(ads.IdInter(), "unit-android");

    ads.AdmobShowinterstitial();
    // The in-game start asks the bridge itself.
    HostAdBridge::Current()->ShowAd(AdsType::AT_Interstitial, HostAdBridge::kPlacementInterstitial);

    ASSERT_EQ(bridge_->requests.size(), 2u);
    for (const auto& r : bridge_->requests) {
        EXPECT_EQ(r.type, AdsType::AT_Interstitial);
        EXPECT_EQ(r.placeId, "Interstitial");
        EXPECT_EQ(r.px, 0);
        EXPECT_EQ(r.py, 0);
    }
    // Both routes are counted, the one past the facade too, so the counting does not depend on
    // AdsCtrl.
    EXPECT_EQ(ServiceLog::Instance().interstitials, 2);
    EXPECT_EQ(ServiceLog::Instance().rewardedVideos, 0);
}

TEST_F(AdsCtrlTest, NoInterstitialWhenAdsAreOffOrAbsent) {
    AdsCtrl& ads = AdsCtrl::GetInstance();
    // Without InitAdmob the facade treats ads as switched off: the call returns without reaching
    // the bridge.
    ads.AdmobShowinterstitial();  // never set up
    ads.InitAdmob(config(false));
    ads.AdmobShowinterstitial();
    EXPECT_TRUE(bridge_->requests.empty());
    EXPECT_EQ(ServiceLog::Instance().interstitials, 0);
}

// Here paid is the number of times the event fires, not an amount of coins.
struct Ending {
    const char* name;
    CallBackStatus status;
    int paid;
};
// Test names carry the case; the parameter prints as its name.
void PrintTo(const Ending& c, std::ostream* os) {
    *os << c.name;
}

class AdsCtrlVideoTest : public AdsCtrlTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(AdsCtrlVideoTest, OnlyAVideoWatchedToTheEndRaisesTheCallbackOnce) {
    AdsCtrl::GetInstance().RewardedVideo();
    ASSERT_EQ(bridge_->requests.size(), 1u);
    EXPECT_EQ(bridge_->requests[0].type, AdsType::AT_RewardVideo);
    EXPECT_EQ(bridge_->requests[0].placeId, "Video");
    EXPECT_EQ(finishedCount, 0) << "nothing is paid before the video ends";

    bridge_->FinishVideo(GetParam().status);
    EXPECT_EQ(finishedCount, GetParam().paid);
    // A host that calls back a second time pays nothing more.
    bridge_->FinishVideo(CallBackStatus::CALL_SUCCESS);
    // For "Skipped" the count stays 0 although the second answer is a success: the first answer
    // settles the request.
    EXPECT_EQ(finishedCount, GetParam().paid);
    // The log counts requests, not endings, so it shows 1 for a failed video as well.
    EXPECT_EQ(ServiceLog::Instance().rewardedVideos, 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, AdsCtrlVideoTest,
                         ::testing::Values(Ending{"Success", CallBackStatus::CALL_SUCCESS, 1},
                                           Ending{"Failed", CallBackStatus::CALL_FAILED, 0},
                                           Ending{"Skipped", CallBackStatus::CALL_SKIPPED, 0},
                                           Ending{"NotReady", CallBackStatus::CALL_NOT_READY, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AdsCtrlTest, EachVideoRequestPaysForItself) {
    AdsCtrl& ads = AdsCtrl::GetInstance();
    ads.RewardedVideo();
    bridge_->FinishVideo(CallBackStatus::CALL_SUCCESS);
    ads.RewardedVideo();
    bridge_->FinishVideo(CallBackStatus::CALL_SUCCESS);
    // The once-only rule holds for each request, not for the facade: a second request can pay
    // again.
    EXPECT_EQ(finishedCount, 2);
    EXPECT_EQ(ServiceLog::Instance().rewardedVideos, 2);

    // A subscriber that left is not called.
    AdsCtrl::OnRewVideoFinished.remove(&countFinished);
    // The request still goes out and succeeds, but with no subscriber left the count stays at 2.
    ads.RewardedVideo();
    bridge_->FinishVideo(CallBackStatus::CALL_SUCCESS);
    EXPECT_EQ(finishedCount, 2);
}

TEST_F(AdsCtrlTest, ReadinessComesFromTheBridge) {
    EXPECT_FALSE(AdsCtrl::GetInstance().IsVidoraAdsReady());
    // The flag changes between two calls on the same facade, so a cached first answer would be
    // caught.
    bridge_->videoReady = true;
    EXPECT_TRUE(AdsCtrl::GetInstance().IsVidoraAdsReady());
}

TEST_F(AdsCtrlTest, TheBannerIsUpFromItsShowToItsClose) {
    auto bridge = HostAdBridge::Current();
    bridge->CloseAd(AdsType::AT_Banner_Bottom);  // none shown: harmless
    EXPECT_FALSE(ServiceLog::Instance().banner);
    bridge->ShowAd(AdsType::AT_Banner_Bottom, HostAdBridge::kPlacementBanner);
    EXPECT_TRUE(ServiceLog::Instance().banner);
    // Closing another type must leave the banner marked as up.
    bridge->CloseAd(AdsType::AT_Interstitial);
    EXPECT_TRUE(ServiceLog::Instance().banner);
    bridge->CloseAd(AdsType::AT_Banner_Bottom);
    EXPECT_FALSE(ServiceLog::Instance().banner);
    EXPECT_EQ(ServiceLog::Instance().interstitials, 0);
    // All three closes reach the bridge, including the one with no banner up and the one for an
    // interstitial.
    EXPECT_EQ(bridge_->closed.size(), 3u);
}

TEST_F(AdsCtrlTest, TheDesktopBridgeShowsNothingAndAnswersAVideoAtOnceWithoutSuccess) {
    HostAdBridge::SetCurrent(nullptr);
    auto desktop = HostAdBridge::Current();
    // Proves that a null bridge means the desktop one, not a missing one.
    ASSERT_NE(dynamic_cast<DesktopAdBridge*>(desktop.get()), nullptr);
    EXPECT_FALSE(AdsCtrl::GetInstance().IsVidoraAdsReady());

    int answers = 0;
    // Starts as success, so the check below can pass only if the callback really wrote another
    // status.
    CallBackStatus answer = CallBackStatus::CALL_SUCCESS;
    // The callback holds references to two locals, which works because it is called before this
    // test returns.
    desktop->ShowAd(AdsType::AT_RewardVideo, HostAdBridge::kPlacementVideo, [&](CallBackStatus s) {
        ++answers;
        answer = s;
    });
    EXPECT_EQ(answers, 1) << "answered inside the request";
    EXPECT_NE(answer, CallBackStatus::CALL_SUCCESS);

    AdsCtrl::GetInstance().RewardedVideo();
    EXPECT_EQ(finishedCount, 0);
    // One request made directly and one through the facade: both are counted though neither showed
    // anything.
    EXPECT_EQ(ServiceLog::Instance().rewardedVideos, 2);
}

}  // namespace
