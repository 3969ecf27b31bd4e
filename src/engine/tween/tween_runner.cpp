/*
 * Owns the playing tweens and sequences as heap-held Players and hands out handles that name them
 * by slot and generation. add() puts a player in the list and gives it a slot, advance() walks the
 * list, and run() pushes one player's steps along. end() frees the slot at once but just marks the
 * player finished; compact() releases it later. That split lets a callback end its own tween,
 * since the Player stays in memory until advancing_ is cleared. Code that ends players outside
 * advance() has to call compact() afterwards.
 */
#include "engine/tween/tween_runner.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace engine {
namespace {

constexpr std::size_t kReservedTweens = 64;
// A long stall may run a short loop several times in one frame, but not without bound.
constexpr int kMaxLoopsPerAdvance = 64;

}  // namespace

// One playing tween or sequence: its steps, the one now running and the loops completed. Once
// `finished` is set its slot may already belong to another player, so `slot` no longer leads back
// to this one.
struct TweenRunner::Player {
    std::vector<TweenStep> steps;
    int loops = 1;  // -1: endless
    int loopsDone = 0;
    std::size_t current = 0;
    double loopLength = 0.0;
    bool finished = false;
    std::uint32_t slot = kNoSlot;
    std::function<void()> done;

    // Looks at every step, including those done or still to come, so one lost target ends a whole
    // sequence before its turn is reached.
    bool targetLost() const {
        for (const TweenStep& step : steps)
            if (step.targetLost())
                return true;
        return false;
    }
    bool targets(const SceneObject& object) const {
        for (const TweenStep& step : steps)
            if (step.targets(object))
                return true;
        return false;
    }
};

void TweenHandle::kill() const {
    // The lock fails for a default-made handle and after the runner has dropped self_.
    if (auto runner = runner_.lock())
        (*runner)->kill(*this);
}

bool TweenHandle::active() const {
    auto runner = runner_.lock();
    return runner && (*runner)->active(*this);
}

TweenRunner::TweenRunner() : self_(std::make_shared<TweenRunner* const>(this)) {
    players_.reserve(kReservedTweens);
    slots_.reserve(kReservedTweens);
}

TweenRunner::~TweenRunner() {
    // Order matters: releasing players in killAll() destroys captured objects whose destructors
    // may use handles or start tweens. By then handles no longer find the runner and add() refuses
    // new players.
    self_.reset();
    closing_ = true;
    killAll();
}

TweenHandle TweenRunner::moveTo(SceneObject& target, Vec3 world, float seconds, Ease ease) {
    return play(Tween::moveTo(target, world, seconds, ease));
}

TweenHandle TweenRunner::scaleTo(SceneObject& target, Vec3 local, float seconds, Ease ease) {
    return play(Tween::scaleTo(target, local, seconds, ease));
}

TweenHandle TweenRunner::rotateTo(SceneObject& target, Quat local, float seconds, Ease ease) {
    return play(Tween::rotateTo(target, local, seconds, ease));
}

TweenHandle TweenRunner::play(Tween tween) {
    std::vector<TweenStep> steps;
    steps.emplace_back(std::move(tween));
    return add(std::move(steps), 1, {});
}

TweenHandle TweenRunner::add(std::vector<TweenStep> steps, int loops, std::function<void()> done) {
    if (closing_)
        return {};
    auto player = std::make_unique<Player>();
    player->steps = std::move(steps);
    player->loops = loops;
    player->done = std::move(done);
    // run() uses this sum to recognise a loop that takes no time.
    for (const TweenStep& step : player->steps)
        player->loopLength += step.length();

    // Freed slots form a linked list through nextFree and the one freed last is reused first; the
    // slot table grows when that list is empty.
    std::uint32_t slot = freeSlot_;
    if (slot != kNoSlot) {
        freeSlot_ = slots_[slot].nextFree;
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].player = player.get();
    player->slot = slot;
    players_.push_back(std::move(player));
    ++live_;
    return TweenHandle(self_, slot, slots_[slot].generation);
}

bool TweenRunner::active(const TweenHandle& handle) const {
    auto runner = handle.runner_.lock();
    // A handle from another runner may carry a matching slot and generation, so the runner itself
    // is compared as well.
    if (!runner || *runner != this || handle.slot_ >= slots_.size())
        return false;
    const Slot& slot = slots_[handle.slot_];
    return slot.player != nullptr && slot.generation == handle.generation_;
}

void TweenRunner::kill(const TweenHandle& handle) {
    if (!active(handle))
        return;
    // From inside a callback the compact() below returns at once, which keeps the Player whose
    // function is still running alive.
    end(*slots_[handle.slot_].player);
    compact();
}

void TweenRunner::killAll() {
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (players_[i] && !players_[i]->finished)
            end(*players_[i]);
    compact();
}

void TweenRunner::killAll(SceneObject& target) {
    for (std::size_t i = 0; i < players_.size(); ++i)
        if (players_[i] && !players_[i]->finished && players_[i]->targets(target))
            end(*players_[i]);
    compact();
}

void TweenRunner::advance(float seconds) {
    if (advancing_) {
        Log::error("TweenRunner::advance cannot run from inside a tween callback");
        return;
    }
    advancing_ = true;
    // Negative and NaN times become 0; players still run, so lost targets are noticed and
    // zero-length tweens finish.
    const double step = seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    // Tweens made by callbacks during this advance land past `end` and start next frame.
    const std::size_t end = players_.size();
    // Walks by index because a callback may grow players_. The list does not shrink while
    // advancing_ is set, and the Player reference survives a reallocation of the list.
    for (std::size_t i = 0; i < end; ++i) {
        Player& player = *players_[i];
        if (!player.finished)
            run(player, step);
    }
    // Must be cleared first, or compact() would return without releasing anything.
    advancing_ = false;
    compact();
}

void TweenRunner::run(Player& player, double seconds) {
    if (player.targetLost()) {
        end(player);
        return;
    }
    // With no steps there is nothing to wait for: it completes on its first advance, whatever its
    // loop count.
    if (player.steps.empty()) {
        end(player);
        if (player.done)
            player.done();
        return;
    }
    // Time a step does not need goes to the next one. With a 0.2 s move followed by a 0.5 s
    // interval, an advance of 0.3 s finishes the move and puts 0.1 s into the interval.
    double remaining = seconds;
    int loopsThisAdvance = 0;
    while (true) {
        TweenStep& step = player.steps[player.current];
        double leftover = 0.0;
        const TweenStep::Result result = step.advance(remaining, leftover);
        if (result == TweenStep::Result::TargetLost) {
            end(player);
            return;
        }
        if (result == TweenStep::Result::Running)
            return;

        const bool lastStep = player.current + 1 == player.steps.size();
        // With loops = 3 the last round is the one entered with loopsDone = 2. A count of 0 still
        // plays one round.
        const bool lastLoop =
            lastStep && player.loops != -1 && player.loopsDone + 1 >= player.loops;
        if (lastLoop)
            end(player);  // the handle reads as ended inside the callbacks
        step.complete();
        if (lastLoop) {
            if (player.done)
                player.done();
            return;
        }
        if (player.finished)
            return;  // the callback killed it

        remaining = leftover;
        if (!lastStep) {
            ++player.current;
            player.steps[player.current].restart();
            continue;
        }
        ++player.loopsDone;
        player.current = 0;
        player.steps[0].restart();
        // A loop that takes no time runs once a frame rather than forever.
        if (player.loopLength <= 0.0 || ++loopsThisAdvance >= kMaxLoopsPerAdvance)
            return;
    }
}

void TweenRunner::end(Player& player) {
    // Freeing a slot twice would link it to itself in the free list and count live_ down twice.
    if (player.finished)
        return;
    player.finished = true;
    Slot& slot = slots_[player.slot];
    slot.player = nullptr;
    // Makes old handles stale. A handle to slot 0 with generation 1 stops matching once this reads
    // 2, even when a new tween takes slot 0.
    ++slot.generation;
    slot.nextFree = freeSlot_;
    freeSlot_ = player.slot;
    --live_;
}

void TweenRunner::compact() {
    if (advancing_ || compacting_)
        return;
    compacting_ = true;
    std::size_t kept = 0;
    // Freeing a player releases what its callbacks captured, which may add or kill tweens:
    // the size is read again every turn and nothing is held across the release.
    for (std::size_t i = 0; i < players_.size(); ++i) {
        if (players_[i]->finished) {
            // Taken out of the list before it is destroyed, so code run by the release finds a
            // null entry rather than a half-destroyed Player.
            std::unique_ptr<Player> gone = std::move(players_[i]);
            gone.reset();
            continue;
        }
        if (kept != i)
            players_[kept] = std::move(players_[i]);
        ++kept;
    }
    // What lies past `kept` is null by now, so this erase runs no destructors of captured objects.
    players_.erase(players_.begin() + static_cast<std::ptrdiff_t>(kept), players_.end());
    compacting_ = false;
}

}  // namespace engine
