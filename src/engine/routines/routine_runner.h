#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/routines/routine.h"

namespace engine {

class RoutineRunner;
class SceneObject;

// Names one started routine. A copyable value (slot and generation, never a pointer to the
// routine), so it is safe to keep after the routine ended, after its slot was reused by
// another routine, and after the runner itself is gone: then it is simply not running.
class RoutineHandle {
  public:
    RoutineHandle() = default;

    // Stops the routine and destroys its frame. A routine that stops itself from inside ends
    // at its next wait. Stopping an ended or unknown routine does nothing.
    void stop() const;
    bool running() const;

  private:
    friend class RoutineRunner;
    RoutineHandle(std::weak_ptr<RoutineRunner* const> runner, std::uint32_t slot,
                  std::uint32_t generation)
        : runner_(std::move(runner)), slot_(slot), generation_(generation) {}

    std::weak_ptr<RoutineRunner* const> runner_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

// Runs the game's timed routines. The frame loop calls resumeTimed() after the per-frame
// updates and resumeEndOfFrame() after drawing. Rules:
//  - start() runs the routine at once up to its first wait; one without waits ends inside it.
//  - WaitSeconds{s} awaited in a frame starting at game time T resumes in the first
//    resumeTimed() of a later frame whose time is >= T + s (within a microsecond, so rounding
//    of the frame deltas cannot cost a frame). NextFrame resumes in the next frame's
//    resumeTimed(). EndOfFrame resumes in this frame's resumeEndOfFrame() if that has not
//    begun yet, else in the next frame's.
//  - Each pass first drops, without resuming them, routines whose host is destroyed or not
//    active in the hierarchy, and those started with an owner that has expired.
//  - Routines started during a pass are not resumed again in that pass.
//  - An exception that escapes a routine is logged with Log::error and ends that routine.
//  - Passes allocate nothing while routines only wait.
class RoutineRunner {
  public:
    RoutineRunner();
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // The routine lives while `host` is active in the hierarchy.
    RoutineHandle start(SceneObject& host, Routine routine);
    // ... and while `owner` is alive: pass the object whose members the routine uses, such as
    // a state's weak_from_this(), to cancel the routine when that object is dropped.
    RoutineHandle start(SceneObject& host, std::weak_ptr<const void> owner, Routine routine);

    void stop(const RoutineHandle& handle);
    bool running(const RoutineHandle& handle) const;
    void stopAll(SceneObject& host);
    void stopAll();
    // Routines started and not yet ended (or stopped).
    std::size_t count() const { return live_; }

    void resumeTimed();
    void resumeEndOfFrame();

  private:
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    struct Entry {
        Routine::Handle root;  // null once ended
        std::weak_ptr<SceneObject> host;
        std::weak_ptr<const void> owner;
        bool hasOwner = false;
        bool resuming = false;       // its code is on the stack: destroying waits for it
        bool stopRequested = false;  // stopped while resuming
        WaitKind wait = WaitKind::None;
        std::uint64_t frame = 0;  // the first frame in which the wait may end
        double until = 0.0;       // WaitSeconds: the game time at which it ends
        std::uint32_t slot = kNoSlot;
    };
    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t index = 0;  // the entry while in use, the next free slot otherwise
        bool used = false;
    };
    enum class Pass { Timed, EndOfFrame };

    RoutineHandle startEntry(SceneObject& host, std::weak_ptr<const void> owner, bool hasOwner,
                             Routine routine);
    void runPass(Pass pass);
    bool due(const Entry& entry, Pass pass) const;
    static bool alive(const Entry& entry);
    void resume(std::size_t index);
    void settle(std::size_t index);
    void schedule(Entry& entry, WaitKind wait, float seconds) const;
    void report(const Entry& entry, std::exception_ptr error) const;
    void stopEntry(std::size_t index);
    void finish(std::size_t index);
    void releaseSlot(Entry& entry);
    void compact();
    bool ownsSlot(const RoutineHandle& handle) const;

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
    std::uint32_t freeSlot_ = kNoSlot;
    std::size_t live_ = 0;
    int passDepth_ = 0;
    int resumeDepth_ = 0;
    bool closing_ = false;
    // Handles hold this weakly: once the runner is gone they stop nothing.
    std::shared_ptr<RoutineRunner* const> self_;
};

}  // namespace engine
