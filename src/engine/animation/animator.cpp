/*
 * Picks a clip by matching bool parameters against the clips' conditions, turns elapsed time into
 * a frame index and tells one listener when that index changes. Changes to parameters and clips
 * lead to choose(), while update() advances the time and hands the resulting frame to show().
 * conditionParams_ caches where each condition's parameter sits, so code that changes params_ or
 * clips_ must clear resolved_ before the next choose(). Switching off rewinds in silence and sets
 * untold_, which onEnable() uses to pass the frame on later.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

const std::string& noName() {
    static const std::string empty;
    return empty;
}

}  // namespace

Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other),
      params_(other.params_),
      values_(other.values_),
      defaults_(other.defaults_),
      clips_(other.clips_) {}

void Animator::visitFields(FieldVisitor& v) {
    v.field("params", params_);
    v.field("clips", clips_);
    // Resizing keeps the values already held, so a visit that leaves the parameters as they were
    // does not reset them; added ones start false.
    values_.resize(params_.size(), 0);
    defaults_.resize(params_.size(), 0);
    resolved_ = false;
    uncheckedFields_ = true;
    // Re-pointing references after a copy visits here too: keep the clip unless it is gone.
    if (current_ >= static_cast<int>(clips_.size())) {
        current_ = -1;
        frame_ = -1;
        time_ = 0.0;
    }
}

void Animator::awake() {
    if (uncheckedFields_) {
        uncheckedFields_ = false;
        for (const AnimationClip& clip : clips_)
            check(clip);
    }
    choose();
}

void Animator::addParameter(std::string name, bool value) {
    int index = paramIndex(name);
    if (index < 0) {
        params_.push_back(std::move(name));
        values_.push_back(value ? 1 : 0);
        defaults_.push_back(value ? 1 : 0);
        resolved_ = false;
    } else {
        // A known name keeps its index, so the cached condition indices still hold and resolved_
        // can stay set.
        values_[static_cast<std::size_t>(index)] = value ? 1 : 0;
        defaults_[static_cast<std::size_t>(index)] = value ? 1 : 0;
    }
    choose();
}

void Animator::onEnable() {
    if (!untold_)
        return;
    untold_ = false;
    if (onFrameChanged_ && frame_ >= 0)
        onFrameChanged_(frame_);
}

void Animator::onDisable() {
    rewindQuietly();
}

void Animator::rewindQuietly() {
    std::copy(defaults_.begin(), defaults_.end(), values_.begin());
    // Chosen afresh even when the defaults pick the clip that was playing.
    current_ = -1;
    // choose() returns at once when no clip fits, because current_ is already -1, so the time and
    // frame must be cleared here.
    time_ = 0.0;
    frame_ = -1;
    quiet_ = true;
    choose();
    quiet_ = false;
    // Set after choose(), and needed even though the listener may have seen the same frame index
    // before the rewind.
    untold_ = true;
}

void Animator::addClip(AnimationClip clip) {
    check(clip);
    clips_.push_back(std::move(clip));
    resolved_ = false;
    choose();
}

int Animator::paramIndex(std::string_view name) const {
    for (std::size_t i = 0; i < params_.size(); ++i)
        if (params_[i] == name)
            return static_cast<int>(i);
    return -1;
}

void Animator::reportUnknown(std::string_view name) const {
    // The list of names already reported is mutable because getBool() is const and reports too.
    if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), name) != reportedUnknown_.end())
        return;
    reportedUnknown_.emplace_back(name);
    std::string where = object() ? " on '" + object()->name() + "'" : std::string();
    Log::error("Animator" + where + ": unknown parameter \"" + std::string(name) + "\"");
}

void Animator::setBool(std::string_view name, bool value) {
    int index = paramIndex(name);
    if (index < 0) {
        reportUnknown(name);
        return;
    }
    values_[static_cast<std::size_t>(index)] = value ? 1 : 0;
    choose();
}

bool Animator::getBool(std::string_view name) const {
    int index = paramIndex(name);
    if (index < 0) {
        reportUnknown(name);
        return false;
    }
    return values_[static_cast<std::size_t>(index)] != 0;
}

void Animator::resolve() {
    conditionParams_.clear();
    for (const AnimationClip& clip : clips_)
        for (const AnimationCondition& condition : clip.conditions)
            conditionParams_.push_back(paramIndex(condition.param));
    resolved_ = true;
}

void Animator::check(const AnimationClip& clip) const {
    for (const AnimationCondition& condition : clip.conditions)
        if (paramIndex(condition.param) < 0)
            reportUnknown(condition.param);
    if (!(clip.fps > 0.0f))
        Log::error("Animator: clip \"" + clip.name + "\" has fps " + std::to_string(clip.fps) +
                   " and stays on its first frame");
}

void Animator::choose() {
    if (!resolved_)
        resolve();
    int chosen = -1;
    int fallback = -1;
    std::size_t next = 0;  // into conditionParams_
    for (std::size_t i = 0; i < clips_.size() && chosen < 0; ++i) {
        const auto& conditions = clips_[i].conditions;
        if (conditions.empty()) {
            if (fallback < 0)
                fallback = static_cast<int>(i);
            continue;
        }
        bool hold = true;
        // No early exit on a failed condition: next must move past every condition of this clip.
        // With clips of two and one conditions, stopping after the first would make the second
        // clip read entry 1 instead of entry 2.
        for (const AnimationCondition& condition : conditions) {
            int param = conditionParams_[next++];
            // A condition on an unknown parameter fails whichever value it asks for, so its clip
            // is not chosen.
            if (param < 0 || (values_[static_cast<std::size_t>(param)] != 0) != condition.value)
                hold = false;
        }
        if (hold)
            chosen = static_cast<int>(i);
    }
    if (chosen < 0)
        chosen = fallback;
    // The clip already playing keeps its time, so setting a parameter to the value it has does not
    // restart the animation.
    if (chosen == current_)
        return;
    current_ = chosen;
    time_ = 0.0;
    // Told even when the index is unchanged, since frame 0 of the new clip can be a different
    // picture from frame 0 of the old one.
    show(chosen < 0 ? -1 : clips_[static_cast<std::size_t>(chosen)].frameAt(0.0), true);
}

void Animator::show(int frame, bool always) {
    if (frame == frame_ && !always)
        return;
    // Stored before the listener runs, because a listener may ask for currentFrameName() in reply.
    frame_ = frame;
    if (onFrameChanged_ && frame >= 0 && !quiet_) {
        untold_ = false;
        onFrameChanged_(frame);
    }
}

void Animator::update(float dt) {
    if (current_ < 0)
        choose();
    if (current_ < 0 || !(dt > 0.0f))
        return;
    const AnimationClip& clip = clips_[static_cast<std::size_t>(current_)];
    double length = clip.duration();
    if (length <= 0.0)
        return;
    time_ += dt;
    // With 4 frames at 10 fps the length is 0.4 s: a looping clip at 0.45 s goes on from 0.05 s,
    // while a non-looping one stays at 0.4 s, where frameAt() holds frame 3 and normalizedTime()
    // gives 1.
    if (time_ >= length)
        time_ = clip.loop ? std::fmod(time_, length) : length;
    show(clip.frameAt(time_), false);
}

const AnimationClip* Animator::currentClip() const {
    // Points into clips_, so a later addClip() can invalidate it.
    return current_ < 0 ? nullptr : &clips_[static_cast<std::size_t>(current_)];
}

const std::string& Animator::currentClipName() const {
    const AnimationClip* clip = currentClip();
    return clip ? clip->name : noName();
}

const std::string& Animator::currentFrameName() const {
    const AnimationClip* clip = currentClip();
    if (!clip || frame_ < 0 || frame_ >= clip->frameCount())
        return noName();
    return clip->frames[static_cast<std::size_t>(frame_)];
}

float Animator::normalizedTime() const {
    const AnimationClip* clip = currentClip();
    double length = clip ? clip->duration() : 0.0;
    return length > 0.0 ? static_cast<float>(time_ / length) : 0.0f;
}

bool Animator::isAtLastFrame() const {
    const AnimationClip* clip = currentClip();
    // True as soon as the last frame appears, not when its time is up: with 4 frames at 10 fps
    // that is from about 0.3 s, when normalizedTime() is near 0.75. A looping clip passes through
    // this state on each round.
    return clip && frame_ >= 0 && frame_ == clip->frameCount() - 1;
}

}  // namespace engine
