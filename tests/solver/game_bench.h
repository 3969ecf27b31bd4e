#pragma once

// The real game held still for measuring shots: the engine on the game's own resources, the
// game started from its scene and its settings asset, and then only the physics world and
// the ball running, shot after shot. A shot is played the way the game plays it: the ball put
// on the current tee by its Start state, struck by its flight state (the aim arrow and gauge
// for rotate-and-power, a throw of the scene's pull control plus the wind's addend for pull),
// and decided by the flight's own contact rules (the cup trigger, the side bounds travelling
// with the camera, the flag, coins). A shot is handed to the ball the way the game controller
// hands it: a rotate-and-power release puts the cursor away and launches the ball; a pull
// throw goes out on PullCtrl::OnThrowBall, and the controller (playing, the ball on the tee)
// adds the wind's addend and launches it. The rest of the game's flow is left out: the bench
// listens to the flight's outcomes itself, so a holed shot does not move the course on. A shot
// plays the same whatever shots came before it (see prepareShot), so a window measured in one
// order holds in any other.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec2.h"
#include "game/flow/game_controller.h"

namespace engine {
class Engine;
class HeadlessScreen;
class PhysicsMaterial;
}  // namespace engine

namespace Dellen::BallTrajectory {
class PullCtrl;
}

namespace Vantry {
class Ball;
class CameraCtrl;
class LevelsManager;
class PunchCursor;
class VantryGame;
class WindSpeedGenerator;
}  // namespace Vantry

namespace course_solver {

// How a shot ended: in the cup, through a side bound, at rest, kept from the cup by the
// ground (rolling in a hollow without the energy to climb out towards the cup), or
// still rolling when the shot clock would have run out.
enum class Outcome { Holed, OutOfBounds, AtRest, Trapped, TimeUp };

// The ball's physics for a bench: what a theme changes. Unset, the shipped ones (the scene's
// ball collider material and body gravity scale) stay.
struct BallPhysics {
    std::shared_ptr<engine::PhysicsMaterial> material;
    std::optional<float> gravityScale;
};

class GameBench {
  public:
    // At rest: moving sideways slower than kRestSpeed and up or down slower than kRestHop for
    // kRestSteps physics steps in a row (a ball resting on the ground keeps hopping by a
    // tenth of a metre per second or so: the bounce of one step's gravity).
    static constexpr float kRestSpeed = 0.03f;
    static constexpr float kRestHop = 0.3f;
    static constexpr int kRestSteps = 30;
    // Trapped: with no wind on it, for kTrappedSteps in a row, less energy than it takes to
    // lift the ball over the highest ground between it and the cup (less a margin of
    // kTrappedMargin metres of height). Only gravity, friction, drag and bounces act then, and
    // none of them adds energy.
    static constexpr int kTrappedSteps = 10;
    static constexpr float kTrappedMargin = 0.02f;
    static constexpr int kScreenWidth = 960;
    static constexpr int kScreenHeight = 640;

    explicit GameBench(const BallPhysics& physics = {});
    ~GameBench();
    GameBench(const GameBench&) = delete;
    GameBench& operator=(const GameBench&) = delete;

    // False when the game did not start (the reason is in the log).
    bool started() const { return started_; }

    // What the ball plays with: the material every shot starts with, the body's gravity scale.
    const std::shared_ptr<engine::PhysicsMaterial>& ballMaterial() const { return ballMaterial_; }
    float ballGravityScale() const;

    // The hole templates (resource folder "Levels"), in load order, by name.
    const std::vector<std::string>& holeNames() const { return holeNames_; }
    // Makes a copy of the named hole current, in a fresh run's chain: the tutorial is current
    // in a new run, any other hole is the one after it in a run found by restarting the course
    // (from a random seed of the hole's own, so that a hole is laid the same way whichever
    // holes are measured in other processes). The camera (and the bounds with it) frames the hole. One
    // hole per bench: the course's pooled segments keep where the last run left them, so a
    // second hole would be laid elsewhere than on a fresh game (false, with an error line).
    bool playHole(const std::string& name);

    // Every speed the wind generator can roll, 0 included.
    std::vector<int> windSpeeds() const;
    void setWind(int speed);

    // The aim: the rotate state's swing and the cursor's gauge.
    float angleStart() const;
    float angleEnd() const;
    int powerSteps() const;
    // The pull: the shortest release that throws and the longest pull, world units.
    float pullMin() const;
    float pullMax() const;

    // Rotate-and-power: the arrow turned to `degrees`, the gauge at `power`, released.
    Outcome strike(float degrees, int power);
    // Pull: a release `length` from the anchor, thrown towards `degrees`.
    Outcome pull(float degrees, float length);

    // Where the last shot left the ball, relative to the tee.
    engine::Vec2 lastEnd() const { return lastEnd_; }
    // A shot still rolling after this long is given up: the shot clock (the in-game timer's
    // timeCountDown, which runs from the tee) would end it.
    float shotSeconds() const { return shotSeconds_; }
    // Seconds the last shot took.
    float lastSeconds() const { return lastSeconds_; }

  private:
    void prepareShot();
    // The ground lines of every segment in play and the cup of the current hole.
    void readGround();
    // The highest ground between two x positions; false when no ground point lies between.
    bool ridgeBetween(float x0, float x1, float& top) const;
    Outcome fly();
    void onLevelComplete(bool isGroundTouch);
    void onOutOfBounds();

    // The game's start-up, and play begun the way a player begins it (tap to start).
    bool startPlaying();

    std::filesystem::path dataFolder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::HeadlessScreen> screen_;
    std::unique_ptr<Vantry::VantryGame> game_;
    bool started_ = false;
    bool laid_ = false;
    bool wasMuted_ = false;

    std::shared_ptr<Vantry::Ball> ball_;
    std::shared_ptr<Vantry::PunchCursor> cursor_;
    std::shared_ptr<Vantry::LevelsManager> levels_;
    std::shared_ptr<Vantry::CameraCtrl> camera_;
    std::shared_ptr<Vantry::WindSpeedGenerator> wind_;
    std::shared_ptr<Vantry::GameController> controller_;
    std::shared_ptr<Vantry::GameController::Settings> controllerSettings_;
    Dellen::BallTrajectory::PullCtrl* pullCtrl_ = nullptr;
    std::shared_ptr<engine::PhysicsMaterial> ballMaterial_;
    std::vector<std::string> holeNames_;
    float shotSeconds_ = 0.0f;
    float angleStart_ = 0.0f;
    float angleEnd_ = 0.0f;

    std::vector<engine::Vec2> ground_;  // world points, by x
    engine::Vec2 cup_{};
    float ballRadius_ = 0.0f;

    bool holed_ = false;
    bool out_ = false;
    engine::Vec2 tee_{};
    engine::Vec2 lastEnd_{};
    float lastSeconds_ = 0.0f;
};

}  // namespace course_solver
