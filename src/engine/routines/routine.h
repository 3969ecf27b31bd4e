#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

#include "engine/routines/routine_frames.h"

namespace engine {

// What a routine may wait for. Only these (and other routines) can be awaited inside a
// Routine; the runner decides when the wait is over (see RoutineRunner).
struct WaitSeconds {
    float seconds = 0.0f;  // game seconds; 0 or less means the next frame
};
struct NextFrame {};
struct EndOfFrame {};

enum class WaitKind : std::uint8_t { None, Seconds, NextFrame, EndOfFrame };

namespace detail {
struct RoutineWaitAwaiter;
struct RoutineNestedAwaiter;
struct RoutineFinalAwaiter;
}  // namespace detail

// The return type of a timed routine, a C++ coroutine that runs a step per wait:
//
//     Routine blink(SceneObject& lamp) {
//         for (int i = 0; i < 3; ++i) {
//             lamp.setActive(false);
//             co_await WaitSeconds{0.2f};
//             ...
//         }
//         co_await fadeOut(lamp);  // runs another routine to its end, then goes on
//     }
//
// A Routine does nothing until given to RoutineRunner::start (or awaited by a running
// routine). Dropping one that never started destroys it without running it.
//
// Parameters are copied into the routine's frame; a lambda's captures are not (they stay in the
// lambda object), so a lambda used as a routine must outlive it. Member routines reach their
// object through `this`: start them with that object as owner, or pass a shared_ptr to it.
class [[nodiscard]] Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // The outermost routine of a nested chain; the chain's pending wait lives there.
        promise_type* root = this;
        // The routine awaiting this one, resumed when this one ends.
        std::coroutine_handle<> continuation;
        std::exception_ptr error;
        // Written on the root by the wait it suspended on; read and cleared by the runner.
        WaitKind wait = WaitKind::None;
        float waitSeconds = 0.0f;
        std::coroutine_handle<> resumePoint;

        // Frames are kept for the next routine of the same size (routine_frames.h).
        static void* operator new(std::size_t size) { return detail::allocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept {
            detail::freeRoutineFrame(frame, size);
        }

        Routine get_return_object() noexcept { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        detail::RoutineFinalAwaiter final_suspend() noexcept;
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        detail::RoutineWaitAwaiter await_transform(WaitSeconds request) noexcept;
        detail::RoutineWaitAwaiter await_transform(NextFrame) noexcept;
        detail::RoutineWaitAwaiter await_transform(EndOfFrame) noexcept;
        // Nested routines are awaited as temporaries: `co_await other();`.
        detail::RoutineNestedAwaiter await_transform(Routine&& inner) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame over to the caller, who must destroy it.
    Handle release() noexcept { return std::exchange(handle_, {}); }

  private:
    friend struct detail::RoutineNestedAwaiter;
    explicit Routine(Handle handle) : handle_(handle) {}
    void reset() noexcept {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

namespace detail {

// Records the wait on the chain's root and suspends; the runner resumes the innermost routine.
struct RoutineWaitAwaiter {
    WaitKind kind;
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle waiting) const noexcept;
    void await_resume() const noexcept {}
};

// Starts the inner routine in place of the awaiting one; the inner one's end resumes the outer
// one, and an exception that escaped the inner one is thrown again in the outer one.
struct RoutineNestedAwaiter {
    Routine inner;
    bool await_ready() const noexcept { return !inner.handle_; }
    std::coroutine_handle<> await_suspend(Routine::Handle outer) noexcept;
    void await_resume();
};

// Resumes the awaiting routine, if any; a root stays suspended for the runner to destroy.
struct RoutineFinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Routine::Handle ending) const noexcept;
    void await_resume() const noexcept {}
};

}  // namespace detail

inline detail::RoutineFinalAwaiter Routine::promise_type::final_suspend() noexcept {
    return {};
}

inline detail::RoutineWaitAwaiter Routine::promise_type::await_transform(
    WaitSeconds request) noexcept {
    return {WaitKind::Seconds, request.seconds};
}
inline detail::RoutineWaitAwaiter Routine::promise_type::await_transform(NextFrame) noexcept {
    return {WaitKind::NextFrame, 0.0f};
}
inline detail::RoutineWaitAwaiter Routine::promise_type::await_transform(EndOfFrame) noexcept {
    return {WaitKind::EndOfFrame, 0.0f};
}
inline detail::RoutineNestedAwaiter Routine::promise_type::await_transform(
    Routine&& inner) noexcept {
    return {std::move(inner)};
}

}  // namespace engine
