// The slingshot control in the real scene: the grab area around the resting ball, the pull and
// its velocity, the refusals while the ball is not resting on the tee, the anchor following the
// ball to every tee, and the trajectory dots against the ball's real flight.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/di/container.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_rect.h"
#include "game/ball/ball.h"
#include "game/ball/ball_hooks.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_states.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_states.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/ball/trajectory/trajectory_ctrl.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/levels_manager.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/flow/game_controller.h"
#include "game/util/extension_methods.h"
#include "game_fixture.h"

namespace {

using Dellen::BallTrajectory::PullCtrl;
using Dellen::BallTrajectory::PullState;
using Dellen::BallTrajectory::TrajectoryCtrl;
using engine::Vec2;
using engine::Vec3;
using namespace Vantry;

// The ball's position after every physics step, while recording.
class StepRecorder final : public engine::ComponentOf<StepRecorder> {
  public:
    const char* typeName() const override { return "StepRecorder"; }
    void fixedUpdate(float) override {
        if (recording && ball)
            steps.push_back(ball->transform().position().xy());
    }
    engine::SceneObject* ball = nullptr;
    bool recording = false;
    std::vector<Vec2> steps;
};

class PullCtrlTest : public GameFixture {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        GameFixture::SetUp();
        engine().loop().stages().ticks = [this] { game_.tick(); };
        // The game as a pull game; the test plays the controller's part with a throw
        // (flyThrows), so the controller's own throw handler is dropped.
        engine().setLaunchOption("control", "pull");
        game_.start(engine());
        ASSERT_NE(game_.container(), nullptr) << "the game did not start";
        PullCtrl::Reset();
        engine().scene().walk([this](engine::SceneObject& o) {
            if (PullCtrl* found = o.getComponent<PullCtrl>())
                pull_ = found;
        });
        ASSERT_NE(pull_, nullptr) << "the scene has no PullCtrl";
        PullCtrl::OnThrowBall.add(this, 1, [this](Vec2 v) { throws_.push_back(v); });
        PullCtrl::OnCanPullBall.add(this, 2, [this] { ++grabs_; });
    }
    void TearDown() override {
        game_.stop();
        engine().loop().stages().ticks = nullptr;
        GameEvent::Reset();
        BallHooks::Reset();
        PullCtrl::Reset();
        engine::Input::reset();
        GameFixture::TearDown();
    }

    template <class T>
    std::shared_ptr<T> get() {
        return game_.container()->resolve<T>();
    }
    std::shared_ptr<Ball> ball() { return get<Ball>(); }

    // What the game controller does in pull mode: the ball on the tee, the control on.
    void playPull() {
        // Past the tap-to-start screen (key A): the controller plays and lets the ball on the
        // tee be grabbed.
        if (get<GameController>()->State() == GameController::GameStates::TapToStart) {
            frame([] { engine::Input::setKey(engine::Key::A, true); });
            frame([] { engine::Input::setKey(engine::Key::A, false); });
            runFrames(1);
            ASSERT_EQ(get<GameController>()->State(), GameController::GameStates::Playing);
        }
        ball()->ChangeState(BallStates::Start);
        pull_->setEnabled(true);
        runFrames(2);
    }
    // What the game controller does with a throw: the wind's addend, then the flight.
    void flyThrows() {
        PullCtrl::OnThrowBall.add(this, 3, [this](Vec2 v) {
            const float wind = get<WindSpeedGenerator>()->AddToVelocity();
            ball()->ChangeState(BallStates::Punched,
                                engine::ExtraArgs(BallCtrlTypes::Pull, v.x + wind, v.y + wind));
        });
    }

    static Vec2 screenOf(Vec3 world) { return engine::Camera::main()->worldToScreen(world); }

    // One frame, with `input` fed at its start the way the platform feeds it.
    void frame(const std::function<void()>& input) {
        engine::Input::beginFrame();
        input();
        engine().loop().runFrame(kFrame);
    }
    void pressAt(Vec3 world) {
        frame([world] {
            engine::Input::movePointer(screenOf(world));
            engine::Input::pressPointer();
        });
    }
    void moveTo(Vec3 world) {
        frame([world] { engine::Input::movePointer(screenOf(world)); });
    }
    void release() {
        frame([] { engine::Input::releasePointer(); });
    }
    // Grabs the ball, drags the finger to ball + offset (in two moves) and lets go.
    void pull(Vec2 offset) {
        const Vec3 at = ball()->Position();
        pressAt(at);
        moveTo({at.x + offset.x * 0.5f, at.y + offset.y * 0.5f, 0.0f});
        moveTo({at.x + offset.x, at.y + offset.y, 0.0f});
        release();
    }

    engine::Collider* grabArea() const { return pull_->throwObjColl.get(); }
    engine::SceneObject* handle() const { return pull_->dotHelper.get(); }

    VantryGame game_;
    PullCtrl* pull_ = nullptr;
    std::vector<Vec2> throws_;
    int grabs_ = 0;
};

TEST_F(PullCtrlTest, StartsSwitchedOffWithItsPartsHiddenAndItsGrabAreaOutOfTheWorld) {
    EXPECT_FALSE(pull_->enabled());
    EXPECT_EQ(pull_->State(), PullState::Idle);
    ASSERT_NE(grabArea(), nullptr);
    ASSERT_NE(handle(), nullptr);
    ASSERT_NE(pull_->trajectoryLineRen.get(), nullptr);
    ASSERT_NE(pull_->pullBandRen.get(), nullptr);
    ASSERT_NE(pull_->rgThrowTarget.get(), nullptr);
    EXPECT_EQ(pull_->rgThrowTarget.get(), ball()->RigidBall());
    EXPECT_FALSE(grabArea()->inWorld());
    EXPECT_FALSE(handle()->activeSelf());
    EXPECT_FALSE(pull_->trajectoryLineRen->enabled());
    EXPECT_FALSE(pull_->pullBandRen->enabled());
    // A press on the ball while the control is off is nobody's.
    ball()->ChangeState(BallStates::Start);
    runFrames(2);
    pull(Vec2{-1.0f, -1.0f});
    EXPECT_EQ(grabs_, 0);
    EXPECT_TRUE(throws_.empty());
}

struct PullCase {
    const char* name;
    Vec2 drag;        // finger offset from the ball, world units
    Vec2 handle;      // where the handle ends up, from the ball
    bool throws;
    Vec2 velocity;    // the velocity fired
};

TEST_F(PullCtrlTest, APullThrowsOppositeToTheDragWithSpeedGrowingWithTheSquareOfItsLength) {
    playPull();
    // The control's own defaults: speed = 1.5 * 10 * L^2, at most 1.5 units of pull.
    pull_->throwSpeed = 10.0f;
    pull_->maxDistance = 1.5f;
    pull_->coofDotHelper = 1.5f;
    pull_->minDistance = 0.15f;
    const PullCase cases[] = {
        {"one unit down", {0.0f, -1.0f}, {0.0f, -1.0f}, true, {0.0f, 15.0f}},
        {"the longest pull", {0.0f, -1.5f}, {0.0f, -1.5f}, true, {0.0f, 33.75f}},
        {"three units down, held at 1.5", {0.0f, -3.0f}, {0.0f, -1.5f}, true, {0.0f, 33.75f}},
        {"down and left", {-0.6f, -0.8f}, {-0.6f, -0.8f}, true, {9.0f, 12.0f}},
        {"up and right, half a unit", {0.3f, 0.4f}, {0.3f, 0.4f}, true, {-2.25f, -3.0f}},
        {"two units slanted, held at 1.5", {-1.2f, -1.6f}, {-0.9f, -1.2f}, true, {20.25f, 27.0f}},
        {"too short", {0.1f, 0.0f}, {0.1f, 0.0f}, false, {}},
        {"a tap", {0.0f, 0.0f}, {0.0f, 0.0f}, false, {}},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.name);
        throws_.clear();
        const Vec3 at = ball()->Position();
        pressAt(at);
        moveTo({at.x + c.drag.x, at.y + c.drag.y, 0.0f});
        moveTo({at.x + c.drag.x, at.y + c.drag.y, 0.0f});
        ASSERT_EQ(pull_->State(), PullState::UserPulling);
        EXPECT_NEAR(pull_->PosDotHelper().x - at.x, c.handle.x, 1e-3f);
        EXPECT_NEAR(pull_->PosDotHelper().y - at.y, c.handle.y, 1e-3f);
        release();
        EXPECT_EQ(pull_->State(), PullState::Idle);
        if (c.throws) {
            ASSERT_EQ(throws_.size(), 1u);
            EXPECT_NEAR(throws_[0].x, c.velocity.x, 2e-3f);
            EXPECT_NEAR(throws_[0].y, c.velocity.y, 2e-3f);
        } else {
            EXPECT_TRUE(throws_.empty());
        }
        // The ball stays on the tee: nothing flies it here.
        EXPECT_FALSE(ball()->RigidBall()->simulated());
    }
}

TEST_F(PullCtrlTest, TheSceneThrowsAtMostFifteenMetresPerSecondAtItsLongestPull) {
    playPull();
    EXPECT_FLOAT_EQ(pull_->maxDistance, 2.5f);
    pull(Vec2{-4.0f, -3.0f});  // five units away: held at 2.5
    ASSERT_EQ(throws_.size(), 1u);
    EXPECT_NEAR(throws_[0].length(), 15.0f, 1e-2f);
    EXPECT_NEAR(throws_[0].x / throws_[0].y, 4.0f / 3.0f, 1e-3f);
}

struct GrabCase {
    const char* name;
    Vec2 press;  // from the ball
    bool grabs;
};

TEST_F(PullCtrlTest, AGrabStartsOnlyWithAPressInsideTheGrabArea) {
    playPull();
    auto* circle = dynamic_cast<engine::CircleCollider*>(grabArea());
    ASSERT_NE(circle, nullptr);
    const float radius = circle->radius();
    ASSERT_GT(radius, 0.5f) << "a finger-sized area around a ball of radius 0.16";
    const GrabCase cases[] = {
        {"on the ball", {0.0f, 0.0f}, true},
        {"inside the edge", {radius - 0.05f, 0.0f}, true},
        {"inside, below", {0.0f, -(radius - 0.05f)}, true},
        {"just outside", {radius + 0.05f, 0.0f}, false},
        {"far away", {3.0f, 2.0f}, false},
    };
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(c.name);
        grabs_ = 0;
        throws_.clear();
        const Vec3 at = ball()->Position();
        pressAt({at.x + c.press.x, at.y + c.press.y, 0.0f});
        EXPECT_EQ(grabs_, c.grabs ? 1 : 0);
        EXPECT_EQ(pull_->State(), c.grabs ? PullState::UserPulling : PullState::Idle);
        moveTo({at.x - 1.0f, at.y - 1.0f, 0.0f});
        EXPECT_EQ(handle()->activeSelf(), c.grabs);
        release();
        EXPECT_EQ(throws_.size(), c.grabs ? 1u : 0u);
        // One grab, one signal: dragging and releasing do not raise it again.
        EXPECT_EQ(grabs_, c.grabs ? 1 : 0);
    }
}

TEST_F(PullCtrlTest, SlidingOntoTheBallWithTheButtonHeldStartsNoPull) {
    playPull();
    const Vec3 at = ball()->Position();
    pressAt({at.x + 4.0f, at.y, 0.0f});
    moveTo(at);
    moveTo({at.x - 1.0f, at.y - 1.0f, 0.0f});
    release();
    EXPECT_EQ(grabs_, 0);
    EXPECT_TRUE(throws_.empty());
}

TEST_F(PullCtrlTest, APressOnAButtonOverTheBallIsTheButtonsAndAPictureDoesNotTakeIt) {
    playPull();
    const Vec3 at = ball()->Position();
    const Vec2 px = screenOf(at);
    auto canvas = engine().scene().createObject("TestCanvas");
    canvas->addComponent<engine::Canvas>();
    // 40 reference units square around the ball (the canvas is at scale 1 at 960x640).
    auto boxAt = [&](const char* name) {
        auto o = engine().scene().createObject(name, canvas.get());
        auto rect = o->addComponent<engine::UiRect>();
        rect->setAnchors({0, 0}, {0, 0});
        rect->setPivot({0.5f, 0.5f});
        rect->setAnchoredPosition({px.x, 640.0f - px.y});
        rect->setSizeDelta({40.0f, 40.0f});
        o->addComponent<engine::UiImage>();
        return o;
    };
    auto button = boxAt("Button");
    int clicks = 0;
    button->addComponent<engine::UiButton>()->onClick.add(this, 7, [&clicks] { ++clicks; });
    pull(Vec2{-1.0f, -1.0f});
    EXPECT_EQ(grabs_, 0);
    EXPECT_TRUE(throws_.empty());

    button->setActive(false);
    boxAt("Picture");
    pull(Vec2{-1.0f, -1.0f});
    EXPECT_EQ(grabs_, 1);
    EXPECT_EQ(throws_.size(), 1u);
}

TEST_F(PullCtrlTest, WhilePullingTheHandleTheBandAndTheDotsShowAndTheReleaseHidesThem) {
    playPull();
    const Vec3 at = ball()->Position();
    pressAt(at);
    moveTo({at.x - 1.0f, at.y - 0.5f, 0.0f});
    moveTo({at.x - 1.0f, at.y - 0.5f, 0.0f});
    engine::LineRenderer* band = pull_->pullBandRen.get();
    engine::LineRenderer* dots = pull_->trajectoryLineRen.get();
    EXPECT_TRUE(handle()->activeInHierarchy());
    EXPECT_TRUE(band->enabled());
    ASSERT_EQ(band->positionCount(), 2u);
    EXPECT_TRUE(Vec2::approximately(band->position(0).xy(), at.xy(), 1e-4f));
    EXPECT_TRUE(Vec2::approximately(band->position(1).xy(), {at.x - 1.0f, at.y - 0.5f}, 1e-3f));
    EXPECT_TRUE(dots->enabled());
    EXPECT_EQ(dots->positionCount(), static_cast<std::size_t>(pull_->QtyOfsegments()));
    EXPECT_TRUE(Vec2::approximately(dots->position(0).xy(), at.xy(), 1e-4f));
    // The dots start at the ball and lead away from the drag: up and to the right.
    EXPECT_GT(dots->position(1).x, at.x);
    EXPECT_GT(dots->position(1).y, at.y);
    // The dot texture scrolls a little every frame it is drawn.
    const float offset = dots->material()->getFloat(TrajectoryCtrl::OFFSET);
    moveTo({at.x - 1.0f, at.y - 0.5f, 0.0f});
    EXPECT_NE(dots->material()->getFloat(TrajectoryCtrl::OFFSET), offset);

    release();
    EXPECT_FALSE(handle()->activeSelf());
    EXPECT_FALSE(band->enabled());
    EXPECT_FALSE(dots->enabled());
}

TEST_F(PullCtrlTest, PullingFramesAllocateNothing) {
    playPull();
    const Vec3 at = ball()->Position();
    pressAt(at);
    moveTo({at.x - 1.0f, at.y - 1.0f, 0.0f});
    moveTo({at.x - 1.1f, at.y - 1.0f, 0.0f});
    const std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 60; ++i) {
        const float t = static_cast<float>(i) / 60.0f;
        moveTo({at.x - 1.0f - t, at.y - 1.0f + 0.5f * t, 0.0f});
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    EXPECT_EQ(pull_->State(), PullState::UserPulling);
}

TEST_F(PullCtrlTest, NoGrabWhileTheBallFliesAndNoSecondThrowFromTheAir) {
    flyThrows();
    playPull();
    pull(Vec2{-1.5f, -1.5f});
    ASSERT_EQ(throws_.size(), 1u);
    ASSERT_TRUE(ball()->RigidBall()->simulated());
    // The grab area left the world before the ball flew.
    EXPECT_FALSE(grabArea()->inWorld());
    for (int i = 0; i < 10; ++i) {
        runFrames(2);
        grabs_ = 0;
        pull(Vec2{-1.0f, -2.0f});  // at the ball wherever it is now
        EXPECT_EQ(grabs_, 0) << "frame " << i;
    }
    EXPECT_EQ(throws_.size(), 1u);
    // The anchor stayed on the tee it was thrown from.
    EXPECT_FALSE(grabArea()->inWorld());
}

TEST_F(PullCtrlTest, NoGrabWhileTheBallLiesInTheCup) {
    // A shot into the tutorial cup (struck with the arrow, the control off as in that mode),
    // then what the controller does on the hole's completion: the ball state None, the ball
    // rolling to rest in the cup. Then the control is on with the ball lying there.
    int completes = 0;
    GameEvent::OnLevelComplete.add(this, 4, [this, &completes](bool) {
        ++completes;
        ball()->ChangeState(BallStates::None);
    });
    float from = 0.0f;
    float to = 0.0f;
    int power = 0;
    {
        std::ifstream in(std::filesystem::path(VANTRY_SOURCE_DIR) / "docs" / "course.md");
        std::string line;
        float width = 0.0f;
        while (std::getline(in, line))
            if (std::sscanf(line.c_str(), "| Tutorial | %f | %d | %f..%f |", &width, &power, &from,
                            &to) == 4)
                break;
    }
    ASSERT_GT(power, 0) << "no Tutorial row in docs/course.md";
    auto cursor = get<PunchCursor>();
    ball()->ChangeState(BallStates::Start);
    cursor->ChangeState(PunchStates::Rotate);
    runFrames(1);
    cursor->ChangeState(PunchStates::NotShown);
    ExtensionMethods::SetAngleZ(*cursor->PunchDirHolder(), (from + to) * 0.5f);
    cursor->SetPowerCoeff(power);
    ball()->ChangeState(BallStates::Punched);
    for (int i = 0; i < 900 && completes == 0; ++i)
        runFrames(1);
    ASSERT_EQ(completes, 1);
    runFrames(90);

    pull_->setEnabled(true);
    runFrames(2);
    EXPECT_TRUE(ball()->RigidBall()->simulated());
    EXPECT_FALSE(pull_->IsGrabAllowed());
    EXPECT_FALSE(grabArea()->inWorld());
    pull(Vec2{-1.0f, -1.5f});
    EXPECT_EQ(grabs_, 0);
    EXPECT_TRUE(throws_.empty());
    EXPECT_EQ(completes, 1);
}

TEST_F(PullCtrlTest, TheOwnersSayRefusesAGrabAndDropsAPullInProgress) {
    playPull();
    bool playing = false;
    pull_->SetGrabAllowed([&playing] { return playing; });
    pull(Vec2{-1.0f, -1.0f});
    EXPECT_EQ(grabs_, 0);
    EXPECT_TRUE(throws_.empty());
    EXPECT_FALSE(grabArea()->inWorld());

    playing = true;
    runFrames(1);
    EXPECT_TRUE(grabArea()->inWorld());
    const Vec3 at = ball()->Position();
    pressAt(at);
    moveTo({at.x - 1.0f, at.y - 1.0f, 0.0f});
    ASSERT_EQ(pull_->State(), PullState::UserPulling);
    // The run ends (time up) while the finger is still down: the pull is dropped.
    playing = false;
    moveTo({at.x - 1.2f, at.y - 1.0f, 0.0f});
    EXPECT_EQ(pull_->State(), PullState::Idle);
    EXPECT_FALSE(handle()->activeSelf());
    EXPECT_FALSE(pull_->trajectoryLineRen->enabled());
    release();
    EXPECT_EQ(grabs_, 1);
    EXPECT_TRUE(throws_.empty());
}

TEST_F(PullCtrlTest, NoGrabOnAHiddenBall) {
    playPull();
    ball()->ChangeState(BallStates::Dead);
    runFrames(1);
    pull(Vec2{-1.0f, -1.0f});
    EXPECT_EQ(grabs_, 0);
    EXPECT_TRUE(throws_.empty());
}

TEST_F(PullCtrlTest, SwitchingTheControlOffMidPullThrowsNothing) {
    playPull();
    const Vec3 at = ball()->Position();
    pressAt(at);
    moveTo({at.x - 1.0f, at.y - 1.0f, 0.0f});
    // The game goes back to the arrow (which switches nothing on again) and the control off.
    get<GameController::Settings>()->SetBallCtrlType(BallCtrlTypes::RotateAndPower);
    pull_->setEnabled(false);
    release();
    EXPECT_TRUE(throws_.empty());
    EXPECT_EQ(pull_->State(), PullState::Idle);
    EXPECT_FALSE(handle()->activeSelf());
    EXPECT_FALSE(grabArea()->inWorld());
}

TEST_F(PullCtrlTest, TheAnchorFollowsTheBallToTheNextTeeAndAGrabThereWorksAtOnce) {
    playPull();
    const Vec3 firstTee = ball()->Position();
    EXPECT_TRUE(Vec2::approximately(pull_->PosPullingStart().xy(), firstTee.xy(), 1e-5f));

    // The next hole, the camera there, and (as on the camera's arrival) the ball on its tee
    // in the very frame the player presses on it.
    get<LevelsManager>()->LevelNext();
    get<CameraCtrl>()->SetToCurrentLevel();
    runFrames(2);
    Vec3 next;
    frame([this, &next] {
        ball()->ChangeState(BallStates::Start);
        next = ball()->Position();
        engine::Input::movePointer(screenOf(next));
        engine::Input::pressPointer();
    });
    ASSERT_GT(std::fabs(next.x - firstTee.x), 3.0f) << "the next tee is elsewhere";
    EXPECT_EQ(grabs_, 1);
    EXPECT_TRUE(Vec2::approximately(pull_->PosPullingStart().xy(), next.xy(), 1e-5f));
    EXPECT_TRUE(Vec2::approximately(pull_->PosThrowTarget().xy(), next.xy(), 1e-5f));
    moveTo({next.x - 0.6f, next.y - 0.8f, 0.0f});
    release();
    ASSERT_EQ(throws_.size(), 1u);
    // Measured from the new anchor: one unit of pull with the scene's 1.5 * 1.6.
    EXPECT_NEAR(throws_[0].x, 0.6f * 2.4f, 2e-3f);
    EXPECT_NEAR(throws_[0].y, 0.8f * 2.4f, 2e-3f);

    // The old tee holds no grab area any more.
    grabs_ = 0;
    pull(Vec2{0.0f, 0.0f});  // settles the next press at the ball
    grabs_ = 0;
    pressAt(firstTee);
    EXPECT_EQ(grabs_, 0);
    release();
}

TEST_F(PullCtrlTest, SetPosPullStartPointMovesTheAnchorAndTheGrabArea) {
    playPull();
    const Vec3 at = ball()->Position();
    pull_->SetPosPullStartPoint({at.x + 2.0f, at.y + 1.0f, 0.0f});
    EXPECT_TRUE(Vec2::approximately(pull_->PosPullingStart().xy(), {at.x + 2.0f, at.y + 1.0f}));
    EXPECT_TRUE(Vec2::approximately(pull_->PosThrowTarget().xy(), {at.x + 2.0f, at.y + 1.0f}));
    // Between shots the anchor goes back to the ball on the next frame.
    runFrames(1);
    EXPECT_TRUE(Vec2::approximately(pull_->PosPullingStart().xy(), at.xy(), 1e-5f));
}

struct FlightCase {
    const char* name;
    Vec2 drag;
    float gravityScale;
};

TEST_F(PullCtrlTest, TheDotsLieOnTheBallsRealFlight) {
    flyThrows();
    playPull();
    auto recorderObj = engine().scene().createObject("StepRecorder");
    auto recorder = recorderObj->addComponent<StepRecorder>();
    recorder->ball = &ball()->TransBall()->object();
    // Steps are counted from the throw on.
    PullCtrl::OnThrowBall.add(this, 6, [&recorder](Vec2) {
        recorder->steps.clear();
        recorder->recording = true;
    });
    // The first thing the ball meets after leaving the tee (which it touches at the launch).
    constexpr int kLeavingTheTee = 3;
    int firstContactStep = -1;
    BallHooks::CollisionEnter2D.add(this, 5, [&](const engine::Collision&) {
        const int step = static_cast<int>(recorder->steps.size());
        if (firstContactStep < 0 && recorder->recording && step >= kLeavingTheTee)
            firstContactStep = step;
    });
    get<WindSpeedGenerator>()->StopWind();
    ASSERT_EQ(get<WindSpeedGenerator>()->AddToVelocity(), 0.0f);

    const FlightCase cases[] = {
        {"a high throw", {-1.2f, -2.0f}, 1.0f},
        {"a flat throw", {-2.2f, -0.7f}, 1.0f},
        {"a lighter ball (a theme's gravity)", {-1.6f, -1.4f}, 0.6f},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        throws_.clear();
        recorder->steps.clear();
        recorder->recording = false;
        firstContactStep = -1;
        ball()->ChangeState(BallStates::Start);
        ball()->RigidBall()->setGravityScale(c.gravityScale);
        pull_->setEnabled(true);
        runFrames(2);

        const Vec3 at = ball()->Position();
        pressAt(at);
        moveTo({at.x + c.drag.x, at.y + c.drag.y, 0.0f});
        moveTo({at.x + c.drag.x, at.y + c.drag.y, 0.0f});
        const std::vector<Vec3> dots = pull_->Trajectory().Segments();
        ASSERT_EQ(dots.size(), 13u);
        release();
        ASSERT_EQ(throws_.size(), 1u);
        // The first dot is where the flight starts.
        EXPECT_TRUE(Vec2::approximately(dots[0].xy(), at.xy(), 1e-5f));
        runFrames(90);  // 1.5 s: past the last dot at 1.2 s

        int compared = 0;
        for (std::size_t j = 1; j < dots.size(); ++j) {
            const int step = static_cast<int>(j) * TrajectoryCtrl::kStepsPerSegment;
            if (firstContactStep >= 0 && step > firstContactStep)
                break;
            ASSERT_LE(step, static_cast<int>(recorder->steps.size()));
            const Vec2 real = recorder->steps[static_cast<std::size_t>(step - 1)];
            EXPECT_NEAR(dots[j].x, real.x, 1e-4f) << "dot " << j;
            EXPECT_NEAR(dots[j].y, real.y, 1e-4f) << "dot " << j;
            ++compared;
        }
        EXPECT_GE(compared, 6) << "the ball met something after " << firstContactStep << " steps";
        ball()->RigidBall()->setGravityScale(1.0f);
    }
}

TEST_F(PullCtrlTest, TheLimitedLineIsLaidInUnitStepsAndTheUnlimitedOneIsThePlainPrediction) {
    playPull();
    const Vec3 at = ball()->Position();
    const Vec2 drag{-1.0f, -1.0f};
    auto pullAndRead = [&] {
        pressAt(at);
        moveTo({at.x + drag.x, at.y + drag.y, 0.0f});
        moveTo({at.x + drag.x, at.y + drag.y, 0.0f});
        std::vector<Vec3> points = pull_->Trajectory().Segments();
        // Back to the anchor: a release there throws nothing.
        moveTo(at);
        release();
        return points;
    };
    pull_->useTrajecLim = false;
    const std::vector<Vec3> plain = pullAndRead();
    pull_->useTrajecLim = true;
    pull_->maxLineDist = 0.0f;
    const std::vector<Vec3> limited = pullAndRead();
    ASSERT_EQ(plain.size(), limited.size());
    for (std::size_t j = 1; j < limited.size(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(Vec2::distance(limited[j].xy(), limited[j - 1].xy()), 1.0f, 1e-4f);
        // Each unit step points at the plain prediction's point of the same index.
        const Vec2 toPlain = (plain[j].xy() - limited[j - 1].xy()).normalized();
        const Vec2 step = limited[j].xy() - limited[j - 1].xy();
        EXPECT_NEAR(step.x, toPlain.x, 1e-4f);
        EXPECT_NEAR(step.y, toPlain.y, 1e-4f);
    }
    // A limit the prediction never reaches leaves it plain.
    pull_->maxLineDist = 1000.0f;
    const std::vector<Vec3> far = pullAndRead();
    for (std::size_t j = 0; j < far.size(); ++j)
        EXPECT_TRUE(Vec2::approximately(far[j].xy(), plain[j].xy(), 1e-5f)) << j;
    EXPECT_TRUE(throws_.empty());
}

}  // namespace
