// The ball service, its state machine and factory, the contact relay and the tee state.
#include <stdexcept>

#include "ball_scene_fixture.h"
#include "game/ball/ball_state_none.h"
#include "game/ball/ball_state_start.h"

namespace {

using ball_test::BallScene;
using Vantry::BallCtrlTypes;
using Vantry::BallStates;

// Scene and helpers come from BallScene. The tests act on the ball by two paths, a ChangeState
// call or a contact sent through the static BallHooks, and read the result from the scene objects
// or from the state that is running.
class BallTest : public BallScene {};

// One ball size and what must follow from it. The overlap radius is 1.4 times the collider radius
// (0.5 gives 0.7, 0.25 gives 0.35), and the lift is half the scale (0.32 gives 0.16). The first
// two rows share a collider radius, so only the scale can account for their different lifts.
struct ScaleCase {
    float scale;
    float colliderRadius;
    float overlapRadius;
    float lift;  // height of the ball above the tee
};

TEST_F(BallTest, InitializeTakesRadiusFromScaleAndPlacesOnTeeByHalfOfIt) {
    const ScaleCase cases[] = {
        {0.32f, 0.5f, 0.7f, 0.16f},
        {0.3f, 0.5f, 0.7f, 0.15f},
        {0.5f, 0.25f, 0.35f, 0.25f},
    };
    auto* overlap = overlap_->getComponent<engine::CircleCollider>();
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.scale);
        ballObj_->transform().setLocalScale({c.scale, c.scale, 1.0f});
        ballCollider_->setRadius(c.colliderRadius);
        // Has to come after the scale and collider radius are set, since both are read here.
        // Running it once per row also makes it a repeated call on the same ball, which the
        // subscriber count after the loop relies on.
        ball_->Initialize();
        EXPECT_FLOAT_EQ(ball_->Radius(), c.scale);
        EXPECT_NEAR(overlap->radius(), c.overlapRadius, 1e-6f);

        // Moves the ball off the tee, so that a Start which places nothing would fail, and gives z
        // an odd value to show that only x and y are taken from the hole.
        ballObj_->transform().setPosition({4.0f, 2.0f, 0.25f});
        ball_->ChangeState(BallStates::Start);
        engine::Vec3 tee = Hole().BallPos();
        EXPECT_NEAR(ball_->Position().x, tee.x, 1e-5f);
        EXPECT_NEAR(ball_->Position().y, tee.y + c.lift, 1e-5f);
        EXPECT_FLOAT_EQ(ball_->Position().z, 0.25f);  // z kept
        EXPECT_TRUE(
            engine::Vec3::approximately(overlap_->transform().position(), ball_->Position()));
    }
    // Initializing again does not subscribe twice.
    EXPECT_EQ(Vantry::BallHooks::TriggerEnter2D.size(), 2u);
}

TEST_F(BallTest, StartFreezesShowsAndUnmutesTheBallWithAnEmptyTrail) {
    ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 3.0f, 3.0f));
    RunFrames(20);
    auto* trail = trailObj_->getComponent<TrailMaker>();
    // Without this guard the later check for zero triangles would also pass on a trail that never
    // drew anything.
    ASSERT_GT(trail->MaxInstanciedTriCount(), 0) << "the flight drew a trail";
    // What game over and the close buttons leave behind.
    ball_->SetActive(false);
    ball_->AuSource()->setVolume(0.0f);

    ball_->ChangeState(BallStates::Start);

    engine::Rigidbody* body = ball_->RigidBall();
    // With simulation off the physics step leaves the body alone, which is what keeps the ball in
    // place during the frames run below.
    EXPECT_FALSE(body->simulated());
    EXPECT_EQ(body->velocity(), engine::Vec2(0.0f, 0.0f));
    EXPECT_FALSE(trail->emit);
    EXPECT_EQ(trail->MaxInstanciedTriCount(), 0);
    EXPECT_TRUE(ballObj_->activeSelf());
    EXPECT_FLOAT_EQ(ball_->AuSource()->volume(), 1.0f);

    // Frozen: frames do not move it off the tee.
    engine::Vec3 placed = ball_->Position();
    RunFrames(30);
    EXPECT_TRUE(engine::Vec3::approximately(ball_->Position(), placed));
}

TEST_F(BallTest, ChangeStateToTheSameKindStopsTheOldObjectAndStartsAFreshOne) {
    ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 0.0f, 0.0f));
    auto first = Flight();
    ASSERT_TRUE(first);
    // Calls the state directly, with no physics step, to set the ground flag. The flag then serves
    // as a marker: it is cleared when the state is stopped.
    first->CollisionEntered(ContactWith(*ground_));  // a landing
    ASSERT_TRUE(first->IsGroundTouch());

    ball_->ChangeState(BallStates::Punched);
    auto second = Flight();
    ASSERT_TRUE(second);
    // Holding the first pointer keeps the old state alive, so the new one cannot reuse its address
    // and the comparison is sound.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->IsGroundTouch()) << "the old state was stopped";
    EXPECT_FALSE(second->IsGroundTouch());

    ball_->ChangeState(BallStates::Start);
    auto tee = StateAs<Vantry::BallStateStart>();
    // Away from the tee, so the second Start has to do its placing again and cannot pass by being
    // skipped as a change to the same kind.
    ballObj_->transform().setPosition({5.0f, 5.0f, 0.0f});
    ball_->ChangeState(BallStates::Start);
    EXPECT_NE(StateAs<Vantry::BallStateStart>(), tee);
    EXPECT_NEAR(ball_->Position().x, Hole().BallPos().x, 1e-5f) << "placed again";
}

TEST_F(BallTest, FactoryMakesTheStateOfEachValueAndRefusesOthers) {
    Vantry::BallStateFactory& factory = *ball_->StateFactory();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<Vantry::BallStateStart>(factory.Create(BallStates::Start, {})));
    EXPECT_TRUE(std::dynamic_pointer_cast<Vantry::BallStatePunched>(
        factory.Create(BallStates::Punched, {})));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<Vantry::BallStateDead>(factory.Create(BallStates::Dead, {})));
    EXPECT_TRUE(
        std::dynamic_pointer_cast<Vantry::BallStateNone>(factory.Create(BallStates::None, {})));

    // The cast makes values that match no enumerator. Create answers them with an exception, not
    // an empty pointer, and the log line carries the offending number.
    EXPECT_THROW(factory.Create(static_cast<BallStates>(4), {}), std::invalid_argument);
    EXPECT_THROW(factory.Create(static_cast<BallStates>(-1), {}), std::invalid_argument);
    EXPECT_TRUE(engine::Log::contains("no ball state for the value 4"));

    // A bad value leaves the running state as it was, not stopped.
    ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 0.0f, 0.0f));
    auto flight = Flight();
    flight->CollisionEntered(ContactWith(*ground_));
    // The new state has to be created before the old one is stopped. In the opposite order the
    // throw would leave the ball with a stopped flight, and the ground flag set above would read
    // false.
    EXPECT_THROW(ball_->ChangeState(static_cast<BallStates>(9)), std::invalid_argument);
    EXPECT_EQ(ball_->State(), flight);
    EXPECT_TRUE(flight->IsGroundTouch());
}

TEST_F(BallTest, FlightTakesControlTypeAndVelocityFromTheExtraArguments) {
    Vantry::BallStateFactory& factory = *ball_->StateFactory();
    auto plain = std::dynamic_pointer_cast<Vantry::BallStatePunched>(
        factory.Create(BallStates::Punched, {}));
    // With no extra arguments the flight falls back to aim and power with a zero velocity. With
    // them, the order is control type, then x, then y.
    EXPECT_EQ(plain->BallCtrlType(), BallCtrlTypes::RotateAndPower);
    EXPECT_EQ(plain->PunchVel(), engine::Vec2(0.0f, 0.0f));

    auto pull = std::dynamic_pointer_cast<Vantry::BallStatePunched>(
        factory.Create(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 1.5f, -2.0f)));
    EXPECT_EQ(pull->BallCtrlType(), BallCtrlTypes::Pull);
    EXPECT_EQ(pull->PunchVel(), engine::Vec2(1.5f, -2.0f));
}

TEST_F(BallTest, ContactsReachOnlyACurrentStateAndNeedACollider) {
    Vantry::Level& hole = *levels_->CurrentLevel();
    // A value of 4 makes the pickup visible in the saved count, which stays 0 while contacts are
    // dropped and becomes 4 after the one that counts.
    hole.Coins()[0].SetValue(4);
    auto* coinTrigger = coin_->getComponent<engine::Collider>();

    // No state yet: dropped.
    Vantry::BallHooks::TriggerEnter2D.invoke(coinTrigger);
    Vantry::BallHooks::CollisionEnter2D.invoke(ContactWith(*ground_));
    EXPECT_TRUE(coin_->activeSelf());
    EXPECT_EQ(Vantry::PrefsCenter::CoinsCount(), 0);

    ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 0.0f, 0.0f));
    // A running state alone is not enough: a null collider must be turned away before any contact
    // rule looks at it.
    Vantry::BallHooks::TriggerEnter2D.invoke(nullptr);
    EXPECT_EQ(ballCollider_->material()->name(), "Physics/Ball") << "no collider, no rule";

    Vantry::BallHooks::TriggerEnter2D.invoke(coinTrigger);
    EXPECT_FALSE(coin_->activeSelf());
    EXPECT_EQ(Vantry::PrefsCenter::CoinsCount(), 4);

    // Enter and exit work as a pair here: touching the ground blocks measuring, and leaving it
    // allows measuring again.
    Vantry::BallHooks::CollisionEnter2D.invoke(ContactWith(*ground_));
    EXPECT_FALSE(Flight()->CanMeasure());
    Vantry::BallHooks::CollisionExit2D.invoke(ContactWith(*ground_));
    EXPECT_TRUE(Flight()->CanMeasure());
}

TEST_F(BallTest, TheBallsOwnOverlapCircleIsNotACourseContact) {
    // Start comes first because it puts the overlap circle on the ball, so the frames run at the
    // end begin with the two overlapping.
    ball_->ChangeState(BallStates::Start);
    ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 0.0f, 0.0f));
    Vantry::BallHooks::TriggerEnter2D.invoke(overlap_->getComponent<engine::Collider>());
    // The ball's material is the witness: it keeps this name as long as no course contact has
    // swapped it.
    EXPECT_EQ(ballCollider_->material()->name(), "Physics/Ball");
    // The real overlap circle sits on the ball at the strike.
    RunFrames(3);
    EXPECT_EQ(ballCollider_->material()->name(), "Physics/Ball");
}

TEST_F(BallTest, ARealContactOfTheBallObjectReachesTheState) {
    ball_->ChangeState(BallStates::Start);
    // Thrown straight up, it comes down on the tee area again.
    ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 0.0f, 4.0f));
    // The ball begins at the tee, so a touch this early could only be left over from the strike
    // itself.
    RunFrames(5);
    ASSERT_FALSE(Flight()->IsGroundTouch()) << "the strike contact does not count";
    bool touched = false;
    // Runs one frame at a time and stops at the first touch. The limit of 120 frames turns a ball
    // that never lands into a failed check, not an endless loop.
    for (int i = 0; i < 120 && !touched; ++i) {
        RunFrames(1);
        touched = Flight()->IsGroundTouch();
    }
    EXPECT_TRUE(touched);
}

TEST_F(BallTest, ADestroyedBallLeavesTheStaticCallbacks) {
    const std::size_t before = Vantry::BallHooks::TriggerEnter2D.size();
    {
        // A second ball service sharing the settings and factory of the first. It has the only
        // owning pointer in this block, so the closing brace destroys it.
        auto other = std::make_shared<Vantry::Ball>(ball_->SceneSettings(), ball_->StateFactory());
        other->Initialize();
        EXPECT_EQ(Vantry::BallHooks::TriggerEnter2D.size(), before + 1);
    }
    EXPECT_EQ(Vantry::BallHooks::TriggerEnter2D.size(), before);
    // The count taken from the trigger list also serves for both collision lists, which holds only
    // while a ball subscribes once to each of the three.
    EXPECT_EQ(Vantry::BallHooks::CollisionEnter2D.size(), before);
    EXPECT_EQ(Vantry::BallHooks::CollisionExit2D.size(), before);
    // A callback left behind would run here on a destroyed ball, so this call checks more than the
    // list sizes do.
    Vantry::BallHooks::TriggerEnter2D.invoke(coin_->getComponent<engine::Collider>());
}

}  // namespace
