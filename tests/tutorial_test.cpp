// The first-run tutorial on the real scene: when the flow opens it, with which control, how the
// controller's press and release (pointer, key A, pads) and the pull's grab and throw walk it,
// how the shot clock takes over the tutorial's shot, and where its text and hand lie on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/resources/json_reader.h"
#include "engine/render/camera.h"
#include "engine/render/headless_screen.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_state_start.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/levels_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/menus/menu_state_tutorial.h"
#include "game/services/ads_ctrl.h"
#include "game/services/leader_board_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/services/share_ctrl.h"
#include "game_fixture.h"

namespace {

using namespace Vantry;
using GS = GameController::GameStates;
using Step = MenuStateTutorial::TutorialStates;
using engine::Input;
using engine::Key;

// The authored texts the tutorial's settings carry.
std::string authoredText(const std::string& key) {
    std::ifstream in(std::filesystem::path(VANTRY_SOURCE_DIR) / "tools/scene/menu_texts.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const nlohmann::json texts = nlohmann::json::parse(ss.str());
    return texts.at(key).get<std::string>();
}

class TutorialTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Audio::setBackend(std::make_unique<engine::SilentBackend>());
        engine().loop().stages().ticks = [this] { game_.tick(); };
    }
    void TearDown() override {
        game_.stop();
        engine().loop().stages().ticks = nullptr;
        GameEvent::Reset();
        GameTestEvent::Reset();
        Dellen::BallTrajectory::PullCtrl::Reset();
        AdsCtrl::Reset();
        LeaderBoardCtrl::Reset();
        ShareCtrl::Reset();
        MenuEvent::Reset();
        MenuEventGameOver::Reset();
        MenuTestEvent::Reset();
        engine::Audio::setBackend(nullptr);
        GameFixture::TearDown();
    }
    void again() {
        TearDown();
        SetUp();
    }

    // A fresh player's game with that control, tapped into play.
    void startFresh(BallCtrlTypes control) {
        game_.start(engine());
        ASSERT_NE(game_.container(), nullptr) << "the game did not start";
        get<GameController::Settings>()->SetBallCtrlType(control);
        frame([] {
            Input::movePointer({480.0f, 420.0f});
            Input::pressPointer();
        });
        frame([] { Input::releasePointer(); });
        frame();
        ASSERT_EQ(ctrl().State(), GS::Playing);
    }

    template <class T>
    std::shared_ptr<T> get() {
        return game_.container()->resolve<T>();
    }
    GameController& ctrl() { return *get<GameController>(); }
    MenuHandler& menu() { return *get<MenuHandler>(); }
    MenuStateTutorial::SceneObjSettings& records() {
        return *get<MenuStateTutorial::SceneObjSettings>();
    }
    // The current state as the tutorial; nullptr while another state is current.
    MenuStateTutorial* tutorial() {
        return dynamic_cast<MenuStateTutorial*>(menu().CurrentState().get());
    }
    engine::UiImage* handPicture() {
        engine::SceneObject* gesture = records().HandGesture()->object();
        for (const auto& child : gesture->children()) {
            if (child->name() == "Hand")
                return child->getComponent<engine::UiImage>();
        }
        return nullptr;
    }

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
    bool isFlying() { return dynamic_cast<BallStatePunched*>(get<Ball>()->State().get()); }

    VantryGame game_;
};

TEST_F(TutorialTest, AFreshPlayersRunOpensTheTutorialWithTheRunsControl) {
    struct Case {
        BallCtrlTypes control;
        const char* text;
        const char* clip;
        const char* picture;
    };
    for (const Case& c : {Case{BallCtrlTypes::RotateAndPower, "tutorialRotate1", "Hold", "UI/hand_tap"},
                          Case{BallCtrlTypes::Pull, "tutorialPull1", "TouchAndPull", "UI/hand_pull"}}) {
        SCOPED_TRACE(c.text);
        again();
        startFresh(c.control);
        ASSERT_EQ(menu().State(), MenuStates::Tutorial);
        ASSERT_NE(tutorial(), nullptr);
        EXPECT_EQ(tutorial()->BallCtrlType(), c.control);
        EXPECT_EQ(tutorial()->CurrentStep(), Step::Step1);
        EXPECT_EQ(records().TxtTutorialState()->text(), authoredText(c.text));
        EXPECT_EQ(records().HandGesture()->currentClipName(), c.clip);
        EXPECT_EQ(handPicture()->spriteName(), c.picture);
        EXPECT_TRUE(records().PanelTutorial()->activeInHierarchy());
        EXPECT_TRUE(records().HandGesture()->object()->activeInHierarchy());
        EXPECT_TRUE(menu().BtnClose()->activeInHierarchy()) << "the give-up button";
        EXPECT_TRUE(menu().PanelInGame()->activeInHierarchy()) << "over the HUD";
        // No wind for the first shot, and the shot clock does not run under the tutorial.
        EXPECT_EQ(get<WindSpeedGenerator>()->CurrWindSpeed(), 0);
        frames(30);
        EXPECT_FLOAT_EQ(menu().Indicator()->fillAmount(), 1.0f);
        EXPECT_EQ(ctrl().OnTutorialHole(), true);
    }
    // Once passed, the same start opens the shot clock.
    again();
    PrefsCenter::SetIsTutorialPassed(true);
    startFresh(BallCtrlTypes::Pull);
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
    EXPECT_FALSE(records().PanelTutorial()->activeInHierarchy());
}

// The controller's press and release walk the tutorial whatever they come from, so a remote or
// pad player passes it; the strike stores the flag and hands the shot to the clock.
TEST_F(TutorialTest, PointerKeyAAndPadsPassItAndTheNextRunOpensTheShotClock) {
    struct Source {
        const char* name;
        std::function<void(bool)> set;
    };
    const std::vector<Source> sources = {
        {"pointer", [](bool down) { down ? Input::pressPointer() : Input::releasePointer(); }},
        {"key A", [](bool down) { Input::setKey(Key::A, down); }},
        {"pad 1", [](bool down) { Input::setKey(Key::Joy1Button0, down); }},
        {"pad 2", [](bool down) { Input::setKey(Key::Joy2Button0, down); }},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        again();
        startFresh(BallCtrlTypes::RotateAndPower);
        ASSERT_NE(tutorial(), nullptr);
        frame([&] { s.set(true); });
        ASSERT_NE(tutorial(), nullptr);
        EXPECT_EQ(tutorial()->CurrentStep(), Step::Release);
        EXPECT_EQ(records().TxtTutorialState()->text(), authoredText("tutorialRotate2"));
        EXPECT_EQ(records().HandGesture()->currentClipName(), "Release");
        EXPECT_FALSE(PrefsCenter::IsTutorialPassed());
        frames(5);
        frame([&] { s.set(false); });
        EXPECT_TRUE(isFlying()) << "the release struck";
        EXPECT_TRUE(PrefsCenter::IsTutorialPassed());
        EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
        EXPECT_FALSE(records().PanelTutorial()->activeInHierarchy());
        EXPECT_FALSE(records().HandGesture()->object()->activeInHierarchy());
        frames(30);
        EXPECT_LT(menu().Indicator()->fillAmount(), 0.96f) << "the shot clock runs";
        // The next run starts on an ordinary footing.
        MenuEvent::BtnClose();
        frame();
        MenuEventGameOver::BtnRestart();
        frame();
        EXPECT_EQ(ctrl().State(), GS::Playing);
        EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
    }
    // A press and a release in one frame strike at once, and end the tutorial with the strike.
    again();
    startFresh(BallCtrlTypes::RotateAndPower);
    frame([] {
        Input::pressPointer();
        Input::releasePointer();
    });
    EXPECT_TRUE(isFlying());
    EXPECT_TRUE(PrefsCenter::IsTutorialPassed());
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
}

// The tutorial's shot is decided like any other: a ball that comes to rest on the course ends
// the run when the clock runs out, ten seconds after the strike.
TEST_F(TutorialTest, ATutorialShotThatRestsOnTheCourseIsDecidedByTheShotClock) {
    startFresh(BallCtrlTypes::RotateAndPower);
    frame([] { Input::setKey(Key::A, true); });
    frame([] { Input::setKey(Key::A, false); });  // barely any power: the ball stays on the course
    ASSERT_TRUE(isFlying());
    frames(9 * 60);
    EXPECT_EQ(ctrl().State(), GS::Playing) << "ended before the clock ran out";
    EXPECT_EQ(ctrl().LevelScore(), 1);
    frames(90);
    EXPECT_EQ(ctrl().State(), GS::GameOver);
    EXPECT_EQ(menu().State(), MenuStates::GameOver);
    frame();
    EXPECT_EQ(PrefsCenter::GameOversCount(), 1);
    EXPECT_TRUE(PrefsCenter::IsTutorialPassed());
}

// The pull's tutorial follows the grab and the throw: a press away from the ball teaches
// nothing, the grab shows the release step, the throw ends it.
TEST_F(TutorialTest, ThePullTutorialAdvancesOnTheGrabAndEndsWithTheThrow) {
    startFresh(BallCtrlTypes::Pull);
    auto ball = get<Ball>();
    const engine::Vec2 onBall = engine::Camera::main()->worldToScreen(ball->Position());
    // Away from the ball: no grab.
    frame([] {
        Input::movePointer({800.0f, 300.0f});
        Input::pressPointer();
    });
    frame([] { Input::releasePointer(); });
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Step1);
    // The aim-and-power presses mean nothing to the pull's tutorial.
    frame([] { Input::setKey(Key::A, true); });
    frame([] { Input::setKey(Key::A, false); });
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Step1);

    frame([&] {
        Input::movePointer(onBall);
        Input::pressPointer();
    });
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Release);
    EXPECT_EQ(records().TxtTutorialState()->text(), authoredText("tutorialPull2"));
    EXPECT_EQ(records().HandGesture()->currentClipName(), "Release");
    for (int i = 1; i <= 10; ++i)
        frame([&] { Input::movePointer({onBall.x - 12.0f * i, onBall.y + 4.0f * i}); });
    EXPECT_FALSE(PrefsCenter::IsTutorialPassed());
    frame([] { Input::releasePointer(); });
    EXPECT_TRUE(isFlying()) << "the throw";
    EXPECT_TRUE(PrefsCenter::IsTutorialPassed());
    EXPECT_EQ(menu().State(), MenuStates::InGameTimer);
}

// Giving up during the tutorial leaves it unpassed: the next run, and a replay of the hole,
// meet it again from its first step. A press on the give-up button is the button's.
TEST_F(TutorialTest, GivingUpLeavesItUnpassedAndTheNextRunMeetsItAgain) {
    startFresh(BallCtrlTypes::RotateAndPower);
    const engine::Rect r = menu().BtnClose()->getComponent<engine::UiRect>()->screenRect();
    frame([&] {
        Input::movePointer({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        Input::pressPointer();
    });
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Step1) << "the button's press taught the shot";
    frame([] { Input::releasePointer(); });
    EXPECT_EQ(ctrl().State(), GS::GameOver);
    frame();
    EXPECT_FALSE(PrefsCenter::IsTutorialPassed());
    EXPECT_EQ(PrefsCenter::GameOversCount(), 1);
    EXPECT_FALSE(records().PanelTutorial()->activeInHierarchy());

    MenuEventGameOver::BtnRestart();
    frame();
    ASSERT_EQ(menu().State(), MenuStates::Tutorial);
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Step1);
    EXPECT_EQ(records().TxtTutorialState()->text(), authoredText("tutorialRotate1"));
    EXPECT_TRUE(records().HandGesture()->object()->activeInHierarchy());
    // Halfway through the gesture the player gives up again; a replayed hole starts over.
    frame([] { Input::setKey(Key::Joy1Button0, true); });
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Release);
    MenuEvent::BtnClose();
    frame([] { Input::setKey(Key::Joy1Button0, false); });
    EXPECT_FALSE(isFlying()) << "the game-over screen took the release";
    GameEvent::OnRestartLevel.invoke(false);
    frame();
    ASSERT_EQ(menu().State(), MenuStates::Tutorial);
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Step1);
    EXPECT_FALSE(PrefsCenter::IsTutorialPassed());
}

// Opened by its debug trigger the state takes no control type: the aim-and-power texts and the
// hold gesture, even when the game plays the pull.
TEST_F(TutorialTest, TheTriggerOpensItForAimAndPowerWhateverTheControl) {
    PrefsCenter::SetIsTutorialPassed(true);
    startFresh(BallCtrlTypes::Pull);
    MenuTestEvent::Tutorial.invoke();
    ASSERT_NE(tutorial(), nullptr);
    EXPECT_EQ(tutorial()->BallCtrlType(), BallCtrlTypes::RotateAndPower);
    EXPECT_EQ(records().TxtTutorialState()->text(), authoredText("tutorialRotate1"));
    EXPECT_EQ(records().HandGesture()->currentClipName(), "Hold");
    // The pull's grab is no step of the aim-and-power tutorial.
    Dellen::BallTrajectory::PullCtrl::OnCanPullBall.invoke();
    EXPECT_EQ(tutorial()->CurrentStep(), Step::Step1);
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

// At the screen shapes the game is played at, with either control, the text's banner and the
// hand stay wholly on screen and clear of the HUD's level, clock, wind and give-up button
// through the whole gesture, and the hand stays off the text.
TEST_F(TutorialTest, TheTextAndTheHandStayOnScreenAndOffTheHud) {
    struct Size {
        int w, h;
    };
    for (const Size& size : {Size{960, 640}, Size{1280, 720}, Size{1920, 1080}, Size{1080, 2160}}) {
        for (BallCtrlTypes control : {BallCtrlTypes::RotateAndPower, BallCtrlTypes::Pull}) {
            SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h) +
                         (control == BallCtrlTypes::Pull ? " pull" : " rotate"));
            again();
            screen_.reset();
            screen_ = std::make_unique<engine::HeadlessScreen>(size.w, size.h, &engine().resources());
            startFresh(control);
            ASSERT_NE(tutorial(), nullptr);
            auto rectOf = [](const engine::SceneObject* o) {
                return o->getComponent<engine::UiRect>()->screenRect();
            };
            const MenuHandler::SceneObjSettings& hud = menu().ScSettings();
            const std::vector<std::pair<const char*, engine::Rect>> hudRects = {
                {"level", rectOf(hud.TxtLevelNumb()->object()->parent())},
                {"clock", rectOf(&hud.Clock()->object())},
                {"wind", rectOf(hud.WindArrowHolder())},
                {"give-up", rectOf(hud.BtnClose())},
            };
            engine::SceneObject* text = records().TxtTutorialState()->object();
            engine::SceneObject* banner = nullptr;
            for (const auto& sibling : text->parent()->children()) {
                if (sibling->name() == "Banner")
                    banner = sibling.get();
            }
            ASSERT_NE(banner, nullptr);
            auto onScreen = [&](const engine::Rect& r) {
                return r.x >= 0.0f && r.y >= 0.0f && r.xMax() <= size.w + 0.5f &&
                       r.yMax() <= size.h + 0.5f;
            };
            const engine::Rect bannerRect = rectOf(banner);
            EXPECT_TRUE(onScreen(bannerRect));
            EXPECT_TRUE(onScreen(rectOf(text)));
            for (const auto& [name, r] : hudRects)
                EXPECT_FALSE(overlaps(bannerRect, r)) << "the text covers the " << name;
            // The whole of the gesture, a little over its longest loop.
            int checked = 0;
            for (int i = 0; i < 130; ++i) {
                frame();
                engine::UiImage* hand = handPicture();
                if (hand->color().a < 0.05f)
                    continue;
                ++checked;
                const engine::Rect r = rectOf(hand->object());
                ASSERT_TRUE(onScreen(r)) << "frame " << i << ": " << r.x << "," << r.y << " "
                                         << r.width << "x" << r.height;
                ASSERT_FALSE(overlaps(r, bannerRect)) << "frame " << i;
                for (const auto& [name, hudRect] : hudRects)
                    ASSERT_FALSE(overlaps(r, hudRect)) << "frame " << i << ": the " << name;
            }
            EXPECT_GT(checked, 60) << "the hand was hardly shown";
        }
    }
}

// Each step's text is the first item for it, in array order, of the control's list; a step
// without an item shows nothing.
TEST(TutorialTexts, TheFirstItemOfTheStepForTheControlIsShown) {
    MenuStateTutorial::Settings settings;
    ASSERT_TRUE(engine::readRecordText(
        R"({"txtItemForRotate": [{"tutState": 1, "message": "r-release"},
             {"tutState": 0, "message": "r-first"}, {"tutState": 0, "message": "r-second"}],
            "txtItemForPull": [{"tutState": 0, "message": "p-first"}]})",
        settings, "test.json"));
    struct Case {
        BallCtrlTypes control;
        Step step;
        const char* text;
    };
    for (const Case& c : {Case{BallCtrlTypes::RotateAndPower, Step::Step1, "r-first"},
                          Case{BallCtrlTypes::RotateAndPower, Step::Release, "r-release"},
                          Case{BallCtrlTypes::Pull, Step::Step1, "p-first"},
                          Case{BallCtrlTypes::Pull, Step::Release, ""},
                          Case{BallCtrlTypes::Pull, Step::EndTutorial, ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(settings.GetStateText(c.control, c.step), c.text);
    }
}

}  // namespace
