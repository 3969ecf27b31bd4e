/*
 * Drives a frame from one delta: whole physics steps are paid out of an accumulator, then the
 * remaining stages run once each. The clock's time and frame number move on only at the end, so
 * everything in the frame reads the time at which it began.
 */
#include "engine/loop/frame_loop.h"

#include "engine/core/time.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_runner.h"

namespace engine {

FrameLoop::FrameLoop(Scene& scene, RoutineRunner& routines, TweenRunner& tweens)
    : scene_(scene), routines_(routines), tweens_(tweens) {}

void FrameLoop::runFrame(float delta) {
    FrameTime& clock = Time::clock();
    clock.delta = delta;

    if (stages_.input)
        stages_.input();

    // Physics keeps its own clock in whole steps; a small tolerance keeps 0.02 s steps from
    // slipping a frame through float rounding.
    const double step = clock.fixedDelta;
    accumulator_ += delta;
    lastSteps_ = 0;
    clock.inFixedStep = true;
    // With 0.02 s steps, a 0.05 s frame runs two and carries 0.01 s into the next.
    while (accumulator_ + 1e-9 >= step && lastSteps_ < kMaxStepsPerFrame) {
        if (stages_.physicsStep)
            stages_.physicsStep(clock.fixedDelta);
        scene_.fixedUpdate(clock.fixedDelta);
        clock.fixedTime += step;
        accumulator_ -= step;
        ++lastSteps_;
    }
    // After a 0.5 s stall, eight such steps use 0.16 s and the other 0.34 s is dropped.
    if (lastSteps_ == kMaxStepsPerFrame && accumulator_ >= step)
        accumulator_ = 0.0;
    clock.inFixedStep = false;

    if (stages_.ticks)
        stages_.ticks();
    scene_.update(delta);
    routines_.resumeTimed();
    tweens_.advance(delta);
    scene_.lateUpdate(delta);
    if (stages_.draw)
        stages_.draw();
    routines_.resumeEndOfFrame();
    scene_.flushDestroyed();

    clock.time += delta;
    ++clock.frame;
}

}  // namespace engine
