/*
 * Builds tween descriptions: a factory picks the kind, runs the shared constructor and fills in
 * the payload that kind uses, be it a vector, a rotation or a callable. Nothing here moves an
 * object or measures time; the result is a value to be played later. Durations and delays go
 * through one check, so the playing code gets no negative times.
 */
#include "engine/tween/tween.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Negative (or NaN) times are a caller's mistake; they count as zero.
float checkedSeconds(float seconds, const char* what) {
    // Written as >= because NaN fails the comparison and so takes the error path too.
    if (seconds >= 0.0f)
        return seconds;
    Log::error(std::string("Tween ") + what + " must not be negative (got " +
               std::to_string(seconds) + "); using 0");
    return 0.0f;
}

}  // namespace

Tween::Tween(TweenKind kind, SceneObject* target, float seconds, Ease ease)
    : kind_(kind), seconds_(checkedSeconds(seconds, "duration")), ease_(ease) {
    // Intervals and callbacks pass null and keep target_ empty.
    if (target)
        target_ = target->weak_from_this();
}

Tween Tween::moveTo(SceneObject& target, Vec3 world, float seconds, Ease ease) {
    Tween t(TweenKind::Move, &target, seconds, ease);
    t.toVector_ = world;
    return t;
}

Tween Tween::scaleTo(SceneObject& target, Vec3 local, float seconds, Ease ease) {
    Tween t(TweenKind::Scale, &target, seconds, ease);
    t.toVector_ = local;
    return t;
}

Tween Tween::rotateTo(SceneObject& target, Quat local, float seconds, Ease ease) {
    Tween t(TweenKind::Rotate, &target, seconds, ease);
    t.toRotation_ = local;
    return t;
}

Tween Tween::interval(float seconds) {
    return Tween(TweenKind::Interval, nullptr, seconds, Ease::Linear);
}

Tween Tween::callback(std::function<void()> call) {
    Tween t(TweenKind::Callback, nullptr, 0.0f, Ease::Linear);
    // The call sits where onComplete would put its function, so finishing a step runs either one
    // the same way.
    t.done_ = std::move(call);
    return t;
}

Tween& Tween::setDelay(float seconds) & {
    delay_ = checkedSeconds(seconds, "delay");
    return *this;
}

Tween& Tween::onComplete(std::function<void()> done) & {
    done_ = std::move(done);
    return *this;
}

}  // namespace engine
