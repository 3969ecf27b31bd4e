// The remote's helper on the running game's game-over screen: what happens when the current
// button goes away, and the pointer's frame around it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/input/input.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_event.h"
#include "game/services/ads_ctrl.h"
#include "game/services/prefs_center.h"
#include "game/services/tv_helper.h"
#include "game_fixture.h"

namespace {

using engine::Input;
using engine::Key;
using namespace Vantry;

class TVHelperGame : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Audio::setBackend(std::make_unique<engine::SilentBackend>());
        PrefsCenter::SetIsTutorialPassed(true);
        engine().loop().stages().ticks = [this] { game_->tick(); };
        game_ = std::make_unique<VantryGame>();
        game_->start(engine());
        frame();
        key(Key::Return);  // tap to start
        key(Key::Escape);  // give up
        ASSERT_NE(helper(), nullptr);
    }
    void TearDown() override {
        game_->stop();
        game_.reset();
        GameEvent::Reset();
        GameTestEvent::Reset();
        Dellen::BallTrajectory::PullCtrl::Reset();
        AdsCtrl::Reset();
        MenuEvent::Reset();
        MenuEventGameOver::Reset();
        MenuTestEvent::Reset();
        TVHelper::Reset();
        engine::Audio::setBackend(nullptr);
        GameFixture::TearDown();
    }
    void frame(const std::function<void()>& input = {}) {
        Input::beginFrame();
        if (input)
            input();
        engine().loop().runFrame(1.0f / 60.0f);
    }
    void key(Key k) {
        frame([k] { Input::setKey(k, true); });
        frame([k] { Input::setKey(k, false); });
    }
    engine::SceneObject* panel() { return engine().scene().findActive("PanelGameOver"); }
    const TVHelper* helper() {
        engine::SceneObject* p = panel();
        return p ? p->getComponent<TVHelper>() : nullptr;
    }
    engine::SceneObject* object(const char* path) { return panel()->find(path); }

    std::unique_ptr<VantryGame> game_;
};

TEST_F(TVHelperGame, AHiddenCurrentButtonHandsOverToTheFirstShownInteractableOne) {
    key(Key::Up);
    ASSERT_EQ(helper()->CurrentPath(), "BtnThemes");
    // The first entry (restart) cannot be pressed now: the next shown one takes over, and the
    // pointer comes back on it a frame later.
    object("Card/BtnRestart")->getComponent<engine::UiButton>()->setInteractable(false);
    object("BtnThemes")->setActive(false);
    frame();
    EXPECT_EQ(helper()->CurrentPath(), "BtnSound");
    EXPECT_FALSE(helper()->PointerShown());
    frame();
    EXPECT_TRUE(helper()->PointerShown());
    // With no other button left the pointer hides and stays hidden.
    for (const char* name : {"BtnSound", "BtnLike", "BtnShare", "BtnLeaderboard",
                             "BtnAchievements", "BtnExit", "Card/BtnRestart"})
        object(name)->setActive(false);
    frame();
    frame();
    EXPECT_FALSE(helper()->PointerShown());
    // A button shown again brings the pointer back.
    object("BtnExit")->setActive(true);
    frame();
    frame();
    EXPECT_EQ(helper()->CurrentPath(), "BtnExit");
    EXPECT_TRUE(helper()->PointerShown());
}

TEST_F(TVHelperGame, ThePointerFramesTheCurrentButtonAndEachShowingStartsOnTheDefault) {
    for (const char* path : {"Card/BtnRestart", "BtnThemes"}) {
        SCOPED_TRACE(path);
        const engine::Rect button = object(path)->getComponent<engine::UiRect>()->screenRect();
        const engine::Rect frameRect = helper()->Pointer()->getComponent<engine::UiRect>()->screenRect();
        EXPECT_NEAR(frameRect.center().x, button.center().x, 1.0f);
        EXPECT_NEAR(frameRect.center().y, button.center().y, 1.0f);
        EXPECT_GT(frameRect.width, button.width);
        EXPECT_GT(frameRect.height, button.height);
        EXPECT_LT(frameRect.height, button.height * 1.5f);
        key(Key::Up);
    }
    // Back to the screen (the shop and out): the pointer starts on restart again.
    MenuTestEvent::ThemeShow.invoke();
    frame();
    MenuTestEvent::GameOver.invoke();
    frame();
    EXPECT_EQ(helper()->CurrentPath(), "Card/BtnRestart");
}

}  // namespace
