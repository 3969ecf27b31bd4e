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

class BallDeadTest : public BallScene {
  protected:
    void SetUp() override {
        BallScene::SetUp();
        ball_->ChangeState(BallStates::Start);
        // Lost in flight, somewhere over the course.
        ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 2.0f, 4.0f));
        RunFrames(10);
        lastPic = engine_->resources().load<engine::Texture>("Textures/hurt_frame2");
    }
    bool Hurting() const { return hurtAnim_->getBool(BallStateDead::_isHurt); }
    bool ShowsLastPic() const { return hurtRen_->sprite().texture == lastPic; }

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
    RunFrames(2);
    ASSERT_TRUE(Hurting());
    ball_->ChangeState(BallStates::Start);
    EXPECT_FALSE(hurt_->activeSelf());
    EXPECT_TRUE(ballObj_->activeSelf());
    EXPECT_NEAR(ball_->Position().x, Hole().BallPos().x, 1e-5f);
    RunFrames(40);
    EXPECT_TRUE(std::dynamic_pointer_cast<Vantry::BallStateStart>(ball_->State()));
}

TEST_F(BallDeadTest, ARestartInTheSameFrameCancelsTheLostBallRoutines) {
    ball_->ChangeState(BallStates::Dead);
    std::weak_ptr<Vantry::BallState> dead = ball_->State();
    ball_->ChangeState(BallStates::Start);
    EXPECT_TRUE(dead.expired()) << "no routine keeps the replaced state";
    RunFrames(1);
    EXPECT_FALSE(Hurting()) << "the flag of a replaced state is never set";
    EXPECT_EQ(engine_->routines().count(), 0u);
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
