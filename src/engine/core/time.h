#pragma once

#include <cstdint>

namespace engine {

// The game clock, advanced by the frame loop. Game time stops when the loop does; there is
// no wall clock in it, which keeps headless runs deterministic.
struct FrameTime {
    float delta = 0.0f;        // seconds since the previous frame
    float fixedDelta = 0.02f;  // length of one physics step
    double time = 0.0;         // game seconds since the start, at the start of this frame
    double fixedTime = 0.0;    // game seconds simulated by physics steps
    std::uint64_t frame = 0;   // index of the current frame, from 0
    bool inFixedStep = false;  // true while physics steps run
};

// Read access for game code; the frame loop is the only writer.
class Time {
  public:
    // Seconds of the current frame, or of one physics step while those run.
    static float delta() { return clock().inFixedStep ? clock().fixedDelta : clock().delta; }
    static float fixedDelta() { return clock().fixedDelta; }
    static double now() { return clock().inFixedStep ? clock().fixedTime : clock().time; }
    static std::uint64_t frame() { return clock().frame; }
    static FrameTime& clock() {
        static FrameTime t;
        return t;
    }
};

}  // namespace engine
