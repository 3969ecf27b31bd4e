// TimerExtensions::AttachTimer: completion after the duration, per-frame updates, looping,
// cancelling, the owner binding and the real-time flag.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/util/timer_extensions.h"
#include "game_fixture.h"

namespace {

// An empty component: the tests need one solely as the owner that AttachTimer binds a timer to.
class TimerOwner final : public engine::ComponentOf<TimerOwner> {
  public:
    const char* typeName() const override { return "TimerOwner"; }
};

class TimerExtensionsTest : public GameFixture {
  protected:
    // The base SetUp comes first because engine() is used right after it. Turning the echo off
    // does not stop the counting: the last test still reads an error count of 1.
    void SetUp() override {
        GameFixture::SetUp();
        engine::Log::setEcho(false);
        object = engine().scene().createObject("Timed");
        owner = object->addComponent<TimerOwner>();
    }
    void TearDown() override {
        engine::Log::setEcho(true);
        GameFixture::TearDown();
    }
    std::shared_ptr<engine::SceneObject> object;
    std::shared_ptr<TimerOwner> owner;
    int completed = 0;
    std::vector<float> updates;
};

TEST_F(TimerExtensionsTest, CompletesOnceAfterItsDurationWithUpdatesOnTheWay) {
    // The fifth argument receives elapsed time, and both lambdas write to fixture members through
    // this.
    TimerExtensions::Timer timer = TimerExtensions::AttachTimer(
        engine().routines(), *owner, 0.1f, [this] { ++completed; },
        [this](float elapsed) { updates.push_back(elapsed); });
    EXPECT_TRUE(timer.IsRunning());
    runFrames(5);
    EXPECT_EQ(completed, 0) << "5 frames of 1/60 s are short of 0.1 s";
    // Seven frames make 7/60 = 0.117 s, past the duration. Stopping at six would sit on 6/60 = 0.1
    // s, where float rounding decides.
    runFrames(2);
    EXPECT_EQ(completed, 1);
    runFrames(30);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(timer.CompletedCount(), 1);

    ASSERT_GE(updates.size(), 6u);
    EXPECT_NEAR(updates.front(), 1.0f / 60.0f, 1e-5f);
    // Strictly rising values show that the callback gets the time since the start, not the frame's
    // delta.
    for (std::size_t i = 1; i < updates.size(); ++i)
        EXPECT_GT(updates[i], updates[i - 1]);
    EXPECT_GE(updates.back(), 0.1f - 1e-5f);
}

TEST_F(TimerExtensionsTest, ALoopedTimerCompletesEveryCycleUntilCancelled) {
    TimerExtensions::Timer timer = TimerExtensions::AttachTimer(
        engine().routines(), *owner, 0.05f, [this] { ++completed; }, nullptr, true);
    runFrames(60);
    // 1 s of 0.05 s cycles, give or take the rounding of 1/60 s steps.
    EXPECT_GE(completed, 19);
    // A cycle is three frames, so 60 frames give 20. A timer that needed a fourth frame each cycle
    // would reach only 15 and miss the lower bound.
    EXPECT_LE(completed, 20);
    EXPECT_TRUE(timer.IsRunning());
    timer.Cancel();
    int atCancel = completed;
    runFrames(30);
    EXPECT_EQ(completed, atCancel);
    EXPECT_FALSE(timer.IsRunning());
    // Cancelling twice, or a handle that never ran, is harmless.
    timer.Cancel();
    TimerExtensions::Timer().Cancel();
    EXPECT_FALSE(TimerExtensions::Timer().IsRunning());
}

TEST_F(TimerExtensionsTest, TheTimerEndsQuietlyWithItsOwner) {
    TimerExtensions::Timer byObject =
        TimerExtensions::AttachTimer(engine().routines(), *owner, 0.1f, [this] { ++completed; });
    auto other = engine().scene().createObject("Other");
    auto otherOwner = other->addComponent<TimerOwner>();
    TimerExtensions::Timer byComponent = TimerExtensions::AttachTimer(
        engine().routines(), *otherOwner, 0.1f, [this] { ++completed; });

    // Two frames are 0.033 s, so both timers are still under way when their owners go.
    runFrames(2);
    object->destroy();
    // The component goes while its object stays.
    other->removeComponent(*otherOwner);
    // The test's own references must go too, or they would keep the removed components alive.
    owner.reset();
    otherOwner.reset();
    runFrames(30);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(byObject.IsRunning());
    EXPECT_FALSE(byComponent.IsRunning());
}

TEST_F(TimerExtensionsTest, RealTimeIgnoresHowFastGameTimeRuns) {
    int realCompleted = 0;
    TimerExtensions::Timer gameTimer =
        TimerExtensions::AttachTimer(engine().routines(), *owner, 30.0f, [this] { ++completed; });
    TimerExtensions::Timer realTimer = TimerExtensions::AttachTimer(
        engine().routines(), *owner, 30.0f, [&realCompleted] { ++realCompleted; }, nullptr, false,
        true);
    // Two frames of 40 game seconds each pass in far less than 30 wall seconds.
    for (int i = 0; i < 2; ++i) {
        // The loop is driven by hand here because the test needs a 40 s delta in place of the
        // usual 1/60 s.
        engine::Input::beginFrame();
        engine().loop().runFrame(40.0f);
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(realCompleted, 0);
    EXPECT_TRUE(realTimer.IsRunning());
    // The callback refers to a local of this test, so the timer must not outlive the function.
    realTimer.Cancel();
}

TEST_F(TimerExtensionsTest, AnOwnerOnNoObjectIsReportedAndNeverRuns) {
    // Created without addComponent, so it belongs to no scene object. The duration of 0 means that
    // waiting cannot explain the missing completion.
    auto loose = std::make_shared<TimerOwner>();
    TimerExtensions::Timer timer =
        TimerExtensions::AttachTimer(engine().routines(), *loose, 0.0f, [this] { ++completed; });
    runFrames(3);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(engine::Log::errorCount(), 1u);
}

}  // namespace
