/*
 * Runs countdown timers as coroutines that step once per frame. AttachTimer fills a shared State,
 * gives it to a runTimer routine and returns a Timer pointing at the same State, so handle and
 * routine communicate only through that block. The routine counts cycles and marks the end, while
 * Cancel raises a flag and stops the routine. A Timer without a State, default-made or refused,
 * reports zero cycles and not running.
 */
#include "game/util/timer_extensions.h"

#include <chrono>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

struct TimerExtensions::Timer::State {
    float duration = 0.0f;
    bool looped = false;
    bool realTime = false;
    bool cancelled = false;
    bool finished = false;
    int completed = 0;
    std::function<void()> onComplete;
    std::function<void(float)> onUpdate;
    engine::RoutineHandle routine;
};

namespace {

using State = TimerExtensions::Timer::State;

double wallSeconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The routine holds the state, so the callbacks live exactly as long as the timer runs.
engine::Routine runTimer(std::shared_ptr<State> state) {
    double cycleStart = state->realTime ? wallSeconds() : 0.0;
    double elapsed = 0.0;
    while (!state->cancelled) {
        co_await engine::NextFrame{};
        // A cancel can arrive while the routine waits for the frame, so the flag is read again
        // before a callback runs.
        if (state->cancelled)
            break;
        elapsed = state->realTime ? wallSeconds() - cycleStart
                                  : elapsed + static_cast<double>(engine::Time::delta());
        if (state->onUpdate)
            state->onUpdate(static_cast<float>(elapsed));
        if (elapsed < static_cast<double>(state->duration))
            continue;
        // Counted before onComplete, so a callback that asks CompletedCount already sees this
        // cycle.
        ++state->completed;
        if (state->onComplete)
            state->onComplete();
        if (!state->looped)
            break;
        // The overshoot counts toward the next cycle, so a looped timer does not drift.
        elapsed = state->duration > 0.0f ? elapsed - static_cast<double>(state->duration) : 0.0;
        // With a duration of 2 and 2.3 elapsed, the next cycle opens at 0.3, so the real-time
        // start is set 0.3 seconds back.
        cycleStart = state->realTime ? wallSeconds() - elapsed : 0.0;
    }
    state->finished = true;
}

}  // namespace

void TimerExtensions::Timer::Cancel() {
    if (!state_)
        return;
    state_->cancelled = true;
    state_->routine.stop();
}

bool TimerExtensions::Timer::IsRunning() const {
    // The routine sets finished only when it reaches its own end; running() covers one the runner
    // dropped earlier, such as when the owner went.
    return state_ && !state_->cancelled && !state_->finished && state_->routine.running();
}

int TimerExtensions::Timer::CompletedCount() const {
    return state_ ? state_->completed : 0;
}

TimerExtensions::Timer TimerExtensions::AttachTimer(engine::RoutineRunner& routines,
                                                    engine::Component& owner, float duration,
                                                    std::function<void()> onComplete,
                                                    std::function<void(float)> onUpdate,
                                                    bool isLooped, bool useRealTime) {
    Timer timer;
    engine::SceneObject* host = owner.object();
    if (!host) {
        engine::Log::error("TimerExtensions: the owner is on no object, the timer does not start");
        return timer;
    }
    auto state = std::make_shared<State>();
    state->duration = duration;
    state->looped = isLooped;
    state->realTime = useRealTime;
    state->onComplete = std::move(onComplete);
    state->onUpdate = std::move(onUpdate);
    // Held weakly, so a running timer does not keep its owner alive.
    std::weak_ptr<const void> ownerLife = owner.weak_from_this();
    state->routine = routines.start(*host, ownerLife, runTimer(state));
    timer.state_ = std::move(state);
    return timer;
}
