/*
 * Passes control between a routine, the routines it awaits and the runner; a wait is recorded on
 * the chain's root, where the runner finds it at any depth.
 */
#include "engine/routines/routine.h"

namespace engine::detail {

void RoutineWaitAwaiter::await_suspend(Routine::Handle waiting) const noexcept {
    Routine::promise_type& root = *waiting.promise().root;
    root.wait = kind;
    root.waitSeconds = seconds;
    root.resumePoint = waiting;
}

std::coroutine_handle<> RoutineNestedAwaiter::await_suspend(Routine::Handle outer) noexcept {
    Routine::promise_type& promise = inner.handle_.promise();
    promise.continuation = outer;
    promise.root = outer.promise().root;
    return inner.handle_;
}

void RoutineNestedAwaiter::await_resume() {
    // An empty inner routine never suspends the outer one, so its null handle reaches this point
    // and has no promise to read.
    if (inner.handle_ && inner.handle_.promise().error)
        std::rethrow_exception(std::exchange(inner.handle_.promise().error, nullptr));
}

std::coroutine_handle<> RoutineFinalAwaiter::await_suspend(Routine::Handle ending) const noexcept {
    std::coroutine_handle<> next = ending.promise().continuation;
    return next ? next : std::noop_coroutine();
}

}  // namespace engine::detail
