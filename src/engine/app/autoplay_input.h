#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "engine/math/vec2.h"

namespace engine {

class AutoplayHand;

// The part of an autoplay that decides what to press when. It is asked once after every
// frame, having seen what that frame showed, and answers through the hand.
class AutoplayBrain {
  public:
    virtual ~AutoplayBrain() = default;
    // `frame` is the frame that just ran; whatever the hand is told lands at a later frame.
    virtual void think(std::uint64_t frame, AutoplayHand& hand) = 0;
    // Holes holed so far (for long runs' notes).
    virtual int holed() const { return 0; }
};

// An input source like an input script: it feeds presses, releases and pointer moves to the
// input state at the start of their frames, so the game sees only its real input path. A
// brain plans them; the hand adds a player's timing error to every press and release, drawn
// from a random stream of its own (the course's draws never see it). Nothing here allocates.
class AutoplayHand {
  public:
    // At most this many presses and releases wait at once.
    static constexpr std::size_t kMaxPending = 8;

    // jitterMs: presses and releases land uniformly within +-jitterMs of their planned time,
    // rounded to whole frames of frameSeconds.
    AutoplayHand(std::uint64_t seed, int jitterMs, double frameSeconds);

    void setBrain(AutoplayBrain* brain) { brain_ = brain; }
    AutoplayBrain* brain() const { return brain_; }

    // The largest timing error in frames: a press planned this far ahead is never pulled into
    // the past.
    int jitterFrames() const { return jitterFrames_; }
    int jitterMs() const { return jitterMs_; }
    // The frame the next input lands in at the earliest (the one after the last thought).
    std::uint64_t nextFrame() const { return nextFrame_; }

    // Plans a press or release of the primary pointer for `frame`, moved by the timing error;
    // never earlier than nextFrame(), and always after the event planned before it (a press
    // and a release in one frame would read as neither held). Returns the frame it lands in,
    // or 0 when kMaxPending are waiting and it is dropped (nextFrame() is never 0).
    std::uint64_t press(std::uint64_t frame);
    std::uint64_t release(std::uint64_t frame);
    // The same at a game time (the clock's seconds) rather than a frame, for what must follow
    // the clock when frames are uneven (a window): the timing error is added in seconds, and
    // the event lands in the frame whose start is nearest that time, never before the next
    // frame and never in the frame of the event planned before it. False when kMaxPending wait.
    bool pressAt(double time);
    bool releaseAt(double time);
    // Moves the pointer to screen pixels at the start of the next frame (no timing error: a
    // hand on its way is already where it is).
    void pointerTo(Vec2 screen);
    // Presses or releases still to land.
    std::size_t pending() const { return count_; }
    // Drops everything still to land and lets go of the pointer if the hand holds it down (an
    // up edge the caller may clear): its brain has gone and nothing of its plan may follow.
    void cancel();

    // The application's side. At the start of a frame of `delta` seconds (Time's clock stands
    // at its start): lands what is due, at most one press or release a frame.
    void applyFor(std::uint64_t frame, double delta);
    // A frame of the run's nominal length.
    void applyFor(std::uint64_t frame) { applyFor(frame, frameMs_ / 1000.0); }
    // After the frame: the brain looks and plans.
    void afterFrame(std::uint64_t frame);

    // A timing error in whole frames, within +-jitterFrames (exposed for tests).
    int drawOffset();
    // A timing error in seconds, within +-jitterMs.
    double drawOffsetSeconds();

  private:
    struct Event {
        std::uint64_t frame = 0;
        double time = 0.0;
        bool timed = false;  // lands by `time` rather than by `frame`
        bool press = false;
    };
    std::uint64_t plan(std::uint64_t frame, bool press);
    bool planAt(double time, bool press);

    AutoplayBrain* brain_ = nullptr;
    std::mt19937_64 noise_;
    int jitterMs_ = 0;
    double frameMs_ = 1000.0 / 60.0;
    int jitterFrames_ = 0;
    std::uint64_t nextFrame_ = 0;
    std::uint64_t lastEventFrame_ = 0;
    bool anyPlanned_ = false;
    std::array<Event, kMaxPending> events_{};
    std::size_t count_ = 0;
    bool movePending_ = false;
    Vec2 moveTo_{};
    bool holding_ = false;
};

}  // namespace engine
