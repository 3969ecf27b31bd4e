/*
 * Collects steps in a builder and hands them to the runner once. Tweens, pauses and callbacks all
 * become entries in one list, so they play in the order they were appended.
 */
#include "engine/tween/sequence.h"

#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_runner.h"

namespace engine {

Sequence& Sequence::append(Tween tween) {
    steps_.emplace_back(std::move(tween));
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    steps_.emplace_back(Tween::interval(seconds));
    return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> call) {
    steps_.emplace_back(Tween::callback(std::move(call)));
    return *this;
}

Sequence& Sequence::setLoops(int loops) {
    // Values such as 0 or -2 are logged and replaced by 1, so play() only sees -1 or a positive
    // count.
    if (loops < 1 && loops != -1) {
        Log::error("Sequence loops must be -1 (endless) or at least 1 (got " +
                   std::to_string(loops) + "); using 1");
        loops = 1;
    }
    loops_ = loops;
    return *this;
}

Sequence& Sequence::onComplete(std::function<void()> done) {
    done_ = std::move(done);
    return *this;
}

TweenHandle Sequence::play() {
    if (played_) {
        Log::error("A sequence builder plays only once");
        return {};
    }
    // Set before the next check, so a builder refused for having no steps is used up too.
    played_ = true;
    if (steps_.empty() && loops_ == -1) {
        Log::error("An endless sequence needs at least one step; not played");
        return {};
    }
    // The steps and callback are moved out, leaving nothing here to replay. An empty list with a
    // finite loop count is still passed on.
    return runner_->add(std::move(steps_), loops_, std::move(done_));
}

}  // namespace engine
