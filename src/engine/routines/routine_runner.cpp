/*
 * Drives coroutines through their waits: a started routine runs at once to its first wait, then
 * the timed and end-of-frame passes resume those whose wait is over. resume hands control to the
 * coroutine, and settle then ends it or schedules the wait its root promise recorded. Entries are
 * addressed by position, slots let handles follow them when positions shift, and an ended entry
 * stays as a null root until compact removes it. Since a running routine may call back into the
 * runner, positions stay fixed until the outermost pass or resume is over.
 */
#include "engine/routines/routine_runner.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

// Room for the routines of a busy scene before the vectors ever grow.
constexpr std::size_t kReservedRoutines = 64;
// Frame times are sums of float deltas; this keeps a wait of exactly n frames from slipping.
constexpr double kTimeTolerance = 1e-6;

// Compares ownership, not addresses, so an expired host still compares correctly and a new object
// at the same address does not match.
bool sameObject(const std::weak_ptr<SceneObject>& held, const SceneObject& object) {
    std::weak_ptr<const SceneObject> other = object.weak_from_this();
    return !held.owner_before(other) && !other.owner_before(held);
}

}  // namespace

void RoutineHandle::stop() const {
    if (auto runner = runner_.lock())
        (*runner)->stop(*this);
}

bool RoutineHandle::running() const {
    auto runner = runner_.lock();
    return runner && (*runner)->running(*this);
}

RoutineRunner::RoutineRunner() : self_(std::make_shared<RoutineRunner* const>(this)) {
    entries_.reserve(kReservedRoutines);
    slots_.reserve(kReservedRoutines);
}

RoutineRunner::~RoutineRunner() {
    // Handles lose the runner first and closing_ makes startEntry refuse, so destructors run by
    // stopAll cannot add routines.
    self_.reset();
    closing_ = true;
    stopAll();
}

RoutineHandle RoutineRunner::start(SceneObject& host, Routine routine) {
    return startEntry(host, {}, false, std::move(routine));
}

RoutineHandle RoutineRunner::start(SceneObject& host, std::weak_ptr<const void> owner,
                                   Routine routine) {
    return startEntry(host, std::move(owner), true, std::move(routine));
}

RoutineHandle RoutineRunner::startEntry(SceneObject& host, std::weak_ptr<const void> owner,
                                        bool hasOwner, Routine routine) {
    // Each refusal returns before routine.release(), so the parameter still owns the frame and
    // destroys it without running it.
    if (closing_)
        return {};
    if (!routine) {
        Log::error("Routine not started on '" + host.name() + "': the routine is empty");
        return {};
    }
    if (!host.activeInHierarchy()) {
        Log::error("Routine not started on '" + host.name() +
                   "': the object is switched off or destroyed");
        return {};
    }
    if (hasOwner && owner.expired()) {
        Log::error("Routine not started on '" + host.name() + "': its owner is already gone");
        return {};
    }

    std::uint32_t slot = freeSlot_;
    if (slot != kNoSlot) {
        // Pop the free list now: index is overwritten with the entry's position below.
        freeSlot_ = slots_[slot].index;
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    const std::size_t index = entries_.size();
    slots_[slot].used = true;
    slots_[slot].index = static_cast<std::uint32_t>(index);

    Entry entry;
    entry.root = routine.release();
    entry.host = host.weak_from_this();
    entry.owner = std::move(owner);
    entry.hasOwner = hasOwner;
    entry.slot = slot;
    entries_.push_back(std::move(entry));
    ++live_;

    // Built before resume, since a routine without waits ends inside it and releases the slot. The
    // handle keeps the old generation, so it reads as not running even if another routine has
    // taken the slot.
    RoutineHandle handle(self_, slot, slots_[slot].generation);
    resume(index);
    return handle;
}

bool RoutineRunner::ownsSlot(const RoutineHandle& handle) const {
    auto runner = handle.runner_.lock();
    // Slot numbers repeat between runners, so a handle from another runner must be turned away
    // before its slot is looked up.
    if (!runner || *runner != this || handle.slot_ >= slots_.size())
        return false;
    const Slot& slot = slots_[handle.slot_];
    return slot.used && slot.generation == handle.generation_;
}

bool RoutineRunner::running(const RoutineHandle& handle) const {
    return ownsSlot(handle);
}

void RoutineRunner::stop(const RoutineHandle& handle) {
    if (!ownsSlot(handle))
        return;
    stopEntry(slots_[handle.slot_].index);
    compact();
}

void RoutineRunner::stopAll(SceneObject& host) {
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].root && sameObject(entries_[i].host, host))
            stopEntry(i);
    compact();
}

void RoutineRunner::stopAll() {
    // Destroying a frame may start or stop routines; the size is read again every turn.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].root)
            stopEntry(i);
    compact();
}

void RoutineRunner::resumeTimed() {
    runPass(Pass::Timed);
}

void RoutineRunner::resumeEndOfFrame() {
    runPass(Pass::EndOfFrame);
}

void RoutineRunner::runPass(Pass pass) {
    if (passDepth_ > 0 || resumeDepth_ > 0) {
        Log::error("Routine passes cannot run from inside a routine");
        return;
    }
    // While this is above zero compact does nothing, so the positions this loop walks stay valid
    // whatever the routines stop.
    ++passDepth_;
    // Routines started during the pass land past `end` and wait for the next one.
    const std::size_t end = entries_.size();
    for (std::size_t i = 0; i < end; ++i) {
        if (!entries_[i].root)
            continue;
        if (!alive(entries_[i])) {
            finish(i);
        } else if (due(entries_[i], pass)) {
            resume(i);
        }
    }
    --passDepth_;
    compact();
}

bool RoutineRunner::alive(const Entry& entry) {
    // An empty weak_ptr also reads as expired; hasOwner tells a routine started without an owner
    // from one whose owner is gone.
    if (entry.hasOwner && entry.owner.expired())
        return false;
    std::shared_ptr<SceneObject> host = entry.host.lock();
    return host && host->activeInHierarchy();
}

bool RoutineRunner::due(const Entry& entry, Pass pass) const {
    const FrameTime& clock = Time::clock();
    // A wait begun in frame 7 has entry.frame 8, so even WaitSeconds{0} cannot end in the same
    // frame; EndOfFrame keeps 7.
    if (clock.frame < entry.frame)
        return false;
    switch (entry.wait) {
        case WaitKind::Seconds:
            // A 0.25 second wait begun at time 10 has until 10.25: a clock at 10.2499995 passes
            // thanks to the tolerance, one at 10.24 does not.
            return pass == Pass::Timed && clock.time + kTimeTolerance >= entry.until;
        case WaitKind::NextFrame:
            return pass == Pass::Timed;
        case WaitKind::EndOfFrame:
            return pass == Pass::EndOfFrame;
        case WaitKind::None:
            break;
    }
    return false;
}

void RoutineRunner::resume(std::size_t index) {
    Entry& entry = entries_[index];
    Routine::promise_type& promise = entry.root.promise();
    // No wait is recorded before the first run, so that one begins at the root; later ones
    // continue in the innermost waiting routine.
    std::coroutine_handle<> point = promise.resumePoint ? promise.resumePoint : entry.root;
    promise.wait = WaitKind::None;
    promise.resumePoint = {};
    entry.resuming = true;
    ++resumeDepth_;
    // The routine may start routines (the vector may grow) or stop any: only indices survive.
    point.resume();
    --resumeDepth_;
    entries_[index].resuming = false;
    settle(index);
}

void RoutineRunner::settle(std::size_t index) {
    Entry& entry = entries_[index];
    Routine::promise_type& promise = entry.root.promise();
    // Tested first, so an exception is logged even when the routine was also stopped or its host
    // is gone.
    if (entry.root.done()) {
        if (promise.error)
            report(entry, std::exchange(promise.error, nullptr));
        finish(index);
    } else if (entry.stopRequested || !alive(entry)) {
        finish(index);
    } else {
        schedule(entry, promise.wait, promise.waitSeconds);
    }
}

void RoutineRunner::schedule(Entry& entry, WaitKind wait, float seconds) const {
    const FrameTime& clock = Time::clock();
    entry.wait = wait;
    entry.until = clock.time;
    entry.frame = clock.frame + 1;
    switch (wait) {
        case WaitKind::Seconds:
            entry.until = clock.time + static_cast<double>(seconds);
            break;
        case WaitKind::EndOfFrame:
            // This frame's end pass, unless it is running or done: a routine resumed in it is
            // not visited again, one started during it lies past the pass's end, and the next
            // end pass belongs to the next frame.
            entry.frame = clock.frame;
            break;
        case WaitKind::NextFrame:
        case WaitKind::None:  // cannot happen: routines only await waits and routines
            entry.wait = WaitKind::NextFrame;
            break;
    }
}

void RoutineRunner::report(const Entry& entry, std::exception_ptr error) const {
    std::shared_ptr<SceneObject> host = entry.host.lock();
    std::string where = host ? "'" + host->name() + "'" : "a destroyed object";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::error("Routine on " + where + " ended by an exception: " + e.what());
    } catch (...) {
        Log::error("Routine on " + where + " ended by an unknown exception");
    }
}

void RoutineRunner::stopEntry(std::size_t index) {
    Entry& entry = entries_[index];
    if (!entry.root)
        return;
    if (entry.resuming) {
        // Its frame is executing; it ends when it next suspends.
        entry.stopRequested = true;
        // Released now rather than in finish, so the handle reads as not running and count() drops
        // at once. It sets entry.slot to kNoSlot, which keeps finish from releasing it twice.
        releaseSlot(entry);
        return;
    }
    finish(index);
}

void RoutineRunner::finish(std::size_t index) {
    Entry& entry = entries_[index];
    // Cleared before the frame is destroyed, so a second finish on this entry returns at the null
    // test instead of destroying it again.
    Routine::Handle root = std::exchange(entry.root, {});
    if (!root)
        return;
    releaseSlot(entry);
    entry.host.reset();
    entry.owner.reset();
    // Destroying the frame runs the routine's destructors, which may reach this runner again;
    // `entry` is not touched after this line.
    root.destroy();
}

// Raising the generation turns old handles away once the slot is reused. Free slots are taken last
// in, first out: releasing 2 and then 5 leaves freeSlot_ at 5 and slots_[5].index at 2, so the
// next two starts take 5, then 2.
void RoutineRunner::releaseSlot(Entry& entry) {
    if (entry.slot == kNoSlot)
        return;
    Slot& slot = slots_[entry.slot];
    slot.used = false;
    ++slot.generation;
    slot.index = freeSlot_;
    freeSlot_ = entry.slot;
    entry.slot = kNoSlot;
    --live_;
}

void RoutineRunner::compact() {
    // Callers further up the stack still hold positions; the outermost pass compacts when it ends.
    if (passDepth_ > 0 || resumeDepth_ > 0)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].root)
            continue;
        if (kept != i)
            entries_[kept] = std::move(entries_[i]);
        // The slot must follow its entry: with the middle of three entries ended, the third moves
        // from position 2 to 1 and its slot's index becomes 1. Order is kept, so routines resume
        // in the order they were started.
        if (entries_[kept].slot != kNoSlot)
            slots_[entries_[kept].slot].index = static_cast<std::uint32_t>(kept);
        ++kept;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

}  // namespace engine
