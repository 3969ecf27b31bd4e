// The panels' ad component: the banner of the panels that show it, the version rules of the
// in-game panel, its coin counter following the balance, and what a rewarded video pays.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_text.h"
#include "game/services/ad_script.h"
#include "game/services/host_ad_bridge.h"
#include "game/services/prefs_center.h"
#include "game/services/service_log.h"
#include "game_fixture.h"
#include "scripted_ad_bridge.h"

namespace {

using namespace Vantry;

// Each test puts an AdScript on panels built in the fixture's scene, then reads the results from
// the requests and closes the scripted bridge recorded, from the ServiceLog counters, and from the
// stored balance or a counter's text. The current bridge, the log and the OnCoinsChanged list are
// reached through static calls and outlive a test, so SetUp puts them in a known state and
// TearDown does so again. With the scripted bridge a video ends when the test calls FinishVideo,
// which leaves room to check the balance between request and answer.
class AdScriptTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Log::setEcho(false);
        // Handlers left by an earlier test would otherwise hear this test's balance changes and
        // upset the count of subscribers.
        PrefsCenter::OnCoinsChanged.reset();
        ServiceLog::Reset();
        bridge = std::make_shared<ScriptedAdBridge>();
        HostAdBridge::SetCurrent(bridge);
    }
    void TearDown() override {
        // The scene is emptied first, while the scripted bridge still stands, because a panel that
        // goes off calls CloseAd on the current bridge.
        engine_->scene().clear();
        // A null bridge brings the desktop one back, so the scripted bridge does not stay current
        // for the next test.
        HostAdBridge::SetCurrent(nullptr);
        PrefsCenter::OnCoinsChanged.reset();
        ServiceLog::Reset();
        engine::Log::setEcho(true);
        GameFixture::TearDown();
    }

    // The active flag is set before the caller adds components, so a panel made inactive gets its
    // AdScript while off and comes to life at a moment the test picks. A null parent makes a
    // top-level object.
    engine::SceneObject& Make(const std::string& name, engine::SceneObject* parent = nullptr,
                              bool active = true) {
        engine::SceneObject& o = *engine_->scene().createObject(name, parent);
        o.setActive(active);
        return o;
    }
    engine::UiText& Text(const std::string& name, engine::SceneObject* parent,
                         const std::string& text, bool active = true) {
        engine::SceneObject& o = Make(name, parent, active);
        auto t = o.addComponent<engine::UiText>();
        t->setText(text);
        return *t;
    }
    // A panel as the scene lays out the in-game one: the counter, its coin, the video button.
    engine::SceneObject& InGamePanel(bool coinsShown = true) {
        // The name is what makes this the in-game panel: the same counter under "PanelGameOver"
        // does not follow the balance.
        engine::SceneObject& panel = Make(AdScript::kInGamePanel, nullptr, false);
        // "?" is a text no balance can produce, so an untouched counter can be told from one that
        // shows a number.
        counter = &Text("TxtCoinsQTY", &panel, "?", coinsShown);
        Make("ImgCoin", &panel, coinsShown);
        // The button starts hidden, so finding it shown proves that the script switched it on.
        Make("Button", &panel, false);
        script = panel.addComponent<AdScript>();
        return panel;
    }
    // Reads the child's own flag, so it gives the right answer while the panel itself is off. The
    // child must exist: the result of find is used without a check.
    static bool Shown(engine::SceneObject& panel, const char* child) {
        return panel.find(child)->activeSelf();
    }

    std::shared_ptr<ScriptedAdBridge> bridge;
    // A second owner of the component: it outlives its destroyed panel until this pointer is
    // reset.
    std::shared_ptr<AdScript> script;
    // Points into the panel's child and owns nothing, so it must not be read once the panel is
    // destroyed.
    engine::UiText* counter = nullptr;
};

struct VersionCase {
    const char* version;
    bool coinsInScene;
    bool button;
    bool coins;
};
// GoogleTest picks this overload up by argument type and prints the row in words instead of raw
// bytes.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.version << (c.coinsInScene ? " coins shown" : " coins hidden");
}

class AdScriptVersionTest : public AdScriptTest,
                            public ::testing::WithParamInterface<VersionCase> {};

TEST_P(AdScriptVersionTest, TheVersionDecidesTheButtonAndTheCounter) {
    const VersionCase& c = GetParam();
    engine::SceneObject& panel = InGamePanel(c.coinsInScene);
    // Called directly on a panel that is still off, so the version comes from the row and not from
    // the running program.
    AdScript::ApplyVersion(panel, c.version);
    EXPECT_EQ(Shown(panel, "Button"), c.button);
    EXPECT_EQ(Shown(panel, "ImgCoin"), c.coins);
    EXPECT_EQ(Shown(panel, "TxtCoinsQTY"), c.coins);
}

// "1.0.0" leaves the button hidden and every other string here shows it, even "1.0.0 " with its
// trailing space, so the match is exact. "1.0.2" also turns on a hidden counter, while "1.0.1"
// leaves it hidden.
INSTANTIATE_TEST_SUITE_P(
    Versions, AdScriptVersionTest,
    ::testing::Values(VersionCase{"1.0.0", false, false, false},
                      VersionCase{"1.0.0", true, false, true},
                      VersionCase{"1.0.2", false, true, true},
                      VersionCase{"1.0.1", false, true, false},
                      VersionCase{"0.1.0", true, true, true},
                      VersionCase{"1.0.0 ", false, true, false}),
    [](const auto& p) {
        // Test names may hold only letters, digits and underscores. "1.0.0 " becomes
        // "1_0_0__hidden", which stays distinct from the "1_0_0_hidden" of "1.0.0"; duplicate
        // names would be refused.
        std::string name = p.param.version;
        for (char& ch : name)
            ch = (ch == '.' || ch == ' ') ? '_' : ch;
        return name + (p.param.coinsInScene ? "_shown" : "_hidden");
    });

TEST_F(AdScriptTest, TheGamesOwnVersionShowsTheButtonAndKeepsTheCounter) {
    engine::SceneObject& panel = InGamePanel();
    panel.setActive(true);
    runFrames(1);
    EXPECT_STREQ(engine::applicationVersion(), VANTRY_VERSION);
    // The expected value is worked out from the build's version, so the test holds whichever
    // version is built.
    EXPECT_EQ(Shown(panel, "Button"), std::string(VANTRY_VERSION) != "1.0.0");
    EXPECT_TRUE(Shown(panel, "TxtCoinsQTY"));
}

TEST_F(AdScriptTest, TheInGameCounterShowsTheStoredBalanceAndEveryChange) {
    PrefsCenter::SetCoinsCount(37);
    engine::SceneObject& panel = InGamePanel();
    // Another panel's counter is not the in-game one.
    engine::SceneObject& other = Make("PanelGameOver");
    engine::UiText& otherText = Text("TxtCoinsQTY", &other, "x");
    other.addComponent<AdScript>();

    // The balance goes from 37 to 38 while the panel is off. The counter keeps its "?" and catches
    // up when the panel starts.
    PrefsCenter::AddCoins(1);
    EXPECT_EQ(counter->text(), "?") << "nothing before the panel has started";
    panel.setActive(true);
    runFrames(1);
    EXPECT_EQ(counter->text(), "38");

    PrefsCenter::AddCoins(4);
    EXPECT_EQ(counter->text(), "42") << "at once, within the call";
    PrefsCenter::SetCoinsCount(-3);
    EXPECT_EQ(counter->text(), "-3");
    panel.setActive(false);
    // Hiding does not unsubscribe the handler: -3 + 10 = 7 is written although the panel is off.
    PrefsCenter::AddCoins(10);
    EXPECT_EQ(counter->text(), "7") << "kept while hidden";
    PrefsCenter::SetCoinsCount(2);
    // This static call adds no coin: the balance of 2 still reads 2 here, and after the single
    // coin added below it is 3.
    AdScript::AddCoins();
    EXPECT_EQ(counter->text(), "2");
    EXPECT_EQ(otherText.text(), "x");

    // The panel goes: its handler goes with it, and nothing reaches a destroyed counter.
    const std::size_t before = PrefsCenter::OnCoinsChanged.size();
    // The handler leaves inside destroy, before a frame runs, which is why the size is compared
    // right after it.
    panel.destroy();
    EXPECT_EQ(PrefsCenter::OnCoinsChanged.size(), before - 1);
    runFrames(1);
    // Releases the test's own hold on the component, so the balance changes below happen with the
    // script gone.
    script.reset();
    PrefsCenter::AddCoins(1);
    AdScript::AddCoins();
    EXPECT_EQ(PrefsCenter::CoinsCount(), 3);
}

struct BannerCase {
    int kind;
    int banners;
};

TEST_F(AdScriptTest, OnlyPanelsOfKindOneAndTwoAskForTheBannerButEveryOneClosesIt) {
    for (const BannerCase c : {BannerCase{0, 0}, BannerCase{1, 1}, BannerCase{2, 1},
                               BannerCase{3, 0}}) {
        SCOPED_TRACE("Interface " + std::to_string(c.kind));
        bridge->requests.clear();
        bridge->closed.clear();
        // Built inactive so that SetInterface comes before activation: the banner is requested
        // inside setActive(true), with no frame run in between.
        engine::SceneObject& panel = Make("Panel", nullptr, false);
        auto ad = panel.addComponent<AdScript>();
        ad->SetInterface(c.kind);
        ASSERT_EQ(ad->Interface(), c.kind);

        panel.setActive(true);
        EXPECT_EQ(bridge->CountOf(AdsType::AT_Banner_Bottom), c.banners);
        for (const auto& r : bridge->requests)
            EXPECT_EQ(r.placeId, "banner");
        EXPECT_EQ(ServiceLog::Instance().banner, c.banners == 1);
        panel.setActive(false);
        // One close is expected even for kinds 0 and 3, which never asked for a banner.
        ASSERT_EQ(bridge->closed.size(), 1u);
        EXPECT_EQ(bridge->closed[0], AdsType::AT_Banner_Bottom);
        EXPECT_FALSE(ServiceLog::Instance().banner);
        panel.destroy();
        runFrames(1);
    }
}

TEST_F(AdScriptTest, ShowAdAsksForAnInterstitial) {
    engine::SceneObject& panel = Make("PanelGameOver");
    auto ad = panel.addComponent<AdScript>();
    ad->ShowAd();
    ASSERT_EQ(bridge->requests.size(), 1u);
    EXPECT_EQ(bridge->requests[0].type, AdsType::AT_Interstitial);
    EXPECT_EQ(bridge->requests[0].placeId, "Interstitial");
    EXPECT_EQ(bridge->requests[0].px, 0);
    EXPECT_EQ(bridge->requests[0].py, 0);
    EXPECT_EQ(ServiceLog::Instance().interstitials, 1);
}

struct VideoCase {
    const char* name;
    CallBackStatus status;
    int paid;
};
void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << c.name;
}

class AdScriptVideoTest : public AdScriptTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(AdScriptVideoTest, OnlyAWatchedVideoPaysFourAndOnlyOnce) {
    PrefsCenter::SetCoinsCount(10);
    engine::SceneObject& panel = Make("PanelShop");
    // In this panel the counter sits one level deeper, under "PanelCoins", and is still updated
    // inside the video's callback, with no frame run.
    engine::UiText& shown = Text("TxtCoinsQTY", &Make("PanelCoins", &panel), "10");
    auto ad = panel.addComponent<AdScript>();

    ad->ShowVideoAd();
    ASSERT_EQ(bridge->requests.size(), 1u);
    EXPECT_EQ(bridge->requests[0].type, AdsType::AT_RewardVideo);
    EXPECT_EQ(bridge->requests[0].placeId, "Video");
    EXPECT_EQ(PrefsCenter::CoinsCount(), 10) << "nothing before the video ends";

    bridge->FinishVideo(GetParam().status);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 10 + GetParam().paid);
    EXPECT_EQ(shown.text(), std::to_string(10 + GetParam().paid));
    // A host that answers again pays nothing more.
    bridge->FinishVideo(CallBackStatus::CALL_SUCCESS);
    // The first answer uses the request up: for "Failed" the balance stays 10 although the second
    // answer is a success.
    EXPECT_EQ(PrefsCenter::CoinsCount(), 10 + GetParam().paid);
    EXPECT_EQ(ServiceLog::Instance().rewardedVideos, 1);
}

INSTANTIATE_TEST_SUITE_P(Endings, AdScriptVideoTest,
                         ::testing::Values(VideoCase{"Success", CallBackStatus::CALL_SUCCESS, 4},
                                           VideoCase{"Failed", CallBackStatus::CALL_FAILED, 0},
                                           VideoCase{"Skipped", CallBackStatus::CALL_SKIPPED, 0},
                                           VideoCase{"NotReady", CallBackStatus::CALL_NOT_READY,
                                                     0}),
                         [](const auto& p) { return std::string(p.param.name); });

// The payment must not depend on the panel being alive when the answer comes. The expected 4
// counts on a starting balance of 0, which this test does not set itself.
TEST_F(AdScriptTest, AVideoAnsweredAfterItsPanelWentStillPays) {
    engine::SceneObject& panel = Make("PanelShop");
    Text("TxtCoinsQTY", &Make("PanelCoins", &panel), "0");
    panel.addComponent<AdScript>()->ShowVideoAd();
    panel.destroy();
    runFrames(1);
    bridge->FinishVideo(CallBackStatus::CALL_SUCCESS);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 4);
}

TEST_F(AdScriptTest, TheDesktopBridgeAnswersAVideoAtOnceAndPaysNothing) {
    HostAdBridge::SetCurrent(nullptr);
    PrefsCenter::SetCoinsCount(10);
    engine::SceneObject& panel = InGamePanel();
    panel.setActive(true);
    runFrames(1);
    // The answer arrives inside this call and is not a success, so the request is counted while
    // the balance stays 10.
    script->ShowVideoAd();
    EXPECT_EQ(ServiceLog::Instance().rewardedVideos, 1);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 10);
    EXPECT_EQ(counter->text(), "10");
}

}  // namespace
