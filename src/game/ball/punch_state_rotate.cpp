/*
 * Swings an aim arrow back and forth about z until it is told to stop. Start takes both end
 * rotations from the arrow's current one, puts the arrow at the ball and arms the swing; Update
 * then blends between those ends from accumulated time. The end angles are fixed at Start, while
 * the speed is read from the settings on each Update.
 */
#include "game/ball/punch_state_rotate.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/ball/ball.h"
#include "game/ball/punch_cursor.h"
#include "game/util/extension_methods.h"

namespace Vantry {

PunchStateRotate::PunchStateRotate(std::shared_ptr<Settings> settingsIn,
                                   const std::shared_ptr<Ball>& ballIn, PunchCursor& cursor)
    : PunchState(cursor), settings(std::move(settingsIn)), ball(ballIn) {
    if (engine::Transform* arrow = cursor.PunchDirHolder())
        punchDirHolder = arrow->object().shared_from_this();
}

void PunchStateRotate::Start() {
    engine::SceneObject* arrow = punchDirHolder.get();
    if (!arrow) {
        engine::Log::error("PunchStateRotate: the aim arrow is missing; nothing swings");
        return;
    }
    engine::Transform& trans = arrow->transform();
    // The swing's ends keep the arrow's Euler x and y angles.
    qStart = ExtensionMethods::WithAngleZ(trans.rotation(), settings->AngleStart());
    qEnd = ExtensionMethods::WithAngleZ(trans.rotation(), settings->AngleEnd());

    if (std::shared_ptr<Ball> owner = ball.lock())
        ExtensionMethods::SetPos2D(trans, owner->Position());
    else
        engine::Log::error("PunchStateRotate: no ball to put the aim arrow at");
    ExtensionMethods::SetAngleZ(trans, settings->AngleEnd());
    arrow->setActive(true);

    const float unlit = punchCursor->DotOpacity();
    for (const auto& dot : punchCursor->CursorDots()) {
        if (engine::SpriteRenderer* sprite = dot.get())
            ExtensionMethods::SetColorAlpha(*sprite, unlit);
    }
    canRotate = true;
}

void PunchStateRotate::Update() {
    if (!canRotate)
        return;
    engine::SceneObject* arrow = punchDirHolder.get();
    if (!arrow)
        return;
    // With RotateSpeed 2, f is 1 at 0 s, 0.5 after about 0.79 s and 0 after about 1.57 s.
    startTime += engine::Time::delta();
    // (cos(phase) + 1) / 2: 1 at the start (angleEnd), 0 half a period later (angleStart).
    const float f = (std::sin(startTime * settings->RotateSpeed() + 1.5707964f) + 1.0f) * 0.5f;
    arrow->transform().setRotation(engine::Quat::nlerp(qStart, qEnd, f));
}

void PunchStateRotate::Stop() {
    canRotate = false;
    // Start does not touch the clock, so this reset is what makes the next swing begin at angleEnd
    // again.
    startTime = 0.0f;
}

}  // namespace Vantry
