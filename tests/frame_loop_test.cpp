// The frame order the game relies on, and a steady frame that allocates nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/time.h"
#include "engine/loop/frame_loop.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"

namespace {

using engine::Vec3;

// Points to the journal of the running fixture and is null between tests. note() uses it without a
// check, so nothing may write before SetUp or after TearDown.
std::vector<std::string>* g_journal = nullptr;
void note(const std::string& what) {
    g_journal->push_back(what);
}

class Recorder final : public engine::ComponentOf<Recorder> {
  public:
    const char* typeName() const override { return "Recorder"; }
    void start() override { note("start"); }
    void fixedUpdate(float) override { note("fixed"); }
    void update(float) override { note("update"); }
    void lateUpdate(float) override { note("late"); }
};

class FrameLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock is shared by the whole process; without the reset, the frame number and time
        // would carry over from an earlier test.
        engine::Time::clock() = {};
        g_journal = &journal;
        FrameLoop::Stages& s = loop.stages();
        s.input = [] { note("input"); };
        s.physicsStep = [](float) { note("physics"); };
        s.ticks = [] { note("ticks"); };
        s.draw = [] { note("draw"); };
    }
    // Routines and tweens end before the scene with their host objects is cleared. The journal
    // pointer goes last, so that a late note still has somewhere to go.
    void TearDown() override {
        routines.stopAll();
        tweens.killAll();
        scene.clear();
        g_journal = nullptr;
    }
    using FrameLoop = engine::FrameLoop;

    std::vector<std::string> journal;
    engine::Scene scene;
    engine::RoutineRunner routines;
    engine::TweenRunner tweens;
    // Must stay below the three members it is built from, since members are initialised in the
    // order of their declaration.
    FrameLoop loop{scene, routines, tweens};
};

engine::Routine everyFrame() {
    for (;;) {
        // The wait comes before the first note, so a routine started ahead of frame 0 first writes
        // in frame 1. The end-of-frame routine below already writes in frame 0.
        co_await engine::NextFrame{};
        note("routine");
    }
}

engine::Routine atEndOfFrame() {
    for (;;) {
        co_await engine::EndOfFrame{};
        note("end-of-frame");
    }
}

TEST_F(FrameLoopTest, StagesRunInTheDocumentedOrder) {
    auto object = scene.createObject("Recorder");
    object->addComponent<Recorder>();
    auto host = scene.createObject("Host");
    routines.start(*host, everyFrame());
    routines.start(*host, atEndOfFrame());
    auto mover = scene.createObject("Mover");
    // The callback fires in the first frame; the interval of 10 seconds then adds nothing to the
    // journal, so "tween" is absent from the second list.
    tweens.sequence().appendCallback([] { note("tween"); }).appendInterval(10.0f).play();

    journal.clear();
    // Frame 0 at 1/50 s: exactly one physics step; the routine waits for the next frame.
    loop.runFrame(0.02f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"input", "physics", "start", "fixed", "ticks", "update",
                                        "tween", "late", "draw", "end-of-frame"}));
    journal.clear();
    loop.runFrame(0.02f);
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "physics", "fixed", "ticks", "update",
                                                 "routine", "late", "draw", "end-of-frame"}));
    EXPECT_EQ(engine::Time::frame(), 2u);
    EXPECT_NEAR(engine::Time::now(), 0.04, 1e-6);
}

TEST_F(FrameLoopTest, PhysicsStepsFollowTheFixedClock) {
    // 1/60 s frames against 0.02 s steps: five steps every six frames.
    int steps = 0;
    loop.stages().physicsStep = [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.02f);
        ++steps;
    };
    // Frame 1 brings 0.0167 s, too little for a step. Frame 2 makes it 0.0333 s: one step, 0.0133
    // s left. The rest shrinks until frame 6 uses it up, and frame 7 again has no step.
    std::vector<int> perFrame;
    for (int i = 0; i < 12; ++i) {
        loop.runFrame(1.0f / 60.0f);
        perFrame.push_back(loop.lastStepCount());
    }
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
}

TEST_F(FrameLoopTest, AStallRunsAtMostEightStepsAndDropsTheRest) {
    int steps = 0;
    loop.stages().physicsStep = [&](float) { ++steps; };
    // One second holds 50 steps of 0.02 s, far above the cap. If the remainder were kept, the
    // short frame below would hit the cap again instead of running one step.
    loop.runFrame(1.0f);
    EXPECT_EQ(steps, FrameLoop::kMaxStepsPerFrame);
    steps = 0;
    loop.runFrame(0.02f);
    EXPECT_EQ(steps, 1);  // the backlog did not carry over
}

class Spinner final : public engine::ComponentOf<Spinner> {
  public:
    const char* typeName() const override { return "Spinner"; }
    void update(float dt) override {
        transform().setLocalAngleZ(transform().localAngleZ() + 30.0f * dt);
    }
    void fixedUpdate(float dt) override {
        Vec3 p = transform().localPosition();
        transform().setLocalPosition({p.x + dt, p.y, p.z});
    }
};

engine::Routine waitLong() {
    co_await engine::WaitSeconds{1000.0f};
}

TEST_F(FrameLoopTest, SteadyFrameOf500ObjectsAllocatesNothing) {
    // Takes out the fixture's stages, whose notes would make the journal grow and so allocate.
    loop.stages() = {};
    for (int i = 0; i < 500; ++i) {
        // Every fifth object becomes a root and the next four its children: 100 roots with 4
        // children each. Index 0 makes a root, so back() has an element when it is first called.
        engine::SceneObject* parent = i % 5 == 0 ? nullptr : scene.roots().back().get();
        auto object = scene.createObject("Object", parent);
        object->addComponent<Spinner>();
        object->addComponent<Spinner>();
    }
    auto host = scene.createObject("Host");
    for (int i = 0; i < 20; ++i)
        routines.start(*host, waitLong());
    tweens.moveTo(*host, {100.0f, 0.0f, 0.0f}, 1000.0f);
    for (int i = 0; i < 5; ++i)
        loop.runFrame(1.0f / 60.0f);  // warm-up: first starts, buffers
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 120; ++i)
        loop.runFrame(1.0f / 60.0f);
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    // The 125 frames cover about 2 seconds of the 1000-second waits, so all 20 routines must still
    // be there; the zero above was measured with them alive.
    EXPECT_EQ(routines.count(), 20u);
}

}  // namespace
