// 2D physics: bodies and colliders following their objects, contact reports per pair of
// colliders, materials, point queries, and the ways objects come and go around the world.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/detail/access.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"

namespace {

namespace fs = std::filesystem;
using engine::BodyType;
using engine::BoxCollider;
using engine::CircleCollider;
using engine::Collider;
using engine::Collision;
using engine::ComponentOf;
using engine::ContactHandler;
using engine::EdgeCollider;
using engine::Log;
using engine::PhysicsMaterial;
using engine::PhysicsWorld;
using engine::PolygonCollider;
using engine::Rect;
using engine::Rigidbody;
using engine::Scene;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using engine::detail::bodyOf;
using engine::detail::fixtureOf;
using Lines = std::vector<std::string>;

// Fifty steps make one second, so run(50) is one second and run(60) is 1.2 seconds.
constexpr float kStep = 0.02f;
// Also the height of a resting ball's centre above ground at y = 0.
constexpr float kBallRadius = 0.15f;

// Writes every report it hears as "<own object> <event> <other object>".
class ContactLog final : public ComponentOf<ContactLog>, public ContactHandler {
  public:
    // Without a journal the log still keeps the last reports and calls onEnter; only the text
    // lines are left out.
    explicit ContactLog(Lines* journal = nullptr) : journal_(journal) {}
    const char* typeName() const override { return "ContactLog"; }

    void onCollisionEnter(const Collision& c) override {
        // The copy and the line are made before onEnter runs, because that callback may destroy or
        // switch off either side.
        lastEnter = c;
        note("collisionEnter", c.object.get());
        if (onEnter)
            onEnter(c);
    }
    void onCollisionExit(const Collision& c) override {
        lastExit = c;
        note("collisionExit", c.object.get());
    }
    void onTriggerEnter(Collider& other) override { note("triggerEnter", other.object()); }
    void onTriggerExit(Collider& other) override { note("triggerExit", other.object()); }

    // Copies that outlive the callback, so a test can look at them later. Their references read
    // empty once the partner is gone.
    Collision lastEnter;
    Collision lastExit;
    std::function<void(const Collision&)> onEnter;

  private:
    void note(const char* what, SceneObject* other) {
        if (!journal_ || !object())
            return;
        // A partner may be gone already or still exist but be marked destroyed; both are written
        // as "<gone>".
        bool gone = !other || other->destroyed();
        journal_->push_back(object()->name() + " " + what + " " +
                            (gone ? "<gone>" : other->name()));
    }
    Lines* journal_;
};

// Names parameterised cases by their label.
struct ByLabel {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& p) const {
        // The label becomes part of the test's name, so it has to be unique in its suite and use
        // characters gtest accepts.
        return p.param.label;
    }
};

// Takes a copy and leaves the journal in order. Used where both sides of a contact report and the
// order between them is not being tested.
Lines sorted(Lines lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Counts by walking Box2D's own list, so a fixture left behind by a rebuild is seen even if the
// engine has forgotten it.
std::size_t fixtureCount(const b2Body* body) {
    std::size_t n = 0;
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
        ++n;
    return n;
}

class PhysicsTest : public ::testing::Test {
  protected:
    // Plain pointers into an object that the scene owns. They stay good while the object lives; a
    // case that destroys the ball and still reads it must hold a shared pointer as well.
    struct Ball {
        SceneObject* object;
        Rigidbody* body;
        CircleCollider* collider;
        ContactLog* log;
        float y() const { return object->transform().position().y; }
        float x() const { return object->transform().position().x; }
    };

    // Declared before the scene, so the scene's objects leave the world before it goes.
    PhysicsWorld world;
    Scene scene;
    Lines journal;

    // Points are relative to the object, which sits on its parent when one is given. The added log
    // makes the ground's side of each contact appear in the journal too.
    SceneObject& makeGround(const std::string& name, std::vector<Vec2> points,
                            SceneObject* parent = nullptr) {
        auto object = scene.createObject(name, parent);
        object->addComponent<EdgeCollider>()->setPoints(std::move(points));
        object->addComponent<ContactLog>(&journal);
        return *object;
    }

    SceneObject& makeFlatGround(const std::string& name = "GroundUp",
                                SceneObject* parent = nullptr) {
        std::vector<Vec2> points;
        // Gives 21 points from x = -10 to 10, so the flat ground has a vertex at every whole
        // number for balls to cross.
        for (int i = -10; i <= 10; ++i)
            points.push_back({static_cast<float>(i), 0.0f});
        return makeGround(name, points, parent);
    }

    Ball makeBall(Vec2 at, const std::string& name = "Ball", float radius = kBallRadius) {
        auto object = scene.createObject(name);
        // The object is placed before the Rigidbody is added, so the body starts out at this
        // position.
        object->transform().setPosition(Vec3(at));
        auto body = object->addComponent<Rigidbody>();
        auto collider = object->addComponent<CircleCollider>();
        collider->setRadius(radius);
        auto log = object->addComponent<ContactLog>(&journal);
        return {object.get(), body.get(), collider.get(), log.get()};
    }

    SceneObject& makeBox(const std::string& name, Vec2 at, Vec2 size, bool trigger = false,
                         SceneObject* parent = nullptr) {
        auto object = scene.createObject(name, parent);
        // A local position, unlike the world position makeBall takes: a box under a parent is
        // placed relative to it.
        object->transform().setLocalPosition(Vec3(at));
        auto box = object->addComponent<BoxCollider>();
        box->setSize(size);
        box->setTrigger(trigger);
        object->addComponent<ContactLog>(&journal);
        return *object;
    }

    // One fixed step as the frame loop runs it, and the end of the frame.
    void run(int steps) {
        // Objects marked for destruction during the step or the update are dropped at the end of
        // the same round, so the next step starts without them.
        for (int i = 0; i < steps; ++i) {
            world.step(kStep);
            scene.fixedUpdate(kStep);
            scene.flushDestroyed();
        }
    }

    // Matches the text anywhere in a line. "Ball " with its trailing space picks the lines the
    // ball wrote, since in "GroundUp collisionEnter Ball" the name comes last with no space after
    // it.
    Lines linesWith(const std::string& part) const {
        Lines out;
        for (const std::string& line : journal)
            if (line.find(part) != std::string::npos)
                out.push_back(line);
        return out;
    }

    void restBall(const Ball& ball) {
        // 120 steps are 2.4 seconds, time to fall, settle and fall asleep from the heights used
        // here. A failed ASSERT leaves just this helper; the calling test goes on.
        run(120);
        ASSERT_NEAR(ball.y(), kBallRadius, 0.02f) << "the ball should rest on the ground";
    }
};

// --- Contacts ------------------------------------------------------------------------------

class PhysicsContacts : public PhysicsTest {};

TEST_F(PhysicsContacts, BallLandingOnChainReportsEnterToBothSidesAndExitWhenLifted) {
    makeFlatGround("GroundUp");
    Ball ball = makeBall({0.3f, 1.0f});

    // The ball falls 0.85 units and arrives at about 4 m/s after roughly 0.4 seconds, or 21 steps.
    // The rest of the 60 steps would reveal repeated reports.
    run(60);
    EXPECT_EQ(sorted(journal),
              (Lines{"Ball collisionEnter GroundUp", "GroundUp collisionEnter Ball"}));
    EXPECT_NEAR(ball.y(), kBallRadius, 0.02f);

    // What each side hears about the impact.
    const Collision& hit = ball.log->lastEnter;
    // Each side is told about the other one: the ball's report carries the ground's collider, and
    // the normal points toward whoever hears it.
    EXPECT_EQ(hit.collider.get(), scene.findActive("GroundUp")->getComponent<EdgeCollider>());
    EXPECT_NEAR(hit.point.x, 0.3f, 0.01f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f) << "points from the ground toward the ball";
    EXPECT_LT(hit.relativeVelocity.y, -3.0f) << "the ball was falling at about 4 m/s";
    // The ground's view is the mirror image: the normal points down, and the relative velocity,
    // its own minus the ball's, is about 0 - (-4) = 4 upward.
    const Collision& felt = scene.findActive("GroundUp")->getComponent<ContactLog>()->lastEnter;
    EXPECT_EQ(felt.object.get(), ball.object);
    EXPECT_NEAR(felt.normal.y, -1.0f, 1e-3f);
    EXPECT_GT(felt.relativeVelocity.y, 3.0f);

    journal.clear();
    // The object is moved and not the body; the next step carries the new place over and ends the
    // contact.
    ball.object->transform().setPosition({0.3f, 3.0f, 0.0f});
    run(1);
    EXPECT_EQ(sorted(journal),
              (Lines{"Ball collisionExit GroundUp", "GroundUp collisionExit Ball"}));
    // From 3 units up, these few steps bring the ball nowhere near the ground, so a new line could
    // only be a repeated exit.
    run(5);
    EXPECT_EQ(journal.size(), 2u) << "an exit is reported once";
}

TEST_F(PhysicsContacts, BallBouncingOffTheGroundReportsExitThenEnterAgain) {
    // The numbers are friction, then bounciness. Only the ball gets this material; the ground
    // keeps its default.
    auto bouncy = std::make_shared<PhysicsMaterial>("Bouncy", 0.4f, 0.8f);
    makeFlatGround("GroundUp");
    Ball ball = makeBall({0.0f, 2.0f});
    ball.collider->setMaterial(bouncy);

    run(100);
    Lines mine = linesWith("Ball ");
    // A lower bound, because further bounces may add lines within the two seconds. The order of
    // the first three is what counts.
    ASSERT_GE(mine.size(), 3u);
    EXPECT_EQ(mine[0], "Ball collisionEnter GroundUp");
    EXPECT_EQ(mine[1], "Ball collisionExit GroundUp");
    EXPECT_EQ(mine[2], "Ball collisionEnter GroundUp");
}

TEST_F(PhysicsContacts, RollingAcrossChainVerticesKeepsOneSmoothContact) {
    makeFlatGround("GroundUp");
    // The ball starts 0.01 above its resting height. The ten steps let it touch down, and clearing
    // the journal then drops that first enter.
    Ball ball = makeBall({-8.0f, kBallRadius + 0.01f});
    run(10);
    journal.clear();
    ball.body->setVelocity({4.0f, 0.0f});

    float lowest = ball.y();
    float highest = ball.y();
    float fastestVertical = 0.0f;
    int steps = 0;
    // Sixteen units at 4 m/s take 200 steps, and more once friction turns part of the speed into
    // spin. The limit of 400 ends the loop for a ball that got stuck, and the ASSERT below reports
    // it.
    while (ball.x() < 8.0f && steps++ < 400) {
        run(1);
        lowest = std::min(lowest, ball.y());
        highest = std::max(highest, ball.y());
        fastestVertical = std::max(fastestVertical, std::fabs(ball.body->velocity().y));
    }
    ASSERT_GE(ball.x(), 8.0f) << "the ball should have rolled across 16 vertices";
    EXPECT_TRUE(journal.empty()) << "edge-to-edge hand-overs are no news: " << journal.front();
    // Height and vertical speed are followed at every step, since a bump at one vertex would be
    // over by the end of the run.
    EXPECT_LT(highest - lowest, 0.01f);
    EXPECT_LT(fastestVertical, 0.05f) << "the ball caught on a vertex";
    EXPECT_NE(ball.object->transform().rotation().zDegrees(), 0.0f) << "a rolling ball turns";
}

// One way to run a ball into an edge. The point order gives the direction of the edge, and every
// start lies one unit from the edge along the velocity, which the distance limit in the test
// relies on.
struct EdgeApproach {
    const char* label;
    std::vector<Vec2> edge;
    Vec2 start;
    Vec2 velocity;
};

class PhysicsEdgeSides : public PhysicsTest, public ::testing::WithParamInterface<EdgeApproach> {};

// Edges stop a ball from either side and at their ends, whichever way their points run.
TEST_P(PhysicsEdgeSides, EdgeStopsTheBall) {
    const EdgeApproach& c = GetParam();
    makeGround("Edge", c.edge);
    Ball ball = makeBall(c.start);
    // Without gravity the given velocity alone drives the ball, so the approaches from below and
    // from the sides compare with the one from above.
    ball.body->setGravityScale(0.0f);
    ball.body->setVelocity(c.velocity);
    run(60);
    EXPECT_EQ(linesWith("Ball collisionEnter Edge").size(), 1u);
    // Measures progress along the approach only. From a distance of 1 the centre may advance 1 -
    // 0.15 = 0.85, plus 0.02 of slack; unhindered it would cover 3.6 in these 60 steps.
    Vec2 moved = ball.object->transform().position().xy() - c.start;
    EXPECT_LT(Vec2::dot(moved, c.velocity.normalized()), 1.0f - kBallRadius + 0.02f)
        << "the ball went through the edge";
    // A negative value passes: the ball may drift back, but it must not go on into the edge.
    EXPECT_LE(Vec2::dot(ball.body->velocity(), c.velocity.normalized()), 0.01f)
        << "it should be stopped";
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsApproaches, PhysicsEdgeSides,
    ::testing::Values(
        EdgeApproach{"FromAbove", {{-2, 0}, {0, 0}, {2, 0}}, {0.3f, 1}, {0, -3}},
        EdgeApproach{"FromBelow", {{-2, 0}, {0, 0}, {2, 0}}, {0.3f, -1}, {0, 3}},
        EdgeApproach{"ReversedFromAbove", {{2, 0}, {0, 0}, {-2, 0}}, {0.3f, 1}, {0, -3}},
        EdgeApproach{"IntoTheLeftEnd", {{0, 0}, {2, 0}, {4, 0}}, {-1, 0}, {3, 0}},
        EdgeApproach{"IntoTheRightEnd", {{0, 0}, {2, 0}, {4, 0}}, {5, 0}, {-3, 0}},
        EdgeApproach{"SingleSegmentFromBelow", {{-2, 0}, {2, 0}}, {0.3f, -1}, {0, 3}}),
    ByLabel());

TEST_F(PhysicsContacts, TriggerReportsEnterOnceAndExitAndDoesNotStopTheBall) {
    // The zone covers y from -1 to 1, and the ball falls in from 2.
    makeBox("Zone", {0.0f, 0.0f}, {2.0f, 2.0f}, true);
    Ball ball = makeBall({0.0f, 2.0f});

    // Counts steps with the centre inside. Without several of them, a single enter report would
    // not prove that repeats are held back.
    int stepsInside = 0;
    for (int i = 0; i < 60; ++i) {
        run(1);
        if (std::fabs(ball.y()) < 1.0f)
            ++stepsInside;
    }
    EXPECT_GT(stepsInside, 3) << "the ball should overlap the zone over several steps";
    ASSERT_EQ(journal.size(), 4u);
    // Which side hears first is left open, so the lines are sorted in pairs. That both enters come
    // before both exits is still checked.
    EXPECT_EQ(sorted({journal[0], journal[1]}),
              (Lines{"Ball triggerEnter Zone", "Zone triggerEnter Ball"}));
    EXPECT_EQ(sorted({journal[2], journal[3]}),
              (Lines{"Ball triggerExit Zone", "Zone triggerExit Ball"}));
    // Free fall takes the ball well below the zone, while a solid box would have held it at about
    // 1.15.
    EXPECT_LT(ball.y(), -2.0f);
}

TEST_F(PhysicsContacts, BallRestingInsideTriggerHearsOneEnter) {
    makeFlatGround("GroundUp");
    // The zone covers y from -0.5 to 1.5, so the ball is inside when it starts and also when it
    // rests at 0.15. It must hear one enter and no exit, even after it falls asleep.
    makeBox("Zone", {0.0f, 0.5f}, {2.0f, 2.0f}, true);
    Ball ball = makeBall({0.0f, 1.0f});
    restBall(ball);
    EXPECT_EQ(linesWith("Ball trigger"), (Lines{"Ball triggerEnter Zone"}));
}

// --- Coming and going ----------------------------------------------------------------------

struct TakeOut {
    const char* label;
    std::function<void(SceneObject& segment, SceneObject& ground, bool on)> apply;
    // The ball hears the exit in all cases. The ground's own log hears it only while its object is
    // still active, so the cases that switch the object or its parent off expect one line.
    bool groundHearsItsOwnExit;
};

class PhysicsTakeOut : public PhysicsTest, public ::testing::WithParamInterface<TakeOut> {};

// A collider taken out of the world (its component off, its object off, a parent off) or moved
// away takes no contacts, lets a resting ball fall, and is back when switched on.
TEST_P(PhysicsTakeOut, ColliderOutOfTheWorldTakesNoContacts) {
    const TakeOut& c = GetParam();
    auto segment = scene.createObject("Segment");
    SceneObject& ground = makeFlatGround("GroundUp", segment.get());

    // Taken out before the ball exists, so this part concerns a collider that is absent, not a
    // contact that ends.
    c.apply(*segment, ground, false);
    Ball ball = makeBall({0.0f, 1.0f});
    run(60);
    EXPECT_LT(ball.y(), -1.0f) << "the ball should fall through";
    EXPECT_TRUE(journal.empty()) << journal.front();

    c.apply(*segment, ground, true);
    ball.object->transform().setPosition({0.0f, 1.0f, 0.0f});
    // Moving the object does not clear the speed gathered in the fall, so it has to be reset for a
    // gentle landing.
    ball.body->setVelocity({});
    restBall(ball);
    EXPECT_EQ(sorted(journal),
              (Lines{"Ball collisionEnter GroundUp", "GroundUp collisionEnter Ball"}));
    // The last part depends on this: a sleeping body is not simulated, so it would hang in the air
    // unless losing its support wakes it.
    ASSERT_FALSE(ball.body->isAwake()) << "a resting ball sleeps";

    journal.clear();
    c.apply(*segment, ground, false);
    run(60);
    EXPECT_LT(ball.y(), -1.0f) << "the sleeping ball should wake and fall";
    Lines expected{"Ball collisionExit GroundUp"};
    // The ball's line is expected in every case; the ground's is added for the ways that leave its
    // log active.
    if (c.groundHearsItsOwnExit)
        expected.push_back("GroundUp collisionExit Ball");
    EXPECT_EQ(sorted(journal), expected);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsWays, PhysicsTakeOut,
    ::testing::Values(
        TakeOut{"ColliderDisabled",
                [](SceneObject&, SceneObject& ground, bool on) {
                    // Only the edge component goes off. The object and its log stay active, so the
                    // ground still reports its side.
                    ground.getComponent<EdgeCollider>()->setEnabled(on);
                },
                true},
        TakeOut{"ObjectOff",
                [](SceneObject&, SceneObject& ground, bool on) { ground.setActive(on); }, false},
        TakeOut{"SegmentOff",
                [](SceneObject& segment, SceneObject&, bool on) { segment.setActive(on); }, false},
        // Moved from under the ball, as a course segment is when it is recycled.
        TakeOut{"SegmentMovedAway",
                [](SceneObject& segment, SceneObject&, bool on) {
                    // The parent moves 50 units down. In 1.2 seconds the ball falls only several
                    // units, so it does not land on the moved ground.
                    segment.transform().setPosition({0.0f, on ? 0.0f : -50.0f, 0.0f});
                },
                true}),
    ByLabel());

TEST_F(PhysicsContacts, SegmentCollidersFollowTheirParent) {
    auto segment = scene.createObject("Segment");
    makeGround("GroundUp", {{-2, 0}, {0, 0}, {2, 0}}, segment.get());
    // With the parent at the origin, the local place (3, 1) is the world place as well.
    SceneObject& block = makeBox("Block", {3.0f, 1.0f}, {1.0f, 1.0f}, false, segment.get());
    const Collider* blockCollider = block.getComponent<BoxCollider>();
    run(1);
    ASSERT_EQ(world.overlapPoint({3.0f, 1.0f}), blockCollider);

    // Nothing is set on the colliders themselves; the block must end up at (3 + 10, 1 - 1) = (13,
    // 0) through its parent alone.
    segment->transform().setPosition({10.0f, -1.0f, 0.0f});
    run(1);
    EXPECT_EQ(world.overlapPoint({3.0f, 1.0f}), nullptr);
    EXPECT_EQ(world.overlapPoint({13.0f, 0.0f}), blockCollider);

    Ball ball = makeBall({10.0f, 1.0f});
    run(60);
    EXPECT_NEAR(ball.y(), -1.0f + kBallRadius, 0.02f) << "the ground moved with its parent";
    EXPECT_EQ(linesWith("Ball collisionEnter GroundUp").size(), 1u);

    // A quarter turn and twice the size: the block's centre goes to (10 - 2, -1 + 6).
    segment->transform().setLocalAngleZ(90.0f);
    // Scale comes before the turn: (3, 1) doubles to (6, 2), turns to (-2, 6) and, added to (10,
    // -1), lands on (8, 5).
    segment->transform().setLocalScale({2.0f, 2.0f, 1.0f});
    run(1);
    EXPECT_EQ(world.overlapPoint({8.0f, 5.0f}), blockCollider);
    Rect bounds = blockCollider->bounds();
    // The unit box is doubled to 2 by 2. After exactly a quarter turn its sides are parallel to
    // the axes again, so the bounds are no larger than the box.
    EXPECT_NEAR(bounds.width, 2.0f, 1e-3f);
    EXPECT_NEAR(bounds.height, 2.0f, 1e-3f);
    EXPECT_NEAR(bounds.center().x, 8.0f, 1e-3f);
    EXPECT_NEAR(bounds.center().y, 5.0f, 1e-3f);
}

TEST_F(PhysicsContacts, DisabledTriggerReportsNothing) {
    SceneObject& zone = makeBox("Zone", {0.0f, 0.0f}, {2.0f, 2.0f}, true);
    zone.getComponent<BoxCollider>()->setEnabled(false);
    Ball ball = makeBall({0.0f, 1.0f});
    run(60);
    EXPECT_TRUE(journal.empty());
    EXPECT_LT(ball.y(), -1.0f);
    // This point lies inside the 2 by 2 zone, so only the disabled state explains the empty
    // answer.
    EXPECT_EQ(world.overlapPoint({0.5f, 0.5f}), nullptr);
    EXPECT_FALSE(zone.getComponent<BoxCollider>()->inWorld());
}

// --- Sizes and placement -------------------------------------------------------------------

struct ScaleCase {
    const char* label;
    Vec3 objectScale;
    Vec3 parentScale;
};

class PhysicsScale : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

// A circle of radius 0.5 on an object scaled 0.3 (on its larger axis, whatever the sign and
// wherever the scale comes from) is 0.15 in the world.
TEST_P(PhysicsScale, CircleRadiusTakesTheLargerWorldScale) {
    const ScaleCase& c = GetParam();
    auto parent = scene.createObject("Parent");
    parent->transform().setLocalScale(c.parentScale);
    parent->transform().setPosition({2.0f, 1.0f, 0.0f});
    auto object = scene.createObject("Dot", parent.get());
    object->transform().setLocalScale(c.objectScale);
    auto circle = object->addComponent<CircleCollider>();
    circle->setRadius(0.5f);
    run(1);
    // The child has no offset of its own, so its centre is the parent's position.
    const Vec2 centre{2.0f, 1.0f};
    // All three directions have length 1, and the slanted one catches an ellipse that happens to
    // fit on the axes. Probing at 0.14 and 0.16 encloses the radius of 0.15 from both sides.
    for (Vec2 direction : {Vec2{1, 0}, Vec2{0, 1}, Vec2{-0.6f, 0.8f}}) {
        EXPECT_EQ(world.overlapPoint(centre + direction * 0.14f), circle.get());
        EXPECT_EQ(world.overlapPoint(centre + direction * 0.16f), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(PhysicsScales, PhysicsScale,
                         ::testing::Values(ScaleCase{"Uniform", {0.3f, 0.3f, 1}, {1, 1, 1}},
                                           ScaleCase{"LargerAxisX", {0.3f, 0.1f, 1}, {1, 1, 1}},
                                           ScaleCase{"LargerAxisY", {0.1f, 0.3f, 1}, {1, 1, 1}},
                                           ScaleCase{"Mirrored", {-0.3f, 0.3f, 1}, {1, 1, 1}},
                                           ScaleCase{"FromParent", {1, 1, 1}, {0.3f, 0.3f, 1}},
                                           ScaleCase{"Shared", {0.6f, 0.6f, 1}, {0.5f, 0.5f, 1}}),
                         ByLabel());

TEST_F(PhysicsContacts, BoxPolygonAndEdgeScalePerAxis) {
    auto box = scene.createObject("Box");
    box->transform().setLocalScale({2.0f, 0.5f, 1.0f});
    // Size (1, 2) under scale (2, 0.5) gives a box 2 wide and 1 high.
    box->addComponent<BoxCollider>()->setSize({1.0f, 2.0f});
    auto poly = scene.createObject("Poly");
    poly->transform().setPosition({5.0f, 0.0f, 0.0f});
    poly->transform().setLocalScale({3.0f, 1.0f, 1.0f});
    auto polygon = poly->addComponent<PolygonCollider>();
    // Scaled three times in x, the triangle has corners (5, 0), (8, 0) and (5, 1) in the world.
    polygon->setPoints({{0, 0}, {1, 0}, {0, 1}});
    auto line = scene.createObject("Line");
    line->transform().setPosition({0.0f, 5.0f, 0.0f});
    line->transform().setLocalScale({1.0f, -2.0f, 1.0f});
    auto edge = line->addComponent<EdgeCollider>();
    edge->setPoints({{-1, 0}, {0, 1}, {1, 0}});
    run(1);

    Rect b = box->getComponent<BoxCollider>()->bounds();
    EXPECT_NEAR(b.width, 2.0f, 1e-4f);
    EXPECT_NEAR(b.height, 1.0f, 1e-4f);
    Rect p = polygon->bounds();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.width, 3.0f, 1e-4f);
    EXPECT_NEAR(p.height, 1.0f, 1e-4f);
    // A point is inside while (x - 5) / 3 + y stays below 1. Here that is 0.83 + 0.1 = 0.93; for
    // the next point it is 0.17 + 0.9 = 1.07, which is within the bounds but outside the triangle.
    EXPECT_TRUE(polygon->worldPointInside({7.5f, 0.1f}));
    EXPECT_FALSE(polygon->worldPointInside({5.5f, 0.9f}));
    Rect e = edge->bounds();
    EXPECT_NEAR(e.x, -1.0f, 1e-4f);
    EXPECT_NEAR(e.width, 2.0f, 1e-4f);
    // The peak at local y = 1 goes to 5 - 2 = 3 and the ends stay at 5, so the bounds start at 3
    // and are 2 high.
    EXPECT_NEAR(e.y, 3.0f, 1e-4f) << "mirrored in y and doubled: the peak points down";
    EXPECT_NEAR(e.height, 2.0f, 1e-4f);
}

TEST_F(PhysicsContacts, ChangingSizesOffsetAndScaleRebuildsTheShape) {
    auto object = scene.createObject("Dot");
    auto circle = object->addComponent<CircleCollider>();
    circle->setRadius(0.2f);
    run(1);
    ASSERT_EQ(world.overlapPoint({0.5f, 0.0f}), nullptr);

    // No step lies between this setter and the query: a new radius or offset counts at once,
    // unlike a new scale.
    circle->setRadius(1.0f);
    EXPECT_EQ(world.overlapPoint({0.9f, 0.0f}), circle.get());

    circle->setOffset({3.0f, 0.0f});
    EXPECT_EQ(world.overlapPoint({0.0f, 0.0f}), nullptr);
    // The circle now reaches from x = 2 to x = 4.
    EXPECT_EQ(world.overlapPoint({3.9f, 0.0f}), circle.get());

    // Scale is picked up by the next step (or an explicit sync).
    object->transform().setLocalScale({0.5f, 0.5f, 1.0f});
    world.syncTransforms();
    // Half the scale moves the centre from 3 to 1.5 and shrinks the radius to 0.5, so the circle
    // ends at 2.0, just short of the next point.
    EXPECT_EQ(world.overlapPoint({1.5f, 0.0f}), circle.get()) << "the offset scales too";
    EXPECT_EQ(world.overlapPoint({2.1f, 0.0f}), nullptr);
}

TEST_F(PhysicsContacts, ChildColliderRidesOnItsParentsBody) {
    auto cart = scene.createObject("Cart");
    cart->transform().setLocalAngleZ(90.0f);
    auto body = cart->addComponent<Rigidbody>();
    body->setGravityScale(0.0f);
    auto bumperObject = scene.createObject("Bumper", cart.get());
    // The cart is turned by 90 degrees, so the local place (1, 0) is (0, 1) in the world.
    bumperObject->transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    auto bumper = bumperObject->addComponent<BoxCollider>();
    bumper->setSize({0.5f, 0.5f});
    run(1);

    EXPECT_EQ(bumper->attachedRigidbody(), body.get());
    EXPECT_EQ(fixtureOf(*bumper)->GetBody(), bodyOf(*body));
    EXPECT_EQ(world.bodyCount(), 1u) << "the bumper has no body of its own";
    EXPECT_EQ(world.overlapPoint({0.0f, 1.0f}), bumper.get()) << "turned with the cart";
    // The area of the box is 0.5 * 0.5, so at density 1 the mass is 0.25; it comes from the
    // child's shape alone.
    EXPECT_NEAR(body->mass(), 0.25f, 1e-4f);

    body->setVelocity({1.0f, 0.0f});
    run(50);
    // One second at 1 m/s carries the bumper from (0, 1) to (1, 1).
    EXPECT_EQ(world.overlapPoint({1.0f, 1.0f}), bumper.get());
    EXPECT_NEAR(bumperObject->transform().position().x, 1.0f, 0.01f);

    // Moving the child on its parent reshapes the parent's body.
    bumperObject->transform().setLocalPosition({2.0f, 0.0f, 0.0f});
    run(1);
    // The local place (2, 0) is two units above the cart, which has gone another 0.02 in this last
    // step.
    EXPECT_EQ(world.overlapPoint({1.02f, 2.0f}), bumper.get());
    // The old shape must be replaced; a second fixture would leave the bumper in two places and
    // add to the mass.
    EXPECT_EQ(fixtureCount(bodyOf(*body)), 1u);
}

TEST_F(PhysicsContacts, ColliderFindsTheBodyWhateverTheComponentOrder) {
    makeFlatGround("GroundUp");
    auto object = scene.createObject("Crate");
    object->transform().setPosition({0.0f, 2.0f, 0.0f});
    // Added before the Rigidbody, so the box first gets a static body of its own and has to change
    // over when the Rigidbody arrives.
    auto box = object->addComponent<BoxCollider>();
    box->setSize({0.5f, 0.5f});
    auto body = object->addComponent<Rigidbody>();
    EXPECT_EQ(box->attachedRigidbody(), body.get());
    // One body for the ground and one for the crate.
    EXPECT_EQ(world.bodyCount(), 2u) << "the crate's own static body is gone";
    run(60);
    // Half the height of the 0.5 box.
    EXPECT_NEAR(object->transform().position().y, 0.25f, 0.02f) << "the crate fell and landed";

    // Without its Rigidbody, the crate's box stays in place on a static body of its own.
    object->removeComponent(*body);
    EXPECT_TRUE(box->inWorld());
    EXPECT_EQ(box->attachedRigidbody(), nullptr);
    const float crateY = object->transform().position().y;
    // Dropped to show that the static crate is solid and not merely listed: the ball must stop at
    // the crate's height plus 0.25 and its own radius.
    Ball ball = makeBall({0.0f, 1.5f});
    run(60);
    EXPECT_FLOAT_EQ(object->transform().position().y, crateY) << "the crate no longer moves";
    EXPECT_NEAR(ball.y(), crateY + 0.25f + kBallRadius, 0.03f) << "the ball rests on the crate";
}

// --- Bodies --------------------------------------------------------------------------------

class PhysicsBodies : public PhysicsTest {};

TEST_F(PhysicsBodies, PosesFlowBothWaysBetweenObjectsAndBodies) {
    // A body on a turned child object: the world pose is written back, z is kept.
    auto holder = scene.createObject("Holder");
    holder->transform().setPosition({5.0f, 5.0f, 0.0f});
    holder->transform().setLocalAngleZ(30.0f);
    // The child sits at its holder's origin, so its world place is (5, 5) with z = 2. The holder's
    // turn makes a pose that was written back as a local one come out wrong.
    auto object = scene.createObject("Ball", holder.get());
    object->transform().setLocalPosition({0.0f, 0.0f, 2.0f});
    auto body = object->addComponent<Rigidbody>();
    object->addComponent<CircleCollider>()->setRadius(kBallRadius);
    run(50);
    Vec3 p = object->transform().position();
    // Body and object must agree in world coordinates, although the object stores its place
    // relative to a moved and turned parent.
    EXPECT_NEAR(p.x, body->position().x, 1e-4f);
    EXPECT_NEAR(p.y, body->position().y, 1e-4f);
    EXPECT_LT(p.y, 5.0f - 4.0f) << "one second of falling";
    EXPECT_FLOAT_EQ(p.z, 2.0f);

    // Game code moves the ball: the body goes there and keeps simulating from there.
    object->transform().setPosition({-3.0f, 8.0f, 2.0f});
    // The move keeps the speed from the fall, so it is cleared; otherwise the check after one step
    // would be far off.
    body->setVelocity({});
    run(1);
    EXPECT_NEAR(body->position().x, -3.0f, 1e-4f);
    // One step from rest drops the body by about 0.004, which the tolerance of 0.01 allows for.
    EXPECT_NEAR(body->position().y, 8.0f, 0.01f);

    // A kinematic body moves by its velocity only.
    body->setKinematic(true);
    body->setVelocity({1.0f, 0.0f});
    run(50);
    // One second at 1 m/s takes x from -3 to -2, while y no longer changes, since gravity does not
    // act on a kinematic body.
    EXPECT_NEAR(object->transform().position().x, -2.0f, 1e-3f);
    EXPECT_NEAR(object->transform().position().y, 8.0f, 0.01f);
}

TEST_F(PhysicsBodies, ControlsActOnTheBody) {
    Ball ball = makeBall({0.0f, 0.0f});
    // The area of the circle times a density of 1, about 0.0707.
    const float mass = engine::kPi * kBallRadius * kBallRadius;  // density 1
    EXPECT_NEAR(ball.body->mass(), mass, 1e-5f);

    ball.body->setGravityScale(0.0f);
    // An impulse is mass times change of speed, so this one gives 2 m/s at once, before any step.
    // One second later the ball is at x = 2.
    ball.body->addImpulse({mass * 2.0f, 0.0f});
    EXPECT_NEAR(ball.body->velocity().x, 2.0f, 1e-4f);
    run(50);
    EXPECT_NEAR(ball.x(), 2.0f, 0.01f);
    EXPECT_NEAR(ball.y(), 0.0f, 1e-4f) << "no gravity";

    // Box2D divides the speed by 1 + 0.02 * 5 = 1.1 at each step. After 50 steps 2 m/s is down to
    // about 0.02.
    ball.body->setLinearDrag(5.0f);
    run(50);
    EXPECT_LT(ball.body->velocity().x, 0.05f) << "drag slows the ball";

    // Angles and angular speeds are in degrees here: 90 per second for 25 steps, which is half a
    // second, gives 45.
    ball.body->setAngularVelocity(90.0f);
    EXPECT_NEAR(ball.body->angularVelocity(), 90.0f, 1e-3f);
    // Any angular drag would slow the spin and leave the ball short of 45 degrees.
    ball.body->setAngularDrag(0.0f);
    run(25);
    EXPECT_NEAR(ball.object->transform().rotation().zDegrees(), 45.0f, 0.5f);

    ball.body->setFixedRotation(true);
    float angle = ball.object->transform().rotation().zDegrees();
    // Set after the rotation was fixed, so it must have no effect: the angle stays as it was for
    // ten steps.
    ball.body->setAngularVelocity(90.0f);
    run(10);
    EXPECT_NEAR(ball.object->transform().rotation().zDegrees(), angle, 1e-3f);
}

TEST_F(PhysicsBodies, SimulatedOffFreezesTheBodyAndTakesNoContacts) {
    makeFlatGround("GroundUp");
    makeBox("Zone", {0.0f, 1.5f}, {3.0f, 1.0f}, true);
    Ball ball = makeBall({0.0f, 3.0f});
    // Given before the body is switched off, to show that the speed is kept and not used
    // meanwhile.
    ball.body->setVelocity({1.0f, 0.0f});
    ball.body->setSimulated(false);

    run(50);
    EXPECT_FLOAT_EQ(ball.y(), 3.0f);
    EXPECT_FLOAT_EQ(ball.x(), 0.0f);
    EXPECT_EQ(ball.body->velocity(), (Vec2{1.0f, 0.0f})) << "the velocity is kept";
    EXPECT_EQ(world.overlapPoint({0.0f, 3.0f}), nullptr) << "out of the world";

    // Moved into the zone while frozen: still nothing.
    ball.object->transform().setPosition({0.0f, 1.5f, 0.0f});
    run(10);
    EXPECT_TRUE(journal.empty()) << journal.front();

    // The ball starts again from inside the zone, at y = 1.5, so an enter comes first, then the
    // exit as it falls out below, then the landing.
    ball.body->setSimulated(true);
    restBall(ball);
    EXPECT_EQ(linesWith("Ball "), (Lines{"Ball triggerEnter Zone", "Ball triggerExit Zone",
                                         "Ball collisionEnter GroundUp"}));

    // Switched off while resting: the contact ends, the ball stays where it is.
    journal.clear();
    float restY = ball.y();
    ball.body->setSimulated(false);
    run(20);
    // The ball's object and log are still active, so it hears the end of its contact although its
    // own body was taken out.
    EXPECT_EQ(linesWith("Ball "), (Lines{"Ball collisionExit GroundUp"}));
    EXPECT_FLOAT_EQ(ball.y(), restY);
}

TEST_F(PhysicsBodies, CopiedBallSimulatesOnItsOwn) {
    Ball ball = makeBall({0.0f, 10.0f});
    run(5);
    // The clone is not in the scene yet, so it has no body or fixture until it is added. That
    // leaves room to place it before it enters the world.
    std::shared_ptr<SceneObject> copy = ball.object->clone("Copy");
    copy->transform().setPosition({3.0f, 10.0f, 0.0f});
    auto* copyBody = copy->getComponent<Rigidbody>();
    auto* copyCircle = copy->getComponent<CircleCollider>();
    EXPECT_EQ(bodyOf(*copyBody), nullptr) << "nothing is shared before the copy is enabled";
    EXPECT_EQ(fixtureOf(*copyCircle), nullptr);
    scene.add(copy);

    ASSERT_NE(bodyOf(*copyBody), nullptr);
    EXPECT_NE(bodyOf(*copyBody), bodyOf(*ball.body));
    EXPECT_EQ(copyCircle->attachedRigidbody(), copyBody);
    // Each body holds exactly one fixture: the copy must not hang its circle on the original's
    // body.
    EXPECT_EQ(fixtureCount(bodyOf(*ball.body)), 1u);
    EXPECT_EQ(fixtureCount(bodyOf(*copyBody)), 1u);
    EXPECT_FLOAT_EQ(copyCircle->radius(), kBallRadius);
    EXPECT_EQ(copyBody->velocity(), (Vec2{})) << "a copy starts at rest";

    // The two are driven apart: the original rises 2.5 units in half a second without gravity,
    // while the copy falls by more than 1.
    ball.body->setGravityScale(0.0f);
    ball.body->setVelocity({0.0f, 5.0f});
    run(25);
    EXPECT_GT(ball.y(), 12.0f);
    EXPECT_LT(copy->transform().position().y, 9.0f);
    EXPECT_NEAR(copy->transform().position().x, 3.0f, 1e-4f);

    // run() drops destroyed objects at the end of its round, so afterwards only the copy's body
    // remains and it keeps falling.
    ball.object->destroy();
    run(1);
    EXPECT_EQ(world.bodyCount(), 1u);
    float y = copy->transform().position().y;
    run(5);
    EXPECT_LT(copy->transform().position().y, y);
}

TEST_F(PhysicsBodies, MoveToPlacesBodyAndObjectAtOnceAndWakesWhatRestsOnIt) {
    // A kinematic platform with a ball resting on it, both asleep.
    auto platform = scene.createObject("Platform");
    // The z value is there to be kept: the body is flat and knows nothing of it.
    platform->transform().setPosition({0.0f, 0.0f, 1.5f});
    auto platformBody = platform->addComponent<Rigidbody>();
    platformBody->setKinematic(true);
    platform->addComponent<BoxCollider>()->setSize({2.0f, 0.2f});
    Ball ball = makeBall({0.0f, 0.5f});
    // Four seconds, enough for the ball to land and fall asleep. The test needs it asleep to show
    // that moving the platform wakes it.
    run(200);
    ASSERT_FALSE(ball.body->isAwake());
    const float restY = ball.y();

    platformBody->moveTo({6.0f, -1.0f}, 30.0f);
    // Before any step: the body, its object and point queries all see the new place.
    EXPECT_EQ(platformBody->position(), (Vec2{6.0f, -1.0f}));
    EXPECT_EQ(platform->transform().position(), (Vec3{6.0f, -1.0f, 1.5f})) << "z is kept";
    EXPECT_NEAR(platform->transform().rotation().zDegrees(), 30.0f, 1e-4f);
    EXPECT_EQ(world.overlapPoint({6.0f, -1.0f}), platform->getComponent<BoxCollider>());
    EXPECT_TRUE(ball.body->isAwake()) << "what rested on the old place must fall";

    run(20);
    EXPECT_EQ(platformBody->position(), (Vec2{6.0f, -1.0f})) << "the next step keeps the place";
    // In 0.4 seconds the ball falls about 0.8, so a drop of 0.5 means it really lost its support.
    EXPECT_LT(ball.y(), restY - 0.5f);

    // A body out of the world: only the object moves, and the body is made there.
    platformBody->setEnabled(false);
    // The disabled component has no body to move, so the new place is kept in the object's
    // transform and is used when the body is made again.
    platformBody->moveTo({-4.0f, 2.0f}, 0.0f);
    EXPECT_EQ(platform->transform().position(), (Vec3{-4.0f, 2.0f, 1.5f}));
    platformBody->setEnabled(true);
    EXPECT_EQ(platformBody->position(), (Vec2{-4.0f, 2.0f}));
    EXPECT_EQ(world.overlapPoint({-4.0f, 2.0f}), platform->getComponent<BoxCollider>());
}

TEST_F(PhysicsBodies, TouchingCollidersNamesEachTouchingColliderOnce) {
    SceneObject& ground = makeFlatGround("GroundUp");
    // Covers y from 0 to 0.4, so the resting ball overlaps it. The box named Far is there as a
    // collider that must not be listed.
    SceneObject& zone = makeBox("Zone", {0.0f, 0.2f}, {2.0f, 0.4f}, true);
    makeBox("Far", {5.0f, 0.5f}, {1.0f, 1.0f});
    // Rests across a vertex of the chain, so two of its edges touch.
    Ball ball = makeBall({0.0f, 1.0f});
    restBall(ball);

    // Filled with three nulls beforehand, to show that the call replaces the contents and does not
    // append to them.
    std::vector<Collider*> touching{nullptr, nullptr, nullptr};
    ball.body->touchingColliders(touching);
    std::vector<Collider*> expected{ground.getComponent<EdgeCollider>(),
                                    zone.getComponent<BoxCollider>()};
    // The order of the result is left open, so both lists are sorted by address. The ground must
    // appear once although two of its edges touch.
    std::sort(touching.begin(), touching.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(touching, expected);

    // Out of the world, it touches nothing; back in, it touches again after a step.
    ball.body->setSimulated(false);
    ball.body->touchingColliders(touching);
    EXPECT_TRUE(touching.empty());
    ball.body->setSimulated(true);
    // Contacts are found during a step, so the body has to be simulated once before it touches
    // anything again.
    run(1);
    ball.body->touchingColliders(touching);
    EXPECT_EQ(touching.size(), 2u);

    // Lifted clear: nothing touches after the next step.
    ball.object->transform().setPosition({0.0f, 4.0f, 0.0f});
    ball.body->setGravityScale(0.0f);
    ball.body->setVelocity({});
    run(1);
    ball.body->touchingColliders(touching);
    EXPECT_TRUE(touching.empty());
}

TEST_F(PhysicsContacts, SimulateAdvancesBodiesOnlyAndTheNextStepCatchesUp) {
    makeFlatGround("GroundUp");
    Ball ball = makeBall({0.0f, 1.0f});
    // simulate() moves the bodies and finds contacts, but it neither writes to the objects nor
    // calls handlers, as the checks below show.
    for (int i = 0; i < 60; ++i)
        world.simulate(kStep);

    EXPECT_NEAR(ball.body->position().y, kBallRadius, 0.02f) << "the body fell and landed";
    EXPECT_FLOAT_EQ(ball.y(), 1.0f) << "its object was not written";
    EXPECT_TRUE(journal.empty()) << "handlers hear nothing: " << journal.front();
    std::vector<Collider*> touching;
    ball.body->touchingColliders(touching);
    // The touch can be read from the body before any handler was told about it.
    EXPECT_EQ(touching.size(), 1u);

    // The next full step reports the touch that began meanwhile and writes the pose back.
    run(1);
    // The contact began during the bare simulation, and its enter is reported now, once to each
    // side.
    EXPECT_EQ(sorted(journal),
              (Lines{"Ball collisionEnter GroundUp", "GroundUp collisionEnter Ball"}));
    EXPECT_NEAR(ball.y(), kBallRadius, 0.02f);

    // A moved object is seen after syncTransforms(), not by simulate().
    ball.object->transform().setPosition({3.0f, 2.0f, 0.0f});
    ball.body->setGravityScale(0.0f);
    ball.body->setVelocity({});
    world.simulate(kStep);
    // The object was moved but the body still rests near x = 0; the new place reaches it with the
    // sync below.
    EXPECT_NEAR(ball.body->position().x, 0.0f, 1e-3f);
    world.syncTransforms();
    EXPECT_EQ(ball.body->position(), (Vec2{3.0f, 2.0f}));
}

// --- Materials -----------------------------------------------------------------------------

struct MaterialChange {
    const char* label;
    // Receives the ball's collider and the material that ball and ground share, so a case can
    // change the one or replace the other.
    std::function<void(CircleCollider& ball, PhysicsMaterial& shared)> makeBouncy;
};

class PhysicsMaterialChange : public PhysicsTest,
                              public ::testing::WithParamInterface<MaterialChange> {};

// Box2D keeps the mix of two materials per contact; a resting ball must feel a change anyway.
TEST_P(PhysicsMaterialChange, RestingBallBouncesAfterTheChange) {
    // Bounciness 0 on both sides, so the ball comes to rest and the first push gives no rebound.
    auto dull = std::make_shared<PhysicsMaterial>("Dull", 0.4f, 0.0f);
    SceneObject& ground = makeFlatGround("GroundUp");
    ground.getComponent<EdgeCollider>()->setMaterial(dull);
    Ball ball = makeBall({0.0f, 0.5f});
    ball.collider->setMaterial(dull);
    restBall(ball);
    const float restY = ball.y();

    // Pushes the resting ball down at 3 m/s and returns how far it rises above its resting height
    // within 30 steps. The first call is the control for the second.
    auto pressAndWatch = [&]() {
        ball.body->setVelocity({0.0f, -3.0f});
        float highest = ball.y();
        for (int i = 0; i < 30; ++i) {
            run(1);
            highest = std::max(highest, ball.y());
        }
        return highest - restY;
    };
    EXPECT_LT(pressAndWatch(), 0.02f) << "no bounce before the change";
    run(30);
    GetParam().makeBouncy(*ball.collider, *dull);
    // At bounciness 0.9 it leaves at 2.7 m/s and rises about 0.37 within some 14 steps, so 0.2
    // leaves room for losses.
    EXPECT_GT(pressAndWatch(), 0.2f) << "a ball pressed into the ground at 3 m/s bounces";
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsChanges, PhysicsMaterialChange,
    ::testing::Values(MaterialChange{"ValueOfSharedMaterial",
                                     [](CircleCollider&, PhysicsMaterial& shared) {
                                         // Changes the material in place, with no setter called on
                                         // a collider, so the change has to reach the colliders
                                         // that use it.
                                         shared.setBounciness(0.9f);
                                     }},
                      MaterialChange{"MaterialSwapped",
                                     [](CircleCollider& ball, PhysicsMaterial&) {
                                         // Only the ball changes here while the ground stays at 0.
                                         // A mean of the two, 0.45, would lift the ball by only
                                         // about 0.09 and fail the test.
                                         ball.setMaterial(std::make_shared<PhysicsMaterial>(
                                             "Bouncy", 0.4f, 0.9f));
                                     }}),
    ByLabel());

TEST_F(PhysicsContacts, SmallImpactsStillBounce) {
    // Box2D's default threshold (1 m/s) would swallow this 0.5 m/s impact.
    auto bouncy = std::make_shared<PhysicsMaterial>("Bouncy", 0.4f, 0.9f);
    makeFlatGround("GroundUp");
    Ball ball = makeBall({0.0f, kBallRadius + 0.01f + 0.013f});
    ball.collider->setMaterial(bouncy);
    bool wentUp = false;
    for (int i = 0; i < 30 && !wentUp; ++i) {
        run(1);
        // A rebound at 0.9 of the impact is about 0.45 m/s, well above this limit. The loop ends
        // as soon as it is seen.
        wentUp = ball.body->velocity().y > 0.2f;
    }
    EXPECT_TRUE(wentUp);
}

class PhysicsMaterialFiles : public PhysicsTest {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        // The log is shared by all tests in the process, so it is emptied for the error counts to
        // start at zero.
        Log::clear();
        static int counter = 0;
        // The process id keeps test programs that run at the same time apart, and the counter does
        // so for the cases within one program.
        dir_ = fs::temp_directory_path() /
               ("vantry-physmat-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(dir_);
        resources_ = std::make_unique<engine::Resources>(dir_);
        resources_->registerLoader("physmat", engine::loadPhysicsMaterial);
    }
    void TearDown() override {
        // The resolver is a static that may hold a lambda over this fixture, so it is cleared
        // before the fixture goes away.
        PhysicsMaterial::resolver = nullptr;
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot break off
        // the teardown before echo is switched back on.
        fs::remove_all(dir_, ignored);
        Log::setEcho(true);
    }
    void write(const std::string& name, const std::string& text) {
        // Adds the extension, so cases write and load a material under the same bare name.
        std::ofstream(dir_ / (name + ".physmat"), std::ios::binary) << text;
    }

    fs::path dir_;
    std::unique_ptr<engine::Resources> resources_;
};

TEST_F(PhysicsMaterialFiles, LoadsValuesAndReportsBadOnes) {
    write("Bouncy", R"({"friction": 0.1, "bounciness": 0.8})");
    write("Partial", R"({"bounciness": 0.5})");
    write("Wrong", R"({"friction": "rough", "bounciness": 0.3})");
    write("Outside", R"({"friction": -1, "bounciness": 2})");
    write("Broken", R"({"friction": )");
    write("List", R"([0.4, 0.2])");

    auto bouncy = resources_->load<PhysicsMaterial>("Bouncy");
    ASSERT_NE(bouncy, nullptr);
    EXPECT_FLOAT_EQ(bouncy->friction(), 0.1f);
    EXPECT_FLOAT_EQ(bouncy->bounciness(), 0.8f);
    EXPECT_EQ(bouncy->name(), "Bouncy");
    EXPECT_EQ(Log::errorCount(), 0u);

    auto partial = resources_->load<PhysicsMaterial>("Partial");
    ASSERT_NE(partial, nullptr);
    // A field that is absent takes its default and does not affect the others.
    EXPECT_FLOAT_EQ(partial->friction(), PhysicsMaterial::kDefaultFriction);
    EXPECT_FLOAT_EQ(partial->bounciness(), 0.5f);

    auto wrong = resources_->load<PhysicsMaterial>("Wrong");
    ASSERT_NE(wrong, nullptr);
    // A field of the wrong type is reported and takes its default, while the valid field beside it
    // is still read.
    EXPECT_FLOAT_EQ(wrong->friction(), PhysicsMaterial::kDefaultFriction);
    EXPECT_FLOAT_EQ(wrong->bounciness(), 0.3f);
    EXPECT_TRUE(Log::contains("Wrong.physmat")) << "the error names the file";
    EXPECT_TRUE(Log::contains("friction"));

    Log::clear();
    auto outside = resources_->load<PhysicsMaterial>("Outside");
    ASSERT_NE(outside, nullptr);
    // Numbers outside 0 to 1 are moved to the nearest end and not replaced by defaults: -1 becomes
    // 0 and 2 becomes 1, with one error for each.
    EXPECT_FLOAT_EQ(outside->friction(), 0.0f);
    EXPECT_FLOAT_EQ(outside->bounciness(), 1.0f);
    EXPECT_EQ(Log::errorCount(), 2u);
    EXPECT_TRUE(Log::contains("PhysicsMaterial 'Outside': bounciness"));

    Log::clear();
    // A file that cannot be read as an object gives no material at all, unlike one with a single
    // bad field.
    EXPECT_EQ(resources_->load<PhysicsMaterial>("Broken"), nullptr);
    EXPECT_TRUE(Log::contains("Broken.physmat: malformed JSON"));
    EXPECT_EQ(resources_->load<PhysicsMaterial>("List"), nullptr);
    EXPECT_TRUE(Log::contains("List.physmat: a physics material should be a JSON object"));
}

// A collider made the prefab loader's way (default-made, fields read, then attached) finds its
// material by name through the resolver and its world without wiring.
TEST_F(PhysicsMaterialFiles, PrefabMadeColliderResolvesItsMaterialAndJoinsTheWorld) {
    write("Bouncy", R"({"friction": 0.1, "bounciness": 0.8})");
    PhysicsMaterial::resolver = [this](const std::string& name) {
        return resources_->load<PhysicsMaterial>(name);
    };
    auto fields = nlohmann::json::parse(
        R"({"radius": 0.25, "offset": [1, 2], "isTrigger": true, "material": "Bouncy"})");
    auto circle = std::make_shared<CircleCollider>();
    engine::JsonReader reader(fields, "Ball.prefab");
    // The fields are read while the collider has no object yet; joining the world waits for
    // attach().
    circle->visitFields(reader);
    ASSERT_TRUE(reader.ok());

    auto object = scene.createObject("Ball");
    object->attach(circle);
    // The same object and not an equal one, so a later change to the loaded material reaches this
    // collider as well.
    EXPECT_EQ(circle->material(), resources_->load<PhysicsMaterial>("Bouncy"));
    ASSERT_TRUE(circle->inWorld());
    // Read from the Box2D fixture itself, to show that the values went beyond the component.
    EXPECT_FLOAT_EQ(fixtureOf(*circle)->GetRestitution(), 0.8f);
    EXPECT_FLOAT_EQ(fixtureOf(*circle)->GetFriction(), 0.1f);
    EXPECT_FLOAT_EQ(fixtureOf(*circle)->GetRestitutionThreshold(),
                    PhysicsWorld::kRestitutionThreshold);
    EXPECT_TRUE(fixtureOf(*circle)->IsSensor());
    // The offset puts the centre at (1, 2), so this point is 0.2 away, within the radius of 0.25.
    EXPECT_EQ(world.overlapPoint({1.0f, 2.2f}), circle.get());
    EXPECT_EQ(Log::errorCount(), 0u);

    auto unknown = std::make_shared<CircleCollider>();
    // Names a material for which no file was written, so the resolver finds nothing.
    auto missing = nlohmann::json::parse(R"({"material": "Nowhere"})");
    engine::JsonReader missingReader(missing, "Other.prefab");
    unknown->visitFields(missingReader);
    scene.createObject("Other")->attach(unknown);
    EXPECT_TRUE(Log::contains("CircleCollider on 'Other': unknown physics material 'Nowhere'"));
    EXPECT_TRUE(unknown->inWorld()) << "it still collides, with the default material";
    EXPECT_FLOAT_EQ(unknown->friction(), PhysicsMaterial::kDefaultFriction);
}

// --- Queries -------------------------------------------------------------------------------

TEST_F(PhysicsContacts, PointQueryFindsTheRightCollider) {
    SceneObject& back = makeBox("Back", {0.0f, 0.0f}, {4.0f, 4.0f});
    auto front = scene.createObject("Front");
    auto frontCircle = front->addComponent<CircleCollider>();
    makeBox("Zone", {3.0f, 0.0f}, {1.0f, 1.0f}, true);
    makeGround("Line", {{-5, -3}, {5, -3}});
    run(1);
    const Collider* backBox = back.getComponent<BoxCollider>();

    // The origin lies in both the circle and the 4 by 4 box; the later one to join wins.
    EXPECT_EQ(world.overlapPoint({0.0f, 0.0f}), frontCircle.get()) << "the newest of two";
    // Within the box, which reaches to 2, but outside the circle in front of it.
    EXPECT_EQ(world.overlapPoint({1.5f, 1.5f}), backBox);
    EXPECT_EQ(world.overlapPoint({3.2f, 0.2f}),
              scene.findActive("Zone")->getComponent<BoxCollider>())
        << "triggers count";
    // The point is exactly on the line, so distance does not explain the empty answer.
    EXPECT_EQ(world.overlapPoint({0.0f, -3.0f}), nullptr) << "edges hold no points";
    EXPECT_EQ(world.overlapPoint({10.0f, 10.0f}), nullptr);
    // All the hits are returned, newest first, so the first agrees with the answer for a single
    // point.
    EXPECT_EQ(world.overlapPointAll({0.0f, 0.0f}),
              (std::vector<Collider*>{frontCircle.get(), back.getComponent<BoxCollider>()}));

    front->setActive(false);
    EXPECT_EQ(world.overlapPoint({0.0f, 0.0f}), backBox);
    // Both have now left the world and join again, the back before the front, so the front is the
    // newest once more.
    back.setActive(false);
    back.setActive(true);
    front->setActive(true);
    EXPECT_EQ(world.overlapPoint({0.0f, 0.0f}), frontCircle.get()) << "joined the world last";
}

// --- Handlers that change the scene --------------------------------------------------------

struct HandlerAction {
    const char* label;
    std::function<void(SceneObject& ball, SceneObject& ground)> act;
    // False where the ball itself is destroyed, since it then stops moving and its height says
    // nothing.
    bool ballFallsThrough;
};

class PhysicsHandlerActions : public PhysicsTest,
                              public ::testing::WithParamInterface<HandlerAction> {};

// Handlers may destroy or switch off either side while reports are going out.
TEST_P(PhysicsHandlerActions, ReportsStaySafe) {
    const HandlerAction& c = GetParam();
    SceneObject& ground = makeFlatGround("GroundUp");
    Ball ball = makeBall({0.3f, 1.0f});
    // These hold both objects through their destruction, so the handler and the height check below
    // can still use them.
    std::shared_ptr<SceneObject> keepBall = ball.object->shared_from_this();
    std::shared_ptr<SceneObject> keepGround = ground.shared_from_this();
    bool acted = false;
    auto act = [&](const Collision&) {
        // Both logs carry the same handler, so the action runs once, from whichever side is told
        // first.
        if (acted)
            return;
        acted = true;
        c.act(*keepBall, *keepGround);
    };
    ball.log->onEnter = act;
    ground.getComponent<ContactLog>()->onEnter = act;

    run(60);
    ASSERT_TRUE(acted);
    if (c.ballFallsThrough) {
        EXPECT_LT(ball.y(), -1.0f);
    }
    run(10);
    EXPECT_EQ(world.contactPairCount(), 0u)
        << "pairs ended by the handlers are reported and dropped";
    // The counts are compared with each other and not with 1, so this also holds for a ball that
    // heard neither. An enter without its exit fails.
    EXPECT_EQ(linesWith("Ball collisionExit").size(), linesWith("Ball collisionEnter").size());
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsActions, PhysicsHandlerActions,
    ::testing::Values(
        HandlerAction{"DestroyGround", [](SceneObject&, SceneObject& g) { g.destroy(); }, true},
        HandlerAction{"DestroyBall", [](SceneObject& b, SceneObject&) { b.destroy(); }, false},
        HandlerAction{"DestroyBoth",
                      [](SceneObject& b, SceneObject& g) {
                          // Both sides go while the report about them is still being delivered, so
                          // no later report has a live partner.
                          g.destroy();
                          b.destroy();
                      },
                      false},
        HandlerAction{"SwitchGroundOff", [](SceneObject&, SceneObject& g) { g.setActive(false); },
                      true},
        HandlerAction{"DisableBallCollider",
                      [](SceneObject& b, SceneObject&) {
                          // The body stays in the world but has no shape left, so it falls through
                          // the ground.
                          b.getComponent<CircleCollider>()->setEnabled(false);
                      },
                      true}),
    ByLabel());

TEST_F(PhysicsContacts, SurvivorHearsExitFromADestroyedPartner) {
    SceneObject& ground = makeFlatGround("GroundUp");
    Ball ball = makeBall({0.0f, 1.0f});
    restBall(ball);
    journal.clear();
    ground.destroy();
    // The ground is dropped before the next step, so when the exit is reported the partner no
    // longer exists. The ball must hear it all the same.
    scene.flushDestroyed();
    run(1);
    EXPECT_EQ(journal, (Lines{"Ball collisionExit <gone>"}));
    EXPECT_EQ(ball.log->lastExit.collider.get(), nullptr) << "the reference reads empty";
    EXPECT_EQ(world.contactPairCount(), 0u) << "the gone collider is let go";
}

// --- Errors and lifetime -------------------------------------------------------------------

struct BadShape {
    const char* label;
    std::function<void(SceneObject&)> make;
    const char* error;
};

class PhysicsBadShapes : public PhysicsTest, public ::testing::WithParamInterface<BadShape> {
  protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void TearDown() override { Log::setEcho(true); }
};

TEST_P(PhysicsBadShapes, AreRefusedWithOneErrorLine) {
    const BadShape& c = GetParam();
    auto object = scene.createObject("Thing");
    // Runs on an object that is already active, so the shape is judged when it is set and again,
    // possibly, by the five steps that follow.
    c.make(*object);
    run(5);
    // Looked up by the base class, so one test serves every kind of collider.
    auto* collider = object->getComponent<Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_FALSE(collider->inWorld());
    EXPECT_TRUE(Log::contains(c.error)) << (Log::errors().empty() ? "" : Log::errors().back());
    EXPECT_EQ(Log::errorCount(), 1u) << "reported once, not every step";
    // A refused shape must not leave an empty body behind.
    EXPECT_EQ(world.bodyCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsShapes, PhysicsBadShapes,
    ::testing::Values(
        BadShape{"NinePoints",
                 [](SceneObject& o) {
                     // Nine points evenly spread on a circle are convex, so only their number is
                     // wrong.
                     std::vector<Vec2> points;
                     for (int i = 0; i < 9; ++i) {
                         float a = static_cast<float>(i) * 2.0f * engine::kPi / 9.0f;
                         points.push_back({std::cos(a), std::sin(a)});
                     }
                     o.addComponent<PolygonCollider>()->setPoints(points);
                 },
                 "PolygonCollider on 'Thing': a polygon needs 3 to 8 points, not 9"},
        BadShape{"TwoPointPolygon",
                 [](SceneObject& o) {
                     o.addComponent<PolygonCollider>()->setPoints({{0, 0}, {1, 0}});
                 },
                 "3 to 8 points, not 2"},
        BadShape{"Concave",
                 [](SceneObject& o) {
                     // The point (1, 0.5) dents the top edge between (2, 2) and (0, 2).
                     o.addComponent<PolygonCollider>()->setPoints(
                         {{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}});
                 },
                 "convex"},
        BadShape{"Star",
                 [](SceneObject& o) {
                     // Each point is 144 degrees on from the last, which draws a five-pointed
                     // star. It turns the same way at every corner yet winds round twice, so
                     // checking the turns alone would take it for convex.
                     std::vector<Vec2> points;
                     for (int i = 0; i < 5; ++i) {
                         float a = static_cast<float>(i * 2) * 2.0f * engine::kPi / 5.0f;
                         points.push_back({std::cos(a), std::sin(a)});
                     }
                     o.addComponent<PolygonCollider>()->setPoints(points);
                 },
                 "convex"},
        BadShape{"FlatBox",
                 [](SceneObject& o) {
                     // No width but a valid height: one axis of zero is enough to be refused, and
                     // the message gives the size in the world.
                     o.addComponent<BoxCollider>()->setSize({0.0f, 1.0f});
                 },
                 "BoxCollider on 'Thing': size (0.000000, 1.000000) in the world makes no box"},
        BadShape{"ZeroRadius",
                 [](SceneObject& o) { o.addComponent<CircleCollider>()->setRadius(0.0f); },
                 "radius in the world should be more than 0"},
        BadShape{"ScaledToNothing",
                 [](SceneObject& o) {
                     // The radius itself is left at its default; the object's scale alone brings
                     // it to zero.
                     o.transform().setLocalScale({0.0f, 0.0f, 1.0f});
                     o.addComponent<CircleCollider>();
                 },
                 "radius in the world should be more than 0"},
        BadShape{"OnePointEdge",
                 [](SceneObject& o) {
                     o.addComponent<EdgeCollider>()->setPoints({{0, 0}});
                 },
                 "EdgeCollider on 'Thing': an edge needs 2 or more points, not 1"},
        BadShape{"RepeatedEdgePoint",
                 [](SceneObject& o) {
                     // The points are numbered from zero, so the equal pair is 1 and 2.
                     o.addComponent<EdgeCollider>()->setPoints({{0, 0}, {1, 0}, {1, 0}, {2, 0}});
                 },
                 "points 1 and 2 are too close together"}),
    ByLabel());

class PhysicsShapeFix : public PhysicsTest {
  protected:
    void SetUp() override { Log::setEcho(false); }
    void TearDown() override { Log::setEcho(true); }
};

TEST_F(PhysicsShapeFix, FixedShapeJoinsTheWorld) {
    auto object = scene.createObject("Thing");
    auto polygon = object->addComponent<PolygonCollider>();
    polygon->setPoints({{0, 0}, {1, 0}});
    // Refused when set, with no step run yet.
    EXPECT_FALSE(polygon->inWorld());
    polygon->setPoints({{0, 0}, {1, 0}, {0, 1}});
    // Setting good points is enough to build the shape at once; the component need not be switched
    // off and on.
    EXPECT_TRUE(polygon->inWorld());
    run(2);
    EXPECT_EQ(world.overlapPoint({0.2f, 0.2f}), polygon.get());
}

TEST(PhysicsLifetime, ColliderWithoutWorldSaysSo) {
    Log::setEcho(false);
    Log::clear();
    // The rest makes sense only with no world about, so a world left over from another test stops
    // this one here.
    ASSERT_EQ(PhysicsWorld::current(), nullptr);
    Scene scene;
    auto object = scene.createObject("Ball");
    auto circle = object->addComponent<CircleCollider>();
    auto body = object->addComponent<Rigidbody>();
    EXPECT_FALSE(circle->inWorld());
    EXPECT_TRUE(Log::contains("CircleCollider on 'Ball' was enabled with no PhysicsWorld"));
    EXPECT_TRUE(Log::contains("Rigidbody on 'Ball' was enabled with no PhysicsWorld"));
    // Without a world there is no body to push; the call must end in a logged error.
    body->addImpulse({1.0f, 0.0f});
    EXPECT_TRUE(Log::contains("addImpulse while the body is not in the world"));
    Log::setEcho(true);
}

TEST(PhysicsLifetime, WorldMayGoBeforeTheScene) {
    // Declared before the world, the reverse of the fixture above, so the scene and its objects
    // are still there when the world goes.
    Scene scene;
    auto world = std::make_unique<PhysicsWorld>();
    EXPECT_EQ(PhysicsWorld::current(), world.get());
    auto ground = scene.createObject("Ground");
    ground->addComponent<EdgeCollider>()->setPoints({{-2, 0}, {0, 0}, {2, 0}});
    auto ball = scene.createObject("Ball");
    ball->transform().setPosition({0.0f, 0.5f, 0.0f});
    auto body = ball->addComponent<Rigidbody>();
    auto circle = ball->addComponent<CircleCollider>();
    circle->setRadius(kBallRadius);
    for (int i = 0; i < 40; ++i)
        world->step(kStep);
    // The world must have a live contact when it is destroyed, or the case would not cover pairs
    // that are still open.
    ASSERT_GT(world->contactPairCount(), 0u);

    world.reset();
    EXPECT_EQ(PhysicsWorld::current(), nullptr);
    // The components survive the world, so they have to let go of the body and fixture that it
    // owned.
    EXPECT_EQ(bodyOf(*body), nullptr);
    EXPECT_FALSE(circle->inWorld());
    // Switching things off and destroying them afterwards touches nothing that is gone.
    ball->setActive(false);
    scene.clear();
}

TEST(PhysicsLifetime, ObjectDroppedWithoutDestroyLeavesTheWorld) {
    PhysicsWorld world;
    Scene scene;
    auto ball = scene.createObject("Ball");
    ball->transform().setPosition({0.0f, 0.3f, 0.0f});
    auto body = ball->addComponent<Rigidbody>();
    ball->addComponent<CircleCollider>()->setRadius(kBallRadius);
    {
        // Outside any scene, so nothing switches it off before it goes.
        auto ground = SceneObject::create("Loose");
        ground->addComponent<EdgeCollider>()->setPoints({{-2, 0}, {0, 0}, {2, 0}});
        for (int i = 0; i < 60; ++i)
            world.step(kStep);
        // The ball must be resting on the ground at this point, so the removal also has a contact
        // to end.
        ASSERT_EQ(world.contactPairCount(), 1u);
        ASSERT_NEAR(ball->transform().position().y, kBallRadius, 0.02f);
    }
    // These 0.6 seconds give the ball time to fall well past where the ground was, provided the
    // lost contact wakes it.
    for (int i = 0; i < 30; ++i)
        world.step(kStep);
    EXPECT_LT(ball->transform().position().y, -0.5f) << "the ground went with its object";
    EXPECT_EQ(world.bodyCount(), 1u) << "only the ball's body is left";
    EXPECT_EQ(world.colliderCount(), 1u);
    EXPECT_EQ(world.contactPairCount(), 0u);
}

// --- Allocation ----------------------------------------------------------------------------

TEST_F(PhysicsContacts, SteadyRollingOnAChainAllocatesNothing) {
    // A bowl of 200 points: the ball rolls to and fro across its vertices.
    std::vector<Vec2> bowl;
    // Points of the curve y = 0.05 * x * x from x = -10 to 10, about 0.1 apart, so the ball
    // changes edges often.
    for (int i = 0; i < 200; ++i) {
        float x = -10.0f + 20.0f * static_cast<float>(i) / 199.0f;
        bowl.push_back({x, 0.05f * x * x});
    }
    makeGround("GroundUp", bowl);
    // The bowl is 1.8 high at x = -6, and the ball starts 0.3 above that.
    Ball ball = makeBall({-6.0f, 0.05f * 36.0f + 0.3f});
    // The landing and its enter reports happen before counting starts, so storage that grows once
    // is not counted.
    run(100);

    std::uint64_t before = engine::allocationCount();
    float travelled = 0.0f;
    for (int i = 0; i < 200; ++i) {
        float x = ball.x();
        run(1);
        // Adds up the path and not the displacement, because a ball rolling to and fro may end
        // near its start. Five units pass about 50 vertices.
        travelled += std::fabs(ball.x() - x);
    }
    std::uint64_t allocations = engine::allocationCount() - before;
    EXPECT_EQ(allocations, 0u);
    EXPECT_GT(travelled, 5.0f) << "the ball should have crossed many vertices meanwhile";
    // The ground is one collider, so passing from edge to edge leaves a single pair and needs no
    // new entry.
    EXPECT_EQ(world.contactPairCount(), 1u);
}

}  // namespace
