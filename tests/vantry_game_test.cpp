// The game as it starts from its real scene and settings: the container's wiring, the course
// laid out and framed, and the ball driven through a shot the way the game controller drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/command_hooks.h"
#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/core/log.h"
#include "engine/di/container.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/pref_store.h"
#include "engine/render/camera.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/resources.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_runner.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_none.h"
#include "game/ball/ball_states.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_states.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/camera_ratio_maker.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/services/prefs_center.h"
#include "game/trail/trail_maker.h"
#include "game/util/extension_methods.h"
#include "game_fixture.h"

namespace {

using namespace Vantry;

// The tutorial hole's best aim window as the course solver measured it and wrote it into
// docs/course.md: "| Tutorial | <width> | <power> | <from>..<to> | <share> |".
struct Window {
    int power = 0;
    float from = 0.0f;
    float to = 0.0f;
};

Window tutorialWindow() {
    std::ifstream in(std::filesystem::path(VANTRY_SOURCE_DIR) / "docs" / "course.md");
    std::string line;
    Window w;
    while (std::getline(in, line)) {
        float width = 0.0f;
        if (std::sscanf(line.c_str(), "| Tutorial | %f | %d | %f..%f |", &width, &w.power, &w.from,
                        &w.to) == 4)
            return w;
    }
    return {};
}

class VantryGameTest : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine().loop().stages().ticks = [this] { game_.tick(); };
        game_.start(engine());
        ASSERT_NE(game_.container(), nullptr) << "the game did not start";
    }
    void TearDown() override {
        game_.stop();
        engine().loop().stages().ticks = nullptr;
        GameEvent::Reset();
        GameFixture::TearDown();
    }

    template <class T>
    std::shared_ptr<T> get() {
        return game_.container()->resolve<T>();
    }

    engine::Transform& cameraTransform() { return engine::Camera::main()->object()->transform(); }

    // Puts the ball on the current tee and strikes it the way the controller does after a
    // release: the cursor hides, the arrow points at `angle`, the gauge stands at `power`.
    void strike(float angle, int power) {
        auto ball = get<Ball>();
        auto cursor = get<PunchCursor>();
        ball->ChangeState(BallStates::Start);
        cursor->ChangeState(PunchStates::Rotate);
        runFrames(1);
        cursor->ChangeState(PunchStates::NotShown);
        ExtensionMethods::SetAngleZ(*cursor->PunchDirHolder(), angle);
        cursor->SetPowerCoeff(power);
        ball->ChangeState(BallStates::Punched);
    }

    // Counts game events; a fixture member so it outlives every subscription.
    struct Counter {
        int spots = 0;
        int outs = 0;
        int completes = 0;
        bool lastGroundTouch = false;
        void Spot() { ++spots; }
        void Out() { ++outs; }
        void Complete(bool isGroundTouch) {
            ++completes;
            lastGroundTouch = isGroundTouch;
        }
    };

    VantryGame game_;
    Counter events_;
};

TEST_F(VantryGameTest, StartsCleanAndBuildsEachServiceOnce) {
    for (const std::string& line : engine::Log::errors())
        ADD_FAILURE() << "error at start: " << line;

    // One instance per service, whoever asks; the injected field points at the same ball.
    EXPECT_EQ(get<Ball>(), get<Ball>());
    EXPECT_EQ(get<LevelsManager>()->ball, get<Ball>());
    EXPECT_EQ(get<AsyncProcessor>(), get<AsyncProcessor>());
    ASSERT_NE(get<AsyncProcessor>()->object(), nullptr);
    ASSERT_NE(get<AsyncProcessor>()->object()->transform().parent(), nullptr);
    EXPECT_EQ(get<AsyncProcessor>()->object()->transform().parent()->object().name(),
              "CompositionRoot");
}

TEST_F(VantryGameTest, TheContainerHandsOutTheEnginesOwnServices) {
    EXPECT_EQ(get<engine::Scene>().get(), &engine().scene());
    EXPECT_EQ(get<engine::RoutineRunner>().get(), &engine().routines());
    EXPECT_EQ(get<engine::TweenRunner>().get(), &engine().tweens());
    EXPECT_EQ(get<engine::ComponentRegistry>().get(), &engine().components());
    EXPECT_EQ(get<engine::Resources>().get(), &engine().resources());
    EXPECT_EQ(get<engine::CommandHooks>().get(), &engine().commands());
    // The processor's routines run on the engine's runner, hosted by its object.
    auto processor = get<AsyncProcessor>();
    EXPECT_EQ(processor->routines.get(), &engine().routines());
    const std::size_t before = engine().routines().count();
    processor->Run([]() -> engine::Routine { co_await engine::NextFrame{}; }());
    EXPECT_EQ(engine().routines().count(), before + 1);
}

TEST_F(VantryGameTest, ThePreferenceFacadeIsAttachedFromStartToStop) {
    ASSERT_TRUE(PrefsCenter::IsAttached());
    PrefsCenter::SetCoinsCount(12);
    EXPECT_EQ(engine().prefs().getInt(PrefsCenter::kCoinsCount), 12);
    game_.stop();
    EXPECT_FALSE(PrefsCenter::IsAttached());
    engine::Log::setEcho(false);
    EXPECT_EQ(PrefsCenter::CoinsCount(), 0) << "a stopped game reaches no store";
    engine::Log::setEcho(true);
    EXPECT_TRUE(engine::Log::contains("PrefsCenter: no engine is running"));
}

TEST_F(VantryGameTest, InitialisesInOrderSoTheCourseIsFramedAndTheCursorHidden) {
    auto levels = get<LevelsManager>();
    ASSERT_TRUE(levels->CurrentLevel());
    // The tutorial comes first while it has not been passed.
    EXPECT_EQ(levels->CurrentLevel()->Name(), "Tutorial");

    // The camera was fitted before the course measured the view and placed after it.
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_NEAR(cam->visibleWidth(), 19.5f, 1e-3f);
    EXPECT_NEAR(cameraTransform().position().x, levels->CurrentCheckPoint().x + 6.0f, 1e-4f);

    // Both side bounds sit outside the view.
    engine::SceneObject* left = engine().scene().findActive("BoundLeft");
    engine::SceneObject* right = engine().scene().findActive("BoundRight");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_LT(left->transform().position().x, cam->leftX());
    EXPECT_GT(right->transform().position().x, cam->rightX());

    EXPECT_EQ(get<PunchCursor>()->CurrentState(), PunchStates::NotShown);
    EXPECT_FALSE(get<PunchCursor>()->PunchDirHolder()->object().activeInHierarchy());
}

TEST_F(VantryGameTest, BoundsTravelWithTheCameraToTheNextHole) {
    auto levels = get<LevelsManager>();
    auto camera = get<CameraCtrl>();
    engine::SceneObject* right = engine().scene().findActive("BoundRight");
    ASSERT_NE(right, nullptr);
    const float gap = right->transform().position().x - cameraTransform().position().x;

    GameEvent::OnNewSpot.add(&events_, &Counter::Spot);
    const std::string first = levels->CurrentLevel()->Name();
    levels->LevelNext();
    ASSERT_NE(levels->CurrentLevel()->Name(), first);
    camera->MoveToCurrentLevel();
    runFrames(120);  // the glide takes 1.4 s

    EXPECT_EQ(events_.spots, 1);
    EXPECT_FALSE(camera->IsGliding());
    EXPECT_NEAR(cameraTransform().position().x, levels->CurrentCheckPoint().x + 6.0f, 1e-3f);
    EXPECT_NEAR(right->transform().position().x - cameraTransform().position().x, gap, 1e-3f);
}

// Arrival is fired once per glide, on the first tick near the goal; jumps never fire it.
TEST_F(VantryGameTest, TheCameraReportsEachGlideOnceAndNeverAJump) {
    auto levels = get<LevelsManager>();
    auto camera = get<CameraCtrl>();
    GameEvent::OnNewSpot.add(&events_, &Counter::Spot);

    camera->SetToCurrentLevel();  // idle jump
    runFrames(10);
    EXPECT_EQ(events_.spots, 0);

    // A glide whose goal is already within reach arrives on the next tick.
    camera->MoveToCurrentLevel();
    EXPECT_TRUE(camera->IsGliding());
    runFrames(1);
    EXPECT_EQ(events_.spots, 1);
    EXPECT_FALSE(camera->IsGliding());
    runFrames(90);
    EXPECT_EQ(events_.spots, 1);

    // A jump during a glide moves the camera but does not count as the arrival: the glide
    // still reports once when it gets there.
    levels->LevelNext();
    camera->MoveToCurrentLevel();
    runFrames(2);
    EXPECT_EQ(events_.spots, 1);
    camera->SetToCurrentLevel();
    runFrames(1);
    EXPECT_EQ(events_.spots, 2);
    runFrames(120);
    EXPECT_EQ(events_.spots, 2);
}

// A stopped glide leaves the camera where it was and never reports its arrival; the next
// glide reports its own.
TEST_F(VantryGameTest, AStoppedGlideMovesNoFurtherAndReportsNothing) {
    auto levels = get<LevelsManager>();
    auto camera = get<CameraCtrl>();
    GameEvent::OnNewSpot.add(&events_, &Counter::Spot);
    levels->LevelNext();
    camera->MoveToCurrentLevel();
    runFrames(20);
    ASSERT_TRUE(camera->IsGliding());
    camera->StopGlide();
    const float stoppedAt = cameraTransform().position().x;
    EXPECT_FALSE(camera->IsGliding());
    runFrames(120);
    EXPECT_EQ(events_.spots, 0);
    EXPECT_FLOAT_EQ(cameraTransform().position().x, stoppedAt);
    camera->StopGlide();  // idle: nothing to stop
    camera->MoveToCurrentLevel();
    runFrames(120);
    EXPECT_EQ(events_.spots, 1);
    EXPECT_NEAR(cameraTransform().position().x, levels->CurrentCheckPoint().x + 6.0f, 1e-3f);
}

TEST_F(VantryGameTest, TheRightBoundStartsOneUnitPastTheViewsRightEdge) {
    engine::SceneObject* right = engine().scene().findActive("BoundRight");
    ASSERT_NE(right, nullptr);
    const engine::Camera* camera = engine::Camera::main();
    const float halfWidth = camera->orthographicSize() * camera->aspect();
    EXPECT_NEAR(right->transform().position().x, cameraTransform().position().x + halfWidth + 1.0f,
                1e-3f);
}

TEST_F(VantryGameTest, BallStartsOnTheTeeWithPhysicsOff) {
    auto ball = get<Ball>();
    ball->ChangeState(BallStates::Start);
    runFrames(5);
    const engine::Vec3 tee = get<LevelsManager>()->CurrentCheckPoint();
    EXPECT_NEAR(ball->Position().x, tee.x, 1e-4f);
    EXPECT_GE(ball->Position().y, tee.y);
    EXPECT_FALSE(ball->RigidBall()->simulated());
}

TEST_F(VantryGameTest, AShotBackwardsLeavesTheViewAndEndsOutOfBounds) {
    GameEvent::OnOutOfBounds.add(&events_, &Counter::Out);
    GameEvent::OnLevelComplete.add(&events_, &Counter::Complete);

    strike(160.0f, 8);
    auto ball = get<Ball>();
    ASSERT_TRUE(ball->RigidBall()->simulated());
    for (int i = 0; i < 600 && events_.outs == 0; ++i)
        runFrames(1);

    EXPECT_EQ(events_.outs, 1);
    EXPECT_EQ(events_.completes, 0);
}

TEST_F(VantryGameTest, AGoodShotOnTheTutorialHoleDropsIntoTheCup) {
    GameEvent::OnLevelComplete.add(&events_, &Counter::Complete);
    GameEvent::OnOutOfBounds.add(&events_, &Counter::Out);
    auto ball = get<Ball>();
    const Window best = tutorialWindow();
    ASSERT_GT(best.power, 0) << "no Tutorial row in docs/course.md";
    strike((best.from + best.to) * 0.5f, best.power);
    for (int i = 0; i < 900 && events_.completes == 0 && events_.outs == 0; ++i)
        runFrames(1);
    ASSERT_EQ(events_.completes, 1)
        << "ball stopped at " << ball->Position().x << ", " << ball->Position().y;
    EXPECT_EQ(events_.outs, 0);
    // The trail stays where the ball went in; the ball rests in the cup.
    runFrames(60);
    const Level& hole = *get<LevelsManager>()->CurrentLevel();
    engine::SceneObject* cup = nullptr;
    hole.LevelTrans()->object().walk([&cup](engine::SceneObject& o) {
        if (o.name() == "LevelCompleteCollider")
            cup = &o;
    });
    ASSERT_NE(cup, nullptr);
    EXPECT_NEAR(ball->Position().x, cup->transform().position().x, 0.5f);
}

TEST_F(VantryGameTest, TheTrailFollowsTheStruckBall) {
    strike(45.0f, 5);
    runFrames(20);
    auto ball = get<Ball>();
    TrailMaker* trail = ball->Trails();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->emit);
    ASSERT_NE(trail->transform().parent(), nullptr);
    EXPECT_EQ(&trail->transform().parent()->object(), &ball->TransBall()->object());
}

TEST_F(VantryGameTest, TheWindRollsWithItsStreaksFromTheSceneTemplate) {
    auto wind = get<WindSpeedGenerator>();
    EXPECT_EQ(wind->WindParts().size(), 13u);
    // Rolls until one blows: calm holes are common by design.
    for (int i = 0; i < 50 && wind->CurrWindSpeed() == 0; ++i)
        wind->GenerateWindSpeed();
    ASSERT_NE(wind->CurrWindSpeed(), 0);
    runFrames(30);
    engine::SceneObject* holder = engine().scene().findActive("WindParticles");
    ASSERT_NE(holder, nullptr);
    wind->StopWind();
    EXPECT_EQ(wind->CurrWindSpeed(), 0);
}

TEST_F(VantryGameTest, TheLostBallAnimationHandsOverToNone) {
    auto ball = get<Ball>();
    ball->ChangeState(BallStates::Start);
    runFrames(2);
    ball->ChangeState(BallStates::Dead);
    runFrames(240);
    EXPECT_NE(dynamic_cast<BallStateNone*>(ball->State().get()), nullptr);
}

TEST_F(VantryGameTest, ARestartDuringTheLostBallAnimationLeavesTheNextOneWhole) {
    auto ball = get<Ball>();
    auto inNone = [&] { return dynamic_cast<BallStateNone*>(ball->State().get()) != nullptr; };
    auto framesToNone = [&] {
        int frames = 0;
        while (!inNone() && frames < 240) {
            runFrames(1);
            ++frames;
        }
        return frames;
    };
    ball->ChangeState(BallStates::Start);
    runFrames(2);
    ball->ChangeState(BallStates::Dead);
    const int whole = framesToNone();
    ASSERT_TRUE(inNone());
    ASSERT_GT(whole, 10) << "six pictures at 14 a second";

    ball->ChangeState(BallStates::Start);
    runFrames(2);
    ball->ChangeState(BallStates::Dead);
    runFrames(whole / 2);
    ball->ChangeState(BallStates::Start);  // a restart midway
    runFrames(2);
    ball->ChangeState(BallStates::Dead);
    EXPECT_EQ(framesToNone(), whole);
}

}  // namespace
