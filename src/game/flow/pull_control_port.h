#pragma once

#include "engine/core/multicast.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"

namespace Vantry {

// What the game controller and the tutorial need of the slingshot pull control: its switch,
// its start point and its two notifications. The pull control component in the scene
// implements it; the controller finds it through its scene record.
class PullControlPort {
  public:
    // A release threw the ball with this velocity (before the wind is added).
    static inline engine::Multicast<engine::Vec2> OnThrowBall;
    // The player pressed on the ball and a pull begins.
    static inline engine::Multicast<> OnCanPullBall;
    // Both callbacks back to their do-nothing handler (a new run of the app, tests).
    static void Reset() {
        OnThrowBall.reset();
        OnCanPullBall.reset();
    }

    virtual ~PullControlPort() = default;
    virtual bool IsPullEnabled() const = 0;
    virtual void SetPullEnabled(bool on) = 0;
    // Where the pull is anchored: the ball on its tee.
    virtual void SetPosPullStartPoint(engine::Vec3 position) = 0;
};

}  // namespace Vantry
