/*
 * Sizes the main camera from the screen's shape and keeps the two side bounds in step with its
 * edges. Both Initialize and Tick go through Fit, which records the screen and half width it used.
 * Tick compares against that record to notice a resize and to work out how far the bounds travel.
 * Initialize places the bounds outright while Tick only shifts them, so Tick relies on Initialize
 * having run first.
 */
#include "game/flow/camera_ratio_maker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "game/util/tools.h"

namespace Vantry {

CameraRatioMaker::CameraRatioMaker(std::shared_ptr<Settings> settings,
                                   std::shared_ptr<SceneSettings> scSettings)
    : settings_(std::move(settings)), scSettings_(std::move(scSettings)) {}

float CameraRatioMaker::FittedSize(const Settings& settings, float screenWidth,
                                   float screenHeight) {
    // Both widths and t end up as divisors, so the sizes must be positive; Fit checks them before
    // it calls here.
    const float r = screenHeight / screenWidth;
    const float t = settings.TargetHeight() / settings.TargetWidth();
    // With targets 960 x 640 and size 6.5, a 1920 x 1080 screen has r = 0.5625 and gets about
    // 5.48; a 1080 x 1920 screen gets about 17.33.
    const float fitted = engine::approximately(r, t) ? settings.TargetCameraSize()
                                                     : r * settings.TargetCameraSize() / t;
    return std::max(fitted, settings.MinCameraSize());
}

void CameraRatioMaker::Initialize() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Log::error("CameraRatioMaker: the scene has no main camera");
        return;
    }
    // A failed fit is only logged: the bounds below are still placed, against the size the camera
    // kept.
    if (!Fit(*cam))
        engine::Log::error(
            "CameraRatioMaker: screen or target size is not positive; the camera "
            "keeps its size");

    if (engine::BoxCollider* left = scSettings_->BoundLeft()) {
        engine::Transform& t = left->object()->transform();
        engine::Vec3 p = t.position();
        p.x = Tools::CameraEdgeLeft().x - left->size().x;
        t.setPosition(p);
    } else {
        engine::Log::error("CameraRatioMaker: boundLeft is not set");
    }
    if (engine::BoxCollider* right = scSettings_->BoundRight()) {
        engine::Transform& t = right->object()->transform();
        engine::Vec3 p = t.position();
        p.x = Tools::CameraEdgeRight().x + right->size().x;
        t.setPosition(p);
    } else {
        engine::Log::error("CameraRatioMaker: boundRight is not set");
    }
}

bool CameraRatioMaker::Fit(engine::Camera& cam) {
    const engine::Vec2 screen = cam.screenSize();
    // Stored before the check, so a screen that fails is tried again only when its size changes,
    // not on every tick.
    fittedScreen_ = screen;
    const bool usable = screen.x > 0.0f && screen.y > 0.0f && settings_->TargetWidth() > 0.0f &&
                        settings_->TargetHeight() > 0.0f;
    if (usable)
        cam.setOrthographicSize(FittedSize(*settings_, screen.x, screen.y));
    cam.setMaxAspect(settings_->MaxAspect());
    fittedHalfWidth_ = cam.visibleWidth() * 0.5f;
    return usable;
}

void CameraRatioMaker::Tick() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || cam->screenSize() == fittedScreen_)
        return;
    // The width changes only where the minimum height holds; the bounds keep their distance
    // from the edges whoever placed them.
    const float halfWidthBefore = fittedHalfWidth_;
    // Read before Fit changes the size, or the old bottom edge would be lost.
    const float bottomBefore = cam->bottomY();
    if (!Fit(*cam))
        return;
    // The course was laid on the view's bottom edge and every segment fits the lowest view, so
    // the bottom edge stays where it is and the sky gives or takes the height.
    engine::Transform& t = cam->object()->transform();
    engine::Vec3 p = t.position();
    // If the new size drops the bottom edge from -6.5 to -8, the camera rises by 1.5.
    p.y += bottomBefore - cam->bottomY();
    t.setPosition(p);
    const float dx = fittedHalfWidth_ - halfWidthBefore;
    // Each side takes half of the width change: a half width going from 9.75 to 11 moves the left
    // bound by -1.25 and the right by 1.25.
    MoveX(scSettings_->BoundLeft(), -dx);
    MoveX(scSettings_->BoundRight(), dx);
}

void CameraRatioMaker::MoveX(engine::BoxCollider* bound, float dx) {
    if (!bound || dx == 0.0f)
        return;
    engine::Transform& t = bound->object()->transform();
    engine::Vec3 p = t.position();
    p.x += dx;
    t.setPosition(p);
}

}  // namespace Vantry
