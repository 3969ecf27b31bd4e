// The lost-ball animation and its hand-over to None.
#include <memory>

#include "ball_scene_fixture.h"
#include "game/ball/ball_state_none.h"
#include "game/ball/ball_state_start.h"

namespace {

using ball_test::BallScene;
using Vantry::BallCtrlTypes;
using Vantry::BallStateDead;
using Vantry::BallStates;

// Puts the ball 10 frames into a pull shot before each test, so a change to Dead starts from a
// real flight and the lost position differs from the tee. Tests that need the tee go back to Start
// themselves.
class BallDeadTest : public BallScene {
  protected:
    void SetUp() override {
        BallScene::SetUp();
        ball_->ChangeState(BallStates::Start);
        // Lost in flight, somewhere over the course.
        ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 2.0f, 4.0f));
        RunFrames(10);
        // ShowsLastPic compares texture pointers, not pixels, so this must be the path the hurt
        // clip ends on, loaded through the same resources object.
        lastPic = engine_->resources().load<engine::Texture>("Textures/hurt_frame2");
    }
    bool Hurting() const { return hurtAnim_->getBool(BallStateDead::_isHurt); }
    bool ShowsLastPic() const { return hurtRen_->sprite().texture == lastPic; }
    bool InNone() const {
        return std::dynamic_pointer_cast<Vantry::BallStateNone>(ball_->State()) != nullptr;
    }
    // Frames run until the last picture shows, then until the state has handed over to None.
    struct Played {
        // Both counts stay at -1 when the moment is not reached within the 120 frames of
        // PlayLostBall, so a stuck animation fails the comparisons instead of passing them.
        int toLastPic = -1;
        int toNone = -1;
    };
    Played PlayLostBall() {
        Played played;
        // Counting starts at 1 and the checks follow a full frame, so each value is the number of
        // frames run since the change to Dead. The cap of 120 frames is 2 s.
        for (int frame = 1; frame <= 120 && !InNone(); ++frame) {
            RunFrames(1);
            if (played.toLastPic < 0 && ShowsLastPic())
                played.toLastPic = frame;
            if (InNone())
                played.toNone = frame;
        }
        return played;
    }

    std::shared_ptr<engine::Texture> lastPic;
};

TEST_F(BallDeadTest, StartHidesTheBallAndShowsTheHurtObjectWhereItWas) {
    engine::Vec3 lostAt = ball_->Position();
    ball_->ChangeState(BallStates::Dead);
    EXPECT_FALSE(ballObj_->activeSelf());
    EXPECT_TRUE(hurt_->activeSelf());
    EXPECT_TRUE(engine::Vec3::approximately(hurt_->transform().position(), lostAt));
    EXPECT_EQ(trailObj_->parent(), nullptr) << "the trail stays in the world";
    EXPECT_FALSE(Hurting()) << "the animation starts at the end of the frame";
    RunFrames(1);
    EXPECT_TRUE(Hurting());
}

TEST_F(BallDeadTest, TheLastPictureEndsTheAnimationAndHandsOverToNone) {
    ball_->ChangeState(BallStates::Dead);
    int lastPicFrame = -1;
    int frame = 0;
    // Here frame is a zero-based index, raised once more after the frame that reaches None. With
    // the last picture first seen at index 13, None comes at index 14 and the loop ends with frame
    // at 15, so frame - 1 equals 13 + 1.
    for (; frame < 60 && !std::dynamic_pointer_cast<Vantry::BallStateNone>(ball_->State());
         ++frame) {
        RunFrames(1);
        if (lastPicFrame < 0 && ShowsLastPic())
            lastPicFrame = frame;
    }
    ASSERT_GE(lastPicFrame, 0) << "the animation reached its last picture";
    ASSERT_TRUE(std::dynamic_pointer_cast<Vantry::BallStateNone>(ball_->State()));
    // Seen by the next frame's update, handled at that frame's end.
    EXPECT_EQ(frame - 1, lastPicFrame + 1);
    EXPECT_FALSE(Hurting());
    EXPECT_FALSE(hurtRen_->sprite().texture) << "sprite cleared";
    EXPECT_FALSE(hurt_->activeSelf());
    EXPECT_FALSE(ballObj_->activeSelf()) << "the ball stays hidden until the next tee";

    RunFrames(30);
    EXPECT_TRUE(std::dynamic_pointer_cast<Vantry::BallStateNone>(ball_->State()));
    EXPECT_FALSE(hurt_->activeSelf());
}

TEST_F(BallDeadTest, ARestartDuringTheAnimationHidesItAndKeepsTheBallOnTheTee) {
    ball_->ChangeState(BallStates::Dead);
    // One frame is enough to set the flag, as the first test shows. Two put the restart inside the
    // animation, well before its third picture.
    RunFrames(2);
    ASSERT_TRUE(Hurting());
    ball_->ChangeState(BallStates::Start);
    EXPECT_FALSE(hurt_->activeSelf());
    EXPECT_TRUE(ballObj_->activeSelf());
    EXPECT_NEAR(ball_->Position().x, Hole().BallPos().x, 1e-5f);
    // 40 frames are about 0.67 s, more than twice the 0.3 s that three pictures take at 10 fps, so
    // a routine left over from Dead would have had time to move the ball to None.
    RunFrames(40);
    EXPECT_TRUE(std::dynamic_pointer_cast<Vantry::BallStateStart>(ball_->State()));
}

TEST_F(BallDeadTest, ARestartInTheSameFrameCancelsTheLostBallRoutines) {
    ball_->ChangeState(BallStates::Dead);
    // The shared pointer returned by State() dies at the end of this statement, so after the
    // restart only some other holder, such as a routine, could keep the old state alive.
    std::weak_ptr<Vantry::BallState> dead = ball_->State();
    ball_->ChangeState(BallStates::Start);
    EXPECT_TRUE(dead.expired()) << "no routine keeps the replaced state";
    RunFrames(1);
    EXPECT_FALSE(Hurting()) << "the flag of a replaced state is never set";
    EXPECT_EQ(engine_->routines().count(), 0u);
}

TEST_F(BallDeadTest, ARestartAtAnyMomentLeavesTheNextLostBallAWholeAnimation) {
    ball_->ChangeState(BallStates::Dead);
    // An undisturbed run gives the reference values. The later runs are compared with it, so the
    // test does not depend on an exact frame count.
    const Played whole = PlayLostBall();
    ASSERT_GT(whole.toLastPic, 3) << "the three pictures take a few frames";
    ASSERT_EQ(whole.toNone, whole.toLastPic + 1);

    // Restart moments, in frames after the game over; -1: the frame the last picture shows.
    struct Moment {
        const char* name;
        int frames;
    };
    const Moment moments[] = {
        {"the game over frame", 0},
        {"the flag just set", 1},
        {"midway", whole.toLastPic / 2},
        {"the last picture", -1},
        {"the hand-over to None", whole.toNone},
        {"long after the end", whole.toNone + 30},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        ball_->ChangeState(BallStates::Start);
        RunFrames(2);
        ball_->ChangeState(BallStates::Dead);
        if (m.frames < 0) {
            for (int i = 0; i < 120 && !ShowsLastPic(); ++i)
                RunFrames(1);
            ASSERT_TRUE(ShowsLastPic());
            ASSERT_FALSE(InNone()) << "restarted before the state saw the last picture";
        } else {
            // With zero frames the restart comes in the same frame as the game over, before the
            // flag is set.
            RunFrames(m.frames);
        }
        ball_->ChangeState(BallStates::Start);  // a restart
        EXPECT_FALSE(hurt_->activeSelf());
        EXPECT_FALSE(Hurting()) << "nothing left playing under the hidden object";
        // A few frames on the tee give a leftover routine time to act before the next game over.
        RunFrames(3);

        ball_->ChangeState(BallStates::Dead);  // the next game over
        // Checked before any frame runs: a last picture left over from the interrupted run would
        // look like a finished animation and end the new one too early.
        EXPECT_FALSE(ShowsLastPic()) << "the animation starts from its first picture";
        const Played next = PlayLostBall();
        EXPECT_EQ(next.toLastPic, whole.toLastPic);
        EXPECT_EQ(next.toNone, whole.toNone);
        EXPECT_FALSE(Hurting());
        EXPECT_FALSE(hurt_->activeSelf());
    }
}

TEST_F(BallDeadTest, ALostBallOnTheTeeBeforeTheStrike) {
    ball_->ChangeState(BallStates::Start);  // time ran out before the strike
    engine::Vec3 tee = ball_->Position();
    ball_->ChangeState(BallStates::Dead);
    EXPECT_TRUE(engine::Vec3::approximately(hurt_->transform().position(), tee));
    for (int i = 0; i < 60 && !std::dynamic_pointer_cast<Vantry::BallStateNone>(ball_->State());
         ++i)
        RunFrames(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<Vantry::BallStateNone>(ball_->State()));
}

}  // namespace
