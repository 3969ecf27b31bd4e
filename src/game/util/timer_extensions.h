#pragma once

#include <functional>
#include <memory>

#include "engine/routines/routine_runner.h"

namespace engine {
class Component;
}

// A shortcut that binds a timer to a component: the timer runs as a routine on the given
// runner, hosted by the component's object and owned by the component, so it ends quietly when
// either goes.
class TimerExtensions {
  public:
    // Names one attached timer; a copyable value, safe to keep after the timer ended.
    class Timer {
      public:
        Timer() = default;
        void Cancel();
        // Counting down (or looping) and not cancelled.
        bool IsRunning() const;
        // Cycles completed so far.
        int CompletedCount() const;

        // What the running timer keeps (defined with the routine that runs it).
        struct State;

      private:
        friend class TimerExtensions;
        std::shared_ptr<State> state_;
    };

    TimerExtensions() = delete;

    // Calls onComplete once `duration` seconds have passed (every `duration` seconds when
    // looped) and onUpdate every frame with the seconds elapsed in the current cycle. With
    // useRealTime the wall clock is counted instead of game time. A component that is not on
    // an object gives an error line and a timer that never runs.
    static Timer AttachTimer(engine::RoutineRunner& routines, engine::Component& owner,
                             float duration, std::function<void()> onComplete,
                             std::function<void(float)> onUpdate = nullptr, bool isLooped = false,
                             bool useRealTime = false);
};
