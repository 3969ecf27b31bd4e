// The frame animator: which clip its bool parameters choose, how frames follow the game clock,
// and its prefab fields.
#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::Log;

// The tests feed an Animator time by hand through update and read back its clip, frame index and
// normalized time. Parameters are declared first and clips after them; setBool then chooses at
// once the first clip in list order whose conditions all hold, and falls back to the clip without
// conditions wherever it is listed. A newly chosen clip starts at frame 0, and update moves it on,
// looping or holding its end. Later tests put the animator on a scene object, because attaching,
// cloning and hiding bring in the rules for waking, copying and rewinding.
constexpr float kFrameDt = 1.0f / 60.0f;

// Frames are named after the clip, "Idle_0", "Idle_1" and so on, so a frame name in a check tells
// both clip and index. Leaving out the conditions makes a default clip.
AnimationClip clip(std::string name, int frames, float fps, bool loop,
                   std::vector<engine::AnimationCondition> conditions = {}) {
    AnimationClip c;
    // Copied, not moved, because the loop below still builds the frame names from it.
    c.name = name;
    for (int i = 0; i < frames; ++i)
        c.frames.push_back(name + "_" + std::to_string(i));
    c.fps = fps;
    c.loop = loop;
    c.conditions = std::move(conditions);
    return c;
}

// Takes many small updates instead of one large one, so rounding adds up as it does in a running
// game.
void step(Animator& animator, int frames) {
    for (int i = 0; i < frames; ++i)
        animator.update(kFrameDt);
}

class AnimatorTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        // The tests compare exact error counts, so lines from earlier tests must go.
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }

    // A pointing hand: the default is listed first on purpose, the conditional clips after it.
    static void buildHand(Animator& hand) {
        // Parameters come before the clips that use them: a condition on an undeclared name is
        // logged as an error and does not hold.
        hand.addParameter("pressing");
        hand.addParameter("dragging");
        // The second argument is the default value, which the animator also returns to when it is
        // hidden.
        hand.addParameter("visible", true);
        hand.addClip(clip("Idle", 4, 10.0f, true));
        // Must be listed before Press: with pressing and dragging both true the conditions of both
        // clips hold, and the earlier one wins.
        hand.addClip(clip("Drag", 3, 10.0f, true, {{"pressing", true}, {"dragging", true}}));
        hand.addClip(clip("Press", 2, 10.0f, false, {{"pressing", true}}));
        hand.addClip(clip("Away", 1, 10.0f, false, {{"visible", false}}));
    }
};

TEST_F(AnimatorTest, DefaultClipPlaysFromItsFirstFrame) {
    Animator hand;
    buildHand(hand);
    EXPECT_EQ(hand.currentClipName(), "Idle");
    EXPECT_EQ(hand.currentFrameIndex(), 0);
    EXPECT_EQ(hand.currentFrameName(), "Idle_0");
    EXPECT_FLOAT_EQ(hand.normalizedTime(), 0.0f);
    EXPECT_TRUE(hand.getBool("visible"));
    EXPECT_FALSE(hand.getBool("pressing"));
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(AnimatorTest, NoClipWithoutADefaultWhenNoConditionHolds) {
    Animator a;
    a.addParameter("on");
    a.addClip(clip("On", 2, 10.0f, true, {{"on", true}}));
    EXPECT_EQ(a.currentClip(), nullptr);
    EXPECT_EQ(a.currentClipName(), "");
    // With no clip chosen the index is -1 and the names are empty, so a caller must check before
    // using the index.
    EXPECT_EQ(a.currentFrameIndex(), -1);
    EXPECT_EQ(a.currentFrameName(), "");
    EXPECT_FALSE(a.isAtLastFrame());
    step(a, 10);  // nothing to advance, nothing to break
    // The choice is made inside setBool; no update is needed to see it.
    a.setBool("on", true);
    EXPECT_EQ(a.currentClipName(), "On");
}

TEST_F(AnimatorTest, ParametersChooseTheFirstClipWhoseConditionsAllHold) {
    Animator hand;
    buildHand(hand);
    struct Step {
        const char* param;
        bool value;
        const char* clip;
    };
    const Step steps[] = {
        {"dragging", true, "Idle"},                                 // Drag needs pressing as well
        {"pressing", true, "Drag"},                                 // Drag is listed before Press
        {"dragging", false, "Press"}, {"visible", false, "Press"},  // Press still comes first
        {"pressing", false, "Away"},  {"visible", true, "Idle"},
    };
    // Values carry over from row to row. At the fourth row pressing is true and visible is false,
    // so Press and Away both qualify and Press wins by its place in the list; once pressing is
    // false, Away takes over.
    for (const Step& s : steps) {
        hand.setBool(s.param, s.value);
        EXPECT_EQ(hand.getBool(s.param), s.value) << s.param;
        EXPECT_EQ(hand.currentClipName(), s.clip) << s.param << " = " << s.value;
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(AnimatorTest, ANewlyChosenClipRestartsAndAnUnchangedChoiceKeepsRunning) {
    Animator hand;
    buildHand(hand);
    step(hand, 15);  // 0.25 s into Idle
    // 0.25 s at 10 fps is two and a half frames, so index 2 shows.
    ASSERT_EQ(hand.currentFrameIndex(), 2);

    // Drag also needs pressing, so the choice stays Idle, and its time must not restart.
    hand.setBool("dragging", true);  // changes a parameter, not the choice
    EXPECT_EQ(hand.currentFrameIndex(), 2);
    hand.setBool("dragging", false);

    hand.setBool("pressing", true);
    EXPECT_EQ(hand.currentClipName(), "Press");
    EXPECT_EQ(hand.currentFrameIndex(), 0);
    EXPECT_FLOAT_EQ(hand.normalizedTime(), 0.0f);
    step(hand, 6);
    EXPECT_EQ(hand.currentFrameIndex(), 1);
    // Setting a value it already has must not choose the clip anew: a restart would show frame 0
    // here.
    hand.setBool("pressing", true);  // the same value again
    EXPECT_EQ(hand.currentFrameIndex(), 1);

    hand.setBool("pressing", false);
    EXPECT_EQ(hand.currentClipName(), "Idle");
    EXPECT_EQ(hand.currentFrameIndex(), 0) << "back to Idle starts over, not where it was";
}

TEST_F(AnimatorTest, FramesFollowTheGameClockLoopingOrHoldingTheLastFrame) {
    // Four frames at 10 fps stepped at 60 Hz: a frame lasts six steps.
    struct Row {
        int steps;
        int loopFrame;
        int onceFrame;
    };
    // The looping index is steps / 6 modulo 4 and the other is steps / 6 held at 3. For 6018 steps
    // that is 1003, so 3 when looping and 3 when held. Rows such as 23 and 24 sit on either side
    // of a boundary, and the large ones would show drift.
    const Row rows[] = {
        {0, 0, 0},  {5, 0, 0},  {6, 1, 1},   {11, 1, 1},  {12, 2, 2},   {18, 3, 3},   {23, 3, 3},
        {24, 0, 3}, {30, 1, 3}, {600, 0, 3}, {606, 1, 3}, {6000, 0, 3}, {6018, 3, 3}, {6024, 0, 3},
    };
    for (const Row& row : rows) {
        // New animators for each row, so the step counts are totals and not added to the row
        // before.
        Animator looping, once;
        looping.addClip(clip("Spin", 4, 10.0f, true));
        once.addClip(clip("Sink", 4, 10.0f, false));
        step(looping, row.steps);
        step(once, row.steps);
        EXPECT_EQ(looping.currentFrameIndex(), row.loopFrame) << row.steps << " steps";
        EXPECT_EQ(once.currentFrameIndex(), row.onceFrame) << row.steps << " steps";
        EXPECT_EQ(looping.isAtLastFrame(), row.loopFrame == 3) << row.steps << " steps";
        EXPECT_EQ(once.isAtLastFrame(), row.onceFrame == 3) << row.steps << " steps";
        EXPECT_EQ(once.currentFrameName(), "Sink_" + std::to_string(row.onceFrame));
        if (row.steps >= 24) {
            EXPECT_FLOAT_EQ(once.normalizedTime(), 1.0f) << row.steps << " steps";
        }
        EXPECT_GE(looping.normalizedTime(), 0.0f);
        // The looping range leaves out 1: the end of a pass already counts as the start of the
        // next. A clip that does not loop does reach 1.
        EXPECT_LT(looping.normalizedTime(), 1.0f) << row.steps << " steps";
    }
}

TEST_F(AnimatorTest, FrameBoundariesHoldWhenSummedStepsFallAHairShort) {
    // 1/50 s as a float is a little less than 1/50: five steps sum to just under 0.1 s.
    const float dt = 1.0f / 50.0f;
    // Checks the premise: if the five steps did not fall short of 0.1 s, the rows below would
    // prove nothing about rounding.
    ASSERT_LT(5.0 * static_cast<double>(dt), 0.1);
    struct Row {
        int steps;
        int frame;
    };
    // Five steps make one frame: 20 steps are four frames, which wraps to 0, and 5005 steps are
    // 1001 frames, which leaves 1.
    const Row rows[] = {{4, 0}, {5, 1}, {10, 2}, {15, 3}, {20, 0}, {5000, 0}, {5005, 1}};
    for (const Row& row : rows) {
        Animator a;
        a.addClip(clip("Spin", 4, 10.0f, true));
        for (int i = 0; i < row.steps; ++i)
            a.update(dt);
        EXPECT_EQ(a.currentFrameIndex(), row.frame) << row.steps << " steps";
    }
}

TEST_F(AnimatorTest, NormalizedTimeIsTheShareOfOnePass) {
    Animator a;
    a.addClip(clip("Sink", 4, 10.0f, false));
    a.update(0.1f);
    // One pass is 4 / 10 = 0.4 s, so 0.1 s is a quarter of it and 0.3 s three quarters. More time
    // than that is held at 1.
    EXPECT_NEAR(a.normalizedTime(), 0.25f, 1e-5);
    a.update(0.2f);
    EXPECT_NEAR(a.normalizedTime(), 0.75f, 1e-5);
    a.update(5.0f);
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ListenerHearsEveryFrameChangeOnce) {
    Animator a;
    std::vector<int> heard;
    a.addParameter("fast");
    a.addClip(clip("Spin", 4, 10.0f, true));
    a.addClip(clip("Whirl", 3, 10.0f, true, {{"fast", true}}));
    a.setOnFrameChanged([&](int frame) { heard.push_back(frame); });

    step(a, 30);
    // Thirty steps cross five boundaries. The frame already showing is not announced, so the list
    // begins with 1.
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3, 0, 1}));

    heard.clear();
    // The total is now 0.75 s, seven frames in, and 7 modulo 4 is 3. The listener is told where an
    // update ends, not of frame 2 that was passed over.
    a.update(0.25f);  // jumps from frame 1 to 3 in one go
    EXPECT_EQ(heard, (std::vector<int>{3}));

    heard.clear();
    a.setBool("fast", true);
    EXPECT_EQ(heard, (std::vector<int>{0})) << "a new clip shows its first frame";
    // An update that changes no frame must not repeat the call.
    a.update(0.0f);
    EXPECT_EQ(heard, (std::vector<int>{0}));
}

TEST_F(AnimatorTest, UnknownParameterIsReportedOnceAndIgnored) {
    Animator hand;
    buildHand(hand);
    hand.setBool("waving", true);
    hand.setBool("waving", false);
    EXPECT_FALSE(hand.getBool("waving"));
    // Three uses of the same unknown name, two writes and a read, give one line, so a mistake made
    // in each frame cannot flood the log.
    EXPECT_EQ(Log::errorCount(), 1u);
    EXPECT_TRUE(Log::contains("\"waving\""));
    EXPECT_EQ(hand.currentClipName(), "Idle");

    hand.getBool("jumping");
    EXPECT_EQ(Log::errorCount(), 2u) << "another name gets its own line";
}

TEST_F(AnimatorTest, ConditionOnAnUnknownParameterIsReportedAndNeverHolds) {
    Animator a;
    a.addParameter("ghost");
    // The condition asks for false, which is also what getBool returns for an unknown name. A
    // plain comparison would match, so an unknown name has to fail whatever value is asked for.
    a.addClip(clip("Haunt", 2, 10.0f, true, {{"phantom", false}}));
    a.addClip(clip("Idle", 2, 10.0f, true));
    EXPECT_TRUE(Log::contains("\"phantom\""));
    EXPECT_EQ(a.currentClipName(), "Idle");
}

TEST_F(AnimatorTest, PrefabFieldsDescribeParametersClipsAndConditions) {
    nlohmann::json fields = nlohmann::json::parse(R"({
        "params": ["lost"],
        "clips": [
            {"name": "Rest", "frames": ["ball"], "fps": 1, "loop": true},
            {"name": "Vanish", "frames": ["v0", "v1", "v2"], "fps": 20, "loop": false,
             "conditions": [{"param": "lost", "value": true}]}
        ]
    })");
    auto ball = engine::SceneObject::create("Ball");
    auto animator = std::make_shared<Animator>();
    engine::JsonReader reader(fields, "Prefabs/Ball");
    animator->visitFields(reader);
    ASSERT_TRUE(reader.ok());
    // The fields are read before attaching, since the animator checks its clips as it wakes.
    ball->attach(animator);

    EXPECT_EQ(animator->currentClipName(), "Rest");
    animator->setBool("lost", true);
    ASSERT_EQ(animator->currentClipName(), "Vanish");
    EXPECT_FALSE(animator->currentClip()->loop);
    EXPECT_FLOAT_EQ(animator->currentClip()->fps, 20.0f);
    // At 20 fps a frame lasts three steps: the last picture shows from the sixth step on.
    step(*animator, 5);
    EXPECT_FALSE(animator->isAtLastFrame());
    step(*animator, 1);
    EXPECT_TRUE(animator->isAtLastFrame());
    EXPECT_EQ(animator->currentFrameName(), "v2");
    step(*animator, 60);
    EXPECT_EQ(animator->currentFrameName(), "v2");
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(AnimatorTest, PrefabClipProblemsAreReportedWhenTheAnimatorWakes) {
    nlohmann::json fields = nlohmann::json::parse(R"({
        "params": ["on"],
        "clips": [
            {"name": "Stuck", "frames": ["a", "b"], "fps": 0},
            {"name": "Odd", "frames": ["c"], "conditions": [{"param": "of", "value": true}]}
        ]
    })");
    auto animator = std::make_shared<Animator>();
    engine::JsonReader reader(fields, "Prefabs/Odd");
    animator->visitFields(reader);
    // Reading the fields reports nothing yet; the checks wait until the animator is attached.
    EXPECT_EQ(Log::errorCount(), 0u);
    engine::SceneObject::create("Odd")->attach(animator);
    // One error for the zero fps of Stuck and one for the condition on "of", where the parameter
    // is called "on".
    EXPECT_EQ(Log::errorCount(), 2u);
    EXPECT_TRUE(Log::contains("\"Stuck\""));
    EXPECT_TRUE(Log::contains("\"of\""));
    step(*animator, 120);
    // Stuck has no conditions, so it is still the default. With zero fps it stands on its first
    // frame even after two seconds.
    EXPECT_EQ(animator->currentClipName(), "Stuck");
    EXPECT_EQ(animator->currentFrameIndex(), 0);
}

TEST_F(AnimatorTest, CopyStartsAfreshWithTheSameClipsAndValuesButNoListener) {
    engine::Scene scene;
    auto hand = scene.createObject("Hand");
    auto original = hand->addComponent<Animator>();
    buildHand(*original);
    original->setBool("pressing", true);
    // Seven steps put the original on frame 1, so a copy that took over its time would not start
    // at 0.
    step(*original, 7);
    int originalHeard = 0;
    // Set before cloning: if the copy inherited the listener, the frame change during the copy's
    // own steps would raise this count.
    original->setOnFrameChanged([&](int) { ++originalHeard; });

    auto copyObject = hand->clone("Hand2");
    scene.add(copyObject);
    auto* copy = copyObject->getComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clips().size(), 4u);
    EXPECT_TRUE(copy->getBool("pressing"));
    EXPECT_EQ(copy->currentClipName(), "Press");
    EXPECT_EQ(copy->currentFrameIndex(), 0);
    step(*copy, 12);
    EXPECT_EQ(originalHeard, 0);
    EXPECT_EQ(original->currentFrameIndex(), 1);
}

TEST_F(AnimatorTest, HidingRewindsSoTheNextShowingPlaysTheWholeClip) {
    // Four frames at 10 fps stepped at 60 Hz: the last frame shows from the 18th step on.
    constexpr int kWholeClip = 18;
    struct Row {
        const char* moment;
        int stepsBeforeHiding;
        bool hideByDisabling;
    };
    const Row rows[] = {
        {"before the first step", 0, false},        {"midway", 9, false},
        {"at the last frame", kWholeClip, false},   {"long after the end", 200, false},
        {"midway, the animator disabled", 9, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        std::vector<int> heard;  // outlives the scene, which switches the animator off at its end
        engine::Scene scene;
        auto obj = scene.createObject("Hurt");
        auto* anim = obj->addComponent<Animator>().get();
        anim->addParameter("hurt");
        anim->addParameter("visible", true);
        anim->addClip(clip("Idle", 1, 1.0f, true));
        anim->addClip(clip("Hurt", 4, 10.0f, false, {{"hurt", true}}));
        anim->setOnFrameChanged([&](int frame) { heard.push_back(frame); });

        anim->setBool("hurt", true);
        // Moved away from its default of true, so the rewind has to restore it and not just clear
        // every parameter to false.
        anim->setBool("visible", false);
        step(*anim, row.stepsBeforeHiding);
        heard.clear();
        if (row.hideByDisabling)
            anim->setEnabled(false);
        else
            obj->setActive(false);
        // The rewind itself is silent; the listener hears of the first frame when the animator
        // comes back on.
        EXPECT_TRUE(heard.empty()) << "nothing is shown while off";
        EXPECT_FALSE(anim->getBool("hurt")) << "back to its default";
        EXPECT_TRUE(anim->getBool("visible")) << "back to its default, which is true";
        EXPECT_EQ(anim->currentClipName(), "Idle");
        EXPECT_EQ(anim->currentFrameIndex(), 0);
        EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);

        // Both switches are turned on in each row, though only one was off. The listener must
        // still hear a single 0.
        anim->setEnabled(true);
        obj->setActive(true);
        EXPECT_EQ(heard, (std::vector<int>{0})) << "shown again on the default's first frame";
        anim->setBool("hurt", true);
        ASSERT_EQ(anim->currentClipName(), "Hurt");
        heard.clear();
        int steps = 0;
        // The limit ends the loop if the last frame is never reached.
        while (!anim->isAtLastFrame() && steps < 100) {
            anim->update(kFrameDt);
            ++steps;
        }
        // Three frames of six steps pass before the fourth shows. Had hiding not rewound, "hurt"
        // would still be true, setting it again would change nothing, and the finished clip would
        // give 0 steps.
        EXPECT_EQ(steps, kWholeClip);
        EXPECT_EQ(heard, (std::vector<int>{1, 2, 3})) << "every picture of the clip shows";
    }
    EXPECT_EQ(Log::errorCount(), 0u);
}

TEST_F(AnimatorTest, ACopyRewindsToTheOriginalsDefaultsNotItsValues) {
    engine::Scene scene;
    auto hand = scene.createObject("Hand");
    auto* original = hand->addComponent<Animator>().get();
    buildHand(*original);
    original->setBool("pressing", true);
    original->setBool("visible", false);
    auto copyObject = hand->clone("Hand2");
    scene.add(copyObject);
    auto* copy = copyObject->getComponent<Animator>();
    ASSERT_NE(copy, nullptr);
    // The copy takes over the current values: pressing is true and visible false, and Press comes
    // before Away.
    ASSERT_EQ(copy->currentClipName(), "Press");
    // Had cloning taken the current values as defaults, the copy would stay on Press here.
    copyObject->setActive(false);
    EXPECT_FALSE(copy->getBool("pressing"));
    EXPECT_TRUE(copy->getBool("visible"));
    EXPECT_EQ(copy->currentClipName(), "Idle");
    EXPECT_EQ(original->currentClipName(), "Press") << "the original plays on";
}

TEST_F(AnimatorTest, SteadyFramesAndSwitchesAllocateNothing) {
    Animator hand;
    buildHand(hand);
    int changes = 0;
    hand.setOnFrameChanged([&](int) { ++changes; });
    // One step before the count starts, so that work done only on the first update is left out of
    // it.
    step(hand, 1);
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 300; ++i) {
        hand.update(kFrameDt);
        // Pressing turns on at 0, 100 and 200 and off at 50, 150 and 250, so the measured stretch
        // holds six clip switches besides the plain frames.
        if (i % 50 == 0)
            hand.setBool("pressing", i % 100 == 0);
        (void)hand.currentFrameName();
        (void)hand.isAtLastFrame();
    }
    EXPECT_EQ(engine::allocationCount(), before);
    // Shows that frames really changed during the loop; an idle animator would allocate nothing
    // either.
    EXPECT_GT(changes, 10);
}

}  // namespace
