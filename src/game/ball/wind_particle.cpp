/*
 * Plays one wind streak at a time as a routine run by an AsyncProcessor. Move claims the particle
 * through isMoved and starts IEMove, which slides and fades it frame by frame, waits out the
 * trail, moves it to a new spot and then releases the claim. The renderers are looked up once in
 * the constructor; a missing one is logged and its steps are skipped.
 */
#include "game/ball/wind_particle.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "game/flow/async_processor.h"
#include "game/util/tools.h"

namespace Vantry {

WindSpeedGenerator::WindParticle::WindParticle(engine::Ref<engine::SceneObject> transIn,
                                               std::shared_ptr<AsyncProcessor> hostIn,
                                               std::shared_ptr<Settings> windSetIn)
    : trans(std::move(transIn)), host(hostIn), windSet(std::move(windSetIn)) {
    engine::SceneObject* object = trans.get();
    if (!object)
        return;
    if (auto found = object->getShared<engine::TrailRenderer>())
        trail = found;
    else
        engine::Log::error("WindParticle '" + object->name() + "' has no TrailRenderer");
    if (auto found = object->getShared<engine::SpriteRenderer>())
        spriteRen = found;
    else
        engine::Log::error("WindParticle '" + object->name() + "' has no SpriteRenderer");
    // Without a trail the wait is zero seconds.
    wtTrail = engine::WaitSeconds{trail ? trail->time() : 0.0f};
}

void WindSpeedGenerator::WindParticle::Move(float durat, bool doMoveRight) {
    if (isMoved)
        return;
    std::shared_ptr<AsyncProcessor> runner = host.lock();
    if (!runner || !trans)
        return;
    // Set before Run, because a routine that ended at once would clear the flag, and setting it
    // afterwards would block later drifts.
    isMoved = true;
    runner->Run(weak_from_this(), IEMove(durat, doMoveRight));
}

void WindSpeedGenerator::WindParticle::SetToRndPos() {
    engine::SceneObject* object = trans.get();
    if (!object)
        return;
    engine::Transform& t = object->transform();
    t.setLocalPosition({Tools::RandomFloat(windSet->XMinPos(), windSet->XMaxPos()),
                        Tools::RandomFloat(windSet->YMinPos(), windSet->YMaxPos()),
                        t.localPosition().z});
}

engine::Routine WindSpeedGenerator::WindParticle::IEMove(float durat, bool doMoveRight) {
    engine::SceneObject* object = trans.get();
    if (!object) {
        isMoved = false;
        co_return;
    }
    float elapsed = 0.0f;
    const engine::Vec3 start = object->transform().localPosition();
    const engine::Vec3 end = start + engine::Vec3{doMoveRight ? kDriftLength : -kDriftLength, 0};
    // Kept for the whole drift, so the restore at the end brings back the original alpha.
    const engine::Color startColour = spriteRen ? spriteRen->color() : engine::Color::white();
    const engine::Color endColour = startColour.withAlpha(0.0f);

    // A duration of 0 or less skips the loop, and with it the division. With durat 2, k is 0.25
    // after 0.5 s: the particle has moved 1.25 units and kept 75% of its alpha.
    while (elapsed < durat) {
        elapsed += engine::Time::delta();
        const float k = engine::clamp01(elapsed / durat);
        // The references are read again each frame, since the object may go away while the routine
        // is suspended.
        if (engine::SceneObject* moving = trans.get())
            moving->transform().setLocalPosition(start + (end - start) * k);
        if (engine::SpriteRenderer* sprite = spriteRen.get())
            sprite->setColor(engine::Color::lerp(startColour, endColour, k));
        co_await engine::NextFrame{};
    }

    // Let the streak behind the particle fade out before it jumps elsewhere.
    co_await wtTrail;

    if (engine::TrailRenderer* streak = trail.get())
        streak->clear();
    // Nothing suspends between clearing the trail, jumping and restoring the colour, so no frame
    // falls between them.
    SetToRndPos();
    if (engine::SpriteRenderer* sprite = spriteRen.get())
        sprite->setColor(startColour);
    isMoved = false;
}

}  // namespace Vantry
