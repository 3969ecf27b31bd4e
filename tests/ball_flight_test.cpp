// The flight: the launch of both controls and the contact rules that decide the shot.
#include <cmath>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "ball_scene_fixture.h"
#include "game/ball/ball_state_none.h"

namespace {

using ball_test::BallScene;
using Vantry::BallCtrlTypes;
using Vantry::BallStates;
using Vantry::GameEvent;

// Starts each test on the tee with completions and out-of-bounds reports recorded. Tests then
// either run whole frames and let physics produce the contacts, or fire the hooks by hand to
// control the exact order of landing, flag and cup.
class BallFlightTest : public BallScene {
  protected:
    void SetUp() override {
        BallScene::SetUp();
        // The handler runs while the flight is still handling the cup trigger, so the flight gets
        // replaced from inside its own callback. That is the order a flight has to cope with.
        GameEvent::OnLevelComplete.add(this, 1, [this](bool isGroundTouch) {
            completions.push_back(isGroundTouch);
            // What the game controller does: the ball rests in the cup.
            ball_->ChangeState(BallStates::None);
        });
        GameEvent::OnOutOfBounds.add(this, 2, [this] { ++outOfBounds; });
        ball_->ChangeState(BallStates::Start);
        ClearSounds();
    }

    void PullShot(float velX, float velY) {
        ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, velX, velY));
    }
    // A flight in the air at x, one unit above the ground, past the first 0.02 s.
    void StillFlight(float x) {
        // Lifted before the shot so that no ground contact comes from the world during the frames
        // below.
        ballObj_->transform().setPosition({x, 1.0f, 0.0f});
        PullShot(0.0f, 0.0f);
        // Four frames are about 0.067 s, past the 0.02 s after which early ground contacts are
        // forgotten. A landing reported after this call therefore counts.
        RunFrames(4);
        // The ball falls during those frames, so it is put back. Its velocity is not reset, and
        // tests that depend on speed set it themselves.
        ballObj_->transform().setPosition({x, 1.0f, 0.0f});
        ClearSounds();
    }
    // Trigger, Collide and Leave fire the hooks directly, so the flight reacts inside the call
    // without a world step. While a contact is open the flight keeps its old velocity sample, so a
    // Collide needs its Leave before a new speed can be seen.
    void Trigger(engine::SceneObject& obj) {
        Vantry::BallHooks::TriggerEnter2D.invoke(obj.getComponent<engine::Collider>());
    }
    void Collide(engine::SceneObject& obj) {
        Vantry::BallHooks::CollisionEnter2D.invoke(ContactWith(obj));
    }
    void Leave(engine::SceneObject& obj) {
        Vantry::BallHooks::CollisionExit2D.invoke(ContactWith(obj));
    }
    int Count(const std::string& clip) const {
        int n = 0;
        for (const std::string& played : BallSounds())
            n += played == clip ? 1 : 0;
        return n;
    }
    std::string MaterialName() const { return ballCollider_->material()->name(); }

    std::vector<bool> completions;
    int outOfBounds = 0;
};

struct AimCase {
    float degrees;
    int power;
};

TEST_F(BallFlightTest, AStrikeGoesAlongTheArrowWithPunchForceTimesPower) {
    // The last case has power 0 and so expects zero velocity, though the body is still simulated
    // and the strike still sounds.
    const AimCase cases[] = {{45.0f, 3}, {15.0f, 8}, {75.0f, 1}, {30.0f, 0}};
    for (const AimCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        ball_->ChangeState(BallStates::Start);
        ClearSounds();
        // Aim has to follow Start, because it puts the arrow at the place where the ball is at
        // that moment.
        Aim(c.degrees, c.power);
        ball_->ChangeState(BallStates::Punched);

        engine::Rigidbody* body = ball_->RigidBall();
        ASSERT_TRUE(body->simulated());
        EXPECT_FLOAT_EQ(body->linearDrag(), 0.4f);
        EXPECT_NEAR(ball_->Rotation().zDegrees(), c.degrees, 0.01f);
        const float rad = c.degrees / 57.29578f;
        // The punch is an impulse, so speed is force times power divided by mass. For power 3 that
        // is 0.42 / 0.0804, about 5.22, which at 45 degrees gives about 3.69 along each axis.
        const float speed = 0.14f * static_cast<float>(c.power) / body->mass();
        EXPECT_NEAR(body->velocity().x, std::cos(rad) * speed, 1e-3f);
        EXPECT_NEAR(body->velocity().y, std::sin(rad) * speed, 1e-3f);
        EXPECT_EQ(BallSounds(), std::vector<std::string>{"Sounds/strike"});
    }
    // The mass equals the area of the ball's circle: collider radius 0.5 times scale 0.32 gives a
    // radius of 0.16 and a mass of about 0.0804.
    EXPECT_NEAR(ball_->RigidBall()->mass(), 3.14159f * 0.16f * 0.16f, 1e-3f);
}

TEST_F(BallFlightTest, APullShotTakesItsVelocityAndIgnoresTheArrow) {
    // Set on purpose, so the test can see the shot turn it off again. The steep arrow at full
    // power would likewise show up in the velocity if it were used.
    ball_->RigidBall()->setKinematic(true);
    Aim(80.0f, 8);
    PullShot(2.5f, 4.0f);
    engine::Rigidbody* body = ball_->RigidBall();
    EXPECT_EQ(body->velocity(), engine::Vec2(2.5f, 4.0f));
    EXPECT_FLOAT_EQ(body->linearDrag(), 0.0f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->simulated());
}

TEST_F(BallFlightTest, TheTrailFollowsTheBallDuringTheFlight) {
    PullShot(3.0f, 3.0f);
    auto* trail = trailObj_->getComponent<TrailMaker>();
    EXPECT_EQ(trailObj_->parent(), ballObj_);
    EXPECT_TRUE(engine::Vec3::approximately(trailObj_->transform().localPosition(), {}));
    EXPECT_TRUE(trail->emit);
    EXPECT_FALSE(label_->activeSelf());
}

TEST_F(BallFlightTest, ACoinOnThePathPaysItsValueOnceAndChangesTheMaterial) {
    levels_->CurrentLevel()->Coins()[0].SetValue(7);
    // Lowered into the path of a rolling ball: with radius 0.3 the coin now covers y 0 to 0.6. At
    // its usual height of 1.5 its lower edge is at 1.2 and the ball would pass beneath.
    coin_->transform().setPosition({1.5f, 0.3f, 0.0f});
    PullShot(4.0f, 0.0f);
    RunFrames(60);
    EXPECT_FALSE(coin_->activeSelf());
    EXPECT_EQ(Vantry::PrefsCenter::CoinsCount(), 7);
    EXPECT_EQ(Count("Sounds/coin"), 1);
    EXPECT_EQ(MaterialName(), "Physics/BallInHole");
    EXPECT_GT(ball_->Position().x, 2.0f) << "the ball rolled on through the coin";
}

TEST_F(BallFlightTest, ACoinOfNoCurrentLevelIsHiddenAndReportedButNotPaid) {
    // Made outside the hole, so the current level's coin list has no entry for it. At x 20 it is
    // also far from the ball, which leaves the hook call below as the only contact.
    engine::SceneObject& stray = Make("Coin (next hole)", nullptr, {20.0f, 1.0f, 0.0f});
    stray.addComponent<engine::CircleCollider>()->setTrigger(true);
    StillFlight(2.0f);
    Trigger(stray);
    EXPECT_FALSE(stray.activeSelf());
    EXPECT_TRUE(engine::Log::contains("Don't find a coin"));
    EXPECT_EQ(Vantry::PrefsCenter::CoinsCount(), 0);
    EXPECT_EQ(Count("Sounds/coin"), 0);
    EXPECT_EQ(MaterialName(), "Physics/BallInHole");
}

TEST_F(BallFlightTest, AnyOtherTriggerOnlyChangesTheMaterial) {
    engine::SceneObject& water = Make("Water", nullptr, {2.0f, 1.0f, 0.0f});
    water.addComponent<engine::BoxCollider>()->setTrigger(true);
    StillFlight(2.0f);
    Trigger(water);
    EXPECT_EQ(MaterialName(), "Physics/BallInHole");
    EXPECT_TRUE(completions.empty());
    EXPECT_EQ(outOfBounds, 0);
    EXPECT_TRUE(BallSounds().empty());
}

TEST_F(BallFlightTest, TheFlagBeforeAnyLandingPaysTheChipInBonusAtTheFlagTop) {
    ball_->SetCoinsChipIn(5);
    StillFlight(5.5f);
    auto material = punchedSettings_->MatCoinsExtra();
    // As a previous bonus left them.
    labelText_->setColor({1.0f, 1.0f, 0.0f, 0.0f});
    material->setColor({1.0f, 0.8f, 0.2f, 0.0f});
    Collide(*flag_);

    EXPECT_EQ(Vantry::PrefsCenter::CoinsCount(), 5);
    EXPECT_EQ(Count("Sounds/flag"), 1);
    EXPECT_EQ(ball_->RigidBall()->velocity(), engine::Vec2(-0.1f, -0.1f));
    EXPECT_FALSE(flag_->getComponent<engine::BoxCollider>()->enabled()) << "hit once per hole";
    EXPECT_FALSE(trailObj_->getComponent<TrailMaker>()->emit);
    EXPECT_EQ(trailObj_->parent(), ballObj_) << "the trail stays attached";
    EXPECT_EQ(MaterialName(), "Physics/BallInHole");
    EXPECT_TRUE(label_->activeSelf());
    EXPECT_EQ(labelText_->text(), "+5");
    // Opaque again; the fades have taken their first frame's step at once.
    EXPECT_NEAR(labelText_->color().a, 1.0f, 0.02f);
    EXPECT_NEAR(material->color().a, 1.0f, 0.02f);
    EXPECT_FLOAT_EQ(material->color().g, 1.0f) << "white";
    EXPECT_NEAR(label_->transform().position().x, 6.0f, 1e-5f);
    EXPECT_NEAR(label_->transform().position().y, 2.0f, 1e-5f);  // flag y + half its height

    // Over one second the label rises two units and fades out with its material.
    ball_->RigidBall()->setSimulated(false);
    // 62 frames are about 1.03 s, just past the one-second fades, so both alphas have reached
    // exactly 0.
    RunFrames(62);
    EXPECT_TRUE(engine::Vec3::approximately(label_->transform().position(), {6.0f, 3.0f, 0.0f}));
    EXPECT_FLOAT_EQ(labelText_->color().a, 0.0f);
    EXPECT_FLOAT_EQ(material->color().a, 0.0f);
}

// One order of contacts and what the cup must make of it: isGroundTouch is the value the
// completion event carries, and coins is the balance at the end, which is the chip-in bonus of 5
// or nothing.
struct OutcomeCase {
    bool landFirst;
    bool isGroundTouch;
    const char* cupSound;
    int coins;
};

TEST_F(BallFlightTest, TheFirstLandingDecidesBetweenHoleInOneAndChipIn) {
    const OutcomeCase cases[] = {
        {false, false, "Sounds/chip_in", 5},    // flag, then a bounce, then the cup
        {true, true, "Sounds/hole_in_one", 0},  // a landing, then the flag, then the cup
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.cupSound);
        completions.clear();
        Vantry::PrefsCenter::SetCoinsCount(0);
        // The first pass leaves a hit flag, a paid bonus and a recorded completion behind. They
        // are cleared here so that the second pass is judged alone.
        levels_->RestartLevel(levels_->CurrentLevel(), true);
        ball_->ChangeState(BallStates::Start);
        ball_->SetCoinsChipIn(5);
        StillFlight(5.5f);
        if (c.landFirst) {
            Collide(*ground_);
            Leave(*ground_);
        }
        Collide(*flag_);
        Leave(*flag_);
        // In the first case this bounce comes after the flag and must not turn the chip-in into a
        // ground touch. In the second the earlier landing has already decided the result.
        Collide(*ground_);  // the bounce on the way down
        Leave(*ground_);
        Trigger(*cup_);

        EXPECT_EQ(completions, std::vector<bool>{c.isGroundTouch});
        EXPECT_EQ(Count(c.cupSound), 1);
        EXPECT_EQ(Vantry::PrefsCenter::CoinsCount(), c.coins);
        EXPECT_EQ(label_->activeSelf(), !c.landFirst);
        EXPECT_TRUE(StateAs<Vantry::BallStateNone>()) << "the controller moved the ball on";
        auto* trail = trailObj_->getComponent<TrailMaker>();
        EXPECT_FALSE(trail->emit);
        EXPECT_EQ(trailObj_->parent(), nullptr) << "the trail stays in the world";
        EXPECT_EQ(MaterialName(), "Physics/BallInHole");
    }
}

TEST_F(BallFlightTest, TheCupOfACompletedHoleIsNotHandledAgain) {
    StillFlight(9.0f);
    Trigger(*cup_);
    // The first trigger has moved the ball to None through the fixture's handler, so this one
    // arrives when the flight is over.
    Trigger(*cup_);
    EXPECT_EQ(completions.size(), 1u);
    EXPECT_EQ(Count("Sounds/chip_in"), 1);
}

TEST_F(BallFlightTest, ALandingRightAtTheStrikeDoesNotCount) {
    PullShot(0.0f, 0.0f);
    Collide(*ground_);  // the tee surface as the ball leaves it
    Leave(*ground_);
    // Raised before the frames run, so the world adds no ground contact of its own and only the
    // early one can be forgotten.
    ballObj_->transform().setPosition({2.0f, 1.0f, 0.0f});
    RunFrames(4);
    EXPECT_FALSE(Flight()->IsGroundTouch());
    Collide(*ground_);
    EXPECT_TRUE(Flight()->IsGroundTouch());
}

TEST_F(BallFlightTest, ALandingAfterTheFlagHitDoesNotCount) {
    StillFlight(5.5f);
    Collide(*flag_);
    Leave(*flag_);
    Collide(*ground_);
    EXPECT_FALSE(Flight()->IsGroundTouch());
}

struct LandingCase {
    const char* what;
    float velX;
    float velY;
    float ballX;
    bool sounds;
};

TEST_F(BallFlightTest, ALandingSoundsWhenFastEnoughAndAwayFromTheTee) {
    // lessYVel -2, biggerXVel 3; the tee is at x 0.
    const LandingCase cases[] = {
        {"falling fast", 0.0f, -3.0f, 2.0f, true},
        {"fast to the right", 4.0f, -1.0f, 2.0f, true},
        {"fast to the left", -4.0f, -1.0f, 2.0f, true},
        {"slow", 2.0f, -1.0f, 2.0f, false},
        {"just at the tee", 0.0f, -3.0f, 0.5f, false},
        {"just past the tee", 0.0f, -3.0f, 0.51f, true},
    };
    // Either speed is enough: y below -2, or x beyond 3 in either direction. A velocity of (2, -1)
    // passes neither test and is silent, while (-4, -1) sounds. The tee zone ends at a distance of
    // 0.5, so 0.5 is silent and 0.51 sounds.
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.what);
        StillFlight(c.ballX);
        ball_->RigidBall()->setVelocity({c.velX, c.velY});
        // The contact is judged by the velocity sampled in the last tick, not by the body's
        // current one, so the new velocity needs a tick before Collide.
        TickBall(kFrame);
        EXPECT_EQ(Flight()->LastVelocity(), engine::Vec2(c.velX, c.velY));
        Collide(*ground_);
        EXPECT_EQ(Count("Sounds/land"), c.sounds ? 1 : 0);
        EXPECT_TRUE(Flight()->IsGroundTouch()) << "a landing counts, with or without sound";
    }
}

TEST_F(BallFlightTest, LandingSoundsAreSpacedBySoundFrequency) {
    StillFlight(2.0f);  // soundFrequency 0.3
    // Falls at 5 each time, fast enough to sound, so only the time since the last contact decides.
    // The tick both passes that time and samples the speed.
    auto bounce = [this](float secondsBefore) {
        ball_->RigidBall()->setVelocity({0.0f, -5.0f});
        TickBall(secondsBefore);
        Collide(*ground_);
        Leave(*ground_);
    };
    bounce(0.0f);  // the first landing may sound at once
    EXPECT_EQ(Count("Sounds/land"), 1);
    // These two waits add up to 0.39 s, more than the limit of 0.3, and yet stay silent, because
    // the contact after 0.1 s began a new wait and 0.29 falls short of it. A wait of exactly 0.3
    // is enough.
    bounce(0.1f);
    bounce(0.29f);  // each contact starts the wait again
    EXPECT_EQ(Count("Sounds/land"), 1);
    bounce(0.3f);
    EXPECT_EQ(Count("Sounds/land"), 2);
}

TEST_F(BallFlightTest, TheVelocityBeforeTheImpactIsKeptDuringTheCollision) {
    StillFlight(2.0f);
    ball_->RigidBall()->setVelocity({1.0f, -6.0f});
    TickBall(kFrame);
    Collide(*ground_);
    ball_->RigidBall()->setVelocity({1.0f, 0.5f});  // the bounce
    TickBall(kFrame);
    EXPECT_EQ(Flight()->LastVelocity(), engine::Vec2(1.0f, -6.0f));
    Leave(*ground_);
    TickBall(kFrame);
    EXPECT_EQ(Flight()->LastVelocity(), engine::Vec2(1.0f, 0.5f));
}

TEST_F(BallFlightTest, AFallingBallLandsWithItsSoundInTheWorld) {
    PullShot(3.0f, 3.0f);
    RunFrames(4);  // the tee contact of the strike is forgotten
    // The cap of 120 frames, 2 s, makes a ball that never lands fail the test instead of hanging
    // it.
    for (int i = 0; i < 120 && !Flight()->IsGroundTouch(); ++i)
        RunFrames(1);
    EXPECT_TRUE(Flight()->IsGroundTouch());
    EXPECT_EQ(Count("Sounds/land"), 1);
    EXPECT_LT(Flight()->LastVelocity().y, -2.0f) << "sampled before the impact";
}

TEST_F(BallFlightTest, RollingIntoTheCupCompletesTheHole) {
    flag_->getComponent<engine::BoxCollider>()->setEnabled(false);  // out of the way
    PullShot(7.0f, 0.0f);
    for (int i = 0; i < 240 && completions.empty(); ++i)
        RunFrames(1);
    // The ball never left the ground after the strike contact: a chip-in.
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(Count("Sounds/chip_in"), 1);
}

struct BoundsCase {
    const char* what;
    float velX;
};

TEST_F(BallFlightTest, LeavingSidewaysFreezesTheBallAndReportsOutOfBounds) {
    // Both shots start at the tee and must cross to a bound at x -9 or 25 within the 180 frames, 3
    // s, allowed below. The longer way gets the higher speed.
    const BoundsCase cases[] = {{"left", -14.0f}, {"right", 30.0f}};
    flag_->getComponent<engine::BoxCollider>()->setEnabled(false);  // out of the way
    for (const BoundsCase& c : cases) {
        SCOPED_TRACE(c.what);
        outOfBounds = 0;
        ball_->ChangeState(BallStates::Start);
        PullShot(c.velX, 6.0f);
        for (int i = 0; i < 180 && outOfBounds == 0; ++i)
            RunFrames(1);
        EXPECT_EQ(outOfBounds, 1);
        EXPECT_FALSE(ball_->RigidBall()->simulated());
        EXPECT_TRUE(completions.empty());
        engine::Vec3 frozen = ball_->Position();
        // The frozen ball stays where it met the bound, so these frames check that the overlap is
        // not reported again.
        RunFrames(10);
        EXPECT_EQ(outOfBounds, 1);
        EXPECT_TRUE(engine::Vec3::approximately(ball_->Position(), frozen));
    }
}

TEST_F(BallFlightTest, FlightFramesAndSilentContactsAllocateNothing) {
    StillFlight(2.0f);
    // Built once before the count begins, so that the measured part holds only the flight's own
    // work.
    engine::Collision contact = ContactWith(*ground_);
    ball_->RigidBall()->setVelocity({0.0f, -5.0f});
    TickBall(kFrame);
    Collide(*ground_);  // the one landing that sounds
    Leave(*ground_);
    ball_->RigidBall()->setVelocity({0.5f, -0.5f});  // rolling: too slow to sound
    // Read after the landing that sounds, since playing a clip records an event. At (0.5, -0.5)
    // both speed limits are missed, so the contacts in the loop stay silent however long the wait
    // has been.
    const std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 100; ++i) {
        TickBall(kFrame);
        Vantry::BallHooks::CollisionEnter2D.invoke(contact);
        TickBall(kFrame);
        Vantry::BallHooks::CollisionExit2D.invoke(contact);
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    EXPECT_EQ(Count("Sounds/land"), 1);
}

TEST_F(BallFlightTest, TheGroundResetOutlivesAReplacedFlightSafely) {
    PullShot(0.0f, 0.0f);
    std::weak_ptr<Vantry::BallStatePunched> old = Flight();
    // Replaces the flight before a single frame has run, so the first flight's ground reset is
    // still waiting when its state is no longer current.
    ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 0.0f, 0.0f));
    ball_->ChangeState(BallStates::None);
    ASSERT_FALSE(old.expired()) << "the pending ground reset holds the old flight";
    // About 0.067 s, enough for the 0.02 s resets of both flights to finish and release their
    // states.
    RunFrames(4);
    EXPECT_TRUE(old.expired()) << "and lets it go once done";
    EXPECT_EQ(engine_->routines().count(), 0u);
}

}  // namespace
