#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/autoplay_input.h"
#include "engine/math/vec2.h"
#include "game/flow/game_controller.h"

namespace engine {
class Container;
class Resources;
class ReportWriter;
class Transform;
}  // namespace engine

namespace Vantry {

class Ball;
class CameraCtrl;
struct CourseWindows;
class LevelsManager;
class MenuHandler;
class PunchCursor;
class PunchStateRotate;
class ThemesController;
struct ShotWindow;

// The game playing itself the way a player would: it looks at what the last frame showed
// (the run's state and score, the current hole, the aim arrow's angle, the power dots, the
// wind on the HUD, the ball, the buttons on the screen) and plans presses and releases on
// the autoplay's hand, which is the only way it acts. It taps to start, aims every shot at the
// centre of the hole's measured window for the wind shown (the nearest measured wind), with
// either shot control, and a second after a game over presses the restart button.
class AutoplayPlayer final : public engine::AutoplayBrain {
  public:
    // Frames it waits before acting on what it sees, as a player takes a moment.
    static constexpr int kLookFrames = 12;
    // A tap holds the pointer down this long.
    static constexpr int kTapFrames = 5;
    // Frames after a game over before it presses restart: a second at 60 frames a second.
    static constexpr int kGameOverFrames = 60;
    // A pull drags for this many frames plus twice the timing error, and near its end creeps
    // on at kCreepSpeed world units per second, so a release early or late changes the length
    // a little, as a player's would.
    static constexpr int kDragFrames = 24;
    static constexpr float kCreepSpeed = 0.5f;

    struct Stats {
        int shots = 0;
        int holed = 0;
        int runs = 0;                  // finished runs (game overs)
        std::vector<int> holesPerRun;  // holes holed in each finished run
    };

    // `windows` are the default theme's; with `resources` it aims from the applied theme's own
    // windows when it has them (Settings/ThemeWindows), read again when the theme changes.
    AutoplayPlayer(engine::Container& container, std::shared_ptr<CourseWindows> windows,
                   engine::Resources* resources = nullptr);

    void think(std::uint64_t frame, engine::AutoplayHand& hand) override;
    int holed() const override { return stats.holed; }

    const Stats& GetStats() const { return stats; }
    // The "autoplay" report section.
    void WriteReport(engine::ReportWriter& out, int jitterMs) const;

    // The wind the HUD shows: its speed text and the arrow's direction (0 when hidden).
    int ShownWind() const;

  private:
    enum class Phase { Idle, Looking, PressPlanned, Powering, ReleasePlanned };

    void Count(std::uint64_t frame);
    void PlayRotate(std::uint64_t frame, engine::AutoplayHand& hand);
    void PlayPull(std::uint64_t frame, engine::AutoplayHand& hand);
    void PressButtons(std::uint64_t frame, engine::AutoplayHand& hand);
    void Tap(std::uint64_t frame, engine::AutoplayHand& hand, engine::Vec2 screen);
    const ShotWindow* Window(bool pull) const;
    // Follows the applied theme: its windows, or the default ones.
    void FollowTheme();
    // The game time to press at so that the arrow stops nearest `target` degrees, at least
    // `lead` seconds after the next frame's start. Both controls' rhythms run on game time, so
    // the plan holds however uneven the frames are.
    double PressTime(float angle, float previous, float target, double lead) const;
    // The game time to release at so that the gauge stands at `power`, or a negative time
    // when unknown yet or not within `horizon` seconds.
    double ReleaseTime(int power, double lead, double horizon) const;
    int LitDots() const;
    engine::Vec2 ScreenCentre() const;

    std::shared_ptr<GameController> controller;
    std::shared_ptr<GameController::SceneSettings> controllerScene;
    std::shared_ptr<Ball> ball;
    std::shared_ptr<PunchCursor> cursor;
    std::shared_ptr<LevelsManager> levels;
    std::shared_ptr<CameraCtrl> camera;
    std::shared_ptr<MenuHandler> menu;
    float swingStart = 15.0f;
    float swingEnd = 75.0f;
    float swingSpeed = 1.0f;
    std::shared_ptr<ThemesController> themes;
    engine::Resources* resources = nullptr;
    std::shared_ptr<CourseWindows> defaultWindows;
    std::shared_ptr<CourseWindows> windows;
    std::string windowsTheme;  // the theme `windows` were read for

    Stats stats;
    GameController::GameStates lastState = GameController::GameStates::TapToStart;
    bool seenState = false;
    std::uint64_t stateSince = 0;
    std::uint64_t retryAt = 0;
    int lastScore = 1;
    bool wasFlying = false;

    Phase phase = Phase::Idle;
    std::uint64_t phaseSince = 0;
    float previousAngle = 0.0f;
    int targetPower = 0;
    // The gauge as seen: the lit dots, the game time and direction of the last change (the
    // start of the frame that made it), the seconds a step lasts on average (0 until two steps
    // have been seen going the same way) over the gaps seen.
    int prevLit = 0;
    double lastChange = 0.0;
    bool lastUp = true;
    bool changed = false;
    double stepSeconds = 0.0;
    double gapsSum = 0.0;
    int gaps = 0;
    // A pull: where it starts, which way and how far it drags, and its frames.
    engine::Vec2 pullAnchor{};
    engine::Vec2 pullDir{};
    float pullLength = 0.0f;
    std::uint64_t pressAt = 0;
    std::uint64_t releaseAt = 0;
    int dragFrames = 0;
};

}  // namespace Vantry
