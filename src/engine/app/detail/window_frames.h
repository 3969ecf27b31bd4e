#pragma once

#include <chrono>
#include <functional>

namespace engine {

class SdlInput;

// The window's side of each frame: the events that came before it, and the game seconds it
// advances. While the window is hidden or minimised, or the app is in the background on
// Android, no frame runs: the game clock stops (a shot clock cannot run out behind the
// player's back), the sound is paused, and the program sleeps on events instead of drawing.
// The first frame back advances the nominal step, not the time spent away, and the sound goes
// on from where it stood.
class WindowFrames {
  public:
    using Clock = std::chrono::steady_clock;
    // A stalled window must not fling the ball.
    static constexpr float kMaxDelta = 0.1f;

    // `nominalDelta` is the step after a return from the background, and every step when
    // `measured` is false (a fixed step asked for on the command line). Measured deltas run
    // from `start`.
    WindowFrames(SdlInput& input, float nominalDelta, bool measured, Clock::time_point start);

    // Handles the events before a frame; waits in the background until the app is back.
    // False once the player quit.
    bool pollEvents();
    // Whether the last pollEvents() waited in the background: the frame's own time starts
    // after that.
    bool waited() const { return waited_; }
    // The game seconds of the frame starting at `frameStart`: the wall time since the start of
    // the previous one (at most kMaxDelta), or the nominal step.
    float nextDelta(Clock::time_point frameStart);
    // Returns from the background so far.
    int resumes() const { return resumes_; }

    // Runs each time the app goes to the background, before the wait (the store's flush).
    std::function<void()> onBackground;

  private:
    SdlInput& input_;
    float nominal_;
    bool measured_;
    Clock::time_point previous_;
    bool waited_ = false;
    bool resumed_ = false;
    int resumes_ = 0;
};

}  // namespace engine
