#include "engine/app/autoplay_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace engine {
namespace {

// Kept apart from the game's stream even when both start from the same --seed.
constexpr std::uint64_t kStreamSalt = 0x6a09e667f3bcc909ull;

}  // namespace

AutoplayHand::AutoplayHand(std::uint64_t seed, int jitterMs, double frameSeconds)
    : noise_(seed ^ kStreamSalt), jitterMs_(std::max(jitterMs, 0)) {
    if (frameSeconds > 0.0)
        frameMs_ = frameSeconds * 1000.0;
    jitterFrames_ = static_cast<int>(std::lround(jitterMs_ / frameMs_));
    nextFrame_ = 1;
}

double AutoplayHand::drawOffsetSeconds() {
    if (jitterMs_ == 0)
        return 0.0;
    // 53 random bits to a double in [0, 1], then to +-jitterMs: our own mapping, so a seed
    // gives the same noise on every standard library.
    const double unit = static_cast<double>(noise_() >> 11) * (1.0 / 9007199254740991.0);
    return (unit * 2.0 - 1.0) * jitterMs_ / 1000.0;
}

int AutoplayHand::drawOffset() {
    return static_cast<int>(std::lround(drawOffsetSeconds() * 1000.0 / frameMs_));
}

std::uint64_t AutoplayHand::plan(std::uint64_t frame, bool press) {
    if (count_ == kMaxPending)
        return 0;
    const int offset = drawOffset();
    std::uint64_t at = frame;
    if (offset < 0)
        at = frame > static_cast<std::uint64_t>(-offset) ? frame - static_cast<std::uint64_t>(-offset) : 0;
    else
        at = frame + static_cast<std::uint64_t>(offset);
    at = std::max(at, nextFrame_);
    if (anyPlanned_)
        at = std::max(at, lastEventFrame_ + 1);
    events_[count_++] = Event{at, 0.0, false, press};
    lastEventFrame_ = at;
    anyPlanned_ = true;
    return at;
}

bool AutoplayHand::planAt(double time, bool press) {
    if (count_ == kMaxPending)
        return false;
    events_[count_++] = Event{0, time + drawOffsetSeconds(), true, press};
    anyPlanned_ = true;
    return true;
}

bool AutoplayHand::pressAt(double time) {
    return planAt(time, true);
}

bool AutoplayHand::releaseAt(double time) {
    return planAt(time, false);
}

std::uint64_t AutoplayHand::press(std::uint64_t frame) {
    return plan(frame, true);
}

std::uint64_t AutoplayHand::release(std::uint64_t frame) {
    return plan(frame, false);
}

void AutoplayHand::pointerTo(Vec2 screen) {
    movePending_ = true;
    moveTo_ = screen;
}

void AutoplayHand::applyFor(std::uint64_t frame, double delta) {
    if (movePending_) {
        Input::movePointer(moveTo_);
        movePending_ = false;
    }
    // Events land in the order planned, so what is due is at the front. A timed one is due in
    // the frame whose start is nearest its time: this one, unless the next starts nearer.
    const double start = Time::clock().time;
    auto due = [&](const Event& e) {
        return e.timed ? e.time <= start + delta * 0.5 : e.frame <= frame;
    };
    // Planned frames are apart already; a timed event gets a frame of its own (a press and a
    // release in one frame would read as neither held).
    std::size_t landed = 0;
    while (landed < count_ && due(events_[landed]) && !(landed > 0 && events_[landed].timed)) {
        if (events_[landed].press)
            Input::pressPointer();
        else
            Input::releasePointer();
        holding_ = events_[landed].press;
        ++landed;
    }
    if (landed > 0) {
        std::move(events_.begin() + static_cast<std::ptrdiff_t>(landed),
                  events_.begin() + static_cast<std::ptrdiff_t>(count_), events_.begin());
        count_ -= landed;
    }
}

void AutoplayHand::cancel() {
    count_ = 0;
    movePending_ = false;
    if (holding_)
        Input::releasePointer();
    holding_ = false;
}

void AutoplayHand::afterFrame(std::uint64_t frame) {
    nextFrame_ = frame + 1;
    if (brain_)
        brain_->think(frame, *this);
}

}  // namespace engine
