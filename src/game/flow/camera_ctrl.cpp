/*
 * Moves the main camera along x from hole to hole, by a jump or a tween, and raises an event when
 * a glide nears its goal. Initialize finds the camera, and until then neither kind of move does
 * anything. A glide sets canCheck, which Tick watches for the arrival. Tick also has more of the
 * course laid when the view widens.
 */
#include "game/flow/camera_ctrl.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_runner.h"
#include "game/course/levels_manager.h"
#include "game/flow/game_event.h"
#include "game/util/tools.h"

namespace Vantry {

CameraCtrl::CameraCtrl(std::shared_ptr<LevelsManager> levelsManager,
                       std::shared_ptr<Settings> cameraSettings,
                       std::shared_ptr<SceneObjSettings> sceneRecord,
                       std::shared_ptr<engine::TweenRunner> tweenRunner)
    : settings(std::move(cameraSettings)),
      sceneSettings(std::move(sceneRecord)),
      levels(std::move(levelsManager)),
      tweens(std::move(tweenRunner)) {}

void CameraCtrl::Initialize() {
    engine::Camera* main = engine::Camera::main();
    if (!main) {
        engine::Log::error("CameraCtrl: the scene has no main camera");
        return;
    }
    cam = main->object()->shared_from_this();

    if (engine::Transform* bound = sceneSettings->BoundRight()) {
        engine::Vec3 p = bound->position();
        p.x = Tools::CameraEdgeRight().x + 1.0f;
        bound->setPosition(p);
    }

    if (!levels || !levels->CurrentLevel())
        engine::Log::error("CurrentLevel is NULL");
    SetToCurrentLevel();
}

// Leaves x unchanged when it returns false. A checkpoint at x 10 with an offset of 2 gives 12.
bool CameraCtrl::currentGoalX(float& x) const {
    if (!levels || !levels->CurrentLevel())
        return false;
    x = levels->CurrentCheckPoint().x + settings->OffSetX();
    return true;
}

void CameraCtrl::SetToCurrentLevel() {
    engine::Camera* main = engine::Camera::main();
    engine::SceneObject* c = cam.get();
    float x = 0.0f;
    if (!c || !currentGoalX(x))
        return;
    engine::Vec3 p = c->transform().position();
    p.x = x;
    c->transform().setPosition(p);
    // A view wider than the reference one sees past the strip left of a new run's first hole.
    levels->CoverViewLeft();
    // Tick compares against this width, so the course is extended only once the view grows past
    // it.
    coveredViewWidth = main ? main->visibleWidth() : 0.0f;
}

void CameraCtrl::StopGlide() {
    glide.kill();
    // Killing the tween alone would leave Tick free to report an arrival if the camera stopped
    // near the goal.
    canCheck = false;
}

void CameraCtrl::MoveToCurrentLevel() {
    engine::SceneObject* c = cam.get();
    float x = 0.0f;
    if (!c)
        return;
    if (!currentGoalX(x)) {
        engine::Log::error("CurrentLevel is NULL");
        return;
    }
    engine::Vec3 goal = c->transform().position();
    goal.x = x;
    desirePos = goal;
    if (tweens)
        glide = tweens->moveTo(*c, goal, kGlideSeconds);
    canCheck = true;
}

void CameraCtrl::Tick() {
    engine::SceneObject* c = cam.get();
    // Runs before the glide check so that a widened view is covered while the camera stands still
    // too. Narrowing leaves the recorded width as it is, so widening back to it lays nothing new.
    if (const engine::Camera* main = engine::Camera::main();
        main && levels && main->visibleWidth() > coveredViewWidth + 1e-3f) {
        levels->CoverView();
        coveredViewWidth = main->visibleWidth();
    }
    if (!canCheck || !c)
        return;
    // Gliding right to x 20, this first holds on a tick that finds the camera past 19.7.
    if (std::fabs(c->transform().position().x - desirePos.x) < kArrivalDistance) {
        // Cleared first: a handler that starts the next glide must find the flag free.
        canCheck = false;
        GameEvent::OnNewSpot.invoke();
    }
}

}  // namespace Vantry
