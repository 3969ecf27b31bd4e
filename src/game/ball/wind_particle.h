#pragma once

#include <memory>

#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/routines/routine.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "game/ball/wind_speed_generator.h"

namespace Vantry {

// One streak of the wind: it drifts five units along x while fading out, waits for its trail
// to die away, then reappears opaque at a random spot, ready for the next drift.
class WindSpeedGenerator::WindParticle final
    : public std::enable_shared_from_this<WindSpeedGenerator::WindParticle> {
  public:
    static constexpr float kDriftLength = 5.0f;

    WindParticle(engine::Ref<engine::SceneObject> trans, std::shared_ptr<AsyncProcessor> host,
                 std::shared_ptr<Settings> windSet);

    // Starts a drift of `durat` seconds unless one is running. Call on a shared particle.
    void Move(float durat, bool doMoveRight);
    // A random local x and y within the settings' ranges; z is kept.
    void SetToRndPos();

    bool IsMoved() const { return isMoved; }
    engine::SceneObject* Object() const { return trans.get(); }

  private:
    // Runs with this particle as owner: dropping the particle ends its drift.
    engine::Routine IEMove(float durat, bool doMoveRight);

    engine::Ref<engine::SceneObject> trans;
    std::weak_ptr<AsyncProcessor> host;
    std::shared_ptr<Settings> windSet;
    engine::Ref<engine::TrailRenderer> trail;
    engine::Ref<engine::SpriteRenderer> spriteRen;
    // Made once: the streak's trail lifetime.
    engine::WaitSeconds wtTrail;
    bool isMoved = false;
};

}  // namespace Vantry
