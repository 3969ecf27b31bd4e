#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/tween/ease.h"

namespace engine {

class SceneObject;

enum class TweenKind : std::uint8_t { Move, Scale, Rotate, Interval, Callback };

// One change of one object over time, as a plain value: hand it to TweenRunner::play or append
// it to a Sequence. The start value is read when the tween begins (after its delay), not when
// it is made, so tweens that follow one another carry on from where the previous one ended.
// The target is held weakly: a tween whose object is gone ends quietly.
class Tween {
  public:
    // The object's world position goes to `world`.
    static Tween moveTo(SceneObject& target, Vec3 world, float seconds, Ease ease = kDefaultEase);
    // The object's local scale goes to `local`.
    static Tween scaleTo(SceneObject& target, Vec3 local, float seconds, Ease ease = kDefaultEase);
    // The object's local rotation goes to `local` along the shorter arc.
    static Tween rotateTo(SceneObject& target, Quat local, float seconds, Ease ease = kDefaultEase);

    // Seconds to wait before beginning (and reading the start value).
    Tween& setDelay(float seconds) &;
    Tween&& setDelay(float seconds) && { return std::move(setDelay(seconds)); }
    // Runs once when the tween reaches its end; not when it is killed or its target is gone.
    Tween& onComplete(std::function<void()> done) &;
    Tween&& onComplete(std::function<void()> done) && {
        return std::move(onComplete(std::move(done)));
    }

    TweenKind kind() const { return kind_; }
    float seconds() const { return seconds_; }
    float delay() const { return delay_; }
    Ease ease() const { return ease_; }
    const std::weak_ptr<SceneObject>& target() const { return target_; }
    Vec3 targetVector() const { return toVector_; }
    Quat targetRotation() const { return toRotation_; }
    const std::function<void()>& completion() const { return done_; }

  private:
    friend class Sequence;
    Tween(TweenKind kind, SceneObject* target, float seconds, Ease ease);
    // Steps that only exist inside sequences.
    static Tween interval(float seconds);
    static Tween callback(std::function<void()> call);

    TweenKind kind_;
    std::weak_ptr<SceneObject> target_;
    Vec3 toVector_{};
    Quat toRotation_{};
    float seconds_ = 0.0f;
    float delay_ = 0.0f;
    Ease ease_ = kDefaultEase;
    std::function<void()> done_;
};

}  // namespace engine
