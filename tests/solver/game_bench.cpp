#include "game_bench.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

#include "engine/app/engine.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/di/extra_args.h"
#include "engine/input/input.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"
#include "engine/render/headless_screen.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_runner.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_states.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_state_rotate.h"
#include "game/ball/trajectory/pull_ctrl.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/camera_ctrl.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_event.h"
#include "game/flow/vantry_game.h"
#include "game/menus/menu_state_timer_show.h"
#include "game/services/prefs_center.h"
#include "game/util/extension_methods.h"

namespace course_solver {

namespace {

using Vantry::BallStates;
using Vantry::GameEvent;

// New runs tried before a hole is given up as never coming after the tutorial.
constexpr int kMaxRestarts = 400;

std::uint64_t seedOf(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : name)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

GameBench::GameBench(const BallPhysics& physics) {
    engine::Time::clock() = {};
    engine::Input::reset();
    engine::Random::seed(1);
    engine::Log::clear();
    // The game signs in to the local social service, which keeps a file in the data folder: a
    // folder of the bench's own, never the player's.
    std::string folder =
        (std::filesystem::temp_directory_path() / "vantry-bench-XXXXXX").string();
    if (::mkdtemp(folder.data()) != nullptr) {
        dataFolder_ = folder;
        engine::setDataFolder(dataFolder_);
    }
    const std::filesystem::path resources =
        std::filesystem::path(VANTRY_SOURCE_DIR) / "Assets" / "Vantry" / "Resources";
    engine_ = std::make_unique<engine::Engine>(resources, engine::PrefStore::inMemory());
    screen_ = std::make_unique<engine::HeadlessScreen>(kScreenWidth, kScreenHeight,
                                                       &engine_->resources());
    // Hundreds of thousands of shots: nothing is heard, so nothing piles up in the backend.
    wasMuted_ = engine::Audio::muted();
    engine::Audio::setMuted(true);

    game_ = std::make_unique<Vantry::VantryGame>();
    game_->start(*engine_);
    engine::Container* c = game_->container();
    if (!c || !startPlaying()) {
        engine::Log::error("GameBench: the game did not start playing");
        return;
    }
    // Past the start of play the flow (the controller's tick, the menus) is not run: its
    // reactions to a holed or lost ball would move the course on. The bench hears the
    // flight's outcomes itself; the controller keeps only its pull-throw handler.
    GameEvent::Reset();
    GameEvent::OnLevelComplete.add(this, &GameBench::onLevelComplete);
    GameEvent::OnOutOfBounds.add(this, &GameBench::onOutOfBounds);

    ball_ = c->resolve<Vantry::Ball>();
    cursor_ = c->resolve<Vantry::PunchCursor>();
    levels_ = c->resolve<Vantry::LevelsManager>();
    camera_ = c->resolve<Vantry::CameraCtrl>();
    wind_ = c->resolve<Vantry::WindSpeedGenerator>();
    controllerSettings_ = c->resolve<Vantry::GameController::Settings>();
    if (auto timer = c->resolve<Vantry::MenuStateTimerShow::Settings>())
        shotSeconds_ = timer->TimeCountDown();
    auto rotate = c->resolve<Vantry::PunchStateRotate::Settings>();
    angleStart_ = rotate->AngleStart();
    angleEnd_ = rotate->AngleEnd();
    for (const auto& root : engine_->scene().roots()) {
        if (!pullCtrl_)
            pullCtrl_ = root->getComponentInChildren<Dellen::BallTrajectory::PullCtrl>(true);
    }
    if (engine::Collider* collider = ball_->ColliderBall()) {
        ballMaterial_ = physics.material ? physics.material : collider->material();
        collider->setMaterial(ballMaterial_);
    }
    if (engine::Rigidbody* body = ball_->RigidBall(); body && physics.gravityScale)
        body->setGravityScale(*physics.gravityScale);
    if (auto* circle = dynamic_cast<engine::CircleCollider*>(ball_->ColliderBall()))
        ballRadius_ = circle->radius() * ball_->Radius();
    for (const auto& level : levels_->PlayLevels()) {
        const std::string& name = level->Name();
        bool known = false;
        for (const std::string& seen : holeNames_)
            known |= seen == name;
        if (!known)
            holeNames_.push_back(name);
    }
    started_ = ball_ && cursor_ && levels_ && camera_ && wind_ && controllerSettings_ &&
               shotSeconds_ > 0.0f && pullCtrl_ && ballMaterial_ && ball_->RigidBall() && !holeNames_.empty() &&
               cursor_->CursorDots().size() > 0;
    if (!started_)
        engine::Log::error("GameBench: the game lacks a service the shots need");
}

bool GameBench::startPlaying() {
    controller_ = game_->container()->resolve<Vantry::GameController>();
    if (!controller_)
        return false;
    // A player past the tutorial, so that play begins on the shot clock.
    Vantry::PrefsCenter::SetIsTutorialPassed(true);
    engine_->loop().stages().ticks = [this] { game_->tick(); };
    auto frame = [this](void (*input)()) {
        engine::Input::beginFrame();
        input();
        engine_->loop().runFrame(1.0f / 60.0f);
    };
    // A tap away from every button, then a frame to set up the first shot.
    frame([] {
        engine::Input::movePointer({0.5f * kScreenWidth, 0.66f * kScreenHeight});
        engine::Input::pressPointer();
    });
    frame([] { engine::Input::releasePointer(); });
    frame([] {});
    engine_->loop().stages().ticks = nullptr;
    // A new player's: a run restarted from here begins on the tutorial hole.
    Vantry::PrefsCenter::SetIsTutorialPassed(false);
    return controller_->State() == Vantry::GameController::GameStates::Playing;
}

GameBench::~GameBench() {
    GameEvent::Reset();
    if (game_)
        game_->stop();
    game_.reset();
    engine_.reset();
    screen_.reset();
    engine::Audio::setMuted(wasMuted_);
    if (!dataFolder_.empty()) {
        engine::setDataFolder({});
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder_, ignored);
    }
}

float GameBench::ballGravityScale() const {
    return ball_ && ball_->RigidBall() ? ball_->RigidBall()->gravityScale() : 0.0f;
}

bool GameBench::playHole(const std::string& name) {
    if (!started_)
        return false;
    if (laid_) {
        engine::Log::error("GameBench: one hole per bench; " + name + " needs a fresh one");
        return false;
    }
    laid_ = true;
    engine::Random::seed(seedOf(name));
    for (int restarts = 0; restarts < kMaxRestarts; ++restarts) {
        // As the game restarts a run (the camera framing its first hole) and moves on from a
        // completed one.
        levels_->RestartNewGame();
        camera_->SetToCurrentLevel();
        if (levels_->CurrentLevel() && levels_->CurrentLevel()->Name() != name)
            levels_->LevelNext();
        if (levels_->CurrentLevel() && levels_->CurrentLevel()->Name() == name) {
            camera_->SetToCurrentLevel();
            engine_->physics().syncTransforms();
            readGround();
            return true;
        }
    }
    engine::Log::error("GameBench: " + name + " never came after the tutorial");
    return false;
}

std::vector<int> GameBench::windSpeeds() const {
    return wind_->RollableSpeeds();
}

void GameBench::setWind(int speed) {
    wind_->SetWindSpeed(speed);
}

float GameBench::angleStart() const {
    return angleStart_;
}

float GameBench::angleEnd() const {
    return angleEnd_;
}

int GameBench::powerSteps() const {
    return static_cast<int>(cursor_->CursorDots().size());
}

float GameBench::pullMin() const {
    return pullCtrl_->minDistance;
}

float GameBench::pullMax() const {
    return pullCtrl_->maxDistance;
}

void GameBench::prepareShot() {
    // As a new hole finds it: coins back, the flag up, the ball's own material (the themes
    // put it back after a shot ended in the in-hole material).
    levels_->RestartLevel(levels_->CurrentLevel(), true);
    ball_->ColliderBall()->setMaterial(ballMaterial_);
    ball_->ChangeState(BallStates::Start);
    tee_ = ball_->Position().xy();
    // As between the game's shots, a physics step passes with the ball out of the simulation:
    // the contacts its last shot ended in are reported over (else a pair that touches again at
    // the tee would count as never having ended, and the flight would not hear the tee). The
    // body then goes to the tee at once, to rejoin the world there.
    engine_->physics().step(engine::Time::clock().fixedDelta);
    ball_->RigidBall()->moveTo(tee_, 0.0f);
    holed_ = false;
    out_ = false;
}

Outcome GameBench::strike(float degrees, int power) {
    prepareShot();
    controllerSettings_->SetBallCtrlType(Vantry::BallCtrlTypes::RotateAndPower);
    // What the rotate and power states leave: the arrow at the ball, turned; the gauge's step.
    engine::Transform& arrow = *cursor_->PunchDirHolder();
    Vantry::ExtensionMethods::SetPos2D(arrow, ball_->Position());
    // Turned from nothing: SetAngleZ would keep the last aim's rounding in the other axes.
    arrow.setRotation(engine::Quat::fromZ(degrees));
    cursor_->SetPowerCoeff(power);
    // The controller's release: the cursor put away, the ball launched.
    cursor_->ChangeState(Vantry::PunchStates::NotShown);
    ball_->ChangeState(BallStates::Punched);
    return fly();
}

Outcome GameBench::pull(float degrees, float length) {
    prepareShot();
    const float radians = degrees * 3.14159265f / 180.0f;
    const engine::Vec3 diff{std::cos(radians) * length, std::sin(radians) * length, 0.0f};
    controllerSettings_->SetBallCtrlType(Vantry::BallCtrlTypes::Pull);
    // The pull control's release: the throw goes out to the game controller, which adds the
    // wind and launches the ball.
    const engine::Vec3 v = pullCtrl_->CalcVelocity(diff, length);
    Dellen::BallTrajectory::PullCtrl::OnThrowBall.invoke({v.x, v.y});
    if (!dynamic_cast<Vantry::BallStatePunched*>(ball_->State().get())) {
        engine::Log::error("GameBench: the game controller took no throw");
        return Outcome::AtRest;
    }
    return fly();
}

Outcome GameBench::fly() {
    engine::FrameTime& clock = engine::Time::clock();
    engine::PhysicsWorld& world = engine_->physics();
    engine::Rigidbody* body = ball_->RigidBall();
    const float dt = clock.fixedDelta;
    const int steps = static_cast<int>(std::lround(shotSeconds_ / dt));
    const float g = std::fabs(world.gravity().y * body->gravityScale());
    // Angular kinetic energy per mass of a disc: (1/2)(r^2/2) w^2.
    const float spin = 0.25f * ballRadius_ * ballRadius_;
    int still = 0;
    int trapped = 0;
    Outcome outcome = Outcome::TimeUp;
    int step = 0;
    for (; step < steps; ++step) {
        // One physics step of a frame, then what the frame runs after it: the ball's update,
        // timed routines and tweens.
        clock.inFixedStep = true;
        world.step(dt);
        clock.fixedTime += dt;
        clock.inFixedStep = false;
        clock.delta = dt;
        ball_->Tick();
        engine_->routines().resumeTimed();
        engine_->tweens().advance(dt);
        clock.time += dt;
        ++clock.frame;
        if (holed_) {
            outcome = Outcome::Holed;
            break;
        }
        if (out_) {
            outcome = Outcome::OutOfBounds;
            break;
        }
        const engine::Vec2 v = body->velocity();
        still = std::fabs(v.x) < kRestSpeed && std::fabs(v.y) < kRestHop ? still + 1 : 0;
        if (still >= kRestSteps) {
            outcome = Outcome::AtRest;
            break;
        }
        float ridge = 0.0f;
        const engine::Vec2 p = body->position();
        const bool calm = body->constantForce() == engine::Vec2{};
        if (calm && ridgeBetween(p.x, cup_.x, ridge)) {
            const float w = body->angularVelocity() * 3.14159265f / 180.0f;
            const float energy = 0.5f * v.lengthSquared() + spin * w * w + g * p.y;
            trapped = energy < g * (ridge + ballRadius_ - kTrappedMargin) ? trapped + 1 : 0;
        } else {
            trapped = 0;
        }
        if (trapped >= kTrappedSteps) {
            outcome = Outcome::Trapped;
            break;
        }
    }
    lastSeconds_ = static_cast<float>(step + 1) * dt;
    lastEnd_ = ball_->Position().xy() - tee_;
    return outcome;
}

void GameBench::readGround() {
    ground_.clear();
    for (const auto& root : engine_->scene().roots()) {
        root->walk([this](engine::SceneObject& o) {
            const std::string& name = o.name();
            if (!o.activeInHierarchy() ||
                (name.find("Ground") == std::string::npos && name.find("Up") == std::string::npos))
                return;
            if (auto* edge = o.getComponent<engine::EdgeCollider>()) {
                for (engine::Vec2 local : edge->points())
                    ground_.push_back(o.transform().transformPoint({local.x, local.y, 0.0f}).xy());
            }
        });
    }
    std::sort(ground_.begin(), ground_.end(),
              [](engine::Vec2 a, engine::Vec2 b) { return a.x < b.x; });
    cup_ = {};
    levels_->CurrentLevel()->LevelTrans()->object().walk([this](engine::SceneObject& o) {
        if (o.name() == "LevelCompleteCollider")
            cup_ = o.transform().position().xy();
    });
}

bool GameBench::ridgeBetween(float x0, float x1, float& top) const {
    if (x0 > x1)
        std::swap(x0, x1);
    auto it = std::lower_bound(ground_.begin(), ground_.end(), x0,
                               [](engine::Vec2 p, float x) { return p.x < x; });
    bool any = false;
    for (; it != ground_.end() && it->x <= x1; ++it) {
        top = any ? std::max(top, it->y) : it->y;
        any = true;
    }
    return any;
}

void GameBench::onLevelComplete(bool) {
    holed_ = true;
    // What the game controller does first.
    ball_->ChangeState(BallStates::None);
}

void GameBench::onOutOfBounds() {
    out_ = true;
}

}  // namespace course_solver
