// A Rigidbody's constant force: the steady push (the wind on a flying ball) the world gives the
// body before every step, through step() and simulate() alike, until it is changed.
#include <gtest/gtest.h>

#include <memory>

#include "engine/physics/circle_collider.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"

namespace {

using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::Vec2;

constexpr float kStep = 0.02f;

// Gravity is zero, so the constant force is the one thing that changes a velocity unless a test
// turns gravity on.
class RigidbodyForce : public ::testing::Test {
  protected:
    // Declared before the scene, so the scene's objects leave the world before it goes.
    PhysicsWorld world{Vec2{0.0f, 0.0f}};
    engine::Scene scene;

    // The scene keeps the object alive after the local pointer goes, so the reference holds until
    // the object is destroyed and flushed. Mass is not set here, which is why tests divide by
    // body.mass() and assume no value.
    Rigidbody& makeBody(Vec2 at) {
        auto object = scene.createObject("Body");
        object->transform().setPosition({at.x, at.y, 0.0f});
        Rigidbody& body = *object->addComponent<Rigidbody>();
        object->addComponent<engine::CircleCollider>()->setRadius(0.2f);
        return body;
    }
};

TEST_F(RigidbodyForce, EveryStepAddsForceOverMassTimesTheStepToTheVelocity) {
    struct Case {
        Vec2 force;
        int steps;
    };
    // In the last case 25 steps of 0.02 s make 0.5 s, so (0.2, -0.3) should add (0.1, -0.15)
    // divided by the mass.
    const Case cases[] = {{{1.0f, 0.0f}, 1}, {{-0.5f, 0.0f}, 10}, {{0.2f, -0.3f}, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        Rigidbody& body = makeBody({0.0f, 0.0f});
        body.setConstantForce(c.force);
        EXPECT_EQ(body.constantForce(), c.force);
        for (int i = 0; i < c.steps; ++i)
            world.step(kStep);
        const Vec2 expected = c.force * (kStep * static_cast<float>(c.steps) / body.mass());
        EXPECT_NEAR(body.velocity().x, expected.x, 1e-4f);
        EXPECT_NEAR(body.velocity().y, expected.y, 1e-4f);
        // The next case puts its body at the same spot, so this one has to be gone first or the
        // two circles would overlap and push each other.
        body.object()->destroy();
        scene.flushDestroyed();
    }
}

TEST_F(RigidbodyForce, SimulateAppliesItTooAndZeroTakesItOff) {
    Rigidbody& pushed = makeBody({0.0f, 0.0f});
    // A control body, 5 units away so the two never touch. It shows that the force acts on its own
    // body and not on the whole world.
    Rigidbody& still = makeBody({0.0f, 5.0f});
    pushed.setConstantForce({2.0f, 0.0f});
    for (int i = 0; i < 5; ++i)
        world.simulate(kStep);
    // Five steps of 0.02 s under a force of 2 give 0.2 divided by the mass.
    const float v = 2.0f * kStep * 5.0f / pushed.mass();
    EXPECT_NEAR(pushed.velocity().x, v, 1e-4f);
    EXPECT_EQ(still.velocity(), Vec2{});

    // Taking the force off ends the acceleration, not the motion: the velocity must stay at v.
    pushed.setConstantForce({});
    for (int i = 0; i < 5; ++i)
        world.step(kStep);
    EXPECT_NEAR(pushed.velocity().x, v, 1e-4f) << "no push once it is zero";
}

TEST_F(RigidbodyForce, ItIsKeptWhileTheBodyLeavesTheWorldAndPushesNothingMeanwhile) {
    Rigidbody& body = makeBody({0.0f, 0.0f});
    body.setConstantForce({1.0f, 0.0f});
    body.setSimulated(false);
    // This step runs while the body is out of the simulation. A push saved up for later would show
    // as a velocity after it returns.
    world.step(kStep);
    body.setSimulated(true);
    EXPECT_EQ(body.velocity(), Vec2{}) << "a body out of the simulation is not pushed";

    body.setEnabled(false);
    body.setEnabled(true);
    EXPECT_EQ(body.constantForce(), Vec2(1.0f, 0.0f));
    world.step(kStep);
    // Exactly one step's worth of velocity: neither the missed step nor the switching off and on
    // added anything.
    EXPECT_NEAR(body.velocity().x, kStep / body.mass(), 1e-4f);

    Rigidbody copy(body);
    EXPECT_EQ(copy.constantForce(), Vec2{}) << "a copy starts without one";
}

TEST_F(RigidbodyForce, SettingOneWakesASleepingBody) {
    PhysicsWorld::current()->setGravity({0.0f, -9.81f});
    auto ground = scene.createObject("Ground");
    ground->addComponent<engine::EdgeCollider>()->setPoints({{-5.0f, 0.0f}, {5.0f, 0.0f}});
    // The circle has radius 0.2 and the ground lies at y = 0, so the body starts just touching it
    // and can settle quickly.
    Rigidbody& body = makeBody({0.0f, 0.2f});
    // The limit of 200 steps, or 4 s, keeps the test from hanging if the body never sleeps; the
    // assertion after it reports that case.
    for (int i = 0; i < 200 && body.isAwake(); ++i)
        world.step(kStep);
    ASSERT_FALSE(body.isAwake()) << "the body should have fallen asleep on the ground";
    body.setConstantForce({0.5f, 0.0f});
    EXPECT_TRUE(body.isAwake());
    for (int i = 0; i < 25; ++i)
        world.step(kStep);
    EXPECT_GT(body.position().x, 0.05f) << "it rolls with the push";
}

}  // namespace
