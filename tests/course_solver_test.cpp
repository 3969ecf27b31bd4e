// Plays every hole template the way a rotate-and-power shot flies: the ball on the tee, struck
// with punchForce x power step along the aim, linear drag, the real physics materials, the
// contact rules of the flight (coins and any trigger switch the ball to the in-hole material,
// the flag drops the ball), the cup trigger ending the shot. A shot is holed when the ball
// reaches the cup and is still lying in it a while later; it is a miss when it leaves the view
// sideways, comes to rest elsewhere or is still rolling when the shot clock would run out.
// Each hole must be holed over a window of aim angles at least 3 degrees wide at some power.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/resources/prefab.h"
#include "game/course/level.h"
#include "game_fixture.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Vantry::Level;

// Shot tuning (kept equal to the gameplay settings asset).
constexpr float kPunchForce = 0.14f;
constexpr float kLinearDrug = 0.4f;
constexpr int kPowerSteps = 8;
constexpr float kAngleStart = 15.0f;
constexpr float kAngleEnd = 75.0f;
constexpr float kAngleStep = 0.25f;
// The ball: a unit circle of radius 0.5 on an object scaled 0.32, density 1.
constexpr float kBallScale = 0.32f;
// The view around a tee: the camera stands 6 to the right of it, the view is 19.5 wide.
constexpr float kViewLeftOfTee = 3.75f;
constexpr float kViewRightOfTee = 15.75f;
constexpr float kStep = 0.02f;
constexpr float kShotClock = 10.0f;
constexpr float kRestSpeed = 0.03f;
constexpr int kRestSteps = 30;
constexpr float kSettleTime = 1.0f;
constexpr float kMinWindow = 3.0f;

// The flight's contact rules that change how the ball moves, applied between physics steps.
// The body's touching colliders say what it touches; a collider that starts touching is an
// enter, as the engine reports it.
class FlightRules {
  public:
    void reset(engine::BoxCollider* flagCollider) {
        flag = flagCollider;
        holed = false;
        touching.clear();
        ball->setMaterial(ballMat);
    }
    // True when something changed that the world must catch up with before the next step.
    bool afterStep() {
        bool changed = false;
        body->touchingColliders(seen);
        for (engine::Collider* collider : seen) {
            if (std::find(touching.begin(), touching.end(), collider) == touching.end())
                changed |= enter(*collider);
        }
        touching.swap(seen);
        return changed;
    }

    engine::CircleCollider* ball = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::BoxCollider* flag = nullptr;
    std::shared_ptr<engine::PhysicsMaterial> ballMat;
    std::shared_ptr<engine::PhysicsMaterial> inHole;
    bool holed = false;
    float firstLand = 1e9f;  // x of the first downward ground contact (tracing only)
    bool flagHit = false;

  private:
    bool enter(engine::Collider& other) {
        engine::SceneObject* obj = other.object();
        const std::string& name = obj ? obj->name() : empty_;
        if (other.isTrigger()) {
            if (name == "LevelCompleteCollider")
                holed = true;
            else if (name.rfind("Coin", 0) == 0 && obj)
                obj->setActive(false);
            ball->setMaterial(inHole);
            return true;
        }
        if (name.find("Flag") == std::string::npos) {
            if (firstLand > 1e8f && body->velocity().y < -0.5f)
                firstLand = body->position().x;
            return false;
        }
        flagHit = true;
        ball->setMaterial(inHole);
        body->setVelocity({-0.1f, -0.1f});
        if (flag)
            flag->setEnabled(false);
        return true;
    }

    std::vector<engine::Collider*> touching;
    std::vector<engine::Collider*> seen;
    std::string empty_;
};

struct Window {
    int power = 0;
    float from = 0.0f;
    float to = -1.0f;
    float width() const { return to >= from ? to - from + kAngleStep : 0.0f; }
};

class CourseSolver : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::Resources& res = engine().resources();
        holes_ = res.loadAll<engine::Prefab>("Levels");
        strips_ = res.loadAll<engine::Prefab>("BtwLevels");
        ballMat_ = res.load<engine::PhysicsMaterial>("Physics/Ball");
        inHoleMat_ = res.load<engine::PhysicsMaterial>("Physics/BallInHole");
        ASSERT_TRUE(ballMat_ && inHoleMat_);
        ASSERT_GE(holes_.size(), 12u);
        ASSERT_GE(strips_.size(), 6u);
    }

    std::shared_ptr<Level> spawn(const engine::Prefab& prefab, Level::LevelTypes type) {
        auto root = prefab.instantiate(engine().components());
        engine().scene().add(root);
        auto level = std::make_shared<Level>(root->transform(), type);
        spawned_.push_back(root);
        return level;
    }
    // Joins `adj` on the right (or left) of `fixed` on their joining vertices.
    static void join(const Level& fixed, Level& adj, bool right) {
        Vec3 anchor = right ? fixed.FieldR()->transformPoint(fixed.MeshRVertices()[0])
                            : fixed.FieldL()->transformPoint(fixed.MeshLVertices()[1]);
        Vec3 moving = right ? adj.FieldL()->transformPoint(adj.MeshLVertices()[1])
                            : adj.FieldR()->transformPoint(adj.MeshRVertices()[0]);
        adj.SetPos3D(adj.GetPos() + (anchor - moving));
    }
    void clearCourse() {
        for (auto& root : spawned_)
            root->destroy();
        spawned_.clear();
        engine().scene().flushDestroyed();
    }

    // The strip and hole the chain continues with: the first in load order whose right end
    // comes lower than the hole's (strips bring the course down) and the first other hole.
    void layChain(const std::shared_ptr<Level>& hole, std::size_t holeIndex) {
        auto left = spawn(*strips_[holeIndex % strips_.size()], Level::LevelTypes::BetweenLevels);
        left->SetPos3D({hole->GetPos().x - 10.0f, 0, 0});
        join(*hole, *left, false);
        std::shared_ptr<Level> right;
        for (const auto& s : strips_) {
            if (right) {
                right->LevelTrans()->object().destroy();
                spawned_.pop_back();
            }
            right = spawn(*s, Level::LevelTypes::BetweenLevels);
            right->SetPos3D({hole->GetPos().x + 15.0f, 0, 0});
            join(*hole, *right, true);
            if (right->FieldR()->position().y < hole->FieldR()->position().y)
                break;
        }
        engine().scene().flushDestroyed();
        // A hole that starts beyond the view's right edge cannot be reached: the ball leaves
        // the view first.
        const Vec3 rightEnd = right->FieldR()->transformPoint(right->MeshRVertices()[0]);
        if (rightEnd.x > hole->BallPos().x + kViewRightOfTee)
            return;
        auto next = spawn(*holes_[(holeIndex + 1) % holes_.size()], Level::LevelTypes::ForPlay);
        next->SetPos3D({right->GetPos().x + 15.0f, 0, 0});
        join(*right, *next, true);
    }

    void makeBall() {
        ballObj_ = engine().scene().createObject("Ball");
        ballObj_->transform().setLocalScale({kBallScale, kBallScale, 1.0f});
        body_ = ballObj_->addComponent<engine::Rigidbody>().get();
        collider_ = ballObj_->addComponent<engine::CircleCollider>().get();
        collider_->setMaterial(ballMat_);
        rules_.ball = collider_;
        rules_.body = body_;
        rules_.ballMat = ballMat_;
        rules_.inHole = inHoleMat_;
        engine().physics().syncTransforms();
    }

    // Plays one shot; true when the ball ends in the cup. The world only simulates between the
    // rules (the full step's catching up and reports would make the sweep far too slow in a
    // debug build); it catches up with the scene whenever the rules changed something.
    bool shoot(const Level& hole, Vec3 tee, Vec2 cup, float angle, int power) {
        for (const auto& coin : hole.Coins())
            coin.CoinTrans()->object().setActive(true);
        hole.Flag()->setEnabled(true);
        rules_.reset(hole.Flag());
        rules_.firstLand = 1e9f;
        rules_.flagHit = false;
        const bool holedNow = shootInner(tee, cup, angle, power);
        // VANTRY_SOLVER_TRACE=<power> prints every shot at that power (for tuning a hole).
        static const char* trace = std::getenv("VANTRY_SOLVER_TRACE");
        if (trace && std::atoi(trace) == power)
            std::printf(
                "[shot] power %d angle %.2f %s, first landing %+.2f, flag %s, end %+.2f %+.2f\n",
                power, angle, holedNow ? "holed" : "missed", rules_.firstLand - tee.x,
                rules_.flagHit ? "hit" : "up", body_->position().x - tee.x,
                body_->position().y - tee.y);
        return holedNow;
    }
    bool shootInner(Vec3 tee, Vec2 cup, float angle, int power) {
        engine::PhysicsWorld& world = engine().physics();
        world.syncTransforms();
        const float radians = angle * 3.14159265f / 180.0f;
        body_->moveTo({tee.x, tee.y + kBallScale * 0.5f}, angle);
        body_->setAngularVelocity(0.0f);
        body_->setVelocity({});
        body_->setLinearDrag(kLinearDrug);
        const Vec2 dir{std::cos(radians), std::sin(radians)};
        body_->addImpulse(dir * (kPunchForce * static_cast<float>(power)));

        int still = 0;
        bool holed = false;
        for (float t = 0.0f; t < kShotClock; t += kStep) {
            world.simulate(kStep);
            if (rules_.afterStep())
                world.syncTransforms();
            if (rules_.holed) {
                holed = true;
                break;
            }
            Vec2 p = body_->position();
            if (p.x < tee.x - kViewLeftOfTee || p.x > tee.x + kViewRightOfTee)
                return false;
            still = body_->velocity().length() < kRestSpeed ? still + 1 : 0;
            if (still >= kRestSteps)
                return false;
        }
        if (!holed)
            return false;
        for (float t = 0.0f; t < kSettleTime; t += kStep) {
            world.simulate(kStep);
            if (rules_.afterStep())
                world.syncTransforms();
        }
        Vec2 p = body_->position();
        return std::fabs(p.x - cup.x) < 0.4f && p.y < cup.y;
    }

    std::vector<std::shared_ptr<engine::Prefab>> holes_;
    std::vector<std::shared_ptr<engine::Prefab>> strips_;
    std::shared_ptr<engine::PhysicsMaterial> ballMat_;
    std::shared_ptr<engine::PhysicsMaterial> inHoleMat_;
    std::vector<std::shared_ptr<engine::SceneObject>> spawned_;
    std::shared_ptr<engine::SceneObject> ballObj_;
    engine::Rigidbody* body_ = nullptr;
    engine::CircleCollider* collider_ = nullptr;
    FlightRules rules_;
};

TEST_F(CourseSolver, EveryHoleHasAWideEnoughAimWindow) {
    makeBall();
    const int angleCount =
        static_cast<int>(std::lround((kAngleEnd - kAngleStart) / kAngleStep)) + 1;
    std::vector<std::string> failures;
    // VANTRY_SOLVER_HOLE=<name> plays only that hole (for tuning one at a time).
    const char* only = std::getenv("VANTRY_SOLVER_HOLE");
    for (std::size_t h = 0; h < holes_.size(); ++h) {
        if (only && *only && holes_[h]->name().find(only) == std::string::npos)
            continue;
        clearCourse();
        auto hole = spawn(*holes_[h], Level::LevelTypes::ForPlay);
        layChain(hole, h);
        ASSERT_NE(hole->Flag(), nullptr) << hole->Name();
        engine::SceneObject* cupTrigger = nullptr;
        hole->LevelTrans()->object().walk([&](engine::SceneObject& o) {
            if (o.name() == "LevelCompleteCollider")
                cupTrigger = &o;
        });
        ASSERT_NE(cupTrigger, nullptr) << hole->Name();
        const Vec3 cupPos = cupTrigger->transform().parent()->position();
        const Vec3 tee = hole->BallPos();

        Window best;
        int holedShots = 0;
        std::string perPower;
        for (int power = 1; power <= kPowerSteps; ++power) {
            Window run{power, 0.0f, -1.0f};
            Window widest{power, 0.0f, -1.0f};
            for (int i = 0; i < angleCount; ++i) {
                const float angle = kAngleStart + kAngleStep * static_cast<float>(i);
                if (shoot(*hole, tee, cupPos.xy(), angle, power)) {
                    ++holedShots;
                    if (run.to < run.from)
                        run.from = angle;
                    run.to = angle;
                    if (run.width() > widest.width())
                        widest = run;
                    if (run.width() > best.width())
                        best = run;
                } else {
                    run = Window{power, 0.0f, -1.0f};
                }
            }
            if (widest.width() > 0.0f) {
                char text[64];
                std::snprintf(text, sizeof text, " p%d %.2f@%.0f..%.0f", power, widest.width(),
                              widest.from, widest.to);
                perPower += text;
            }
        }
        std::printf(
            "[course] %-10s best window %5.2f deg at power %d (%.2f..%.2f), %4.1f%% of "
            "shots holed;%s\n",
            hole->Name().c_str(), best.width(), best.power, best.from, best.to,
            100.0 * holedShots / (angleCount * kPowerSteps), perPower.c_str());
        if (best.width() < kMinWindow)
            failures.push_back(hole->Name());
    }
    EXPECT_TRUE(failures.empty()) << "holes without a 3 degree window: " << failures.size();
    for (const auto& name : failures)
        ADD_FAILURE() << name;
}

}  // namespace
