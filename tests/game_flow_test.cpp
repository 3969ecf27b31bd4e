// The game flow on the real scene: the controller's run and menu tables, the menu handler's
// moves, the HUD states, and the faults of the flow that are mended here.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/headless_screen.h"
#include "engine/render/screenshot.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_dead.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_state_start.h"
#include "game/ball/ball_hooks.h"
#include "game/course/level.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/levels_manager.h"
#include "game/flow/app_exit.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/menus/toast_overlay.h"
#include "game/services/back_exit.h"
#include "game/themes/menu_state_theme.h"
#include "game/menus/menu_state.h"
#include "game/menus/menu_state_factory.h"
#include "game/menus/menu_state_game_over.h"
#include "game/menus/menu_state_gift.h"
#include "game/menus/menu_state_tap_to_start.h"
#include "game/menus/menu_state_timer_show.h"
#include "engine/platform/platform.h"
#include "game/services/ads_ctrl.h"
#include "game/services/host_ad_bridge.h"
#include "game/services/init_data.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/services/social_service.h"
#include "game/services/share_ctrl.h"
#include "game/services/share_settings.h"
#include "game/services/share_target.h"
#include "game/services/url_opener.h"
#include "game/services/leader_board_settings.h"
#include "game/util/saturating.h"
#include "game_fixture.h"
#include "temp_folder.h"

namespace {

using namespace Vantry;
using GS = GameController::GameStates;
using engine::Input;
using engine::Key;

// The host ad bridge, scripted: every request is written down with the game over it came
// at; videos are ready as the test says and end when it says.
class FlowAdBridge final : public HostAdBridge {
  public:
    // One entry for each DoShowAd call, in the order the calls came.
    struct Request {
        AdsType type;
        std::string placeId;
        // The game over this request came with (that game over is counted on the next tick).
        int gameOver;
        // Kept so that the test can answer the request later, through FinishVideo, at a moment of
        // its choosing.
        CallBack callBack;
    };
    bool IsVideoReady() const override { return videoReady; }
    // Counts what has been requested since the bridge was made in SetUp, answered or not.
    int CountOf(AdsType type) const {
        int n = 0;
        for (const Request& r : requests)
            n += r.type == type ? 1 : 0;
        return n;
    }
    // The game overs at which an interstitial was asked for.
    std::vector<int> InterstitialsAt() const {
        std::vector<int> out;
        for (const Request& r : requests) {
            if (r.type == AdsType::AT_Interstitial)
                out.push_back(r.gameOver);
        }
        return out;
    }
    // Ends the last rewarded video asked for.
    void FinishVideo(CallBackStatus status) {
        // Searches from the back, so the newest rewarded video is answered even when an
        // interstitial was requested after it.
        for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
            if (it->type == AdsType::AT_RewardVideo) {
                // A failed ASSERT leaves this function, so an empty callback is reported and not
                // called.
                ASSERT_TRUE(it->callBack);
                it->callBack(status);
                return;
            }
        }
        ADD_FAILURE() << "no rewarded video was asked for";
    }
    // No video is ready unless a test says so, which keeps offers that depend on one out of the
    // other tests.
    bool videoReady = false;
    std::vector<Request> requests;

  protected:
    void DoShowAd(AdsType type, const std::string& placeId, CallBack callBack, int, int) override {
        requests.push_back(
            {type, placeId, SaturatingAdd(PrefsCenter::GameOversCount(), 1), std::move(callBack)});
    }
    void DoCloseAd(AdsType) override {}
};

// The URLs handed to the system.
class RecordingOpener final : public UrlOpener {
  public:
    // Only records the address; nothing is opened.
    std::string OpenUrl(const std::string& url) override {
        urls.push_back(url);
        return "";
    }
    std::vector<std::string> urls;
};

// The social service, recording what the buttons report; signed in.
class RecordingSocial final : public SocialService {
  public:
    // Answers inside the call, so a caller that signs in has its result before the next line runs.
    void Authenticate(Answer answer) override {
        if (answer)
            answer(true);
    }
    bool IsAuthenticated() const override { return true; }
    // The answer is dropped: a caller waiting to hear that its score arrived would wait for good.
    void ReportScore(std::int64_t score, const std::string& id, Answer) override {
        scores.emplace_back(score, id);
    }
    // Keeps the id alone. The progress value is not recorded, so no test can check it here.
    void ReportProgress(const std::string& id, double, Answer) override { progress.push_back(id); }
    void ShowAchievementsUI() override { ++views; }
    std::int64_t BestScore(const std::string&) const override { return 0; }
    double Progress(const std::string&) const override { return 0.0; }

    std::vector<std::pair<std::int64_t, std::string>> scores;
    std::vector<std::string> progress;
    int views = 0;
};

// Where shares go: the texts, in order.
class RecordingShare final : public ShareTarget {
  public:
    // Returns the image path it was given, as the outcome of the share, and keeps only the text.
    std::optional<std::string> Share(const std::string& text, const std::string& imagePath,
                                     const std::string&) override {
        texts.push_back(text);
        return imagePath;
    }
    std::vector<std::string> texts;
};

// The shipped store page of the rate-us "yes" (Settings/RateData).
const char* const kStorePage = "market://details?id=com.vantry.golf";

// Runs VantryGame on the fixture's engine with ads, links and sound replaced by recorders. A test
// drives the game with pointer and key input or by firing the static events, steps it with
// frame(), then reads the controller, the menu handler and the recorders. SetUp does not start the
// game, so a test can first write preferences or change the resources, and then calls startGame or
// startPlaying.
class FlowTest : public GameFixture {
  protected:
    void SetUp() override {
        // The base builds the engine whose loop is used at the end of this method, so it has to
        // run first.
        GameFixture::SetUp();
        auto backend = std::make_unique<engine::SilentBackend>();
        // Taken before the move empties the unique_ptr. Audio owns the backend from then on.
        silent = backend.get();
        engine::Audio::setBackend(std::move(backend));
        ads = std::make_shared<FlowAdBridge>();
        HostAdBridge::SetCurrent(ads);
        opener = std::make_shared<RecordingOpener>();
        UrlOpener::SetCurrent(opener);
        // The loop has no game of its own: this stage is what makes runFrame tick the game. It
        // holds this fixture's address, so TearDown clears it.
        engine().loop().stages().ticks = [this] { game_.tick(); };
    }
    void TearDown() override {
        // The game stops first, while the engine, the services and the events it uses are still
        // there.
        game_.stop();
        engine().loop().stages().ticks = nullptr;
        // These events and controllers are static and outlast the fixture. Without the resets,
        // handlers of this test's game would still be subscribed in the next test.
        GameEvent::Reset();
        GameTestEvent::Reset();
        Dellen::BallTrajectory::PullCtrl::Reset();
        AdsCtrl::Reset();
        LeaderBoardCtrl::Reset();
        ShareCtrl::Reset();
        HostAdBridge::SetCurrent(nullptr);
        UrlOpener::SetCurrent(nullptr);
        MenuEvent::Reset();
        MenuEventGameOver::Reset();
        MenuTestEvent::Reset();
        // The backend belongs to Audio, so silent must not be read after this.
        engine::Audio::setBackend(nullptr);
        // Last, because it destroys the engine that the steps above still use.
        GameFixture::TearDown();
    }

    // The engine over a copy of the game's resources without Settings/<file> (a configuration
    // record the player's installation lacks); before startGame.
    void useResourcesWithout(const std::string& file) {
        // Kept in a member, so the folder stays for as long as the engine reads from it.
        resources_ = std::make_unique<TempFolder>("flow-resources");
        std::filesystem::copy(resourcesRoot(), resources_->path(),
                              std::filesystem::copy_options::recursive);
        // remove returns false when there was no such file, so a mistyped name fails here and does
        // not quietly test the complete resources.
        ASSERT_TRUE(std::filesystem::remove(resources_->path() / "Settings" / file));
        // The old store and the screen built on the old resources are let go before the engine
        // they came from is replaced. The new store starts empty, so preferences must be written
        // after this call, not before it.
        PrefsCenter::Detach();
        screen_.reset();
        engine_ = std::make_unique<engine::Engine>(resources_->path(),
                                                   engine::PrefStore::inMemory());
        screen_ = std::make_unique<engine::HeadlessScreen>(960, 640, &engine_->resources());
        PrefsCenter::Attach(engine_->prefs());
        // The stage set in SetUp belonged to the old engine's loop; without this line frames would
        // run but the game would not tick.
        engine().loop().stages().ticks = [this] { game_.tick(); };
    }

    void startGame() {
        game_.start(engine());
        // The get helper uses the container unchecked. A failed ASSERT leaves only this helper,
        // and the calling test goes on.
        ASSERT_NE(game_.container(), nullptr) << "the game did not start";
    }
    // Starts past the tutorial, so every run begins on an ordinary hole with its wind.
    void startPlaying() {
        PrefsCenter::SetIsTutorialPassed(true);
        startGame();
        // The press takes the run from TapToStart to WaitingToStart, and the tick of the release
        // frame takes it to Playing.
        tap();
        frame();
        ASSERT_EQ(ctrl().State(), GS::Playing);
    }

    // Works only between startGame and the game's stop. The tests count on getting the very object
    // the game uses: they change settings, and even replace the exit, through the pointer returned
    // here.
    template <class T>
    std::shared_ptr<T> get() {
        return game_.container()->resolve<T>();
    }
    // The reference outlives the temporary pointer because the container still holds the object,
    // so it must not be kept past the end of the game.
    GameController& ctrl() { return *get<GameController>(); }
    MenuHandler& menu() { return *get<MenuHandler>(); }

    // One frame; `input` feeds it after the frame's edges were cleared.
    void frame(const std::function<void()>& input = {}) {
        Input::beginFrame();
        if (input)
            input();
        engine().loop().runFrame(1.0f / 60.0f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
    // A press and a release in two frames, away from every button.
    void tap() {
        frame([] {
            Input::movePointer({480.0f, 420.0f});
            Input::pressPointer();
        });
        frame([] { Input::releasePointer(); });
    }
    // Calls the button's relay directly, without the pointer. The state is GameOver as soon as the
    // relay returns, but the stored counts move only in the frame that follows.
    void giveUp() {
        MenuEvent::BtnClose();
        frame();  // the controller counts the game over
    }
    // The relay leaves the run in WaitingToStart, and the frame brings it to Playing.
    void restart() {
        MenuEventGameOver::BtnRestart();
        frame();
    }
    // Null when another kind of state is current, so a test can also use it as a check.
    MenuStateGameOver* gameOverScreen() {
        return dynamic_cast<MenuStateGameOver*>(menu().CurrentState().get());
    }
    // Sounds started (not stopped) with that clip.
    int clicksOf(const std::string& clip) const {
        // Matches part of the clip name and counts from the start of the test, so a test that
        // needs a later moment must compare with an earlier count.
        int n = 0;
        for (const engine::AudioEvent& e : silent->events()) {
            if (e.kind != engine::AudioEvent::Stop && e.clip.find(clip) != std::string::npos)
                ++n;
        }
        return n;
    }
    // Completes the hole and waits until the next one is being aimed at.
    void completeHole() {
        GameTestEvent::LevelComplete.invoke(true);
        // The event has already switched the menu to the message, so the loop cannot end at once
        // on the old timer. The limit of 300 frames is 5 s, and the message alone takes 1.5 s.
        for (int i = 0; i < 300 && menu().State() != MenuStates::InGameTimer; ++i)
            frame();
        ASSERT_EQ(menu().State(), MenuStates::InGameTimer);
    }

    VantryGame game_;
    std::shared_ptr<FlowAdBridge> ads;
    std::shared_ptr<RecordingOpener> opener;
    std::unique_ptr<TempFolder> resources_;
    // Not owned; good from SetUp until TearDown replaces the audio backend.
    engine::SilentBackend* silent = nullptr;
};

TEST_F(FlowTest, FirstLaunchTurnsSoundOnAndLeavesTwoSessions) {
    struct Case {
        int sessionsBefore;
        int sessionsAfter;
        bool soundAfter;
    };
    // A first launch switches sound on and counts two; a later one adds one and leaves the
    // player's sound switch (off here) alone.
    for (const Case& c : {Case{0, 2, true}, Case{5, 6, false}}) {
        // Names the failing case by its session count.
        SCOPED_TRACE(c.sessionsBefore);
        // The fixture has run SetUp once already. Running the pair again gives each case a new
        // engine, an empty preference store and reset events.
        TearDown();
        SetUp();
        // Start reads these preferences, so they are written before it.
        PrefsCenter::SetSessions(c.sessionsBefore);
        // Off in both cases, so sound that is on afterwards can only have been switched on by the
        // start.
        PrefsCenter::SetIsSoundOn(false);
        startGame();
        EXPECT_EQ(PrefsCenter::Sessions(), c.sessionsAfter);
        EXPECT_EQ(PrefsCenter::IsSoundOn(), c.soundAfter);
        // The configuration is read, the player signed in and the ad facade set up.
        EXPECT_NE(ctrl().InitDataObj().Rate(), nullptr);
        EXPECT_NE(ctrl().InitDataObj().Ads(), nullptr);
        EXPECT_TRUE(LeaderBoardCtrl::Service().IsAuthenticated());
        EXPECT_FALSE(AdsCtrl::GetInstance().IdInter().empty());
    }
}

// Years of play, or a hand-edited store, can leave the counters at the int limits: the
// launch, the game over and the gift rule then keep them there instead of wrapping round.
TEST_F(FlowTest, CountersAtTheIntLimitsStayThere) {
    PrefsCenter::SetSessions(INT_MAX);
    PrefsCenter::SetGameOversCount(INT_MAX);
    PrefsCenter::SetTotalPoints(INT_MAX);
    // As far from the game overs as an int can be: the gift is due.
    PrefsCenter::SetGiftCount(INT_MIN);
    startPlaying();
    EXPECT_EQ(PrefsCenter::Sessions(), INT_MAX);
    auto record = get<MenuStateGameOver::SceneObjSettings>();
    giveUp();
    EXPECT_EQ(PrefsCenter::GameOversCount(), INT_MAX);
    EXPECT_EQ(PrefsCenter::TotalPoints(), INT_MAX);
    EXPECT_TRUE(record->BtnGift()->activeSelf()) << "the gift rule's distance wrapped round";
    EXPECT_EQ(PrefsCenter::GiftCount(), INT_MAX);
}

// The run's state table, step by step, with the menu state each step leaves.
TEST_F(FlowTest, TheRunMovesThroughItsStateTable) {
    PrefsCenter::SetIsTutorialPassed(true);
    startGame();
    auto ball = get<Ball>();
    auto cursor = get<PunchCursor>();

    struct Step {
        const char* what;
        std::function<void()> act;
        GS state;
        MenuStates menuState;
        int levelScore;
    };
    // The rows form one continuous run, each beginning where the row before it ended, so they
    // cannot be reordered. A row that only fires an event shows a change made inside the call; a
    // row that runs a frame shows one that needs a tick.
    const std::vector<Step> steps = {
        {"scene start with tap to start", [] {}, GS::TapToStart, MenuStates::TapToStart, 1},
        {"frames without a press", [&] { frames(20); }, GS::TapToStart, MenuStates::TapToStart, 1},
        {"a press", [&] { frame([] { Input::pressPointer(); }); }, GS::WaitingToStart,
         MenuStates::TapToStart, 1},
        {"the next tick", [&] { frame([] { Input::releasePointer(); }); }, GS::Playing,
         MenuStates::InGameTimer, 1},
        {"the give-up button", [&] { MenuEvent::BtnClose(); }, GS::GameOver,
         MenuStates::GameOver, 1},
        {"the bookkeeping tick", [&] { frame(); }, GS::GameOver, MenuStates::GameOver, 1},
        {"restart", [&] { MenuEventGameOver::BtnRestart(); }, GS::WaitingToStart,
         MenuStates::InGameStart, 1},
        {"the next tick", [&] { frame(); }, GS::Playing, MenuStates::InGameTimer, 1},
        {"out of bounds", [&] { GameEvent::OnOutOfBounds.invoke(); }, GS::GameOver,
         MenuStates::GameOver, 1},
        {"the bookkeeping tick", [&] { frame(); }, GS::GameOver, MenuStates::GameOver, 1},
        {"replay the hole", [&] { GameEvent::OnRestartLevel.invoke(false); }, GS::WaitingToStart,
         MenuStates::InGameStart, 1},
        {"the next tick", [&] { frame(); }, GS::Playing, MenuStates::InGameTimer, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(ctrl().State(), s.state);
        ASSERT_TRUE(menu().HasState());
        EXPECT_EQ(menu().State(), s.menuState);
        // No hole is completed in the table, so the score stays at 1 through both endings, the
        // restart and the replay.
        EXPECT_EQ(ctrl().LevelScore(), s.levelScore);
        if (s.state == GS::TapToStart) {
            EXPECT_FALSE(ball->TransBall()->object().activeSelf()) << "the ball waits hidden";
        }
        // Each way into play, from the tap, the restart or the replay, must leave the same start:
        // ball on the tee, visible, and the cursor turning.
        if (s.state == GS::Playing) {
            EXPECT_NE(dynamic_cast<BallStateStart*>(ball->State().get()), nullptr);
            EXPECT_EQ(cursor->CurrentState(), PunchStates::Rotate);
            EXPECT_TRUE(ball->TransBall()->object().activeInHierarchy());
        }
    }
    // The run's end opened the screen with its bonuses, and the counters moved once per end.
    EXPECT_EQ(PrefsCenter::GameOversCount(), 2);
    // Each ending adds the level score of 1 to the stored total, which began at 0.
    EXPECT_EQ(PrefsCenter::TotalPoints(), 2);
}

// Press and release come from the pointer, the confirm keys and button A of both pads alike.
TEST_F(FlowTest, KeysAndPadsAimAndStrikeLikeThePointer) {
    startPlaying();
    auto cursor = get<PunchCursor>();
    auto ball = get<Ball>();
    struct Source {
        const char* name;
        std::function<void(bool)> set;
    };
    const std::vector<Source> sources = {
        {"pointer", [](bool down) { down ? Input::pressPointer() : Input::releasePointer(); }},
        {"key A", [](bool down) { Input::setKey(Key::A, down); }},
        {"pad 1", [](bool down) { Input::setKey(Key::Joy1Button0, down); }},
        {"pad 2", [](bool down) { Input::setKey(Key::Joy2Button0, down); }},
        {"Return", [](bool down) { Input::setKey(Key::Return, down); }},
        {"Space", [](bool down) { Input::setKey(Key::Space, down); }},
        {"remote's Select", [](bool down) { Input::setKey(Key::Select, down); }},
        {"pad 2's south button",
         [](bool down) {
             Input::connectPad(1);
             Input::setPadButton(1, engine::PadButton::A, down);
         }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(cursor->CurrentState(), PunchStates::Rotate);
        frame([&] { s.set(true); });
        EXPECT_EQ(cursor->CurrentState(), PunchStates::Power);
        EXPECT_NE(dynamic_cast<BallStateStart*>(ball->State().get()), nullptr);
        frames(3);
        frame([&] { s.set(false); });
        EXPECT_EQ(cursor->CurrentState(), PunchStates::NotShown);
        EXPECT_NE(dynamic_cast<BallStatePunched*>(ball->State().get()), nullptr);
        // Back on the tee for the next source.
        GameTestEvent::RestartLevel.invoke();
        frame();
    }
    // A press and a release within one frame strike at once.
    frame([] {
        Input::pressPointer();
        Input::releasePointer();
    });
    EXPECT_NE(dynamic_cast<BallStatePunched*>(ball->State().get()), nullptr);
}

// A press on the give-up button is the button's: sliding off it and letting go strikes nothing,
// and a click gives up without the gauge having started.
TEST_F(FlowTest, APressOnAButtonIsNotAShot) {
    startPlaying();
    auto cursor = get<PunchCursor>();
    auto ball = get<Ball>();
    // The rectangle is read from the running layout, so the test still hits the button if the HUD
    // is moved.
    const engine::Rect r = menu().BtnClose()->getComponent<engine::UiRect>()->screenRect();
    // The middle of the button: a rectangle at x 900 and 40 wide would give 920.
    const engine::Vec2 onButton{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    frame([&] {
        Input::movePointer(onButton);
        Input::pressPointer();
    });
    // The cursor must ignore the press in the very frame it lands on the button.
    EXPECT_EQ(cursor->CurrentState(), PunchStates::Rotate);
    frame([] { Input::movePointer({480.0f, 420.0f}); });
    // Released over open ground. Neither the button nor the ball may take it, because the press
    // began on the button and ended off it.
    frame([] { Input::releasePointer(); });
    EXPECT_EQ(cursor->CurrentState(), PunchStates::Rotate);
    EXPECT_NE(dynamic_cast<BallStateStart*>(ball->State().get()), nullptr);
    // Sliding off also cancels the click, so the run goes on.
    EXPECT_EQ(ctrl().State(), GS::Playing);
    frame([&] {
        Input::movePointer(onButton);
        Input::pressPointer();
    });
    // Press and release both on the button make a click, which ends the run.
    frame([] { Input::releasePointer(); });
    EXPECT_EQ(ctrl().State(), GS::GameOver);
    // Away from the buttons the pointer aims again.
    restart();
    frame();
    frame([] {
        Input::movePointer({480.0f, 420.0f});
        Input::pressPointer();
    });
    EXPECT_EQ(cursor->CurrentState(), PunchStates::Power);
}

TEST_F(FlowTest, GameOverBookkeepingRunsOncePerGameOver) {
    PrefsCenter::SetTotalPoints(10);
    startPlaying();
    GameTestEvent::LevelComplete.invoke(true);
    // The run starts at 1 and the completed hole makes it 2, the number the totals below are built
    // from.
    ASSERT_EQ(ctrl().LevelScore(), 2);
    // The ball leaves the course and the clock runs out in the same run.
    GameEvent::OnOutOfBounds.invoke();
    // The first ending is counted in this frame, so the clock event below finds a run whose
    // bookkeeping is already done.
    frame();
    GameEvent::OnTimeUp.invoke();
    frames(3);
    EXPECT_EQ(PrefsCenter::GameOversCount(), 1);
    // 10 stored before the start plus the level score of 2. Counting the second ending too would
    // give 14.
    EXPECT_EQ(PrefsCenter::TotalPoints(), 12);
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
    EXPECT_EQ(clicksOf("game_over"), 1) << "the second ending played its clip again";
    EXPECT_NE(dynamic_cast<BallStateDead*>(get<Ball>()->State().get()), nullptr);
    // A replayed hole keeps its score, which the next game over adds again.
    GameEvent::OnRestartLevel.invoke(false);
    frame();
    giveUp();
    EXPECT_EQ(PrefsCenter::GameOversCount(), 2);
    // The replayed hole still has score 2, so 12 becomes 14.
    EXPECT_EQ(PrefsCenter::TotalPoints(), 14);
}

// interAdChance is an interval of game overs, counted from the stored count at start.
TEST_F(FlowTest, InterstitialsComeAtEveryThirdGameOverAfterTheFirstThree) {
    // Starts from a count that is not 0 so the interval is seen to run from the stored number. Ten
    // game overs bring it from 40 to 50.
    PrefsCenter::SetGameOversCount(40);
    startPlaying();
    for (int i = 0; i < 10; ++i) {
        giveUp();
        restart();
        frame();
    }
    // 41, 42 and 43 are the first three and show none; then 44, 47 and 50 are three apart.
    EXPECT_EQ(ads->InterstitialsAt(), (std::vector<int>{44, 47, 50}));
}

TEST_F(FlowTest, WithoutAdsDataInterstitialsCountAsDisabled) {
    useResourcesWithout("AdsData.json");
    // The missing record logs errors at start, which are expected here.
    engine::Log::setEcho(false);
    startPlaying();
    engine::Log::setEcho(true);
    EXPECT_EQ(ctrl().InitDataObj().Ads(), nullptr);
    // With the record present the fourth game over would already ask for an interstitial, so five
    // are enough to show that none comes.
    for (int i = 0; i < 5; ++i) {
        giveUp();
        restart();
        frame();
    }
    EXPECT_TRUE(AdsCtrl::GetInstance().IdInter().empty()) << "the ad facade was set up";
    EXPECT_EQ(ads->CountOf(AdsType::AT_Interstitial), 0);
    // The game-over screen makes no video offer either.
    ads->videoReady = true;
    // Puts the last video offer far behind the current count, so the interval cannot be what holds
    // an offer back.
    PrefsCenter::SetRewVideoCount(-100);
    // The gift count equals the game-over count, a distance of 0, so no gift is due on this
    // screen.
    PrefsCenter::SetGiftCount(PrefsCenter::GameOversCount());
    giveUp();
    // Still -100, so no offer was written down.
    EXPECT_EQ(PrefsCenter::RewVideoCount(), -100);
}

TEST_F(FlowTest, TheBestScoreIsWrittenOnlyWhenStrictlyBeaten) {
    PrefsCenter::SetLvlBestScore(3);
    startPlaying();
    const std::vector<std::pair<int, int>> scoreThenBest = {{2, 3}, {3, 3}, {4, 4}, {5, 5}};
    for (const auto& [score, best] : scoreThenBest) {
        completeHole();
        EXPECT_EQ(ctrl().LevelScore(), score);
        EXPECT_EQ(PrefsCenter::LvlBestScore(), best);
    }
}

// The clock runs out in the frame the ball drops in: the run ends as time-up, and the hole's
// timed routine later finds another run (or none) and does nothing.
TEST_F(FlowTest, TimeUpInTheFrameAHoleIsCompletedKeepsTheGameOverScreen) {
    startPlaying();
    auto camera = get<CameraCtrl>();
    // Remembered so that a camera glide started by the old hole would show as a changed position.
    const float cameraX = engine::Camera::main()->object()->transform().position().x;
    // Both events arrive before the frame's tick, the hole first, so the ending finds the hole's
    // message and its timed routine already under way.
    frame([] {
        GameTestEvent::LevelComplete.invoke(true);
        GameEvent::OnTimeUp.invoke();
    });
    ASSERT_EQ(ctrl().State(), GS::GameOver);
    MenuState* screen = menu().CurrentState().get();
    // 150 frames are 2.5 s, so the routine has come due well before the checks.
    frames(150);  // past durTxtState (1.5 s)
    EXPECT_EQ(ctrl().State(), GS::GameOver);
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
    EXPECT_EQ(menu().CurrentState().get(), screen) << "the game-over screen was replaced";
    EXPECT_FALSE(camera->IsGliding());
    EXPECT_FLOAT_EQ(engine::Camera::main()->object()->transform().position().x, cameraX);
    EXPECT_EQ(PrefsCenter::GameOversCount(), 1);
    // The hole's routine must not have put the ball back on a tee behind the screen.
    EXPECT_EQ(dynamic_cast<BallStateStart*>(get<Ball>()->State().get()), nullptr);

    // A restart during the message: the old run's routine does not glide the new run away.
    restart();
    frame();
    GameTestEvent::LevelComplete.invoke(true);
    // Starts another run while the message of the old one still has its 1.5 s to go.
    GameTestEvent::RestartNewGame.invoke();
    frames(150);
    EXPECT_EQ(ctrl().State(), GS::Playing);
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
    // A glide started by the old run's routine would have taken the new run away from its tee.
    EXPECT_FALSE(camera->IsGliding());
}

TEST_F(FlowTest, ACompletedHoleShowsItsMessageThenGlidesToTheNextTee) {
    startPlaying();
    auto camera = get<CameraCtrl>();
    GameTestEvent::LevelComplete.invoke(false);
    EXPECT_EQ(menu().State(), MenuStates::ShowText);
    // The flag false selects the chip-in text.
    EXPECT_EQ(menu().TxtGameState()->text(), ctrl().Records().TextChipIn());
    // 89 frames are 1.48 s, just short of the message's end. The two that follow make 1.52 s, so
    // the change is pinned to within two frames.
    frames(89);
    EXPECT_EQ(menu().State(), MenuStates::ShowText);
    frames(2);  // 1.5 s after the hole
    EXPECT_EQ(menu().State(), MenuStates::InGameStart);
    EXPECT_TRUE(camera->IsGliding());
    // The number goes up when the glide begins, not when the camera arrives.
    EXPECT_EQ(menu().TxtLevelNumb()->text(), "2");
    // The glide ends by itself. The limit only keeps a glide that never ends from hanging the
    // test.
    for (int i = 0; i < 200 && menu().State() != MenuStates::InGameTimer; ++i)
        frame();
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
    EXPECT_EQ(get<PunchCursor>()->CurrentState(), PunchStates::Rotate);
    const engine::Vec3 tee = get<LevelsManager>()->CurrentCheckPoint();
    // The ball must stand on the tee of the new hole, not the one it was struck from.
    EXPECT_NEAR(get<Ball>()->Position().x, tee.x, 1e-3f);
}

TEST_F(FlowTest, APullThrowIsTakenOnlyFromTheTeeWhilePlaying) {
    PrefsCenter::SetIsTutorialPassed(true);
    startGame();
    Dellen::BallTrajectory::PullCtrl* pull = get<GameController::SceneSettings>()->PullCtrlObj();
    ASSERT_NE(pull, nullptr) << "the scene's pull control";
    EXPECT_FALSE(pull->enabled()) << "switched off at start";
    // Changed after the start and before the tap, so the first frame of play sees the pull type
    // and switches the control on.
    get<GameController::Settings>()->SetBallCtrlType(BallCtrlTypes::Pull);
    tap();
    frame();
    ASSERT_EQ(ctrl().State(), GS::Playing);
    auto ball = get<Ball>();
    EXPECT_TRUE(pull->enabled()) << "the first frame of play switches the pull on";
    // The pull has to begin where the ball is, or the throw would be measured from the wrong
    // place.
    EXPECT_NEAR(pull->PosPullingStart().x, ball->Position().x, 1e-4f);
    EXPECT_TRUE(pull->IsGrabAllowed()) << "playing, the ball resting on its tee";
    // The turning cursor belongs to the other control type and stays hidden here.
    EXPECT_EQ(get<PunchCursor>()->CurrentState(), PunchStates::NotShown);

    Dellen::BallTrajectory::PullCtrl::OnThrowBall.invoke({3.0f, 4.0f});
    auto* flight = dynamic_cast<BallStatePunched*>(ball->State().get());
    ASSERT_NE(flight, nullptr);
    frame();
    // A grab in flight is ignored: the same flight goes on.
    Dellen::BallTrajectory::PullCtrl::OnThrowBall.invoke({9.0f, 9.0f});
    // A throw that was accepted would have replaced the flight state with a new object, so the
    // same pointer shows that it was ignored.
    EXPECT_EQ(ball->State().get(), flight);
    // ... and so is one on the game-over screen or on a ball in the cup.
    GameTestEvent::LevelComplete.invoke(true);
    Dellen::BallTrajectory::PullCtrl::OnThrowBall.invoke({9.0f, 9.0f});
    EXPECT_EQ(dynamic_cast<BallStatePunched*>(ball->State().get()), nullptr);
    // The completed hole has counted once, and the ignored throw has not changed the score.
    EXPECT_EQ(ctrl().LevelScore(), 2);
    GameEvent::OnGameOverFromClose.invoke();
    frame();
    Dellen::BallTrajectory::PullCtrl::OnThrowBall.invoke({9.0f, 9.0f});
    EXPECT_NE(dynamic_cast<BallStateDead*>(ball->State().get()), nullptr);
    // The controller's own say: a ball back on the tee is not grabbed before play resumes.
    GameEvent::OnRestartLevel.invoke(true);
    // The ball itself is ready on its tee, so the refusal below can only come from the
    // controller's state.
    ASSERT_NE(dynamic_cast<BallStateStart*>(ball->State().get()), nullptr);
    EXPECT_FALSE(pull->IsGrabAllowed()) << "waiting to start";
    // This frame takes the run from WaitingToStart to Playing, which is what allows the grab
    // again.
    frame();
    EXPECT_TRUE(pull->IsGrabAllowed());
}

TEST_F(FlowTest, AThrowOnTheTeeFliesWithTheWindAdded) {
    PrefsCenter::SetIsTutorialPassed(true);
    startGame();
    get<GameController::Settings>()->SetBallCtrlType(BallCtrlTypes::Pull);
    tap();
    frame();
    auto wind = get<WindSpeedGenerator>();
    // Rolls again while the wind is calm, up to 50 times. With no wind the thrown and the flown
    // speeds would be equal, and the test would show nothing.
    for (int i = 0; i < 50 && wind->CurrWindSpeed() == 0; ++i)
        wind->GenerateWindSpeed();
    const float add = wind->AddToVelocity();
    ASSERT_NE(add, 0.0f);
    Dellen::BallTrajectory::PullCtrl::OnThrowBall.invoke({3.0f, 4.0f});
    auto ball = get<Ball>();
    ASSERT_NE(dynamic_cast<BallStatePunched*>(ball->State().get()), nullptr);
    // Read before any frame runs, so neither gravity nor contact has changed the speed yet.
    const engine::Vec2 v = ball->RigidBall()->velocity();
    // The same addition goes on both axes: with 0.5 added, a throw of 3 and 4 would leave at 3.5
    // and 4.5.
    EXPECT_NEAR(v.x, 3.0f + add, 1e-3f);
    EXPECT_NEAR(v.y, 4.0f + add, 1e-3f);
    // The aim-and-power control ignores throws.
    get<GameController::Settings>()->SetBallCtrlType(BallCtrlTypes::RotateAndPower);
    // Puts the ball back on the tee first. In flight the throw would be ignored anyway, whatever
    // the control type.
    GameTestEvent::RestartLevel.invoke();
    frame();
    Dellen::BallTrajectory::PullCtrl::OnThrowBall.invoke({3.0f, 4.0f});
    EXPECT_NE(dynamic_cast<BallStateStart*>(ball->State().get()), nullptr);
}

// --- The menu handler ---

TEST_F(FlowTest, ABadKindThrowsAndLeavesTheCurrentStateRunning) {
    startPlaying();
    engine::Log::setEcho(false);
    // Holding the pointer keeps the first state alive, so no new object can take its address and
    // pass for it.
    const std::shared_ptr<MenuState> timer = menu().CurrentState();
    frames(10);
    const float before = menu().Indicator()->fillAmount();
    for (int bad : {11, -1, 200}) {
        SCOPED_TRACE(bad);
        // The kind has to be refused before the current state is stopped, or the menu would be
        // left with nothing running.
        EXPECT_THROW(menu().ChangeState(static_cast<MenuStates>(bad)), MenuAssertionError);
        EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
        EXPECT_EQ(menu().CurrentState(), timer);
    }
    engine::Log::setEcho(true);
    // Still running: the clock drains and the give-up button still reaches it.
    frames(30);
    // 30 frames are 0.5 s of a 10 s clock, so about 0.05 of the fill should be gone; 0.04 leaves
    // room for rounding.
    EXPECT_LT(menu().Indicator()->fillAmount(), before - 0.04f);
    EXPECT_TRUE(menu().BtnClose()->activeInHierarchy());
    MenuEvent::BtnClose();
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
}

TEST_F(FlowTest, TheThemeShopButtonOpensTheShopAndItsBackButtonReturns) {
    startPlaying();
    giveUp();
    const int clicks = clicksOf("Sounds/click");
    MenuEventGameOver::BtnThemeshow();
    EXPECT_EQ(menu().State(), MenuStates::ThemeShow);
    EXPECT_FALSE(menu().ScSettings().PanelInGame()->activeInHierarchy());
    EXPECT_TRUE(menu().ScSettings().BackGroundFade()->activeInHierarchy());
    EXPECT_TRUE(get<MenuStateTheme::SceneObjSettings>()->PanelThemes()->activeInHierarchy());
    EXPECT_FALSE(get<MenuStateGameOver::SceneObjSettings>()->PanelGameOver()->activeInHierarchy());
    MenuEvent::BtnThemeBack();
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
    EXPECT_FALSE(get<MenuStateTheme::SceneObjSettings>()->PanelThemes()->activeInHierarchy());
    EXPECT_TRUE(get<MenuStateGameOver::SceneObjSettings>()->PanelGameOver()->activeInHierarchy());
    EXPECT_TRUE(menu().ScSettings().BackGroundFade()->activeInHierarchy());
    EXPECT_EQ(clicksOf("Sounds/click") - clicks, 2);
}

TEST_F(FlowTest, ChangingToTheCurrentKindStartsAFreshObjectWhoseStopReadsTheNewKind) {
    startPlaying();
    // Held for the whole test, so the comparison below is between two living objects.
    const std::shared_ptr<MenuState> first = menu().CurrentState();
    menu().ChangeState(MenuStates::InGameTimer);
    EXPECT_NE(menu().CurrentState(), first);
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
    // The first timer stopped: its give-up subscription is gone (one game over, not two).
    MenuEvent::BtnClose();
    frame();
    EXPECT_EQ(PrefsCenter::GameOversCount(), 1);
    // A relay nobody listens to does nothing.
    MenuEvent::BtnClose();
    MenuEvent::BtnRateUsYes();
    frame();
    EXPECT_EQ(PrefsCenter::GameOversCount(), 1);
    EXPECT_TRUE(opener->urls.empty());
}

// The overlays' answers, each from a fresh opening of its panel.
TEST_F(FlowTest, OverlaysAnswerBackToTheGameOverScreen) {
    startPlaying();
    struct Row {
        const char* what;
        // The debug event that opens the panel, whatever state is current.
        engine::Multicast<>* open;
        // A relay can be called like any function with no arguments, so the table holds plain
        // function pointers.
        void (*press)();
        // Whether the game-over screen that follows is opened with its bonuses. Answering the
        // rating panel keeps them; refusing the revive does not.
        bool bonuses;
        std::size_t urls;
    };
    const std::vector<Row> rows = {
        {"rate us: yes", &MenuTestEvent::RateUs, &MenuEvent::BtnRateUsYes, true, 1},
        {"rate us: no", &MenuTestEvent::RateUs, &MenuEvent::BtnRateUsNo, true, 0},
        {"revive: no", &MenuTestEvent::RewardedVideo, &MenuEvent::BtnRewVideoClose, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The opener lives through all the rows, so its list is emptied to count only this row's
        // links.
        opener->urls.clear();
        r.open->invoke();
        EXPECT_TRUE(menu().ScSettings().BackGroundFade()->activeInHierarchy());
        r.press();
        ASSERT_EQ(menu().State(), MenuStates::GameOver);
        ASSERT_NE(gameOverScreen(), nullptr);
        EXPECT_EQ(gameOverScreen()->UseBonuses(), r.bonuses);
        EXPECT_EQ(opener->urls.size(), r.urls);
        // Only the "yes" row opens a link, and the list is empty in the others.
        if (r.urls) {
            EXPECT_EQ(opener->urls[0], kStorePage);
        }
    }
}

TEST_F(FlowTest, WithoutRatingDataRateUsYesIsAnErrorLineAndTheGameOverScreen) {
    useResourcesWithout("RateData.json");
    engine::Log::setEcho(false);
    startPlaying();
    engine::Log::setEcho(true);
    ASSERT_EQ(ctrl().InitDataObj().Rate(), nullptr);
    MenuTestEvent::RateUs.invoke();
    // The start has already logged the missing record, so those lines go before the button's own
    // line is counted.
    engine::Log::clear();
    engine::Log::setEcho(false);
    MenuEvent::BtnRateUsYes();
    engine::Log::setEcho(true);
    EXPECT_EQ(engine::Log::errors().size(), 1u);
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
    EXPECT_TRUE(opener->urls.empty());
}

TEST_F(FlowTest, AWatchedReviveVideoReplaysTheHoleWithTheScoreKept) {
    startPlaying();
    completeHole();
    giveUp();
    ASSERT_EQ(menu().State(), MenuStates::GameOver);
    // Read while the run is over; one hole has been completed, so it is not the starting score.
    const int score = ctrl().LevelScore();
    MenuTestEvent::RewardedVideo.invoke();
    MenuEvent::BtnRewVideoOK();
    EXPECT_EQ(ads->CountOf(AdsType::AT_RewardVideo), 1);
    // The host's answer restarts the hole inside the callback, with no frame needed.
    ads->FinishVideo(CallBackStatus::CALL_SUCCESS);
    EXPECT_EQ(ctrl().State(), GS::WaitingToStart);
    EXPECT_EQ(menu().State(), MenuStates::InGameStart);
    frame();
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
    // This is what tells a revive from a restart, which would begin again at 1.
    EXPECT_EQ(ctrl().LevelScore(), score);
    // The replaced panel no longer hears the video.
    AdsCtrl::OnRewVideoFinished.invoke();
    // Had the old panel still been subscribed, this second signal would have sent the run back to
    // WaitingToStart.
    EXPECT_EQ(ctrl().State(), GS::Playing);
}

TEST_F(FlowTest, InGameStartAsksForAnInterstitialOnlyWhenTheLevelWentUp) {
    startPlaying();
    EXPECT_EQ(ads->CountOf(AdsType::AT_Interstitial), 0) << "the start of a run";
    completeHole();
    // The level went from 1 to 2 on the way to the next tee.
    EXPECT_EQ(ads->CountOf(AdsType::AT_Interstitial), 1);
    EXPECT_EQ(menu().TxtLevelNumb()->text(), "2");
    MenuTestEvent::InGameStart.invoke();
    EXPECT_EQ(ads->CountOf(AdsType::AT_Interstitial), 1) << "the same level twice";
    // The timer state is the one that listens to the give-up button, so it must be current before
    // giveUp.
    MenuTestEvent::InGameTimer.invoke();
    giveUp();
    restart();
    EXPECT_EQ(ads->CountOf(AdsType::AT_Interstitial), 1) << "a restart";
    // The restart takes the level from 2 back to 1. That is a change, but not upwards, so no ad is
    // requested.
    EXPECT_EQ(menu().TxtLevelNumb()->text(), "1");
}

TEST_F(FlowTest, TheShotClockDrainsTicksAndCallsTimeUpOneFrameAfterEmpty) {
    startPlaying();
    // The frame counts below are worked out from this 10 s setting and go wrong if it changes.
    ASSERT_FLOAT_EQ(get<MenuStateTimerShow::Settings>()->TimeCountDown(), 10.0f);
    // 299 frames and the step at the start make 300, which is 5 s of 10 and leaves half the fill.
    frames(299);                // 5 s since the timer began (its first step ran at its start)
    EXPECT_NEAR(menu().Indicator()->fillAmount(), 0.5f, 0.01f);
    EXPECT_EQ(clicksOf("clock_tick"), 0);
    // The frame in which the fill first read empty; -1 until then.
    int emptiedAt = -1;
    // About 300 frames of clock are left, so 400 reaches the end with some to spare.
    for (int i = 0; i < 400 && ctrl().State() == GS::Playing; ++i) {
        frame();
        if (emptiedAt < 0 && menu().Indicator()->fillAmount() <= 0.0f)
            emptiedAt = i;
        // In the frame that empties the fill the run must still be going, so the player sees the
        // empty clock before the screen changes.
        if (emptiedAt >= 0 && i == emptiedAt) {
            EXPECT_EQ(ctrl().State(), GS::Playing) << "time-up in the frame the fill emptied";
        }
    }
    ASSERT_GE(emptiedAt, 0);
    EXPECT_EQ(ctrl().State(), GS::GameOver);
    EXPECT_EQ(clicksOf("clock_tick"), 1) << "the ticking starts once per timer";
    EXPECT_EQ(clicksOf("game_over"), 1);
    // The ticking clip plays on the menu's own source, so leaving the timer has to clear it there.
    EXPECT_FALSE(get<MenuHandler>()->AudioSource()->clip()) << "the ticking stopped";
}

TEST_F(FlowTest, TheWindIndicatorShowsTheRolledWind) {
    startPlaying();
    auto wind = get<WindSpeedGenerator>();
    const MenuHandler::SceneObjSettings& sc = menu().ScSettings();
    bool sawNegative = false, sawPositive = false, sawCalm = false;
    // Keeps rolling until a negative, a positive and a calm wind have all been seen, with 200
    // rolls as the limit.
    for (int i = 0; i < 200 && !(sawNegative && sawPositive && sawCalm); ++i) {
        wind->GenerateWindSpeed();
        const int speed = wind->CurrWindSpeed();
        // Starts a new timer state, which writes the fresh wind to the indicator as it opens.
        MenuTestEvent::InGameTimer.invoke();
        SCOPED_TRACE(speed);
        if (speed == 0) {
            sawCalm = true;
            // A calm hides the whole holder, so there is no text or angle to check and the loop
            // moves on.
            EXPECT_FALSE(sc.WindArrowHolder()->activeSelf());
            continue;
        }
        (speed < 0 ? sawNegative : sawPositive) = true;
        EXPECT_TRUE(sc.WindArrowHolder()->activeInHierarchy());
        EXPECT_EQ(sc.TxtWindSpeed()->text(), std::to_string(speed) + " 米/秒");
        const float angle = sc.WindArrow()->rotation().zDegrees();
        // The arrow lies at 0 degrees for a negative wind and is turned right round for a positive
        // one. The size alone is compared because 180 and -180 are the same direction.
        EXPECT_NEAR(std::fabs(angle), speed < 0 ? 0.0f : 180.0f, 0.01f);
    }
    EXPECT_TRUE(sawNegative && sawPositive && sawCalm);
    EXPECT_EQ(MenuStateTimerShow::WindText(-3), "-3 米/秒");
}

TEST_F(FlowTest, TheMessagePopsFadesAndIsPutBack) {
    startPlaying();
    engine::UiText* text = menu().TxtGameState();
    // The scale before the message, which all the later sizes are multiples of.
    const engine::Vec3 rest = text->object()->transform().localScale();
    // A transparent text is shown opaque.
    engine::Color clear = text->color();
    clear.a = 0.0f;
    text->setColor(clear);
    MenuTestEvent::ShowText.invoke("你好");
    EXPECT_TRUE(text->object()->activeInHierarchy());
    EXPECT_EQ(text->text(), "你好");
    // A message that faded out leaves its text transparent, so the next one must set the alpha
    // back or it would not be seen.
    EXPECT_FLOAT_EQ(text->color().a, 1.0f);
    frames(18);  // 0.3 s
    // The quick pop has reached 1.2 times the resting size.
    EXPECT_NEAR(text->object()->transform().localScale().x, rest.x * 1.2f, 0.02f);
    frames(42);  // 1.0 s
    // 60 frames in all: the slower growth has reached 2.2 times the resting size.
    EXPECT_NEAR(text->object()->transform().localScale().x, rest.x * 2.2f, 0.02f);
    frames(12);  // 1.2 s: faded
    EXPECT_NEAR(text->color().a, 0.0f, 1e-4f);
    MenuTestEvent::InGameTimer.invoke();
    EXPECT_FALSE(text->object()->activeSelf());
    // Leaving the message puts the scale back. Otherwise the next message would start from the
    // enlarged size and grow from there.
    EXPECT_NEAR(text->object()->transform().localScale().x, rest.x, 1e-5f);
}

TEST_F(FlowTest, TheTapToStartTextPulsesUntilThePress) {
    startGame();
    auto settings = get<MenuStateTapToStart::Settings>();
    auto record = get<MenuStateTapToStart::SceneSettings>();
    engine::SceneObject& text = *record->TxtTapToStart()->object();
    const float rest = text.transform().localScale().x;
    EXPECT_TRUE(record->PanelTapToStart()->activeInHierarchy());
    // Half a pulse in whole frames: a duration of 1 s would give 0.5 x 60 = 30. Rounding guards
    // against a float that lands just below the whole number.
    const int half = static_cast<int>(std::lround(settings->AnimDuration() * 0.5f * 60.0f));
    frames(half);
    // The text is largest in the middle of the pulse and back at rest after the second half.
    EXPECT_NEAR(text.transform().localScale().x, rest * settings->CoeffScaler(), 0.01f);
    frames(half);
    EXPECT_NEAR(text.transform().localScale().x, rest, 0.01f);
    // Stops partway up, so that the press comes while the text is not at its resting size.
    frames(half / 2);
    tap();
    EXPECT_FALSE(record->PanelTapToStart()->activeInHierarchy());
    // Stopping the pulse must restore the scale itself, not leave it where the press caught it.
    EXPECT_FLOAT_EQ(text.transform().localScale().x, rest);
}

TEST_F(FlowTest, TheGameOverScreenTellsTheRunAndSwitchesTheSound) {
    // Above the score of 2 this run reaches, so the screen has to show the stored best and not the
    // run's own result.
    PrefsCenter::SetLvlBestScore(9);
    PrefsCenter::SetCoinsCount(37);
    startPlaying();
    completeHole();
    giveUp();
    auto record = get<MenuStateGameOver::SceneObjSettings>();
    EXPECT_EQ(record->TxtBestLvlNumb()->text(), "9");
    EXPECT_EQ(record->TxtLvlAchieve()->text(), "关卡 2");
    EXPECT_EQ(record->TxtCoinsQTY()->text(), "37");
    auto settings = get<MenuStateGameOver::Settings>();
    ASSERT_TRUE(PrefsCenter::IsSoundOn());
    EXPECT_EQ(record->IconSound()->spriteName(), settings->SoundOn());
    MenuEventGameOver::BtnSoundOn();
    EXPECT_FALSE(PrefsCenter::IsSoundOn());
    EXPECT_EQ(record->IconSound()->spriteName(), settings->SoundOff());
    ASSERT_NE(silent->lastEvent(), nullptr);
    // The click is still sent to the backend, at volume 0, because the switch is turned before the
    // sound is played.
    EXPECT_EQ(silent->lastEvent()->volume, 0.0f) << "the click after switching off is silent";
    MenuEventGameOver::BtnSoundOn();
    EXPECT_TRUE(PrefsCenter::IsSoundOn());
    // Switching back on makes the same click heard.
    EXPECT_GT(silent->lastEvent()->volume, 0.0f);
    MenuEventGameOver::BtnLike();
    ASSERT_EQ(opener->urls.size(), 1u);
    EXPECT_EQ(opener->urls[0], settings->LinkToLike());
}

// giftShowEvery 3: the gift is offered when the game overs have moved 3 or more past the
// last offer (in either direction), and only on an opening with bonuses.
TEST_F(FlowTest, TheGiftIsOfferedEveryFewGameOversOnlyWithBonuses) {
    // With the last offer at 7 the distance is 10 - 7 = 3, exactly enough.
    PrefsCenter::SetGameOversCount(10);
    PrefsCenter::SetGiftCount(7);
    startPlaying();
    auto record = get<MenuStateGameOver::SceneObjSettings>();
    MenuTestEvent::GameOver.invoke();  // no bonuses
    EXPECT_FALSE(record->BtnGift()->activeSelf());
    // An opening without bonuses must not use up the offer, which stays due for the next one.
    EXPECT_EQ(PrefsCenter::GiftCount(), 7);
    GameEvent::OnGameOverFromClose.invoke();  // bonuses: the gift is due
    EXPECT_TRUE(record->BtnGift()->activeSelf());
    // The offer moves the mark to the present count, from which the next distance is measured.
    EXPECT_EQ(PrefsCenter::GiftCount(), 10);
    frame();
    restart();
    frame();
    giveUp();  // 11 game overs: not due
    // The stored count is 11 when this screen opens, and 11 - 10 = 1 is short of 3.
    EXPECT_FALSE(record->BtnGift()->activeSelf());
    EXPECT_EQ(PrefsCenter::GiftCount(), 10);
    // Leaving the screen puts the wobbling button back.
    PrefsCenter::SetGiftCount(100);
    restart();
    frame();
    // Taken while the button is hidden and still, as the size it has to return to.
    const engine::Vec3 rest = record->BtnGift()->transform().localScale();
    giveUp();
    ASSERT_TRUE(record->BtnGift()->activeSelf());
    frames(40);
    // Checks that the wobble is really under way. Without it, the test that the size is restored
    // would pass for nothing.
    EXPECT_GT(record->BtnGift()->transform().localScale().x, rest.x * 1.01f);
    restart();
    EXPECT_FLOAT_EQ(record->BtnGift()->transform().localScale().x, rest.x);
}

TEST_F(FlowTest, LeaderboardAndAchievementButtonsReportOnlyWhenSignedIn) {
    PrefsCenter::SetLvlBestScore(12);
    startPlaying();
    giveUp();
    // Put in after the start, so the sign-in at start went to the usual service and only the
    // buttons are recorded.
    auto social = std::make_shared<RecordingSocial>();
    LeaderBoardCtrl::SetService(social);
    // This is the record the game itself reads, so assigning to it below changes the behaviour of
    // the next press.
    auto record = get<LeaderBoardSettings::Settings>();
    // One threshold reached (10 <= 12), one not.
    const std::vector<AchievementData> achievements = {{"10thLevel", "level10", 10},
                                                       {"30Points", "points30", 30}};
    struct Case {
        bool doAuthenticate;
        bool useAchievs;
        std::size_t scores;
        std::size_t achievementReports;
    };
    for (const Case& c : {Case{true, true, 1, 1}, Case{true, false, 1, 0},
                          Case{false, true, 0, 0}}) {
        // Shows the two flags as digits, so "10" means signed in without achievements.
        SCOPED_TRACE(std::to_string(c.doAuthenticate) + std::to_string(c.useAchievs));
        social->scores.clear();
        social->progress.clear();
        *record = LeaderBoardSettings::Settings(c.doAuthenticate, "board", c.useAchievs,
                                                achievements);
        MenuEventGameOver::BtnLeadeBoards();
        EXPECT_EQ(social->scores.size(), c.scores);
        if (c.scores) {
            // The stored best of 12 is sent, not the score of the run that just ended.
            EXPECT_EQ(social->scores[0], (std::pair<std::int64_t, std::string>{12, "board"}));
        }
        EXPECT_EQ(social->progress.size(), c.achievementReports);
        if (c.achievementReports) {
            EXPECT_EQ(social->progress[0], "level10");
        }
    }
    *record = LeaderBoardSettings::Settings(true, "board", true, achievements);
    social->progress.clear();
    MenuEventGameOver::BtnAchievsShow();
    EXPECT_EQ(social->progress, (std::vector<std::string>{"level10"}));
    // One view in all, so the three presses of the leaderboard button above opened no achievements
    // list.
    EXPECT_EQ(social->views, 1);
    MenuEventGameOver::BtnResetAchievs();  // has a subscriber that does nothing
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
}

// The exit button's press arms the screen's own exit (a second press within 3 s quits) and asks
// for the double-back exit, which shows its toast and quits on a second request within 5 s:
// together, a second press within 5 s quits, and one after that only arms both again.
TEST_F(FlowTest, ExitQuitsOnTheSecondPressWithinTheWindow) {
    startPlaying();
    giveUp();
    // The bound exit is the engine's quit request.
    auto exit = get<AppExit>();
    ASSERT_FALSE(engine().quitRequested());
    exit->Quit();
    EXPECT_TRUE(engine().quitRequested());
    auto toast = get<ToastOverlay>();
    struct Case {
        const char* what;
        int framesBetween;
        bool quits;
    };
    const Case cases[] = {
        {"within the screen's 3 s", 120, true},
        {"past 3 s, within the toast's 5 s", 240, true},
        {"past both windows", 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frames(400);  // whatever the last case left armed lapses
        restart();
        frame();
        giveUp();
        bool quit = false;
        *exit = AppExit([&quit] { quit = true; });
        MenuEventGameOver::BtnExit();
        EXPECT_FALSE(quit) << "the first press only arms the exit";
        EXPECT_TRUE(gameOverScreen()->IsExitArmed());
        EXPECT_EQ(toast->ShownText(), BackExit::kToastText);
        frames(c.framesBetween);
        MenuEventGameOver::BtnExit();
        EXPECT_EQ(quit, c.quits);
        if (!c.quits) {
            EXPECT_TRUE(gameOverScreen()->IsExitArmed()) << "armed again";
            EXPECT_EQ(toast->ShownText(), BackExit::kToastText) << "the toast again";
        }
    }
}

TEST_F(FlowTest, AShareShowsTheScreenAgainOnlyWhileItIsStillCurrent) {
    int shots = 0;
    // Writes a small file at the requested path and reports success, so the share finds an image
    // without a real screen behind it.
    engine::setScreenshotHandler([&shots](const std::string& path) {
        ++shots;
        std::ofstream(path) << "\x89PNG";
        return true;
    });
    auto target = std::make_shared<RecordingShare>();
    ShareCtrl::SetTarget(target);
    startPlaying();
    // Brings the level to 2, the number the expected message is built with.
    completeHole();
    giveUp();
    auto record = get<MenuStateGameOver::SceneObjSettings>();
    auto message = get<ShareSettings::Settings>();
    engine::SceneObject* fade = menu().ScSettings().BackGroundFade();
    MenuEventGameOver::BtnShare();
    // Hidden inside the call, before the screenshot is taken in a later frame.
    EXPECT_FALSE(record->PanelGameOver()->activeSelf()) << "the screenshot shows the course";
    EXPECT_FALSE(fade->activeSelf());
    frames(40);  // 0.67 s: screenshot, share, then the panel back
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(target->texts, (std::vector<std::string>{message->GetMessage(2)}));
    // The screen is still the current one, so it comes back once the share is done.
    EXPECT_TRUE(record->PanelGameOver()->activeSelf());
    EXPECT_TRUE(fade->activeSelf());

    // Restart during the share: the share still goes out, the panel stays away from play.
    MenuEventGameOver::BtnShare();
    // Two frames in, the share has begun and the panel is still hidden.
    frames(2);
    restart();
    // One second, longer than the 40 frames the first share needed, so a late attempt to show the
    // panel would have happened by now.
    frames(60);
    EXPECT_EQ(target->texts.size(), 2u);
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
    EXPECT_FALSE(record->PanelGameOver()->activeSelf());
    EXPECT_FALSE(fade->activeSelf());
    // The handler refers to a local counter, so it must be gone before the test returns.
    engine::setScreenshotHandler({});
}

TEST_F(FlowTest, TheGiftOpensOnceAndPaysWhatTheCoinsPanelShows) {
    PrefsCenter::SetCoinsCount(100);
    startPlaying();
    giveUp();
    auto gift = get<MenuStateGift::SceneObjSettings>();
    auto tuning = get<MenuStateGift::Settings>();
    MenuEventGameOver::BtnGift();
    ASSERT_EQ(menu().State(), MenuStates::Gift);
    EXPECT_TRUE(gift->PanelGift()->activeInHierarchy());
    // The glow stays hidden until the box has been opened.
    EXPECT_FALSE(gift->CircleGift()->activeSelf());
    MenuEvent::GiftOpen();
    MenuEvent::GiftOpen();  // a second tap does nothing
    frames(70);             // 1.17 s: the glow is out
    EXPECT_TRUE(gift->CircleGift()->activeInHierarchy());
    // 98 frames after the tap the chain has ended and opened the coins panel.
    frames(28);  // 1.63 s
    ASSERT_EQ(menu().State(), MenuStates::EarnCoins);
    auto* coins = dynamic_cast<MenuStateEarnCoins*>(menu().CurrentState().get());
    ASSERT_NE(coins, nullptr);
    const int amount = coins->CoinsEarned();
    EXPECT_GE(amount, tuning->MinCoins());
    // The lower limit can be rolled and the upper one cannot.
    EXPECT_LT(amount, tuning->MaxCoins());
    EXPECT_EQ(get<MenuStateEarnCoins::SceneObjSettings>()->TxtEarnedCoins()->text(),
              std::to_string(amount));
    // A second chain started by the second tap would have ended in this time and shown itself in
    // the menu.
    frames(120);
    EXPECT_EQ(menu().State(), MenuStates::EarnCoins) << "one chain, one coins panel";
    MenuEvent::BtnGetCoins();
    // The panel pays the number it displayed; nothing is rolled again on the button.
    EXPECT_EQ(PrefsCenter::CoinsCount(), 100 + amount);
    ASSERT_EQ(menu().State(), MenuStates::GameOver);
    // Opened without bonuses, so collecting the coins cannot lead straight to another gift.
    EXPECT_FALSE(gameOverScreen()->UseBonuses());
    EXPECT_EQ(get<MenuStateGameOver::SceneObjSettings>()->TxtCoinsQTY()->text(),
              std::to_string(100 + amount));
    // Without an amount the panel shows 0 and pays nothing.
    menu().ChangeState(MenuStates::EarnCoins);
    EXPECT_EQ(get<MenuStateEarnCoins::SceneObjSettings>()->TxtEarnedCoins()->text(), "0");
    MenuEvent::BtnGetCoins();
    EXPECT_EQ(PrefsCenter::CoinsCount(), 100 + amount);
}

// Leaving the gift before its animation ends: its tweens stop with it, so the box does not
// grow from one visit to the next; the coins panel still follows on the game-over screen.
TEST_F(FlowTest, LeavingTheGiftEarlyPutsTheBoxBackAndTheCoinsStillFollow) {
    startPlaying();
    giveUp();
    auto gift = get<MenuStateGift::SceneObjSettings>();
    // Both sizes are read before the first visit, so growth over several visits would add up
    // against them.
    const engine::Vec3 box = gift->Gift()->transform().localScale();
    const engine::Vec3 glow = gift->CircleGift()->transform().localScale();
    MenuTestEvent::Gift.invoke();
    MenuEvent::GiftOpen();
    frames(30);  // mid-bounce
    MenuEvent::BtnGetCoins();
    ASSERT_EQ(menu().State(), MenuStates::GameOver);
    // Checked with no frame in between: leaving the state restores the box itself.
    EXPECT_FLOAT_EQ(gift->Gift()->transform().localScale().x, box.x);
    // A tween that was still alive would change the sizes during these frames.
    frames(40);
    EXPECT_FLOAT_EQ(gift->Gift()->transform().localScale().x, box.x);
    EXPECT_FLOAT_EQ(gift->CircleGift()->transform().localScale().x, glow.x);
    frames(40);  // 1.6 s after the tap
    // The timed part of the chain outlives the gift state and opens the panel, because the
    // game-over screen is still up.
    EXPECT_EQ(menu().State(), MenuStates::EarnCoins);
    MenuEvent::BtnGetCoins();
    MenuTestEvent::Gift.invoke();
    // The second visit must start from the same size as the first.
    EXPECT_FLOAT_EQ(gift->Gift()->transform().localScale().x, box.x);
}

TEST_F(FlowTest, AGiftChainOpensNothingOnceANewRunHasStarted) {
    startPlaying();
    giveUp();
    MenuTestEvent::Gift.invoke();
    MenuEvent::GiftOpen();
    // Leaves the chain with most of its time to run.
    frames(10);
    MenuEvent::BtnGetCoins();
    restart();
    // 2 s, more than the 98 frames after which a chain left alone has opened the coins panel.
    frames(120);
    EXPECT_EQ(ctrl().State(), GS::Playing);
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
}

// --- The coin balance on screen ---

TEST_F(FlowTest, TheInGameCounterShowsTheStoredBalanceFromTheFirstHole) {
    // Written before the start, so the counter has to read the stored balance and cannot wait for
    // a change to tell it.
    PrefsCenter::SetCoinsCount(37);
    startPlaying();
    const MenuHandler::SceneObjSettings& sc = menu().ScSettings();
    ASSERT_NE(sc.TxtCoinsInGame(), nullptr);
    EXPECT_EQ(sc.TxtCoinsInGame()->text(), "37");
    for (engine::SceneObject* shown : {sc.TxtCoinsInGame()->object(), sc.ImgCoinInGame(),
                                       sc.BtnVideoInGame()}) {
        // Stops before the pointer is used, also for the failure text.
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->activeInHierarchy()) << shown->name();
    }
}

// The flight state only changes the balance; the counter follows in the same call.
TEST_F(FlowTest, ACoinAndTheChipInBonusShowOnTheCounterAtOnce) {
    PrefsCenter::SetCoinsCount(5);
    startPlaying();
    engine::UiText* counter = menu().ScSettings().TxtCoinsInGame();
    ASSERT_NE(counter, nullptr);
    auto ball = get<Ball>();
    frame([] { Input::setKey(Key::A, true); });
    frame([] { Input::setKey(Key::A, false); });
    ASSERT_NE(dynamic_cast<BallStatePunched*>(ball->State().get()), nullptr);
    frames(3);  // past the strike's ground reset

    Level& level = *get<LevelsManager>()->CurrentLevel();
    // The first coin is read by index below, so an empty list must stop the test.
    ASSERT_FALSE(level.Coins().empty()) << "the first hole has a coin";
    const Level::Coin& coin = level.Coins()[0];
    engine::SceneObject& coinObj = coin.CoinTrans()->object();
    // Hands the coin's collider to the ball's trigger handlers directly, so the result does not
    // depend on where the strike sent the ball.
    BallHooks::TriggerEnter2D.invoke(coinObj.getComponent<engine::Collider>());
    // The coin carries its own value: one worth 1 would make the balance 6.
    const int afterCoin = 5 + coin.Value();
    EXPECT_EQ(PrefsCenter::CoinsCount(), afterCoin);
    EXPECT_EQ(counter->text(), std::to_string(afterCoin)) << "no frame has run";

    ASSERT_NE(level.Flag(), nullptr);
    ball->SetCoinsChipIn(3);  // the theme's bonus; the themes are not in this build
    // A contact with the flag made by hand. It carries both the object and its collider, as the
    // handlers may look at either.
    engine::Collision contact;
    contact.object = level.Flag()->object()->shared_from_this();
    contact.collider = level.Flag()->object()->getShared<engine::Collider>();
    BallHooks::CollisionEnter2D.invoke(contact);
    const int afterBonus = afterCoin + 3;
    EXPECT_EQ(PrefsCenter::CoinsCount(), afterBonus);
    EXPECT_EQ(counter->text(), std::to_string(afterBonus));
    // One more frame must neither pay the bonus again nor write an older number over the counter.
    frame();
    EXPECT_EQ(counter->text(), std::to_string(afterBonus));
}

// The game-over screen's coins follow the balance while it is up; once it has gone its
// handler is gone too, and later changes only reach the counter of play.
TEST_F(FlowTest, TheGameOverCoinsFollowTheBalanceOnlyWhileTheScreenIsUp) {
    startPlaying();
    // How many handlers listen during play. Comparing with this keeps the test right however many
    // there are.
    const std::size_t playing = PrefsCenter::OnCoinsChanged.size();
    giveUp();
    engine::UiText* coins = get<MenuStateGameOver::SceneObjSettings>()->TxtCoinsQTY();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->text(), "0");
    // The game-over screen adds exactly one handler while it is open.
    EXPECT_EQ(PrefsCenter::OnCoinsChanged.size(), playing + 1);
    PrefsCenter::AddCoins(25);
    EXPECT_EQ(coins->text(), "25");
    EXPECT_EQ(menu().ScSettings().TxtCoinsInGame()->text(), "25") << "hidden, still kept";

    restart();
    // Back to the earlier number. A handler left behind would add up with each game over and write
    // to a screen that is gone.
    EXPECT_EQ(PrefsCenter::OnCoinsChanged.size(), playing);
    PrefsCenter::AddCoins(1);
    // The text keeps the last value it was given, which is harmless because the next opening
    // writes it anew.
    EXPECT_EQ(coins->text(), "25");
    EXPECT_EQ(menu().ScSettings().TxtCoinsInGame()->text(), "26");
}

// The in-game video button asks the host for a video; its answer is what pays.
TEST_F(FlowTest, TheInGameVideoButtonPaysFourOnlyForAWatchedVideo) {
    PrefsCenter::SetCoinsCount(10);
    startPlaying();
    engine::SceneObject* button = menu().ScSettings().BtnVideoInGame();
    ASSERT_NE(button, nullptr);
    const RelayButton* relay = button->getComponent<RelayButton>();
    ASSERT_NE(relay, nullptr);
    // The authored relay name is what ties this button to the video request, so a renamed relay
    // fails here first.
    EXPECT_EQ(relay->RelayName(), "AdScript.ShowVideoAd");
    engine::UiButton* ui = button->getComponent<engine::UiButton>();
    ASSERT_NE(ui, nullptr);

    // Fires the click directly. Where the button lies on screen is the subject of the next test.
    ui->onClick.invoke();
    ASSERT_EQ(ads->CountOf(AdsType::AT_RewardVideo), 1);
    EXPECT_EQ(ads->requests.back().placeId, "Video");
    // A skipped video is answered, but pays nothing.
    ads->FinishVideo(CallBackStatus::CALL_SKIPPED);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 10);

    ui->onClick.invoke();
    ads->FinishVideo(CallBackStatus::CALL_SUCCESS);
    // 10 plus the 4 coins of a watched video; the skipped one has added nothing.
    EXPECT_EQ(PrefsCenter::CoinsCount(), 14);
    EXPECT_EQ(menu().ScSettings().TxtCoinsInGame()->text(), "14");
    // Asking for a video must not end or pause the run.
    EXPECT_EQ(ctrl().State(), GS::Playing);
}

// The counter and its button sit beside the rest of the HUD on every screen shape: on
// screen, and clear of the level number, the clock, the wind and the give-up button.
TEST_F(FlowTest, TheInGameCoinsKeepClearOfTheRestOfTheHudAtEverySize) {
    struct Size {
        int w, h;
    };
    // In the first round no game is running yet, so there is nothing to stop.
    bool first = true;
    for (const Size size : {Size{960, 640}, Size{1280, 720}, Size{1920, 1080}, Size{1080, 2160}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        if (!first)
            game_.stop();
        first = false;
        // The old screen goes before the new one is made, so the two never exist together.
        screen_.reset();
        screen_ = std::make_unique<engine::HeadlessScreen>(size.w, size.h, &engine_->resources());
        // The last round's objects are still in the scene, and starting again on top of them would
        // leave two HUDs.
        engine_->scene().clear();
        startPlaying();
        engine::SceneObject* panel = menu().PanelInGame();
        ASSERT_NE(panel, nullptr);
        // Looks an element up below the HUD panel. A missing one is reported and gives an empty
        // rectangle, so the remaining checks still run.
        auto rectOf = [panel](const char* path) {
            engine::SceneObject* o = panel->find(path);
            EXPECT_NE(o, nullptr) << path;
            const engine::UiRect* r = o ? o->getComponent<engine::UiRect>() : nullptr;
            return r ? r->screenRect() : engine::Rect{};
        };
        const engine::Rect pill = rectOf("CoinPill");
        const engine::Rect button = rectOf("Button");
        const engine::Rect inPill[] = {rectOf("ImgCoin"), rectOf("TxtCoinsQTY")};
        for (const engine::Rect& r : inPill) {
            // The coin picture and the number must lie wholly inside the pill, with shared edges
            // allowed.
            EXPECT_GE(r.x, pill.x);
            EXPECT_LE(r.xMax(), pill.xMax());
            EXPECT_GE(r.y, pill.y);
            EXPECT_LE(r.yMax(), pill.yMax());
        }
        for (const engine::Rect& mine : {pill, button}) {
            EXPECT_GE(mine.x, 0.0f);
            EXPECT_GE(mine.y, 0.0f);
            EXPECT_LE(mine.xMax(), static_cast<float>(size.w));
            EXPECT_LE(mine.yMax(), static_cast<float>(size.h));
            for (const char* other : {"LevelPill", "Clock", "WindArrowHolder", "BtnClose"}) {
                const engine::Rect o = rectOf(other);
                // Two rectangles are clear of each other when they are separated on at least one
                // axis. Touching counts as clear: one ending at 50 and the next starting at 50
                // passes.
                const bool apart = mine.xMax() <= o.x || o.xMax() <= mine.x ||
                                   mine.yMax() <= o.y || o.yMax() <= mine.y;
                EXPECT_TRUE(apart) << other;
            }
        }
        // Only the horizontal axis is compared, so the two must stand side by side; one above the
        // other would fail.
        const bool apart = pill.xMax() <= button.x || button.xMax() <= pill.x;
        EXPECT_TRUE(apart) << "the button beside the counter";
    }
}

// --- How a run ends and restarts ---

// How a run can end on the hole it is on.
struct RunEnding {
    const char* what;
    std::function<void()> end;
};
std::vector<RunEnding> runEndings() {
    return {
        {"give up", [] { MenuEvent::BtnClose(); }},
        {"out of bounds", [] { GameEvent::OnOutOfBounds.invoke(); }},
        {"time up", [] { GameEvent::OnTimeUp.invoke(); }},
        {"debug game over", [] { GameTestEvent::GameOver.invoke(); }},
        {"debug game over with gift", [] { GameTestEvent::GameOverWithGift.invoke(); }},
    };
}

// The best level shown and stored is never below the level of the run just played, whatever
// ended it; a higher stored best stays.
TEST_F(FlowTest, TheGameOverScreenNeverShowsABestBelowTheRun) {
    struct Case {
        int storedBest;
        int holesCompleted;
        const char* shownBest;
    };
    const Case cases[] = {{0, 0, "1"}, {0, 2, "3"}, {5, 2, "5"}, {3, 2, "3"}};
    startPlaying();
    for (const RunEnding& ending : runEndings()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(ending.what) + ", best " + std::to_string(c.storedBest) +
                         ", holes " + std::to_string(c.holesCompleted));
            PrefsCenter::SetLvlBestScore(c.storedBest);
            GameTestEvent::RestartNewGame.invoke();
            frame();
            for (int i = 0; i < c.holesCompleted; ++i)
                completeHole();
            ending.end();
            ASSERT_EQ(menu().State(), MenuStates::GameOver);
            auto record = get<MenuStateGameOver::SceneObjSettings>();
            EXPECT_EQ(record->TxtBestLvlNumb()->text(), c.shownBest);
            EXPECT_EQ(std::to_string(PrefsCenter::LvlBestScore()), c.shownBest);
        }
    }
}

// A game over is booked once (the count, the total) even when a restart comes in the same
// frame, before the tick that books it; the screen and the interstitial rule still read the
// count from before it.
TEST_F(FlowTest, AGameOverIsBookedOnceWhenARestartFollowsInTheSameFrame) {
    struct Restart {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Restart> restarts = {
        {"restart button", [] { MenuEventGameOver::BtnRestart(); }},
        {"revive", [] { GameEvent::OnRestartLevel.invoke(false); }},
        {"debug restart", [] { GameTestEvent::RestartNewGame.invoke(); }},
        {"debug replay", [] { GameTestEvent::RestartLevel.invoke(); }},
    };
    PrefsCenter::SetGameOversCount(20);
    PrefsCenter::SetTotalPoints(100);
    startPlaying();
    completeHole();  // the runs below end on hole 2
    int games = 20;
    int points = 100;
    for (const RunEnding& ending : runEndings()) {
        for (const Restart& r : restarts) {
            SCOPED_TRACE(std::string(ending.what) + " then " + r.what);
            const int score = ctrl().LevelScore();
            ending.end();
            EXPECT_EQ(PrefsCenter::GameOversCount(), games) << "booked before its tick";
            r.act();
            ++games;
            points += score;
            EXPECT_EQ(PrefsCenter::GameOversCount(), games);
            EXPECT_EQ(PrefsCenter::TotalPoints(), points);
            r.act();  // a second restart in the frame books nothing more
            frame();
            frame();
            EXPECT_EQ(ctrl().State(), GS::Playing);
            EXPECT_EQ(PrefsCenter::GameOversCount(), games);
            EXPECT_EQ(PrefsCenter::TotalPoints(), points);
            EXPECT_NE(dynamic_cast<BallStateStart*>(get<Ball>()->State().get()), nullptr);
        }
    }
    // A restart while playing books nothing.
    GameTestEvent::RestartNewGame.invoke();
    frame();
    EXPECT_EQ(PrefsCenter::GameOversCount(), games);
}

// The give-up click is heard to its end although the state that plays it stops at once (the
// shot clock's stop ends its own ticking on the same source).
TEST_F(FlowTest, TheGiveUpClickPlaysOnAfterTheGameOverScreenOpens) {
    struct Case {
        const char* what;
        std::function<void()> open;
        MenuStates hud;
    };
    const std::vector<Case> cases = {
        {"shot clock", [] {}, MenuStates::InGameTimer},
        {"tutorial", [] { MenuTestEvent::Tutorial.invoke(); }, MenuStates::Tutorial},
    };
    startPlaying();
    engine::AudioSource* source = menu().AudioSource();
    ASSERT_NE(source, nullptr);
    const std::shared_ptr<engine::AudioClip>& click = menu().Click().Sound();
    ASSERT_NE(click, nullptr);
    ASSERT_GT(click->duration(), 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.open();
        ASSERT_EQ(menu().State(), c.hud);
        MenuEvent::BtnClose();
        ASSERT_EQ(menu().State(), MenuStates::GameOver);
        EXPECT_TRUE(silent->oneShotPlaying(source->id(), click->name())) << "the click was cut";
        engine::Time::clock().time += click->duration();
        EXPECT_FALSE(silent->oneShotPlaying(source->id(), click->name()));
        restart();
    }
    // The clock's own ticking still ends with the state.
    frames(560);
    ASSERT_TRUE(source->isPlaying()) << "the ticking started";
    MenuEvent::BtnClose();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->clip());
}

// A revive replays the hole without the coins already picked up on it, so watching the video
// and flying through the same coins never grows the balance; the debug replay puts them back.
TEST_F(FlowTest, ARevivedHoleKeepsItsPickedCoinsGone) {
    struct Case {
        const char* what;
        std::function<void(FlowAdBridge&)> replay;
        bool coinBack;
    };
    const std::vector<Case> cases = {
        {"revive video", [](FlowAdBridge& bridge) {
             MenuTestEvent::RewardedVideo.invoke();
             MenuEvent::BtnRewVideoOK();
             bridge.FinishVideo(CallBackStatus::CALL_SUCCESS);
         }, false},
        {"debug replay", [](FlowAdBridge&) { GameTestEvent::RestartLevel.invoke(); }, true},
    };
    PrefsCenter::SetCoinsCount(5);
    startPlaying();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame([] { Input::setKey(Key::A, true); });
        frame([] { Input::setKey(Key::A, false); });
        ASSERT_NE(dynamic_cast<BallStatePunched*>(get<Ball>()->State().get()), nullptr);
        frames(3);
        Level& level = *get<LevelsManager>()->CurrentLevel();
        ASSERT_FALSE(level.Coins().empty());
        engine::SceneObject& coin = level.Coins()[0].CoinTrans()->object();
        ASSERT_TRUE(coin.activeSelf());
        const int before = PrefsCenter::CoinsCount();
        BallHooks::TriggerEnter2D.invoke(coin.getComponent<engine::Collider>());
        const int picked = PrefsCenter::CoinsCount();
        ASSERT_EQ(picked, before + level.Coins()[0].Value());
        giveUp();
        c.replay(*ads);
        frame();
        ASSERT_EQ(ctrl().State(), GS::Playing);
        EXPECT_EQ(get<LevelsManager>()->CurrentLevel().get(), &level) << "the same hole";
        EXPECT_EQ(coin.activeSelf(), c.coinBack);
        EXPECT_EQ(PrefsCenter::CoinsCount(), picked) << "a replay pays nothing itself";
        if (!c.coinBack)
            GameTestEvent::RestartLevel.invoke();  // the next case picks the coin again
        frame();
    }
}

// The clock's state stopped in the frame its fill emptied (the ball dropped in, or another HUD
// opened): the time-up still comes one frame later and ends the run.
TEST_F(FlowTest, TheTimeUpEndsTheRunEvenWhenTheClockStoppedOnItsLastFrame) {
    struct Case {
        const char* what;
        std::function<void()> stopClock;
    };
    const std::vector<Case> cases = {
        {"hole completed", [] { GameTestEvent::LevelComplete.invoke(true); }},
        {"another HUD", [] { MenuTestEvent::InGameStart.invoke(); }},
    };
    startPlaying();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(menu().State(), MenuStates::InGameTimer);
        for (int i = 0; i < 700 && menu().Indicator()->fillAmount() > 0.0f; ++i)
            frame();
        ASSERT_LE(menu().Indicator()->fillAmount(), 0.0f);
        ASSERT_EQ(ctrl().State(), GS::Playing);
        c.stopClock();
        ASSERT_NE(menu().State(), MenuStates::InGameTimer);
        frame();
        EXPECT_EQ(ctrl().State(), GS::GameOver);
        EXPECT_EQ(menu().State(), MenuStates::GameOver);
        restart();
        frame();
    }
    EXPECT_EQ(clicksOf("game_over"), 2);
}

int newSpotsHeard = 0;
void HearNewSpot() {
    ++newSpotsHeard;
}

// A restart during the camera's glide to the next hole ends the glide: the camera frames the
// new run's first tee and the old glide's arrival never comes.
TEST_F(FlowTest, ARestartDuringTheGlideFramesTheNewTeeAndNoStaleArrivalFires) {
    struct Restart {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Restart> restarts = {
        {"new run", [] { GameTestEvent::RestartNewGame.invoke(); }},
        {"game over, then restart", [] {
             GameTestEvent::GameOver.invoke();
             MenuEventGameOver::BtnRestart();
         }},
        {"game over, then revive", [] {
             GameTestEvent::GameOver.invoke();
             GameEvent::OnRestartLevel.invoke(false);
         }},
    };
    startPlaying();
    auto camera = get<CameraCtrl>();
    auto levels = get<LevelsManager>();
    const float offset = get<CameraCtrl::Settings>()->OffSetX();
    GameEvent::OnNewSpot.add(&HearNewSpot);
    for (const Restart& r : restarts) {
        SCOPED_TRACE(r.what);
        GameTestEvent::LevelComplete.invoke(true);
        for (int i = 0; i < 300 && !camera->IsGliding(); ++i)
            frame();
        frames(20);  // well into the glide
        ASSERT_TRUE(camera->IsGliding());
        newSpotsHeard = 0;
        r.act();
        EXPECT_FALSE(camera->IsGliding());
        frames(200);  // longer than the glide
        EXPECT_EQ(newSpotsHeard, 0);
        EXPECT_EQ(ctrl().State(), GS::Playing);
        EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
        const float cameraX = engine::Camera::main()->object()->transform().position().x;
        EXPECT_NEAR(cameraX, levels->CurrentCheckPoint().x + offset, 1e-4f);
        EXPECT_NEAR(get<Ball>()->Position().x, levels->CurrentCheckPoint().x, 1e-3f);
    }
    GameEvent::OnNewSpot.remove(&HearNewSpot);
}

// The debug trigger completes a hole once, however often it fires before the next tee, and
// the ball cannot be struck during the message.
TEST_F(FlowTest, AHoleIsCompletedOnceAndTheBallRestsDuringTheMessage) {
    startPlaying();
    auto cursor = get<PunchCursor>();
    frame([] { Input::pressPointer(); });  // the gauge is running when the hole completes
    ASSERT_EQ(cursor->CurrentState(), PunchStates::Power);
    frame([] {
        for (int i = 0; i < 1000; ++i)
            GameTestEvent::LevelComplete.invoke(i % 2 == 0);
    });
    EXPECT_EQ(ctrl().LevelScore(), 2);
    EXPECT_EQ(PrefsCenter::LvlBestScore(), 2);
    frame([] { Input::releasePointer(); });
    tap();
    EXPECT_EQ(dynamic_cast<BallStatePunched*>(get<Ball>()->State().get()), nullptr)
        << "struck during the message";
    EXPECT_EQ(cursor->CurrentState(), PunchStates::NotShown);
    // The next hole completes again, once.
    for (int i = 0; i < 300 && menu().State() != MenuStates::InGameTimer; ++i)
        frame();
    GameTestEvent::LevelComplete.invoke(true);
    GameEvent::OnLevelComplete.invoke(true);
    EXPECT_EQ(ctrl().LevelScore(), 3);
    // After a restart the first hole can be completed again.
    GameTestEvent::RestartNewGame.invoke();
    frame();
    GameTestEvent::LevelComplete.invoke(true);
    EXPECT_EQ(ctrl().LevelScore(), 2);
}

// --- The shipped settings and the configuration ---

TEST(FlowSettings, TheControllersMessagesAreTheAuthoredTexts) {
    const std::filesystem::path root(VANTRY_SOURCE_DIR);
    std::ifstream textsFile(root / "tools/scene/menu_texts.json");
    std::ifstream settingsFile(root / "Assets/Vantry/Resources/Settings/VantrySettings.json");
    // Parsing a stream that could not be opened throws, so a missing file fails the test.
    const nlohmann::json texts = nlohmann::json::parse(textsFile);
    const nlohmann::json gc = nlohmann::json::parse(settingsFile)["gameController"];
    // Both objects are const, and reading a const json by key requires the key to be there.
    EXPECT_EQ(gc["textOutOfBounds"], texts["outOfBounds"]);
    EXPECT_EQ(gc["textTimeIsUp"], texts["timeIsUp"]);
    EXPECT_EQ(gc["textHoleInOne"], texts["holeInOne"]);
    EXPECT_EQ(gc["textChipIn"], texts["chipIn"]);
    EXPECT_EQ(gc["useTapToStart"], true);
    EXPECT_EQ(gc["bonusesInMenuGameover"], true);
}

// Gives InitData a resource folder that holds only the files a test writes. No game is started,
// only an engine to read with.
class FlowConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/vantry-services-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        std::filesystem::create_directories(root_ / "Settings");
        // The test reads the recorded error lines, so none may be left from before.
        engine::Log::clear();
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete before an engine reads it.
        std::ofstream(root_ / "Settings" / name) << text;
    }
    std::filesystem::path root_;
};

TEST_F(FlowConfigTest, AMissingOrBrokenFileLeavesItsRecordAbsent) {
    write("RateData.json", R"({"urlAndroid": "market://x", "urlIOS": "https://y"})");
    // The first key is readable and the second has text where a number belongs, so the record
    // breaks halfway through.
    write("AdsData.json", R"({"isAdmobEnabled": true, "interAdChance": "three"})");
    engine::Engine engine(root_, engine::PrefStore::inMemory());
    engine::Log::setEcho(false);
    InitData services(engine.resources());
    engine::Log::setEcho(true);
    ASSERT_NE(services.Rate(), nullptr);
    EXPECT_EQ(services.Rate()->urlAndroid, "market://x");
    EXPECT_EQ(services.Ads(), nullptr) << "half an ads record must not count";
    const std::vector<std::string> errors = engine::Log::errors();
    // back() on an empty list is undefined, so the test stops here if nothing was logged.
    ASSERT_FALSE(errors.empty());
    // The reader's line names the file and the key.
    EXPECT_NE(errors.back().find("Settings/AdsData.json"), std::string::npos) << errors.back();
    EXPECT_NE(errors.back().find("interAdChance"), std::string::npos) << errors.back();

    std::filesystem::remove(root_ / "Settings" / "RateData.json");
    // A second engine, so nothing the first one has already read can stand in for the removed
    // file.
    engine::Engine second(root_, engine::PrefStore::inMemory());
    // Drops the lines of the first reading, so what is found below comes from the second.
    engine::Log::clear();
    engine::Log::setEcho(false);
    InitData again(second.resources());
    engine::Log::setEcho(true);
    EXPECT_EQ(again.Rate(), nullptr);
    const std::vector<std::string> lines = engine::Log::errors();
    // The ads file is still broken and logs lines of its own, so the two expected lines are
    // searched for and not taken by position.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Count find file at path Resources/Settings/RateData"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Rate data is null"), lines.end());
}

}  // namespace
