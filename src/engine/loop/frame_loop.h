#pragma once

#include <functional>

namespace engine {

class Scene;
class RoutineRunner;
class TweenRunner;

// Runs one frame of the game in a fixed order that the game relies on:
//   1. input            (the input stage: events or a script feed the input state)
//   2. physics steps    (zero or more fixed steps: the physics stage, then fixedUpdate of
//                        components; contact reports are delivered inside the physics stage)
//   3. ticks            (the services' ticks, in the container's tick order)
//   4. update           (components, in scene order)
//   5. timed routines   (those waiting for the next frame or for seconds)
//   6. tweens
//   7. late update      (components, in scene order)
//   8. drawing          (the draw stage)
//   9. end of frame     (routines waiting for the end of the frame)
//  10. destroyed objects leave the tree; the game clock advances by the frame's delta
// Stages left empty are skipped.
class FrameLoop {
  public:
    struct Stages {
        std::function<void()> input;
        std::function<void(float)> physicsStep;
        std::function<void()> ticks;
        std::function<void()> draw;
    };

    // The most physics steps one frame may run; a longer stall drops the rest of the backlog
    // instead of spiralling into ever longer frames.
    static constexpr int kMaxStepsPerFrame = 8;

    FrameLoop(Scene& scene, RoutineRunner& routines, TweenRunner& tweens);

    Stages& stages() { return stages_; }
    // One frame of `delta` seconds.
    void runFrame(float delta);
    // Physics steps run by the last frame.
    int lastStepCount() const { return lastSteps_; }

  private:
    Scene& scene_;
    RoutineRunner& routines_;
    TweenRunner& tweens_;
    Stages stages_;
    double accumulator_ = 0.0;
    int lastSteps_ = 0;
};

}  // namespace engine
