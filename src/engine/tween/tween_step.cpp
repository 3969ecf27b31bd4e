/*
 * Plays a single tween description by adding up time and writing the result to the target's
 * transform. advance() waits out the delay, lets begin() read the start values once, then uses
 * apply() while time remains and applyEnd() at the end. The caller runs complete() after Done and
 * restart() before playing the step again. The target is locked afresh on each use, so a step does
 * not keep its object alive between calls.
 */
#include "engine/tween/tween_step.h"

#include "engine/scene/scene_object.h"

namespace engine {

// The old start values may stay, since clearing begun_ makes begin() overwrite them before their
// next use.
void TweenStep::restart() {
    elapsed_ = 0.0;
    begun_ = false;
}

bool TweenStep::targetLost() const {
    switch (tween_.kind()) {
        case TweenKind::Move:
        case TweenKind::Scale:
        case TweenKind::Rotate: {
            std::shared_ptr<SceneObject> target = tween_.target().lock();
            return !target || target->destroyed();
        }
        case TweenKind::Interval:
        case TweenKind::Callback:
            break;
    }
    return false;
}

// Compares ownership rather than addresses, without locking. Neither side ordering before the
// other means both share one control block, which also works for an object that has expired.
bool TweenStep::targets(const SceneObject& object) const {
    if (tween_.kind() == TweenKind::Interval || tween_.kind() == TweenKind::Callback)
        return false;
    std::weak_ptr<const SceneObject> other = object.weak_from_this();
    const auto& held = tween_.target();
    return !held.owner_before(other) && !other.owner_before(held);
}

double TweenStep::length() const {
    return tween_.kind() == TweenKind::Callback
               ? 0.0
               : static_cast<double>(tween_.delay()) + static_cast<double>(tween_.seconds());
}

// `leftover` is written just when the result is Done. With a delay of 0.5 and a duration of 1, an
// elapsed time of 0.75 gives a progress of 0.25; at 1.75 the step is done with 0.25 left over.
TweenStep::Result TweenStep::advance(double seconds, double& leftover) {
    if (tween_.kind() == TweenKind::Callback) {
        // Takes no time, so the whole amount passes on to the next step.
        leftover = seconds;
        return Result::Done;
    }
    elapsed_ += seconds;
    // Handled before the target is locked: an interval has none and would otherwise count as lost.
    if (tween_.kind() == TweenKind::Interval) {
        const double length = static_cast<double>(tween_.seconds());
        if (elapsed_ < length)
            return Result::Running;
        leftover = elapsed_ - length;
        return Result::Done;
    }

    const double into = elapsed_ - static_cast<double>(tween_.delay());
    if (into < 0.0)
        return Result::Running;
    std::shared_ptr<SceneObject> target = tween_.target().lock();
    if (!target || target->destroyed())
        return Result::TargetLost;
    if (!begun_)
        begin(*target);

    const double duration = static_cast<double>(tween_.seconds());
    // A duration of 0 ends here on the first call past the delay, so the division below has a
    // divisor above zero.
    if (into >= duration) {
        applyEnd(*target);
        leftover = into - duration;
        return Result::Done;
    }
    apply(*target, easeValue(tween_.ease(), static_cast<float>(into / duration)));
    return Result::Running;
}

void TweenStep::complete() const {
    // For a callback step this is the step's whole effect.
    if (tween_.completion())
        tween_.completion()();
}

void TweenStep::begin(SceneObject& target) {
    begun_ = true;
    Transform& t = target.transform();
    // Scale and Rotate both store the local scale here; Rotate does not use it.
    fromVector_ = tween_.kind() == TweenKind::Move ? t.position() : t.localScale();
    fromRotation_ = t.localRotation();
}

void TweenStep::apply(SceneObject& target, float eased) const {
    Transform& t = target.transform();
    switch (tween_.kind()) {
        case TweenKind::Move:
            // Unclamped, so an ease that overshoots carries the value past its end: from 0 to 10
            // at 1.1 gives 11.
            t.setPosition(Vec3::lerpUnclamped(fromVector_, tween_.targetVector(), eased));
            break;
        case TweenKind::Scale:
            t.setLocalScale(Vec3::lerpUnclamped(fromVector_, tween_.targetVector(), eased));
            break;
        case TweenKind::Rotate:
            // slerp turns along the shorter arc; an overshooting ease is held at the end.
            t.setLocalRotation(
                Quat::slerp(fromRotation_, tween_.targetRotation().normalized(), eased));
            break;
        case TweenKind::Interval:
        case TweenKind::Callback:
            break;
    }
}

// Writes the stored end values without easing or interpolation, so rounding on the way leaves no
// trace in a finished tween.
void TweenStep::applyEnd(SceneObject& target) const {
    Transform& t = target.transform();
    switch (tween_.kind()) {
        case TweenKind::Move:
            t.setPosition(tween_.targetVector());
            break;
        case TweenKind::Scale:
            t.setLocalScale(tween_.targetVector());
            break;
        case TweenKind::Rotate:
            t.setLocalRotation(tween_.targetRotation());
            break;
        case TweenKind::Interval:
        case TweenKind::Callback:
            break;
    }
}

}  // namespace engine
