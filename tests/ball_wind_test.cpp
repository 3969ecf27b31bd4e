// The wind on a flight: an aim-and-power ball in the air is pushed along x by the flight's
// windForce times the hole's signed wind speed; on the ground, in calm air and for a pull
// throw (which gets the wind as a velocity addend instead) nothing pushes it.
#include <cmath>
#include <string>
#include <vector>

#include "ball_scene_fixture.h"
#include "engine/resources/json_reader.h"

namespace {

using ball_test::BallScene;
using Vantry::BallCtrlTypes;
using Vantry::BallStates;

constexpr float kWindForce = 0.004f;  // newtons per m/s of wind
constexpr float kStep = 0.02f;

class BallWindTest : public BallScene {
  protected:
    void SetUp() override {
        BallScene::SetUp();
        UseWindForce(kWindForce);
        wind_ = container_->resolve<Vantry::WindSpeedGenerator>();
    }

    void UseWindForce(float windForce) {
        std::string json = ball_test::kPunchedSettings;
        json.insert(json.rfind('}'), ", \"windForce\": " + std::to_string(windForce));
        ASSERT_TRUE(engine::readRecordText(json, *punchedSettings_, "flight settings"));
    }

    // An aim-and-power strike from `height` above the tee (in the air, so nothing touches it
    // at first) under `wind`.
    void StrikeInTheAir(int wind, float degrees, int power, float height) {
        // The flag up and the coins back, as for a new hole.
        levels_->RestartLevel(levels_->CurrentLevel(), true);
        ball_->ChangeState(BallStates::Start);
        ballObj_->transform().setPosition({0.0f, height, 0.0f});
        wind_->SetWindSpeed(wind);
        Aim(degrees, power);
        ball_->ChangeState(BallStates::Punched);
    }

    // Samples after each physics step (a 1/60 s frame runs one or none), so that two flights
    // compare step by step whatever the frame loop's phase at their start.
    struct Track {
        std::vector<engine::Vec2> positions;
        std::vector<engine::Vec2> forces;
    };
    Track Fly(int steps) {
        Track t;
        const double start = engine::Time::clock().fixedTime;
        while (static_cast<int>(t.positions.size()) < steps) {
            RunFrames(1);
            const auto done = static_cast<std::size_t>(
                std::lround((engine::Time::clock().fixedTime - start) / kStep));
            while (t.positions.size() < done) {
                t.positions.push_back(ball_->RigidBall()->position());
                t.forces.push_back(ball_->RigidBall()->constantForce());
            }
        }
        return t;
    }

    // The drift a steady acceleration `a` gives over `steps` Box2D steps with linear drag `c`:
    // each step adds a * h to the velocity, then damps it by 1 / (1 + h c), then moves by it.
    static float Drift(float a, float c, int steps) {
        float v = 0.0f;
        float x = 0.0f;
        for (int i = 0; i < steps; ++i) {
            v = (v + kStep * a) / (1.0f + kStep * c);
            x += kStep * v;
        }
        return x;
    }

    bool TouchesSomethingSolid() const {
        std::vector<engine::Collider*> touching;
        ball_->RigidBall()->touchingColliders(touching);
        for (const engine::Collider* other : touching)
            if (!other->isTrigger())
                return true;
        return false;
    }

    std::shared_ptr<Vantry::WindSpeedGenerator> wind_;
};

TEST_F(BallWindTest, TheWindDriftsAFlyingBallBySignAndSizeOfItsSpeed) {
    constexpr int kSteps = 25;
    StrikeInTheAir(0, 60.0f, 5, 3.0f);
    const Track calm = Fly(kSteps);
    const float mass = ball_->RigidBall()->mass();
    for (int wind : {-17, -5, -1, 1, 5, 16}) {
        SCOPED_TRACE(wind);
        StrikeInTheAir(wind, 60.0f, 5, 3.0f);
        EXPECT_EQ(Flight()->WindPush(), engine::Vec2(kWindForce * static_cast<float>(wind), 0.0f));
        const Track windy = Fly(kSteps);
        const float drift = windy.positions.back().x - calm.positions.back().x;
        const float expected = Drift(kWindForce * static_cast<float>(wind) / mass, 0.4f, kSteps);
        EXPECT_EQ(drift > 0.0f, wind > 0);
        EXPECT_NEAR(drift, expected, 2e-4f + std::fabs(expected) * 1e-3f);
        EXPECT_NEAR(windy.positions.back().y, calm.positions.back().y, 1e-4f)
            << "the wind pushes along x only";
    }
}

TEST_F(BallWindTest, InCalmAirTheFlightIsTheOneWithoutAnyWindForce) {
    UseWindForce(0.0f);
    StrikeInTheAir(16, 75.0f, 3, 0.5f);
    const Track without = Fly(200);
    UseWindForce(kWindForce);
    StrikeInTheAir(0, 75.0f, 3, 0.5f);
    EXPECT_EQ(Flight()->WindPush(), engine::Vec2{});
    const Track calm = Fly(200);
    ASSERT_EQ(calm.positions.size(), without.positions.size());
    for (std::size_t i = 0; i < calm.positions.size(); ++i) {
        ASSERT_EQ(calm.positions[i], without.positions[i]) << "step " << i;
        ASSERT_EQ(calm.forces[i], engine::Vec2{});
    }
}

TEST_F(BallWindTest, OnlyABallInTheAirIsPushedAndTheFlightsEndTakesThePushAway) {
    // From the tee, low and weak: it flies, bounces and rolls along the flat ground.
    ball_->ChangeState(BallStates::Start);
    wind_->SetWindSpeed(16);
    Aim(35.0f, 3);
    ball_->ChangeState(BallStates::Punched);
    const engine::Vec2 push = Flight()->WindPush();
    ASSERT_GT(push.x, 0.0f);
    int inAir = 0;
    int onGround = 0;
    for (int i = 0; i < 150; ++i) {
        RunFrames(1);
        const bool solid = TouchesSomethingSolid();
        (solid ? onGround : inAir) += 1;
        ASSERT_EQ(ball_->RigidBall()->constantForce(), solid ? engine::Vec2{} : push)
            << "frame " << i << (solid ? " on the ground" : " in the air");
    }
    EXPECT_GT(inAir, 10);
    EXPECT_GT(onGround, 10);

    StrikeInTheAir(16, 60.0f, 5, 3.0f);
    RunFrames(5);
    ASSERT_EQ(ball_->RigidBall()->constantForce(), push);
    ball_->ChangeState(BallStates::None);
    EXPECT_EQ(ball_->RigidBall()->constantForce(), engine::Vec2{});
}

TEST_F(BallWindTest, APullThrowGetsNoPushSinceItsVelocityCarriesTheWind) {
    auto throwAt = [this](int wind) {
        levels_->RestartLevel(levels_->CurrentLevel(), true);
        ball_->ChangeState(BallStates::Start);
        ballObj_->transform().setPosition({0.0f, 2.0f, 0.0f});
        wind_->SetWindSpeed(wind);
        ball_->ChangeState(BallStates::Punched, engine::ExtraArgs(BallCtrlTypes::Pull, 4.0f, 5.0f));
        EXPECT_EQ(Flight()->WindPush(), engine::Vec2{});
        return Fly(50);
    };
    const Track calm = throwAt(0);
    const Track windy = throwAt(-17);
    for (std::size_t i = 0; i < calm.positions.size(); ++i) {
        ASSERT_EQ(windy.positions[i], calm.positions[i]) << "step " << i;
        ASSERT_EQ(windy.forces[i], engine::Vec2{});
    }
}

TEST_F(BallWindTest, TheBallPutOnTheTeeIsAtRestSpinIncluded) {
    StrikeInTheAir(0, 45.0f, 6, 1.0f);
    RunFrames(40);
    ball_->RigidBall()->setAngularVelocity(720.0f);
    ball_->ChangeState(BallStates::Start);
    EXPECT_EQ(ball_->RigidBall()->velocity(), engine::Vec2{});
    EXPECT_EQ(ball_->RigidBall()->angularVelocity(), 0.0f)
        << "a ball left spinning by its last shot would roll off the tee differently";
}

}  // namespace
