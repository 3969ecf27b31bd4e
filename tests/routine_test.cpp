/*
 * Tests the routine runner by playing the frame loop by hand. A FramePump runs the runner's timed
 * and end-of-frame passes in a fixed order and moves the global clock on, while the fixture's
 * mark() notes what ran, in which frame and in which phase. Most runner tests start routines on a
 * host object, pump some frames and compare those marks, or plain counters, with the expected
 * ones. Clock and log are shared by the whole process, so the fixture resets both around each of
 * its tests. The last tests count heap calls, where even one extra allocation inside the measured
 * stretch fails the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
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

// Default step of the pump and also the wait of the "exactly one frame" case: both must be the
// same float, or that wait could end a frame later.
constexpr float kDt = 1.0f / 60.0f;

// Where in the frame something happened, in the frame loop's order.
enum class Phase { Update, Timed, Late, EndOfFrame, AfterEnd };

struct Mark {
    std::string what;
    std::uint64_t frame;
    Phase phase;
    // Compares text, frame and phase together, so a routine that resumes in the right frame but
    // the wrong pass still fails, and whole vectors of marks can be compared at once.
    bool operator==(const Mark&) const = default;
};

// GoogleTest finds this by argument lookup and prints it when marks differ. The name table is
// indexed by the enum's value, so it must keep the order of Phase and grow with it.
std::ostream& operator<<(std::ostream& out, const Mark& m) {
    static const char* names[] = {"Update", "Timed", "Late", "EndOfFrame", "AfterEnd"};
    return out << "{" << m.what << ", frame " << m.frame << ", " << names[int(m.phase)] << "}";
}

// Drives the runners in the frame loop's order, with an optional hook at each phase.
struct FramePump {
    FramePump(RoutineRunner& r, TweenRunner& t) : routines(r), tweens(t) {}

    RoutineRunner& routines;
    TweenRunner& tweens;
    // May stay null: the pump then skips the flush of destroyed objects.
    Scene* scene = nullptr;
    // The value that marks carry before the first frame. A test that starts a routine outside
    // frame() and checks its first mark has to set the phase itself.
    Phase phase = Phase::AfterEnd;
    std::function<void(Phase)> hook;

    // The phase is stored before the hook runs, so marks made by a routine that the hook starts
    // carry the right phase.
    void enter(Phase p) {
        phase = p;
        if (hook)
            hook(p);
    }
    // The clock moves on only in the last two steps, so everything in a frame, the AfterEnd hook
    // included, sees the frame's start time and number. A wait begun at the end of frame 0
    // therefore counts from 0 s, just like one begun in its update.
    void frame(float dt = kDt) {
        FrameTime& clock = Time::clock();
        clock.delta = dt;
        enter(Phase::Update);
        // Set directly, without enter(): the hook is not called for the two phases in which the
        // runner resumes routines.
        phase = Phase::Timed;
        routines.resumeTimed();
        tweens.advance(dt);
        enter(Phase::Late);
        phase = Phase::EndOfFrame;
        routines.resumeEndOfFrame();
        enter(Phase::AfterEnd);
        // Comes after the last hook and before the frame number goes up, so an object destroyed
        // during the frame still exists in all of that frame's passes.
        if (scene)
            scene->flushDestroyed();
        clock.time += dt;
        ++clock.frame;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            frame();
    }
};

// Counts its own destruction: shows whether a routine's frame was destroyed.
struct FrameGuard {
    // Points at a counter in the test, which must outlive the routine. As a local of a routine the
    // guard lives in the coroutine frame, so it counts only once the body has begun and then
    // either ended or been destroyed while waiting.
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is global and would otherwise still hold the time and frame number of whatever
        // ran before.
        Time::clock() = {};
        Log::setEcho(false);
        Log::clear();
        host = scene.createObject("host");
        pump.scene = &scene;
    }
    void TearDown() override {
        // Ends waiting routines while host and scene still exist. Members are destroyed in reverse
        // order, so the runner would otherwise go last, with routines whose host is already gone.
        routines.stopAll();
        Log::setEcho(true);
        Time::clock() = {};
    }
    // Reads frame and phase at the moment of the call, so it has to be called from the routine's
    // body at the point being tested.
    void mark(std::string what) { marks.push_back({std::move(what), Time::frame(), pump.phase}); }

    RoutineRunner routines;
    TweenRunner tweens;
    Scene scene;
    // Keeps references to the runners declared above, which must therefore be built before it and
    // destroyed after it.
    FramePump pump{routines, tweens};
    std::shared_ptr<SceneObject> host;
    std::vector<Mark> marks;
};

// --- Timing against the frame order ---

struct TimingCase {
    const char* name;
    WaitKind wait;
    // Read only when the wait kind is Seconds; the other cases pass 0.
    float seconds;
    Phase startedIn;  // the phase of frame 0 in which the routine starts
    std::uint64_t frame;
    Phase resumedIn;
};

// The parameters are taken by value because the coroutine frame keeps its own copies. A reference
// to the caller's temporary function would dangle once the first wait returns control.
Routine waitOnce(WaitKind wait, float seconds, std::function<void()> after) {
    switch (wait) {
        case WaitKind::Seconds:
            co_await WaitSeconds{seconds};
            break;
        case WaitKind::NextFrame:
            co_await NextFrame{};
            break;
        case WaitKind::EndOfFrame:
            co_await EndOfFrame{};
            break;
        // No suspension at all: after() then runs before start() returns.
        case WaitKind::None:
            break;
    }
    after();
}

TEST_F(RoutineTest, WaitsResumeAtTheFrameTheRulesGive) {
    // Frame k starts at k * float(1/60) = k * 0.016666668 s (summed in double). A wait of s
    // seconds from frame 0 ends in the first frame with start >= s, never in frame 0 itself.
    const TimingCase cases[] = {
        // frame 29 starts at 0.4833 s, frame 30 at 0.50000003 s: the 31st frame.
        {"half a second", WaitKind::Seconds, 0.5f, Phase::Update, 30, Phase::Timed},
        {"half a second, from end of frame", WaitKind::Seconds, 0.5f, Phase::AfterEnd, 30,
         Phase::Timed},
        {"exactly one frame", WaitKind::Seconds, kDt, Phase::Update, 1, Phase::Timed},
        {"a bit more than a frame", WaitKind::Seconds, 0.02f, Phase::Update, 2, Phase::Timed},
        {"a tenth", WaitKind::Seconds, 0.1f, Phase::Update, 6, Phase::Timed},
        {"zero seconds", WaitKind::Seconds, 0.0f, Phase::Update, 1, Phase::Timed},
        {"negative seconds", WaitKind::Seconds, -1.0f, Phase::Update, 1, Phase::Timed},
        {"zero seconds, from late update", WaitKind::Seconds, 0.0f, Phase::Late, 1, Phase::Timed},
        {"next frame", WaitKind::NextFrame, 0, Phase::Update, 1, Phase::Timed},
        {"next frame, from late update", WaitKind::NextFrame, 0, Phase::Late, 1, Phase::Timed},
        {"next frame, from end of frame", WaitKind::NextFrame, 0, Phase::AfterEnd, 1, Phase::Timed},
        {"end of frame", WaitKind::EndOfFrame, 0, Phase::Update, 0, Phase::EndOfFrame},
        {"end of frame, from late update", WaitKind::EndOfFrame, 0, Phase::Late, 0,
         Phase::EndOfFrame},
        {"end of frame, after it ran", WaitKind::EndOfFrame, 0, Phase::AfterEnd, 1,
         Phase::EndOfFrame},
    };
    // The rounding matters here. Frame 6 starts at about 0.100000005 s, just past the float 0.1,
    // so "a tenth" ends in frame 6 and not 7. For 0.02 s, frame 1 starts too early at 0.0167 s and
    // frame 2 is the first that fits, at 0.0333 s.
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Time::clock() = {};
        marks.clear();
        // Starts the routine once, from inside frame 0. A case can only name Update, Late or
        // AfterEnd as its starting phase, since the pump calls the hook for no other; with Timed
        // nothing would start and the size check below would fail.
        pump.hook = [&](Phase p) {
            if (Time::frame() == 0 && p == c.startedIn)
                routines.start(*host, waitOnce(c.wait, c.seconds, [&] { mark("resumed"); }));
        };
        // Must run past the latest expected frame, which is 30, with frames to spare so that a
        // second resume would show up as well.
        pump.frames(40);
        // Fatal on purpose of the next line, which reads the first mark and needs it to exist.
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0], (Mark{"resumed", c.frame, c.resumedIn}));
        EXPECT_EQ(routines.count(), 0u);
    }
}

TEST_F(RoutineTest, WaitsFollowTheFrameOrder) {
    // The closure must stay alive while the routine waits: the body reaches its captures through
    // the closure object, which is not copied into the coroutine frame. Hence the named local
    // instead of a temporary.
    auto chain = [&]() -> Routine {
        mark("start");
        co_await NextFrame{};
        mark("next frame");
        co_await EndOfFrame{};
        mark("end of that frame");
        co_await EndOfFrame{};  // awaited during the end-of-frame pass: the next frame's
        mark("end of the frame after");
        co_await NextFrame{};  // awaited at the end of a frame: still the next frame
        mark("next frame again");
        // Even a wait of zero gives up the current pass: begun in frame 3, it ends in frame 4.
        co_await WaitSeconds{0.0f};
        mark("zero seconds");
    };
    // start() runs the body up to its first wait right here, outside frame(), so the first mark
    // needs its phase set by hand.
    pump.phase = Phase::Update;
    routines.start(*host, chain());
    pump.frames(6);
    const std::vector<Mark> expected = {
        {"start", 0, Phase::Update},
        {"next frame", 1, Phase::Timed},
        {"end of that frame", 1, Phase::EndOfFrame},
        {"end of the frame after", 2, Phase::EndOfFrame},
        {"next frame again", 3, Phase::Timed},
        {"zero seconds", 4, Phase::Timed},
    };
    EXPECT_EQ(marks, expected);
}

TEST_F(RoutineTest, RoutineWithoutWaitsEndsInsideStart) {
    bool ran = false;
    // Calling the lambda only creates the routine; start() runs the body. The temporary closure
    // lives to the end of this statement, which is enough because the body never waits.
    RoutineHandle handle = routines.start(*host, [&]() -> Routine {
        ran = true;
        co_return;
    }());
    EXPECT_TRUE(ran);
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(routines.count(), 0u);
}

TEST_F(RoutineTest, RoutinesStartedDuringAPassWaitForTheNextOne) {
    // Waits on the same kind of pass that starts it. If the runner also served newcomers in the
    // running pass, the child would resume in frame 1 instead of frame 2.
    auto child = [&](std::string name, bool endOfFrame) -> Routine {
        mark(name + " starts");
        if (endOfFrame)
            co_await EndOfFrame{};
        else
            co_await NextFrame{};
        mark(name + " resumes");
    };
    auto parent = [&]() -> Routine {
        co_await NextFrame{};
        // The child runs up to its first wait inside this call, so its "starts" mark carries the
        // parent's frame and phase.
        routines.start(*host, child("timed child", false));
        co_await EndOfFrame{};
        routines.start(*host, child("end child", true));
    };
    routines.start(*host, parent());
    pump.frames(3);
    const std::vector<Mark> expected = {
        {"timed child starts", 1, Phase::Timed},
        {"end child starts", 1, Phase::EndOfFrame},
        {"timed child resumes", 2, Phase::Timed},
        {"end child resumes", 2, Phase::EndOfFrame},
    };
    EXPECT_EQ(marks, expected);
}

// --- Nested routines ---

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndBeforeTheOuterGoesOn) {
    auto instant = [&]() -> Routine {
        mark("instant");
        co_return;
    };
    auto inner = [&]() -> Routine {
        mark("inner start");
        co_await NextFrame{};
        mark("inner after next frame");
        co_await WaitSeconds{0.1f};
        mark("inner end");
    };
    auto outer = [&]() -> Routine {
        mark("outer start");
        // The inner routine begins at once, in the same phase, and its waits hold up the outer one
        // as well.
        co_await inner();
        mark("outer after inner");
        // Ends without waiting, so the outer routine goes on in the same pass and no frame is
        // lost.
        co_await instant();
        mark("outer after instant");
        // Reached in the timed pass of frame 7, whose end-of-frame pass is still to come, so it
        // resumes in that same frame.
        co_await EndOfFrame{};
        mark("outer end");
    };
    pump.phase = Phase::Update;
    RoutineHandle handle = routines.start(*host, outer());
    pump.frames(10);
    // The inner wait of 0.1 s begins in frame 1 (0.0167 s) and ends at 0.1167 s: frame 7.
    const std::vector<Mark> expected = {
        {"outer start", 0, Phase::Update},           {"inner start", 0, Phase::Update},
        {"inner after next frame", 1, Phase::Timed}, {"inner end", 7, Phase::Timed},
        {"outer after inner", 7, Phase::Timed},      {"instant", 7, Phase::Timed},
        {"outer after instant", 7, Phase::Timed},    {"outer end", 7, Phase::EndOfFrame},
    };
    EXPECT_EQ(marks, expected);
    EXPECT_FALSE(handle.running());
}

TEST_F(RoutineTest, StoppingTheOuterRoutineDestroysTheInnerFrameToo) {
    int destroyed = 0;
    auto inner = [&]() -> Routine {
        // One guard sits in each of the two frames, so a count of 2 proves that both were
        // destroyed.
        FrameGuard guard{&destroyed};
        co_await WaitSeconds{100.0f};
        mark("inner resumed");
    };
    auto outer = [&]() -> Routine {
        FrameGuard guard{&destroyed};
        co_await inner();
        mark("outer resumed");
    };
    RoutineHandle handle = routines.start(*host, outer());
    pump.frames(2);
    handle.stop();
    // Checked without pumping another frame: stopping a routine that is waiting destroys its
    // frames inside stop().
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(routines.count(), 0u);
}

// --- The host going away ---

enum class HostLoss { Destroyed, SwitchedOff, ParentSwitchedOff, Freed };

TEST_F(RoutineTest, RoutineEndsWithoutResumingWhenItsHostGoes) {
    const std::pair<const char*, HostLoss> cases[] = {
        {"destroyed", HostLoss::Destroyed},
        {"switched off", HostLoss::SwitchedOff},
        {"parent switched off", HostLoss::ParentSwitchedOff},
        {"freed", HostLoss::Freed},
    };
    for (const auto& [name, loss] : cases) {
        SCOPED_TRACE(name);
        Time::clock() = {};
        auto parent = SceneObject::create("parent");
        auto child = SceneObject::create("child");
        child->setParent(parent.get());
        int resumes = 0;
        int destroyed = 0;
        // The loop has no exit, so the guard can only count when the runner destroys the waiting
        // frame.
        auto loop = [&]() -> Routine {
            FrameGuard guard{&destroyed};
            while (true) {
                co_await NextFrame{};
                ++resumes;
            }
        };
        RoutineHandle handle = routines.start(*child, loop());
        pump.frames(3);
        // Three frames give two resumes, in frames 1 and 2, because nothing is due in frame 0,
        // where the routine started.
        ASSERT_EQ(resumes, 2);
        switch (loss) {
            case HostLoss::Destroyed:
                child->destroy();
                break;
            case HostLoss::SwitchedOff:
                child->setActive(false);
                break;
            case HostLoss::ParentSwitchedOff:
                // The child's own switch is left alone, so the runner has to notice that an object
                // above the host is off.
                parent->setActive(false);
                break;
            case HostLoss::Freed:
                // Both references go, so neither the test nor the parent keeps the host alive.
                child.reset();
                parent.reset();
                break;
        }
        // The checks follow one more frame, in which the routine would have been due: it has to be
        // ended there instead of resumed.
        pump.frame();
        EXPECT_EQ(resumes, 2);
        EXPECT_EQ(destroyed, 1);
        EXPECT_FALSE(handle.running());
        EXPECT_EQ(routines.count(), 0u);
    }
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnHost) {
    // In a scene the object stays until the end of the frame; outside one (a child of a loose
    // parent) it is freed inside destroy(), while the routine is still running.
    for (bool inScene : {true, false}) {
        SCOPED_TRACE(inScene ? "in a scene" : "freed at once");
        Time::clock() = {};
        auto parent = inScene ? nullptr : SceneObject::create("loose parent");
        std::weak_ptr<SceneObject> watch;
        SceneObject* target = nullptr;
        {
            auto object = inScene ? scene.createObject("doomed") : SceneObject::create("doomed");
            if (!inScene)
                object->setParent(parent.get());
            // Only a weak pointer and a raw one leave this block, so the scene or the loose parent
            // alone keeps the object alive.
            watch = object;
            target = object.get();
        }
        marks.clear();
        int destroyed = 0;
        auto selfDestruct = [&](SceneObject& self) -> Routine {
            FrameGuard guard{&destroyed};
            co_await NextFrame{};
            // Outside a scene `self` dangles from here on. The rest of the body may use only the
            // test's own data, as mark() does.
            self.destroy();
            mark("after destroy");
            co_await NextFrame{};
            mark("never");
        };
        routines.start(*target, selfDestruct(*target));
        // Frame 1 destroys the host, and frame 2 is where the second wait would end; the routine
        // must be gone by then without reaching its last mark.
        pump.frames(3);
        EXPECT_EQ(marks, (std::vector<Mark>{{"after destroy", 1, Phase::Timed}}));
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(watch.expired());
        EXPECT_EQ(routines.count(), 0u);
    }
}

TEST_F(RoutineTest, StartOnASwitchedOffHostIsRefused) {
    host->setActive(false);
    bool ran = false;
    RoutineHandle handle = routines.start(*host, [&]() -> Routine {
        ran = true;
        co_return;
    }());
    // Shows that a refused routine does not run even the part before its first wait.
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(Log::contains("switched off"));
}

TEST_F(RoutineTest, StopAllForAHostLeavesOtherHostsRunning) {
    auto other = scene.createObject("other");
    // Captures nothing, so the body depends on no outside object however long it waits.
    auto wait = []() -> Routine { co_await WaitSeconds{10.0f}; };
    routines.start(*host, wait());
    routines.start(*host, wait());
    RoutineHandle kept = routines.start(*other, wait());
    routines.stopAll(*host);
    EXPECT_EQ(routines.count(), 1u);
    EXPECT_TRUE(kept.running());
}

// --- Owners: the state objects of the game ---

// A state of a state machine: a plain shared object that starts a routine on its own members.
class WaitingState : public std::enable_shared_from_this<WaitingState> {
  public:
    // The list is held by reference and written to by the destructor, so it must outlive the
    // state. The tests declare it first for that reason.
    explicit WaitingState(std::vector<std::string>& events) : events_(events) {}
    ~WaitingState() { events_.push_back("state destroyed"); }

    // Holds itself through `self`: lives until the routine ends.
    Routine waitAndFinish(std::shared_ptr<WaitingState> self) {
        co_await WaitSeconds{0.1f};
        // `self` is a parameter and so lives in the coroutine frame. The state is released when
        // that frame is destroyed, whether the routine ended or was stopped.
        self->finishWaiting();
    }
    // Holds nothing: must be started with the state as owner.
    Routine waitAndMark() {
        co_await WaitSeconds{0.1f};
        // Goes through a bare `this`, which is valid only because the runner ends the routine,
        // instead of resuming it, once the owner has expired.
        finishWaiting();
    }

  private:
    void finishWaiting() {
        steps_ += 1;
        events_.push_back("routine finished");
    }

    std::vector<std::string>& events_;
    int steps_ = 0;
};

TEST_F(RoutineTest, RoutineWithAnOwnerIsCancelledWhenTheOwnerIsDropped) {
    std::vector<std::string> events;
    auto state = std::make_shared<WaitingState>(events);
    // The owner is passed as a weak pointer, so the runner can see the state go without keeping it
    // alive.
    RoutineHandle handle = routines.start(*host, state->weak_from_this(), state->waitAndMark());
    pump.frames(2);
    state.reset();  // the fault case: its routine is still waiting on freed members
    EXPECT_EQ(events, (std::vector<std::string>{"state destroyed"}));
    // Runs well past frame 6, where the 0.1 s wait would have ended, so a wrong resume would add
    // an event.
    pump.frames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"state destroyed"}));
    EXPECT_FALSE(handle.running());
    EXPECT_EQ(routines.count(), 0u);
}

TEST_F(RoutineTest, RoutineWithAnOwnerRunsWhileTheOwnerLives) {
    std::vector<std::string> events;
    auto state = std::make_shared<WaitingState>(events);
    routines.start(*host, state->weak_from_this(), state->waitAndMark());
    pump.frames(10);
    EXPECT_EQ(events, (std::vector<std::string>{"routine finished"}));
}

TEST_F(RoutineTest, RoutineHoldingItsStateKeepsItAliveUntilItEnds) {
    std::vector<std::string> events;
    auto state = std::make_shared<WaitingState>(events);
    routines.start(*host, state->waitAndFinish(state));
    pump.frames(2);
    std::weak_ptr<WaitingState> watch = state;
    state.reset();  // the state machine moved on; the routine still holds it
    EXPECT_FALSE(watch.expired());
    EXPECT_TRUE(events.empty());
    pump.frames(10);
    // The order matters: the routine finishes its work first, and only the end of its frame drops
    // the last reference to the state.
    EXPECT_EQ(events, (std::vector<std::string>{"routine finished", "state destroyed"}));
    EXPECT_EQ(routines.count(), 0u);
}

TEST_F(RoutineTest, StoppingARoutineReleasesTheStateItHolds) {
    std::vector<std::string> events;
    auto state = std::make_shared<WaitingState>(events);
    RoutineHandle handle = routines.start(*host, state->waitAndFinish(state));
    // The routine now holds the only reference, so the state can die only when stop() destroys the
    // coroutine frame.
    state.reset();
    handle.stop();
    EXPECT_EQ(events, (std::vector<std::string>{"state destroyed"}));
}

TEST_F(RoutineTest, StartWithAnExpiredOwnerIsRefused) {
    std::weak_ptr<WaitingState> gone;
    {
        // Declared before the state, and so destroyed after it, because the state's destructor
        // still appends to it.
        std::vector<std::string> events;
        auto state = std::make_shared<WaitingState>(events);
        gone = state;
    }
    bool ran = false;
    RoutineHandle handle = routines.start(*host, gone, [&]() -> Routine {
        ran = true;
        co_return;
    }());
    EXPECT_FALSE(ran);
    EXPECT_FALSE(handle.running());
    EXPECT_TRUE(Log::contains("owner"));
}

// --- Stopping and starting from inside a routine ---

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    int destroyed = 0;
    // Declared ahead so that the routine can capture it by reference. It is assigned only when
    // start() returns.
    RoutineHandle self;
    bool runningAfterStop = true;
    auto selfStopping = [&]() -> Routine {
        FrameGuard guard{&destroyed};
        // This wait has to come before the stop: until start() has returned, `self` is still an
        // empty handle and stopping it would do nothing.
        co_await NextFrame{};
        self.stop();
        // The handle reports the end at once, although the body is still running and goes on to
        // its next wait.
        runningAfterStop = self.running();
        mark("after stop");
        co_await NextFrame{};
        mark("never");
    };
    self = routines.start(*host, selfStopping());
    pump.frame();  // frame 0: nothing due
    pump.frame();  // frame 1: resumes and stops itself
    EXPECT_EQ(marks, (std::vector<Mark>{{"after stop", 1, Phase::Timed}}));
    EXPECT_FALSE(runningAfterStop);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(routines.count(), 0u);
    pump.frames(3);
    EXPECT_EQ(marks.size(), 1u);
}

TEST_F(RoutineTest, RoutineMayStopOthersDueInTheSamePass) {
    RoutineHandle before;
    RoutineHandle after;
    auto wait = [&](std::string name) -> Routine {
        co_await NextFrame{};
        mark(name);
    };
    auto stopper = [&]() -> Routine {
        co_await NextFrame{};
        before.stop();  // already resumed in this pass: a no-op
        after.stop();   // due later in this pass: must not resume
        mark("stopper");
    };
    // The three start in this order, and the expected marks rely on a pass resuming them in the
    // same order: "before" has already run when the stopper acts, "after" has not.
    before = routines.start(*host, wait("before"));
    routines.start(*host, stopper());
    after = routines.start(*host, wait("after"));
    pump.frames(3);
    const std::vector<Mark> expected = {{"before", 1, Phase::Timed}, {"stopper", 1, Phase::Timed}};
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(routines.count(), 0u);
}

TEST_F(RoutineTest, RoutineMayStartManyRoutinesWhileResumed) {
    // Far more than the runner keeps room for, so its storage grows under the running frame.
    constexpr int kChildren = 200;
    int childResumes = 0;
    auto child = [&]() -> Routine {
        co_await NextFrame{};
        ++childResumes;
    };
    auto spawner = [&]() -> Routine {
        co_await NextFrame{};
        for (int i = 0; i < kChildren; ++i)
            routines.start(*host, child());
        mark("spawned");
        co_await NextFrame{};
        mark("spawner done");
    };
    routines.start(*host, spawner());
    pump.frames(2);
    EXPECT_EQ(childResumes, 0);
    // The 200 children plus the spawner, which itself waits for frame 2: 201 routines.
    EXPECT_EQ(routines.count(), std::size_t{kChildren} + 1);
    pump.frame();
    EXPECT_EQ(childResumes, kChildren);
    const std::vector<Mark> expected = {{"spawned", 1, Phase::Timed},
                                        {"spawner done", 2, Phase::Timed}};
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(routines.count(), 0u);
}

TEST_F(RoutineTest, StopAllFromInsideARoutine) {
    int resumes = 0;
    auto loop = [&]() -> Routine {
        while (true) {
            co_await NextFrame{};
            ++resumes;
        }
    };
    auto stopper = [&]() -> Routine {
        co_await NextFrame{};
        // Covers the calling routine too: it runs on to its next wait and ends there, so "never"
        // is not marked.
        routines.stopAll();
        mark("after stopAll");
        co_await NextFrame{};
        mark("never");
    };
    routines.start(*host, loop());
    routines.start(*host, stopper());
    routines.start(*host, loop());
    pump.frames(3);
    EXPECT_EQ(resumes, 1);  // the first loop ran before the stopper in frame 1
    EXPECT_EQ(marks, (std::vector<Mark>{{"after stopAll", 1, Phase::Timed}}));
    EXPECT_EQ(routines.count(), 0u);
}

// --- Handles ---

TEST_F(RoutineTest, StaleHandleDoesNotStopTheRoutineThatReusedItsSlot) {
    RoutineHandle ended = routines.start(*host, []() -> Routine { co_return; }());
    // The first routine is already over when this one starts, so the runner is free to reuse its
    // place. The old handle must not reach the newcomer.
    RoutineHandle waiting = routines.start(*host, []() -> Routine { co_await NextFrame{}; }());
    ended.stop();
    // A default-made handle belongs to no runner; stopping it must do nothing.
    RoutineHandle{}.stop();
    EXPECT_FALSE(ended.running());
    EXPECT_TRUE(waiting.running());
    EXPECT_EQ(routines.count(), 1u);
}

TEST_F(RoutineTest, HandleOutlivingItsRunnerIsInert) {
    RoutineHandle handle;
    int destroyed = 0;
    auto longWait = [&]() -> Routine {
        FrameGuard guard{&destroyed};
        co_await WaitSeconds{100.0f};
    };
    {
        // Destroyed at the end of this block, before the handle. The runner has to destroy the
        // waiting frame itself, and the handle must not reach back into it afterwards.
        RoutineRunner local;
        handle = local.start(*host, longWait());
        EXPECT_TRUE(handle.running());
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(handle.running());
    handle.stop();
}

// --- Exceptions ---

TEST_F(RoutineTest, ExceptionEndsOnlyThatRoutineAndIsLogged) {
    int siblingResumes = 0;
    auto sibling = [&]() -> Routine {
        while (true) {
            co_await NextFrame{};
            ++siblingResumes;
        }
    };
    routines.start(*host, sibling());
    RoutineHandle atStart = routines.start(*host, []() -> Routine {
        throw std::runtime_error("broken before waiting");
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself, before start() had a routine to guard.
        co_return;
    }());
    RoutineHandle later = routines.start(*host, []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("broken after a frame");
    }());
    RoutineHandle odd = routines.start(*host, []() -> Routine {
        co_await EndOfFrame{};
        // Not derived from std::exception, so there is no message to log and the "unknown
        // exception" text is expected.
        throw 42;
    }());
    EXPECT_FALSE(atStart.running());
    EXPECT_TRUE(Log::contains("broken before waiting"));
    pump.frames(3);
    EXPECT_TRUE(Log::contains("Routine on 'host' ended by an exception: broken after a frame"));
    EXPECT_TRUE(Log::contains("unknown exception"));
    // One error for each of the three throwing routines: at the start, at the end of frame 0 and
    // in frame 1.
    EXPECT_EQ(Log::errorCount(), 3u);
    EXPECT_FALSE(later.running());
    EXPECT_FALSE(odd.running());
    EXPECT_EQ(siblingResumes, 2);  // frames 1 and 2
    EXPECT_EQ(routines.count(), 1u);
}

TEST_F(RoutineTest, ExceptionInANestedRoutineReachesTheOuterOne) {
    auto inner = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("inner failed");
    };
    auto outer = [&]() -> Routine {
        try {
            // The inner routine throws when it is resumed in frame 1, and the exception comes out
            // of this co_await as from a plain call.
            co_await inner();
        } catch (const std::runtime_error& e) {
            mark(std::string("caught ") + e.what());
        }
        // Placed after the handler because C++ does not allow co_await inside a catch block.
        co_await NextFrame{};
        mark("outer goes on");
    };
    auto uncaught = [&]() -> Routine {
        co_await inner();
        mark("never");
    };
    routines.start(*host, outer());
    pump.frames(3);
    const std::vector<Mark> expected = {{"caught inner failed", 1, Phase::Timed},
                                        {"outer goes on", 2, Phase::Timed}};
    EXPECT_EQ(marks, expected);
    // An exception caught inside the routine never reaches the runner, so nothing is logged.
    EXPECT_EQ(Log::errorCount(), 0u);

    routines.start(*host, uncaught());
    // Two frames are needed: the wait begun in frame 3 ends in frame 4, where the inner routine
    // throws.
    pump.frames(2);
    EXPECT_EQ(marks, expected);
    EXPECT_TRUE(Log::contains("ended by an exception: inner failed"));
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_EQ(routines.count(), 0u);
}

// --- Steady state ---

TEST_F(RoutineTest, WaitingRoutinesAllocateNothingPerFrame) {
    constexpr int kEach = 20;
    int nextFrames = 0;
    int endOfFrames = 0;
    int timed = 0;
    // These loops only count. mark() would build strings and grow a vector, and those allocations
    // would be measured along with the runner's.
    auto everyFrame = [&]() -> Routine {
        while (true) {
            co_await NextFrame{};
            ++nextFrames;
        }
    };
    auto everyEnd = [&]() -> Routine {
        while (true) {
            co_await EndOfFrame{};
            ++endOfFrames;
        }
    };
    auto everyTenth = [&]() -> Routine {
        while (true) {
            co_await WaitSeconds{0.1f};
            ++timed;
        }
    };
    auto nested = [&]() -> Routine { co_await everyTenth(); };
    for (int i = 0; i < kEach; ++i) {
        routines.start(*host, everyFrame());
        routines.start(*host, everyEnd());
        routines.start(*host, everyTenth());
        routines.start(*host, []() -> Routine { co_await WaitSeconds{1000.0f}; }());
    }
    routines.start(*host, nested());
    pump.frames(2);
    // Drops what the two warm-up frames counted, so the totals below cover exactly the 100
    // measured frames.
    nextFrames = endOfFrames = timed = 0;

    const std::uint64_t before = allocationCount();
    pump.frames(100);
    const std::uint64_t allocations = allocationCount() - before;

    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(nextFrames, kEach * 100);
    EXPECT_EQ(endOfFrames, kEach * 100);
    // The nested routine waits through a 21st everyTenth, so at least 21 * 16 = 336 resumes are
    // expected.
    EXPECT_GE(timed, (kEach + 1) * 16);  // a tenth is 6 frames: 16 or 17 in 100 frames
    // Four kinds of 20 plus the nested one make 81; an inner routine is not counted apart from its
    // outer one.
    EXPECT_EQ(routines.count(), std::size_t{kEach} * 4 + 1);
}

}  // namespace

namespace {

// Counts a step before each wait, the first of them inside start(). With 2 frames it steps at once
// and in the next frame, then ends in the frame after that. `steps` is a reference and must
// outlive the routine.
Routine drift(int& steps, int frames) {
    for (int i = 0; i < frames; ++i) {
        ++steps;
        co_await NextFrame{};
    }
}

}  // namespace

TEST_F(RoutineTest, ARoutineStartedAgainInASteadyFrameMakesNoHeapCall) {
    if (!detail::routineFramesKept())
        GTEST_SKIP() << "frames are not kept under AddressSanitizer";
    int steps = 0;
    // The first runs grow the runner's lists and leave a frame of this routine's size kept.
    for (int warm = 0; warm < 3; ++warm) {
        routines.start(*host, drift(steps, 2));
        // Three frames let the routine end before the next one starts, so a single kept frame is
        // enough for every later run.
        for (int f = 0; f < 3; ++f)
            pump.frame();
    }
    const std::uint64_t before = engine::heapCallCount();
    for (int again = 0; again < 5; ++again) {
        routines.start(*host, drift(steps, 2));
        for (int f = 0; f < 3; ++f)
            pump.frame();
    }
    EXPECT_EQ(engine::heapCallCount() - before, 0u);
    // Three warm-up runs and five measured ones, with 2 steps each.
    EXPECT_EQ(steps, 16);
    EXPECT_EQ(routines.count(), 0u);
}

TEST(RoutineFrames, KeptByExactSizeAndOnlySoMany) {
    if (!detail::routineFramesKept())
        GTEST_SKIP() << "frames are not kept under AddressSanitizer";
    constexpr int kMore = 8;
    std::vector<void*> frames;
    // All of these are held at the same time, so none can be a reuse of another, and freeing them
    // offers the store 8 more than it keeps.
    for (int i = 0; i < detail::kFramesPerSize + kMore; ++i)
        frames.push_back(detail::allocateRoutineFrame(248));
    for (void* f : frames)
        detail::freeRoutineFrame(f, 248);
    // Only kFramesPerSize were kept: the rest come from the heap again.
    std::uint64_t before = engine::heapCallCount();
    // Writes into the existing elements, so the vector does not grow and the count covers only the
    // frames.
    for (void*& f : frames)
        f = detail::allocateRoutineFrame(248);
    EXPECT_EQ(engine::heapCallCount() - before, static_cast<std::uint64_t>(kMore));
    // A frame of another size is never handed out for this one.
    before = engine::heapCallCount();
    void* other = detail::allocateRoutineFrame(256);
    EXPECT_EQ(engine::heapCallCount() - before, 1u);
    for (void* f : frames)
        EXPECT_NE(f, other);
    // Given back with the size it was allocated with, since kept frames are sorted by that size.
    detail::freeRoutineFrame(other, 256);
    for (void* f : frames)
        detail::freeRoutineFrame(f, 248);
}
