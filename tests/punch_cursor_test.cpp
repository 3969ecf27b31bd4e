/*
 * Runs the punch cursor in a small real scene and checks its arrow swing, its power gauge and its
 * state changes, one hand-made frame at a time. CursorRig creates the ball, the arrow and the
 * dots, binds settings and factories in a container, and ends up with the initialised cursor. The
 * fixture's build() swaps in a fresh rig; tick() then sets the frame's delta, updates the cursor
 * and moves the clock on. The clock and the log are global, so SetUp resets both, and the tests
 * that loop over cases reset the clock again before each build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/field_visitor.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/json_reader.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/ball/ball.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_state.h"
#include "game/ball/punch_state_factory.h"
#include "game/ball/punch_state_power.h"
#include "game/ball/punch_state_rotate.h"

namespace {

using Vantry::Ball;
using Vantry::PunchCursor;
using Vantry::PunchStatePower;
using Vantry::PunchStateRotate;
using Vantry::PunchStates;

constexpr float kPi = 3.14159265f;

// Points the scene-reference field named `key` of a record at `target`.
class BindRef final : public engine::RefVisitor {
  public:
    // The key is kept as a view, so the string passed in must outlive this visitor; the rig passes
    // a literal.
    BindRef(std::string_view key, engine::SceneObject* target) : key_(key), target_(target) {}
    using engine::RefVisitor::field;
    // The using-declaration above keeps the base class's other field overloads visible, which this
    // override would otherwise hide. The null test comes first because comparing a string_view
    // with a null char pointer is undefined.
    void field(const char* key, engine::RefBase& ref) override {
        if (key && key_ == key)
            ref.bindFirst(target_);
    }

  private:
    std::string_view key_;
    engine::SceneObject* target_;
};

template <class R>
std::shared_ptr<R> record(const std::string& json) {
    // Failure is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
    // value; the record is handed back even if the text was refused.
    auto made = std::make_shared<R>();
    EXPECT_TRUE(engine::readRecordText(json, *made, "test"));
    return made;
}

// Difference of two angles in degrees, taken the short way round.
float angleGap(float a, float b) {
    // Without the wrap, 350 and -10 would differ by 360; wrapped, their gap is 0.
    return std::fabs(engine::wrapDegrees(a - b));
}

// Angles are in degrees and interval is in seconds. A rotateSpeed of pi gives a swing there and
// back in 2 s. Tests that pass no tuning get these defaults, and the aim test relies on 15 and 75
// as its limits.
struct Tuning {
    float angleStart = 15.0f;
    float angleEnd = 75.0f;
    float rotateSpeed = 2.2f;
    float interval = 0.09f;
};

// The cursor wired the way the game wires it: records, Ball, the state factory and the three
// container factories, then built and initialised.
class CursorRig {
  public:
    // The order matters: scene objects first, since the settings point at them, then the bindings,
    // then build() and initialise(), which needs the dots in place to collect them.
    CursorRig(int dotCount, const Tuning& tuning, bool withDotHolder) {
        ballObj = scene.createObject("Ball");
        ballObj->transform().setPosition({2, 3, 0});
        arrow = scene.createObject("Arrow");
        // The arrow's own z of -1 differs from the ball's 0, so a test can tell that the arrow
        // takes x and y from the ball but keeps its depth.
        arrow->transform().setPosition({0, 0, -1});
        if (withDotHolder) {
            // The dots hang under a holder that is a child of the arrow, not under the arrow
            // itself. Leaving the holder out produces the arrow that the last test expects to be
            // reported.
            auto holder = scene.createObject("Dots", arrow.get());
            for (int i = 0; i < dotCount; ++i) {
                auto dot = scene.createObject("Dot" + std::to_string(i), holder.get());
                dot->transform().setLocalPosition({0.5f * static_cast<float>(i + 1), 0});
                dot->addComponent<engine::SpriteRenderer>();
            }
        }
        auto ballSettings = std::make_shared<Ball::SceneObjSettings>();
        // The reference field is filled by visiting the settings with a visitor that answers to
        // the name "ballObj"; other reference fields stay as they were.
        BindRef bindBall("ballObj", ballObj.get());
        ballSettings->visitFields(bindBall);

        container.bindInstance(
            std::make_shared<PunchCursor::SceneObjSettings>(arrow->shared_from_this()));
        container.bindInstance(record<PunchCursor::Settings>(R"({"dotOpacity": 0.35})"));
        // std::to_string writes six decimals, so kPi arrives as 3.141593. The error over a 2 s
        // swing is far below the 0.01 degree tolerance used later.
        container.bindInstance(record<PunchStateRotate::Settings>(
            "{\"angleStart\": " + std::to_string(tuning.angleStart) +
            ", \"angleEnd\": " + std::to_string(tuning.angleEnd) +
            ", \"rotateSpeed\": " + std::to_string(tuning.rotateSpeed) + "}"));
        container.bindInstance(record<PunchStatePower::Settings>(
            R"({"alphaSelectedDot": 1, "interval": )" + std::to_string(tuning.interval) + "}"));
        container.bindInstance(ballSettings);
        container.bindSingle<Ball>([](engine::Container& in) {
            return std::make_shared<Ball>(in.resolve<Ball::SceneObjSettings>(), nullptr);
        });
        container
            .bindSingle<PunchCursor>([](engine::Container& in) {
                return std::make_shared<PunchCursor>(in.resolve<PunchCursor::SceneObjSettings>(),
                                                     in.resolve<PunchCursor::Settings>(),
                                                     in.resolve<Vantry::PunchStateFactory>());
            })
            .initialised()
            .ticked();
        // The cursor's lambda above asks for this factory although it is bound later; that works
        // because the bindings are complete before build().
        container.bindSingle<Vantry::PunchStateFactory>(Vantry::PunchStateFactory::FromContainer);
        Vantry::PunchStateFactory::BindStateFactories(container);
        container.build();
        container.initialise();
        cursor = container.resolve<PunchCursor>();
    }

    // Members are destroyed in reverse order, so the cursor and the container go before the
    // objects and the scene they refer to.
    engine::Scene scene;
    std::shared_ptr<engine::SceneObject> ballObj;
    std::shared_ptr<engine::SceneObject> arrow;
    engine::Container container;
    std::shared_ptr<PunchCursor> cursor;
};

class PunchCursorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Time::clock() = {};
        engine::Log::clear();
    }

    // May be called more than once in a test. The new rig is complete before the old one is
    // destroyed, and the raw pointers are then moved to the new one, so pointers copied earlier by
    // a test become stale.
    void build(int dotCount, const Tuning& tuning = {}, bool withDotHolder = true) {
        rig_ = std::make_unique<CursorRig>(dotCount, tuning, withDotHolder);
        cursor_ = rig_->cursor.get();
        arrow_ = rig_->arrow.get();
        ballObj_ = rig_->ballObj.get();
    }

    // One frame of the game clock with a cursor tick in it.
    void tick(float dt) {
        // The delta is set before the update and the time is advanced after it, so the first
        // update sees time 0 with a delta of dt. Swapping the steps would shift the gauge's
        // schedule by a frame.
        engine::Time::clock().delta = dt;
        cursor_->Tick();
        engine::Time::clock().time += dt;
    }

    float arrowAngle() const { return arrow_->transform().rotation().zDegrees(); }

    int litDots() const {
        int lit = 0;
        // Comparing with exactly 1 is enough: a lit dot gets the configured alpha of 1, an unlit
        // one the dot opacity of 0.35.
        for (const auto& dot : cursor_->CursorDots())
            lit += dot->color().a == 1.0f ? 1 : 0;
        return lit;
    }

    bool errorSays(std::string_view text) const {
        for (const std::string& line : engine::Log::errors())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::unique_ptr<CursorRig> rig_;
    // Borrowed from rig_, and null until build() has run.
    PunchCursor* cursor_ = nullptr;
    engine::SceneObject* arrow_ = nullptr;
    engine::SceneObject* ballObj_ = nullptr;
};

TEST_F(PunchCursorTest, InitializeCollectsTheDotsInOrderAndHidesTheArrow) {
    build(4);
    ASSERT_EQ(cursor_->CursorDots().size(), 4u);
    // The dots are expected in the order in which the rig created them under the holder; the gauge
    // lights them along that order.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cursor_->CursorDots()[i]->object()->name(), "Dot" + std::to_string(i));
    ASSERT_NE(cursor_->LastCursotDot(), nullptr);
    EXPECT_EQ(cursor_->LastCursotDot()->object().name(), "Dot3");
    EXPECT_EQ(cursor_->CurrentState(), PunchStates::NotShown);
    EXPECT_FALSE(arrow_->activeSelf());
    EXPECT_EQ(cursor_->PowerCoeff(), 0);
    EXPECT_FLOAT_EQ(cursor_->DotOpacity(), 0.35f);
}

TEST_F(PunchCursorTest, TheArrowSwingsBetweenTheAnglesTheShortWay) {
    struct Case {
        float angleStart, angleEnd;
        float at0, at05, at1, at2;
    };
    // rotateSpeed pi: angleStart after 1 s, back at angleEnd after 2 s. The second case crosses
    // 0 degrees: the short way from 20 to 350 passes 5, not 185.
    const Case cases[] = {{10, 80, 80, 45, 10, 80}, {350, 20, 20, 5, -10, 20}};
    for (const Case& c : cases) {
        engine::Time::clock() = {};
        build(3, {c.angleStart, c.angleEnd, kPi, 0.09f});

        // The first angle is read before any tick, so entering the state must itself place the
        // arrow at angleEnd.
        cursor_->ChangeState(PunchStates::Rotate);
        EXPECT_LT(angleGap(arrowAngle(), c.at0), 0.01f) << c.angleStart;
        // Ten ticks of 0.05 s make half a second, the middle of the swing: (10 + 80) / 2 = 45 in
        // the first case, and (-10 + 20) / 2 = 5 in the second, where 350 counts as -10.
        for (int i = 0; i < 10; ++i)
            tick(0.05f);
        EXPECT_LT(angleGap(arrowAngle(), c.at05), 0.01f) << c.angleStart;
        for (int i = 0; i < 10; ++i)
            tick(0.05f);
        EXPECT_LT(angleGap(arrowAngle(), c.at1), 0.01f) << c.angleStart;
        for (int i = 0; i < 20; ++i)
            tick(0.05f);
        EXPECT_LT(angleGap(arrowAngle(), c.at2), 0.01f) << c.angleStart;
    }
}

TEST_F(PunchCursorTest, RotateStandsTheArrowAtTheBallShownWithEveryDotUnlit) {
    build(3);
    // The dots start opaque and tinted, so the check below shows that entering Rotate changes the
    // alpha alone and leaves the colour.
    for (const auto& dot : cursor_->CursorDots())
        dot->setColor(engine::Color(0.2f, 0.4f, 0.6f, 1.0f));
    cursor_->ChangeState(PunchStates::Rotate);
    EXPECT_TRUE(arrow_->activeSelf());
    EXPECT_EQ(arrow_->transform().position(), engine::Vec3(2, 3, -1));
    for (const auto& dot : cursor_->CursorDots())
        EXPECT_EQ(dot->color(), engine::Color(0.2f, 0.4f, 0.6f, 0.35f));

    // The next hole: the arrow follows the ball there.
    cursor_->ChangeState(PunchStates::NotShown);
    EXPECT_FALSE(arrow_->activeSelf());
    ballObj_->transform().setPosition({14, -1.5f, 0});
    cursor_->ChangeState(PunchStates::Rotate);
    EXPECT_EQ(arrow_->transform().position(), engine::Vec3(14, -1.5f, -1));
}

TEST_F(PunchCursorTest, PressingKeepsTheAimReachedByTheSwing) {
    build(3);
    cursor_->ChangeState(PunchStates::Rotate);
    // A third of a second is well short of the 15 degree end at this speed, so the aim lies
    // strictly between the limits.
    for (int i = 0; i < 20; ++i)
        tick(1.0f / 60.0f);
    const float aim = arrowAngle();
    EXPECT_GT(aim, 15.0f);
    EXPECT_LT(aim, 75.0f);
    cursor_->ChangeState(PunchStates::Power);
    for (int i = 0; i < 30; ++i)
        tick(1.0f / 60.0f);
    // Compared exactly, not within a tolerance: in the Power state the angle must not be touched.
    EXPECT_EQ(arrowAngle(), aim);
    EXPECT_EQ(cursor_->CurrentState(), PunchStates::Power);
}

TEST_F(PunchCursorTest, TheGaugeRunsUpAndDownOneDotPerInterval) {
    // The interval of 0.25 and the ticks of 0.125 are exact in binary, so no rounding can move a
    // step to a neighbouring frame.
    build(3, {15, 75, 2.2f, 0.25f});
    cursor_->ChangeState(PunchStates::Rotate);
    cursor_->ChangeState(PunchStates::Power);
    struct Step {
        int powerCoeff;
        int lit;
    };
    // Going up, the power equals the number of lit dots. After one step held at the top, dots go
    // out one by one while the power stays one above their number, down to 1 with none lit. That
    // too is held for a step before the rise starts again, so the power does not fall back to 0.
    const Step steps[] = {{1, 1}, {2, 2}, {3, 3}, {3, 3}, {3, 2},
                          {2, 1}, {1, 0}, {1, 0}, {1, 1}, {2, 2}};
    int n = 0;
    for (const Step& step : steps) {
        tick(0.125f);  // a step at the first frame, then every other one
        EXPECT_EQ(cursor_->PowerCoeff(), step.powerCoeff) << "step " << n;
        EXPECT_EQ(litDots(), step.lit) << "step " << n;
        tick(0.125f);  // half an interval: nothing changes
        EXPECT_EQ(cursor_->PowerCoeff(), step.powerCoeff) << "step " << n;
        EXPECT_EQ(litDots(), step.lit) << "step " << n;
        ++n;
    }
}

TEST_F(PunchCursorTest, ReleasingAtAGivenTimeStrikesWithTheGaugeThen) {
    struct Case {
        int frames;  // of 1/60 s from the first update to the release
        int powerCoeff;
        int lit;
    };
    // With a step each 0.1 s starting at the first update, frame 27 is at about 0.43 s, after five
    // steps: 5 dots lit. Frame 45 is at about 0.73 s, after eight steps: up to 5, one held, then
    // two down, which leaves 3 lit and a power of 4.
    const Case cases[] = {{27, 5, 5}, {45, 4, 3}};
    for (const Case& c : cases) {
        engine::Time::clock() = {};
        build(5, {15, 75, 2.2f, 0.1f});
        cursor_->ChangeState(PunchStates::Rotate);
        cursor_->ChangeState(PunchStates::Power);
        for (int i = 0; i < c.frames; ++i)
            tick(1.0f / 60.0f);
        cursor_->ChangeState(PunchStates::NotShown);
        // Leaving the Power state must freeze the gauge, not clear it, because the power is read
        // after the release.
        EXPECT_EQ(cursor_->PowerCoeff(), c.powerCoeff) << c.frames;
        EXPECT_EQ(litDots(), c.lit) << c.frames;
    }
}

TEST_F(PunchCursorTest, AReleaseBeforeTheFirstGaugeStepKeepsThePreviousPower) {
    build(4, {15, 75, 2.2f, 0.25f});
    cursor_->ChangeState(PunchStates::Rotate);
    cursor_->ChangeState(PunchStates::Power);
    cursor_->ChangeState(PunchStates::NotShown);
    EXPECT_EQ(cursor_->PowerCoeff(), 0);  // the very first shot: no impulse

    cursor_->ChangeState(PunchStates::Rotate);
    cursor_->ChangeState(PunchStates::Power);
    // Each tick is a full interval, so each makes a step and the power reaches 2.
    tick(0.25f);
    tick(0.25f);
    ASSERT_EQ(cursor_->PowerCoeff(), 2);
    cursor_->ChangeState(PunchStates::NotShown);

    cursor_->ChangeState(PunchStates::Rotate);
    // Entering Rotate puts the dots out but must not reset the stored power, which the last check
    // still finds at 2.
    EXPECT_EQ(litDots(), 0);
    cursor_->ChangeState(PunchStates::Power);
    cursor_->ChangeState(PunchStates::NotShown);
    EXPECT_EQ(cursor_->PowerCoeff(), 2);
}

TEST_F(PunchCursorTest, AValueOutsideTheStatesThrowsAndKeepsTheCurrentState) {
    build(3);
    cursor_->ChangeState(PunchStates::Rotate);
    // The state is compared as well as its enum value, so a failed change that replaced the state
    // while reporting the old value would be caught.
    const auto before = cursor_->State();
    EXPECT_THROW(cursor_->ChangeState(static_cast<PunchStates>(3)), std::invalid_argument);
    EXPECT_EQ(cursor_->State(), before);
    EXPECT_EQ(cursor_->CurrentState(), PunchStates::Rotate);
    EXPECT_TRUE(errorSays("is not a PunchStates value"));
    tick(0.1f);  // the swing goes on
    EXPECT_TRUE(arrow_->activeSelf());
}

TEST_F(PunchCursorTest, AnArrowWithoutDotsIsReportedAndPlayGoesOn) {
    build(0, {}, false);
    EXPECT_TRUE(errorSays("no child holding the dots"));
    EXPECT_EQ(cursor_->LastCursotDot(), nullptr);
    EXPECT_TRUE(cursor_->CursorDots().empty());
    cursor_->ChangeState(PunchStates::Rotate);
    tick(0.1f);
    cursor_->ChangeState(PunchStates::Power);
    tick(0.1f);
    tick(0.1f);
    // With no dots to light, the updates in the Power state leave the power at 0 instead of
    // counting up.
    EXPECT_EQ(cursor_->PowerCoeff(), 0);
}

}  // namespace
