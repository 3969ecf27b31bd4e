/*
 * Steps a TweenRunner by hand, with chosen time slices, and checks where transforms stand and
 * which callbacks have run after each step. Tweens and sequences are built, handed to the runner
 * with play(), and move only when the runner is advanced; the returned handle reports whether they
 * still run and can kill them. Some tests call tweens.advance() directly for exact times, while
 * others go through the fixture's frame(), which also steps routines, flushes destroyed objects
 * and moves the global clock. Times such as 0.125 and 0.25 are exact in binary, which lets many
 * checks compare floats with plain equality.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Compares components exactly, so a quaternion and its negation, which describe the same rotation,
// count as different. That suits its use here, where the expected value went through the same
// setter as the actual one.
void expectSameQuat(Quat a, Quat b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
}

class TweenTest : public ::testing::Test {
  protected:
    // The clock and the log are global, so both are reset here. Without the clear, Log::contains
    // could find a message left behind by an earlier test.
    void SetUp() override {
        Time::clock() = {};
        Log::setEcho(false);
        Log::clear();
        box = scene.createObject("box");
        other = scene.createObject("other");
    }
    // Callbacks capture locals of the test body by reference, and those are gone by now. Killing
    // drops the remaining tweens without calling them back, so a test may end with an endless
    // sequence still running.
    void TearDown() override {
        tweens.killAll();
        routines.stopAll();
        Log::setEcho(true);
        Time::clock() = {};
    }
    // One frame in the frame loop's order, as far as routines and tweens go.
    void frame(float dt = kDt) {
        // The delta is set before anything runs, but time and frame number move on only at the
        // end, so routines and tweens see the time at which the frame began. Destroyed objects are
        // flushed after the tweens, so a target destroyed between two frames is still unflushed
        // when the runner next meets it.
        FrameTime& clock = Time::clock();
        clock.delta = dt;
        routines.resumeTimed();
        tweens.advance(dt);
        routines.resumeEndOfFrame();
        scene.flushDestroyed();
        clock.time += dt;
        ++clock.frame;
    }
    void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i)
            frame(dt);
    }
    float x(const std::shared_ptr<SceneObject>& o) const { return o->transform().position().x; }

    RoutineRunner routines;
    TweenRunner tweens;
    Scene scene;
    std::shared_ptr<SceneObject> box;
    std::shared_ptr<SceneObject> other;
};

// --- Values ---

TEST_F(TweenTest, EveryKindEndsExactlyOnItsTargetAndThenCallsBack) {
    const Vec3 start{1.0f, 2.0f, 0.0f};
    // 3.3 and -7.1 have no exact float form, so an end value computed by interpolation could be
    // off in the last bit. The equality checks below demand the goal itself.
    const Vec3 goal{3.3f, -7.1f, 0.5f};
    const Quat turn = Quat::fromZ(73.0f);
    // What the transform holds after being set to `turn` directly (it normalises).
    auto reference = SceneObject::create("reference");
    reference->transform().setLocalRotation(turn);

    for (TweenKind kind : {TweenKind::Move, TweenKind::Scale, TweenKind::Rotate}) {
        SCOPED_TRACE(static_cast<int>(kind));
        box->transform().setPosition(start);
        box->transform().setLocalScale(start);
        box->transform().setLocalRotation(Quat::fromZ(-20.0f));
        Tween tween = kind == TweenKind::Move    ? Tween::moveTo(*box, goal, 0.5f)
                      : kind == TweenKind::Scale ? Tween::scaleTo(*box, goal, 0.5f)
                                                 : Tween::rotateTo(*box, turn, 0.5f);
        int completions = 0;
        // Set inside the callback to prove the order: the final value must already be on the
        // transform when onComplete runs, not be written afterwards.
        bool endValueSeenInCallback = false;
        tween.onComplete([&] {
            ++completions;
            const Transform& t = box->transform();
            endValueSeenInCallback =
                kind == TweenKind::Move ? t.position() == goal
                : kind == TweenKind::Scale
                    ? t.localScale() == goal
                    : t.localRotation().z == reference->transform().localRotation().z;
        });
        TweenHandle handle = tweens.play(std::move(tween));
        // 30 frames of float(1/60) sum to 0.50000003 s: the 30th advance ends it.
        frames(29);
        EXPECT_TRUE(handle.active());
        EXPECT_EQ(completions, 0);
        frame();
        EXPECT_FALSE(handle.active());
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(endValueSeenInCallback);
        const Transform& t = box->transform();
        switch (kind) {
            case TweenKind::Move:
                EXPECT_EQ(t.position(), goal);
                break;
            case TweenKind::Scale:
                EXPECT_EQ(t.localScale(), goal);
                break;
            default:
                expectSameQuat(t.localRotation(), reference->transform().localRotation());
                break;
        }
        // Further frames after the end must not fire the callback a second time.
        frames(3);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, EasesShapeTheWayAndOutQuadIsTheDefault) {
    struct Case {
        const char* name;
        bool useDefault;
        // Ignored when useDefault is set. The default case stores Linear here, which would give 5
        // instead of 7.5 if it were used by mistake.
        Ease ease;
        float at;  // seconds into a 1 s move from x 0 to x 10
        float x;
    };
    // Expected x is 10 times the eased fraction. Out quad at 0.25 is 1 - 0.75^2 = 0.4375; in-out
    // quad is 2 * 0.25^2 = 0.125 at a quarter and 1 - 2 * 0.25^2 = 0.875 at three quarters. Out
    // back passes the goal before settling, hence a value above 10 at 0.8 s.
    const Case cases[] = {
        {"default at half", true, Ease::Linear, 0.5f, 7.5f},  // 1 - 0.5^2 = 0.75
        {"out quad at half", false, Ease::OutQuad, 0.5f, 7.5f},
        {"out quad at a quarter", false, Ease::OutQuad, 0.25f, 4.375f},
        {"linear at a quarter", false, Ease::Linear, 0.25f, 2.5f},
        {"in-out quad at a quarter", false, Ease::InOutQuad, 0.25f, 1.25f},
        {"in-out quad at three quarters", false, Ease::InOutQuad, 0.75f, 8.75f},
        {"out back overshoots", false, Ease::OutBack, 0.8f, 10.46451f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->transform().setPosition({0, 0, 0});
        TweenHandle handle = c.useDefault ? tweens.moveTo(*box, {10, 0, 0}, 1.0f)
                                          : tweens.moveTo(*box, {10, 0, 0}, 1.0f, c.ease);
        tweens.advance(c.at);
        EXPECT_NEAR(x(box), c.x, 1e-4f);
        // The move is unfinished at this point; left running, it would fight the next case's tween
        // over the same box.
        handle.kill();
    }
}

TEST_F(TweenTest, DelayedTweenReadsItsStartWhenItBegins) {
    int completions = 0;
    tweens.play(Tween::moveTo(*box, {10, 0, 0}, 1.0f, Ease::Linear).setDelay(0.5f).onComplete([&] {
        ++completions;
    }));
    tweens.advance(0.25f);
    EXPECT_EQ(x(box), 0.0f);
    box->transform().setPosition({2, 0, 0});  // moved by someone else during the delay
    // The second quarter second uses up the delay exactly, so the tween begins with no time left
    // over and the box stays at 2. Had the start been read at play(), the halfway point below
    // would be 5, not 6.
    tweens.advance(0.25f);
    EXPECT_EQ(x(box), 2.0f);
    tweens.advance(0.5f);
    EXPECT_FLOAT_EQ(x(box), 6.0f);  // half way from where it was when the delay ended
    tweens.advance(0.5f);
    EXPECT_EQ(x(box), 10.0f);
    EXPECT_EQ(completions, 1);
}

// --- Sequences ---

TEST_F(TweenTest, SequenceRunsItsStepsInOrderOnTime) {
    std::vector<std::pair<std::string, int>> calls;
    int advances = 0;
    // The text is copied into the callback but the counter is captured by reference, so each entry
    // records the advance during which it was called, not the one at which it was built.
    auto note = [&](std::string what) {
        return [&calls, &advances, what] { calls.push_back({what, advances}); };
    };
    TweenHandle handle =
        tweens.sequence()
            .appendCallback(note("first"))
            .append(Tween::moveTo(*box, {4, 0, 0}, 0.25f).onComplete(note("moved")))
            .appendInterval(0.5f)
            .appendCallback(note("after pause"))
            .onComplete(note("done"))
            .play();
    EXPECT_TRUE(calls.empty());  // nothing happens before the first advance
    for (advances = 1; advances <= 10; ++advances)
        tweens.advance(0.125f);
    // With 0.125 s per advance, the 0.25 s move ends on advance 2 and the 0.5 s pause takes four
    // more, ending on 6. Callbacks take no time, so they share the advance in which the step
    // before them ended. The last four advances must add nothing.
    const std::vector<std::pair<std::string, int>> expected = {
        {"first", 1}, {"moved", 2}, {"after pause", 6}, {"done", 6}};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(handle.active());
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, NextStepStartsFromWhereThePreviousEndedWithTheLeftoverTime) {
    tweens.sequence()
        .append(Tween::moveTo(*box, {10, 0, 0}, 1.0f, Ease::Linear))
        .append(Tween::moveTo(*box, {10, 10, 0}, 1.0f, Ease::Linear))
        .play();
    tweens.advance(1.5f);  // the first step needs 1 s; the second gets the other half
    // If the leftover half second were dropped at the step boundary, y would still be 0.
    EXPECT_EQ(box->transform().position(), (Vec3{10, 5, 0}));
}

TEST_F(TweenTest, EndlessShakeRestartsFromTheFirstStep) {
    // Right, left, back: 0.25 s each, sampled every 0.125 s.
    TweenHandle shake =
        tweens.sequence()
            .append(Tween::moveTo(*box, {1, 0, 0}, 0.25f, Ease::Linear))
            .append(Tween::moveTo(*box, {-1, 0, 0}, 0.25f, Ease::Linear))
            .append(Tween::moveTo(*box, {0, 0, 0}, 0.25f, Ease::Linear))
            .setLoops(-1)
            .onComplete([] { ADD_FAILURE() << "an endless sequence never completes"; })
            .play();
    // Each step covers two samples: 0 to 1 gives 0.5 and 1, 1 to -1 gives 0 and -1, and -1 to 0
    // gives -0.5 and 0. Repeating this four times with exact equality would reveal time lost or
    // gained at a loop boundary.
    const float oneLoop[] = {0.5f, 1.0f, 0.0f, -1.0f, -0.5f, 0.0f};
    for (int loop = 0; loop < 4; ++loop) {
        for (float expected : oneLoop) {
            tweens.advance(0.125f);
            EXPECT_EQ(x(box), expected) << "loop " << loop;
        }
    }
    EXPECT_TRUE(shake.active());
    shake.kill();
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, EachLoopReadsTheStartValuesAgain) {
    int completions = 0;
    tweens.sequence()
        .append(Tween::moveTo(*box, {1, 0, 0}, 0.25f, Ease::Linear))
        .append(Tween::moveTo(*box, {2, 0, 0}, 0.25f, Ease::Linear))
        .setLoops(2)
        .onComplete([&] { ++completions; })
        .play();
    const float expected[] = {0.5f, 1.0f, 1.5f, 2.0f,   // first loop starts at 0
                              1.5f, 1.0f, 1.5f, 2.0f};  // second starts at 2: back to 1 first
    for (float value : expected) {
        tweens.advance(0.125f);
        EXPECT_EQ(x(box), value);
    }
    // Completion belongs to the whole sequence, so two loops give one call.
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens.count(), 0u);
}

// --- Killing ---

TEST_F(TweenTest, KilledTweenStopsWhereItIsWithoutCallingBack) {
    int killedCompletions = 0;
    int keptCompletions = 0;
    TweenHandle killed =
        tweens.play(Tween::moveTo(*box, {10, 0, 0}, 1.0f).onComplete([&] { ++killedCompletions; }));
    TweenHandle kept =
        tweens.play(Tween::moveTo(*other, {10, 0, 0}, 1.0f).onComplete([&] { ++keptCompletions; }));
    tweens.advance(0.5f);
    const float where = x(box);
    // Killing is repeatable: the second call and the call on an empty handle do nothing. The count
    // drops right away, without waiting for another advance.
    killed.kill();
    killed.kill();
    TweenHandle{}.kill();
    EXPECT_FALSE(killed.active());
    EXPECT_TRUE(kept.active());
    EXPECT_EQ(tweens.count(), 1u);
    tweens.advance(1.0f);
    EXPECT_EQ(x(box), where);
    EXPECT_EQ(killedCompletions, 0);
    EXPECT_EQ(keptCompletions, 1);
}

TEST_F(TweenTest, KillAllForATargetTakesItsTweensAndSequences) {
    int completions = 0;
    auto count = [&] { ++completions; };
    tweens.play(Tween::moveTo(*box, {5, 0, 0}, 1.0f).onComplete(count));
    tweens.play(Tween::scaleTo(*box, {2, 2, 1}, 1.0f).onComplete(count));
    // This sequence starts with an interval, which has no target. It must still be found through
    // its later rotation step.
    tweens.sequence()
        .appendInterval(0.5f)
        .append(Tween::rotateTo(*box, Quat::fromZ(90), 0.5f))
        .onComplete(count)
        .play();
    TweenHandle kept = tweens.play(Tween::moveTo(*other, {5, 0, 0}, 1.0f).onComplete(count));
    tweens.killAll(*box);
    EXPECT_EQ(tweens.count(), 1u);
    EXPECT_TRUE(kept.active());
    tweens.advance(2.0f);
    // Only the tween on the other object completes; the three killed ones stay silent even though
    // 2 s would have finished them.
    EXPECT_EQ(completions, 1);

    tweens.moveTo(*box, {1, 0, 0}, 1.0f);
    tweens.moveTo(*other, {1, 0, 0}, 1.0f);
    tweens.killAll();
    EXPECT_EQ(tweens.count(), 0u);
}

// Destroyed marks a scene object as destroyed while the test still holds a pointer to it. Freed
// drops the test's pointer to an object that was never put in the scene, so the runner must notice
// that the target is gone without keeping it alive itself.
enum class TargetLoss { Destroyed, Freed };

TEST_F(TweenTest, TweenOnAVanishedTargetEndsQuietly) {
    for (TargetLoss loss : {TargetLoss::Destroyed, TargetLoss::Freed}) {
        SCOPED_TRACE(loss == TargetLoss::Destroyed ? "destroyed" : "freed");
        auto target = loss == TargetLoss::Destroyed ? scene.createObject("doomed")
                                                    : SceneObject::create("loose");
        int calls = 0;
        tweens.play(Tween::moveTo(*target, {3, 0, 0}, 0.5f).onComplete([&] { ++calls; }));
        tweens.play(
            Tween::scaleTo(*target, {3, 3, 3}, 0.5f).setDelay(0.5f).onComplete([&] { ++calls; }));
        tweens.sequence()
            .append(Tween::rotateTo(*target, Quat::fromZ(45), 0.5f))
            .appendCallback([&] { ++calls; })
            .onComplete([&] { ++calls; })
            .play();
        frame();
        if (loss == TargetLoss::Destroyed)
            target->destroy();
        else
            target.reset();
        frame();  // the delayed tween has not begun: it ends all the same
        EXPECT_EQ(tweens.count(), 0u);
        frames(60);
        // Callback steps queued behind the lost rotation are dropped too, along with the
        // completion callbacks.
        EXPECT_EQ(calls, 0);
    }
}

TEST_F(TweenTest, CallbacksMayKillAndStartTweens) {
    std::vector<std::string> calls;
    TweenHandle victim;
    TweenHandle started;
    TweenHandle self;
    // The lambda captures self by reference before it is assigned. This works because play() runs
    // no callbacks; by the first advance the handle is filled in.
    self = tweens.play(Tween::moveTo(*box, {1, 0, 0}, 0.5f).onComplete([&] {
        calls.push_back("first");
        self.kill();    // already ending: nothing more happens
        victim.kill();  // not yet advanced in this pass: must not move any more
        started = tweens.moveTo(*box, {0, 0, 0}, 0.5f, Ease::Linear);
    }));
    // Played second, so it comes after the first tween in the same pass. The callback therefore
    // kills it before it has moved, and the other object stays at 0.
    victim = tweens.play(
        Tween::moveTo(*other, {9, 0, 0}, 5.0f).onComplete([&] { calls.push_back("victim"); }));
    tweens.advance(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(victim.active());
    EXPECT_EQ(x(other), 0.0f);
    EXPECT_TRUE(started.active());
    EXPECT_EQ(x(box), 1.0f);  // the tween started in the callback waits for the next advance
    tweens.advance(0.25f);
    EXPECT_EQ(x(box), 0.5f);

    // A sequence that kills itself from its own callback: the rest does not run.
    TweenHandle sequence;
    sequence = tweens.sequence()
                   .appendCallback([&] {
                       calls.push_back("before kill");
                       sequence.kill();
                   })
                   .appendCallback([&] { calls.push_back("after kill"); })
                   .onComplete([&] { calls.push_back("sequence done"); })
                   .play();
    tweens.play(Tween::moveTo(*other, {0, 0, 0}, 0.1f).onComplete([&] {
        calls.push_back("kill all");
        tweens.killAll();
    }));
    tweens.advance(1.0f);
    // The sequence was played before the move on the other object, so its entry comes first. The
    // last entry shows that killAll() may be called from a callback in the middle of an advance.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "before kill", "kill all"}));
    EXPECT_EQ(tweens.count(), 0u);
}

// --- Rotation ---

TEST_F(TweenTest, RotationTakesTheShorterWayRound) {
    box->transform().setLocalRotation(Quat::fromZ(170.0f));
    tweens.rotateTo(*box, Quat::fromZ(-170.0f), 1.0f, Ease::Linear);
    // 20 degrees through 180, not 340 degrees through 0.
    const float expectedAngles[] = {175.0f, 180.0f, 185.0f, 190.0f};
    for (float angle : expectedAngles) {
        tweens.advance(0.25f);
        Quat now = box->transform().localRotation();
        // The last step compares fromZ(190) with a rotation that may be stored as fromZ(-170), its
        // negation. Measuring the angle treats both as the same rotation, which a component
        // comparison would not.
        EXPECT_LT(Quat::angle(now, Quat::fromZ(angle)), 0.01f) << "expected " << angle;
        // The short way stays at least 170 degrees from identity, reached at its end, while the
        // long way would pass through identity itself.
        EXPECT_GT(Quat::angle(now, Quat::identity()), 165.0f);
    }
}

// --- Input mistakes ---

TEST_F(TweenTest, BadTimesAndLoopsAreReportedAndPlayedSafely) {
    tweens.play(Tween::moveTo(*box, {4, 0, 0}, -1.0f).setDelay(-2.0f));
    EXPECT_TRUE(Log::contains("duration must not be negative"));
    EXPECT_TRUE(Log::contains("delay must not be negative"));
    tweens.advance(kDt);
    EXPECT_EQ(x(box), 4.0f);  // a zero-length tween lands at once

    int completions = 0;
    // A loop count of 0 is reported and then played as a single run.
    tweens.sequence().appendCallback([&] { ++completions; }).setLoops(0).play();
    EXPECT_TRUE(Log::contains("loops must be -1"));
    tweens.advance(kDt);
    EXPECT_EQ(completions, 1);

    // An endless sequence without steps would have nothing to use up time, so it is refused:
    // play() returns an inactive handle and the runner holds nothing.
    EXPECT_FALSE(tweens.sequence().setLoops(-1).play().active());
    EXPECT_TRUE(Log::contains("needs at least one step"));
    EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, EndlessSequenceOfCallbacksRunsOncePerFrame) {
    int calls = 0;
    // A loop made only of callbacks takes no time, so looping until the frame's time was used up
    // would never finish. The runner stops after one round per advance.
    tweens.sequence().appendCallback([&] { ++calls; }).setLoops(-1).play();
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(TweenTest, HandleOutlivingItsRunnerIsInert) {
    TweenHandle handle;
    {
        TweenRunner local;
        handle = local.moveTo(*box, {1, 0, 0}, 1.0f);
        EXPECT_TRUE(handle.active());
    }
    // The runner is gone here, so both the query and the kill must cope without it.
    EXPECT_FALSE(handle.active());
    handle.kill();
}

// --- Steady state ---

TEST_F(TweenTest, RunningTweensAllocateNothingPerFrame) {
    std::vector<std::shared_ptr<SceneObject>> objects;
    for (int i = 0; i < 12; ++i)
        objects.push_back(scene.createObject("o" + std::to_string(i)));
    int loops = 0;
    int completions = 0;
    // The offsets 4 and 8 give each of the twelve objects exactly one tween.
    for (int i = 0; i < 4; ++i) {
        tweens.moveTo(*objects[i], {100, 0, 0}, 100.0f);
        tweens.scaleTo(*objects[i + 4], {3, 3, 1}, 100.0f, Ease::OutBack);
        tweens.play(
            Tween::rotateTo(*objects[i + 8], Quat::fromZ(120), 0.5f).setDelay(0.1f).onComplete([&] {
                ++completions;
            }));
    }
    tweens.sequence()
        .append(Tween::moveTo(*box, {1, 0, 0}, 0.05f))
        .append(Tween::moveTo(*box, {-1, 0, 0}, 0.1f))
        .append(Tween::moveTo(*box, {0, 0, 0}, 0.05f))
        .appendCallback([&] { ++loops; })
        .setLoops(-1)
        .play();
    // Warm-up frames, so that work done only when tweens first begin falls outside the measured
    // window.
    frames(2);

    const std::uint64_t before = allocationCount();
    frames(100);
    // The difference is taken before the checks, which could allocate memory themselves.
    const std::uint64_t allocations = allocationCount() - before;

    EXPECT_EQ(allocations, 0u);
    // The rotations end after 0.1 + 0.5 = 0.6 s, about frame 36, well inside the measured 100
    // frames.
    EXPECT_EQ(completions, 4);  // tweens ending (and being cleared away) allocate nothing either
    EXPECT_GE(loops, 8);        // 0.2 s loops over 1.67 s
    EXPECT_GT(x(objects[0]), 0.0f);
    // Four moves, four scales and the endless sequence remain.
    EXPECT_EQ(tweens.count(), 9u);
}

}  // namespace
