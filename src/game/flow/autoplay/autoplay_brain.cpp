#include "game/flow/autoplay/autoplay_brain.h"

#include <algorithm>
#include <cmath>

#include "engine/app/report_writer.h"
#include "engine/core/time.h"
#include "engine/di/container.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_state_start.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_state_rotate.h"
#include "game/course/level.h"
#include "game/course/levels_manager.h"
#include "game/flow/autoplay/course_windows.h"
#include "game/flow/camera_ctrl.h"
#include "game/menus/menu_event.h"
#include "game/menus/menu_handler.h"
#include "game/themes/themes_controller.h"

namespace Vantry {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

// What a player does on each screen that is not play, best first: restart, or else leave the
// panel that stands in the way (no to rating, no to a video, open the gift, take the coins).
constexpr const char* kButtonsToPress[] = {
    "MenuEventGameOver.BtnRestart", "MenuEvent.BtnRateUsNo", "MenuEvent.BtnRewVideoClose",
    "MenuEvent.GiftOpen", "MenuEvent.BtnGetCoins"};

// The centre of a shown, interactable button that calls `relay`, below `object`.
bool findButton(const engine::SceneObject& object, std::string_view relay, engine::Vec2& out) {
    // An inactive object ends the search of its whole subtree. The search is depth first, the
    // first match wins, and `out` is written only on success.
    if (!object.activeInHierarchy())
        return false;
    const engine::UiButton* button = object.getComponent<engine::UiButton>();
    const engine::UiRect* rect = object.getComponent<engine::UiRect>();
    const RelayButton* relayButton = object.getComponent<RelayButton>();
    if (button && rect && relayButton && button->interactable() && button->enabled() &&
        relayButton->CallsRelay(relay)) {
        const engine::Rect r = rect->screenRect();
        out = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        return true;
    }
    for (const auto& child : object.children()) {
        if (findButton(*child, relay, out))
            return true;
    }
    return false;
}

bool findButtonOnScreen(std::string_view relay, engine::Vec2& out) {
    for (const engine::Canvas* canvas : engine::Canvas::live()) {
        if (canvas->object() && findButton(*canvas->object(), relay, out))
            return true;
    }
    return false;
}

// The blend of the swing's ends that gives the arrow this angle, as the rotate state's
// normalised quaternion blend of two turns about z gives it.
float swingBlend(float startDeg, float endDeg, float angleDeg) {
    const float h0 = startDeg * kDegToRad * 0.5f;
    const float h1 = endDeg * kDegToRad * 0.5f;
    const float t = std::tan(angleDeg * kDegToRad * 0.5f);
    // Solves tan(angle / 2) = s / c of swingAngle for f. For a swing from 0 to 90 and an angle of
    // 45, t is 0.414 and den 0.828, so f is 0.5. When both ends coincide den is zero and 0 is
    // returned; angles outside the swing are clamped to an end.
    const float den = (std::sin(h1) - std::sin(h0)) - t * (std::cos(h1) - std::cos(h0));
    if (std::fabs(den) < 1e-6f)
        return 0.0f;
    return std::clamp((t * std::cos(h0) - std::sin(h0)) / den, 0.0f, 1.0f);
}

}  // namespace

AutoplayPlayer::AutoplayPlayer(engine::Container& container,
                               std::shared_ptr<CourseWindows> windowsIn,
                               engine::Resources* resourcesIn)
    : controller(container.resolve<GameController>()),
      controllerScene(container.resolve<GameController::SceneSettings>()),
      ball(container.resolve<Ball>()),
      cursor(container.resolve<PunchCursor>()),
      levels(container.resolve<LevelsManager>()),
      camera(container.resolve<CameraCtrl>()),
      menu(container.resolve<MenuHandler>()),
      themes(container.resolve<ThemesController>()),
      resources(resourcesIn),
      defaultWindows(std::move(windowsIn)),
      windows(defaultWindows) {
    FollowTheme();
    // The swing's rhythm, which a player learns by watching it.
    if (auto swing = container.resolve<PunchStateRotate::Settings>()) {
        swingStart = swing->AngleStart();
        swingEnd = swing->AngleEnd();
        swingSpeed = swing->RotateSpeed();
    }
    // Game overs are rare; this keeps even a long soak from growing the list mid-run.
    stats.holesPerRun.reserve(1024);
}

int AutoplayPlayer::ShownWind() const {
    const MenuHandler::SceneObjSettings& sc = menu->ScSettings();
    const engine::SceneObject* holder = sc.WindArrowHolder();
    const engine::UiText* text = sc.TxtWindSpeed();
    if (!holder || !holder->activeInHierarchy() || !text)
        return 0;
    int speed = 0;
    // Reads the first run of digits and stops at the character after it: "12 m/s" gives 12. A
    // space before any digit also stops the loop and leaves 0.
    for (char ch : text->text()) {
        if (ch >= '0' && ch <= '9')
            speed = speed * 10 + (ch - '0');
        else if (speed > 0 || ch == ' ')
            break;
    }
    // The arrow points left (0 degrees) into a headwind and right (180) with a tailwind.
    const engine::Transform* arrow = sc.WindArrow();
    // Taking the absolute value first makes 180 and -180 both count as tailwind. The result is
    // signed, positive for a tailwind and negative for a headwind, and a missing arrow is read as
    // a headwind.
    const bool tail = arrow && std::fabs(std::fabs(arrow->localAngleZ()) - 180.0f) < 45.0f;
    return tail ? speed : -speed;
}

const ShotWindow* AutoplayPlayer::Window(bool pull) const {
    const auto& level = levels->CurrentLevel();
    if (!level || !windows)
        return nullptr;
    // The wind is part of the lookup, so the same hole can have different windows. Callers must
    // handle nullptr, which they do by taking default aim and power.
    return windows->Find(level->Name(), pull, ShownWind());
}

engine::Vec2 AutoplayPlayer::ScreenCentre() const {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam)
        return {};
    return cam->worldToScreen(cam->object()->transform().position());
}

int AutoplayPlayer::LitDots() const {
    int lit = 0;
    const float unlit = cursor->DotOpacity();
    for (const auto& dot : cursor->CursorDots()) {
        // Lit means an alpha different from DotOpacity(), compared exactly, so unlit dots must
        // carry that very value.
        if (const engine::SpriteRenderer* sprite = dot.get(); sprite && sprite->color().a != unlit)
            ++lit;
    }
    return lit;
}

void AutoplayPlayer::Tap(std::uint64_t frame, engine::AutoplayHand& hand, engine::Vec2 screen) {
    hand.pointerTo(screen);
    const std::uint64_t at = frame + 1 + static_cast<std::uint64_t>(hand.jitterFrames());
    hand.press(at);
    hand.release(at + kTapFrames);
}

void AutoplayPlayer::Count(std::uint64_t frame) {
    using GS = GameController::GameStates;
    const GS state = controller->State();
    const bool flying = dynamic_cast<const BallStatePunched*>(ball->State().get()) != nullptr;
    // Only the change into flight counts, so a flight lasting many frames is one shot.
    if (flying && !wasFlying)
        ++stats.shots;
    wasFlying = flying;
    const int score = controller->LevelScore();
    // Only a rise while playing adds holes. lastScore follows the score in every state, so a drop
    // from 5 to 1 for a new run adds nothing and the next rise to 2 adds one.
    if (state == GS::Playing && score > lastScore)
        stats.holed += score - lastScore;
    lastScore = score;
    // seenState makes the first call count as a change, whatever lastState holds. Each change
    // restarts the waiting time, allows an immediate try and drops a half-made shot plan. Entering
    // GameOver with a score of 5 records 4 holes.
    if (!seenState || state != lastState) {
        if (state == GS::GameOver) {
            ++stats.runs;
            stats.holesPerRun.push_back(score - 1);
        }
        seenState = true;
        lastState = state;
        stateSince = frame;
        retryAt = 0;
        phase = Phase::Idle;
    }
}

void AutoplayPlayer::FollowTheme() {
    // The ball's gravity and bounce come with the theme, and so do the windows that hole.
    static const std::string kNone;
    const std::string& applied = themes ? themes->AppliedName() : kNone;
    if (applied == windowsTheme)
        return;
    windowsTheme = applied;
    windows = resources ? CourseWindows::LoadForTheme(*resources, applied, defaultWindows)
                        : defaultWindows;
}

void AutoplayPlayer::think(std::uint64_t frame, engine::AutoplayHand& hand) {
    using GS = GameController::GameStates;
    FollowTheme();
    Count(frame);
    switch (controller->State()) {
        case GS::TapToStart:
            if (frame >= stateSince + kLookFrames && frame >= retryAt && hand.pending() == 0) {
                Tap(frame, hand, ScreenCentre());
                retryAt = frame + kGameOverFrames;
            }
            break;
        case GS::WaitingToStart:
            break;
        case GS::Playing:
            if (controller->BallCtrlType() == BallCtrlTypes::Pull)
                PlayPull(frame, hand);
            else
                PlayRotate(frame, hand);
            break;
        case GS::GameOver:
            if (frame >= stateSince + kGameOverFrames && frame >= retryAt && hand.pending() == 0)
                PressButtons(frame, hand);
            break;
    }
}

void AutoplayPlayer::PressButtons(std::uint64_t frame, engine::AutoplayHand& hand) {
    // Set before the search, so a screen with no known button is also searched again only after
    // the delay. One button is pressed per try, which gives the screen time to react before the
    // next look.
    retryAt = frame + kGameOverFrames;
    engine::Vec2 at;
    for (const char* relay : kButtonsToPress) {
        if (findButtonOnScreen(relay, at)) {
            Tap(frame, hand, at);
            return;
        }
    }
}

double AutoplayPlayer::PressTime(float angle, float previous, float target, double lead) const {
    // After a frame the clock stands at the next frame's start, and the arrow shows the swing's
    // phase there; the press freezes it at the phase of the start of the frame it lands in.
    const double next = engine::Time::now();
    const float f = swingBlend(swingStart, swingEnd, angle);
    const float base = std::acos(std::clamp(2.0f * f - 1.0f, -1.0f, 1.0f));
    // Falling from the end angle the phase runs 0..pi, rising back pi..2pi.
    const double phaseNow = angle <= previous ? base : 2.0 * kPi - base;
    const double speed = std::max(static_cast<double>(swingSpeed), 1e-6);
    // The target's two phases in each turn of the swing; the first at or after the lead.
    const double aim = std::acos(
        std::clamp(2.0f * swingBlend(swingStart, swingEnd, target) - 1.0f, -1.0f, 1.0f));
    const double earliest = phaseNow + lead * speed;
    double best = -1.0;
    for (int turn = 0; turn <= 2 && best < 0.0; ++turn) {
        for (double ph : {aim, 2.0 * kPi - aim}) {
            ph += 2.0 * kPi * turn;
            if (ph >= earliest && (best < 0.0 || ph < best))
                best = ph;
        }
    }
    return next + (best - phaseNow) / speed;
}

double AutoplayPlayer::ReleaseTime(int power, double lead, double horizon) const {
    if (stepSeconds <= 0.0 || !changed)
        return -1.0;
    const double next = engine::Time::now();
    // The gauge from its last change on: one step lights or unlights a dot, or turns at the
    // top and the bottom, and the shot's power is the dot that changed last.
    const int dots = static_cast<int>(cursor->CursorDots().size());
    int count = prevLit;
    bool up = lastUp;
    int coeff = up ? count : count + 1;
    double runStart = 0.0;
    bool inRun = false;
    for (int i = 0; i <= 6 * dots + 6; ++i) {
        const double stepAt = lastChange + i * stepSeconds;
        if (i > 0) {
            if (up) {
                if (count < dots)
                    coeff = ++count;
                else
                    up = false;
            } else {
                if (count > 0)
                    coeff = count--;
                else
                    up = true;
            }
        }
        if (coeff == power && !inRun) {
            inRun = true;
            runStart = stepAt;
        } else if (coeff != power && inRun) {
            inRun = false;
            const double middle = (runStart + stepAt) * 0.5;
            if (middle >= next + lead)
                return middle <= next + horizon ? middle : -1.0;
        }
    }
    return -1.0;
}

void AutoplayPlayer::PlayRotate(std::uint64_t frame, engine::AutoplayHand& hand) {
    const bool onTee = dynamic_cast<const BallStateStart*>(ball->State().get()) != nullptr;
    const engine::Transform* arrow = cursor->PunchDirHolder();
    if (!onTee || !arrow) {
        phase = Phase::Idle;
        return;
    }
    const float angle = arrow->localAngleZ();
    // From the next frame's start on, by the largest timing error: nothing planned sooner is
    // sure to land in time.
    const double lead = hand.jitterMs() / 1000.0;
    switch (cursor->CurrentState()) {
        case PunchStates::Rotate:
            if (phase == Phase::Idle || phase == Phase::Powering ||
                phase == Phase::ReleasePlanned) {
                phase = Phase::Looking;
                phaseSince = frame;
            } else if (phase == Phase::Looking && !camera->IsGliding() &&
                       frame >= phaseSince + kLookFrames && hand.pending() == 0) {
                const ShotWindow* w = Window(false);
                const float target = w ? w->Centre() : (swingStart + swingEnd) * 0.5f;
                targetPower = w ? w->power : static_cast<int>(cursor->CursorDots().size()) / 2;
                hand.pointerTo(ScreenCentre());
                hand.pressAt(PressTime(angle, previousAngle, target, lead));
                phase = Phase::PressPlanned;
            }
            break;
        case PunchStates::Power: {
            if (phase == Phase::PressPlanned) {
                phase = Phase::Powering;
                prevLit = 0;
                changed = false;
                stepSeconds = 0.0;
                gapsSum = 0.0;
                gaps = 0;
            }
            if (phase != Phase::Powering && phase != Phase::ReleasePlanned)
                break;
            const int lit = LitDots();
            if (lit != prevLit) {
                const bool up = lit > prevLit;
                // The step came in the frame that just ran, at its start.
                const double at = engine::Time::now() - engine::Time::delta();
                // A step comes in the first frame at least the interval after the one before,
                // so in a window it is late by part of a frame: the mean gap is the rhythm.
                if (changed && up == lastUp) {
                    gapsSum += at - lastChange;
                    stepSeconds = gapsSum / ++gaps;
                }
                changed = true;
                lastUp = up;
                lastChange = at;
                prevLit = lit;
            }
            // The release is planned from the latest step seen, no more than two steps ahead:
            // in a window each step comes up to a frame late, which adds up over a longer plan.
            if (phase == Phase::Powering) {
                const double at = ReleaseTime(targetPower, lead, lead + 2.0 * stepSeconds);
                if (at >= 0.0) {
                    hand.releaseAt(at);
                    phase = Phase::ReleasePlanned;
                }
            }
            break;
        }
        case PunchStates::NotShown:
            break;
    }
    previousAngle = angle;
}

void AutoplayPlayer::PlayPull(std::uint64_t frame, engine::AutoplayHand& hand) {
    const bool onTee = dynamic_cast<const BallStateStart*>(ball->State().get()) != nullptr;
    Dellen::BallTrajectory::PullCtrl* pull = controllerScene->PullCtrlObj();
    const engine::Camera* cam = engine::Camera::main();
    if (!pull || !cam)
        return;
    switch (phase) {
        case Phase::Idle:
            if (onTee) {
                phase = Phase::Looking;
                phaseSince = frame;
            }
            break;
        case Phase::Looking: {
            if (!onTee) {
                phase = Phase::Idle;
                break;
            }
            // Waits until the camera rests and the pull control is enabled, since the anchor below
            // is turned into a screen position and the drag depends on that control.
            if (camera->IsGliding() || !pull->enabled() || frame < phaseSince + kLookFrames ||
                hand.pending() != 0)
                break;
            const ShotWindow* w = Window(true);
            const float throwDeg = w ? w->Centre() : 45.0f;
            pullLength = w ? w->length : 1.0f;
            pullAnchor = ball->Position().xy();
            // The handle goes back from the anchor, opposite the throw.
            pullDir = {-std::cos(throwDeg * kDegToRad), -std::sin(throwDeg * kDegToRad)};
            dragFrames = kDragFrames + 2 * hand.jitterFrames();
            hand.pointerTo(cam->worldToScreen({pullAnchor.x, pullAnchor.y, 0.0f}));
            const std::uint64_t planned = frame + 1 + static_cast<std::uint64_t>(hand.jitterFrames());
            // The frames returned by the hand are kept, not the planned ones, because the drag
            // below is paced from pressAt to releaseAt.
            pressAt = hand.press(planned);
            releaseAt = hand.release(pressAt + static_cast<std::uint64_t>(dragFrames));
            phase = Phase::PressPlanned;
            break;
        }
        case Phase::PressPlanned: {
            // The pointer is placed for the coming frame, so all timing in this case is reckoned
            // from frame + 1. Until the press has landed it stays on the anchor.
            const std::uint64_t next = frame + 1;
            if (next > releaseAt) {
                // Thrown, or the grab missed (the ball still on the tee): look again.
                phase = onTee ? Phase::Looking : Phase::Idle;
                phaseSince = frame;
                break;
            }
            if (next <= pressAt)
                break;
            // The release throws with the handle where the pointer was the frame before, so the
            // drag reaches the length one frame before the planned release and creeps on.
            const float k = static_cast<float>(next - pressAt);
            const float reach = static_cast<float>(dragFrames - 1);
            const float creepFrames = static_cast<float>(hand.jitterFrames() + 3);
            const float creep = kCreepSpeed * engine::Time::delta();
            const float creepFrom = std::max(reach - creepFrames, 1.0f);
            const float atCreepFrom = pullLength - creep * (reach - creepFrom);
            float len = k >= creepFrom ? pullLength + creep * (k - reach)
                                       : atCreepFrom * (k / creepFrom);
            // For a very short pull the creep alone can exceed pullLength and make the early
            // lengths negative, which would put the handle on the throwing side of the anchor.
            len = std::max(len, 0.0f);
            const engine::Vec2 handle = pullAnchor + pullDir * len;
            hand.pointerTo(cam->worldToScreen({handle.x, handle.y, 0.0f}));
            break;
        }
        // These phases belong to the arrow control; if one is left over when the pull control
        // takes over, start again from Idle.
        case Phase::Powering:
        case Phase::ReleasePlanned:
            phase = Phase::Idle;
            break;
    }
}

void AutoplayPlayer::WriteReport(engine::ReportWriter& out, int jitterMs) const {
    out.beginObject("autoplay");
    out.field("control", controller->BallCtrlType() == BallCtrlTypes::Pull ? "Pull"
                                                                           : "RotateAndPower");
    out.field("jitterMs", jitterMs);
    out.field("shots", stats.shots);
    out.field("holed", stats.holed);
    out.field("runs", stats.runs);
    out.beginArray("holesPerRun");
    for (int holes : stats.holesPerRun)
        out.item(holes);
    out.endArray();
    // With no finished run there is no median, so null is written rather than a misleading 0.
    if (stats.holesPerRun.empty()) {
        out.field("medianHolesPerRun", nullptr);
    } else {
        // Sorts a copy, so the recorded order of the runs is kept. Dividing by 2.0 keeps halves:
        // runs of 1, 2, 5 and 7 holes give 3.5.
        std::vector<int> sorted = stats.holesPerRun;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0;
        out.field("medianHolesPerRun", median);
    }
    out.endObject();
}

}  // namespace Vantry
