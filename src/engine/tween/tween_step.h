#pragma once

#include "engine/tween/tween.h"

namespace engine {

// A tween (or a sequence's interval or callback) in play: its description and its progress.
class TweenStep {
  public:
    enum class Result { Running, Done, TargetLost };

    explicit TweenStep(Tween tween) : tween_(std::move(tween)) {}

    // Back to the beginning: the delay runs again and the start value is read again.
    void restart();
    // Moves on by `seconds`. When the step ends, `leftover` is the part of `seconds` it did not
    // need; the end value is set exactly.
    Result advance(double seconds, double& leftover);
    // The tween's onComplete, or the callback step's call.
    void complete() const;

    // True for a tween whose object is destroyed or freed.
    bool targetLost() const;
    bool targets(const SceneObject& object) const;
    // Time the step takes, delay included (callbacks take none).
    double length() const;

  private:
    void begin(SceneObject& target);
    void apply(SceneObject& target, float eased) const;
    void applyEnd(SceneObject& target) const;

    Tween tween_;
    Vec3 fromVector_{};
    Quat fromRotation_{};
    double elapsed_ = 0.0;
    bool begun_ = false;
};

}  // namespace engine
