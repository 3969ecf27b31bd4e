#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_handle.h"
#include "engine/tween/tween_step.h"

namespace engine {

class SceneObject;

// Plays the game's tweens and sequences; the frame loop calls advance(delta) once a frame,
// after the timed routines. Rules:
//  - A tween or sequence made during a frame first moves in the next advance() call that
//    follows (made inside a callback: in the next frame's).
//  - At its end a tween sets the end value exactly, then runs its onComplete.
//  - kill() and killAll() end tweens where they are, without onComplete; a tween whose target
//    is destroyed or freed ends the same quiet way (for a sequence: any of its targets).
//  - Callbacks may kill or start tweens, their own included.
//  - advance() allocates nothing; making a tween does.
class TweenRunner {
  public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    TweenHandle moveTo(SceneObject& target, Vec3 world, float seconds, Ease ease = kDefaultEase);
    TweenHandle scaleTo(SceneObject& target, Vec3 local, float seconds, Ease ease = kDefaultEase);
    TweenHandle rotateTo(SceneObject& target, Quat local, float seconds, Ease ease = kDefaultEase);
    // A tween with its delay or onComplete: play(Tween::moveTo(...).setDelay(0.2f)).
    TweenHandle play(Tween tween);
    // A builder; the sequence plays from its play().
    Sequence sequence() { return Sequence(*this); }

    void advance(float seconds);

    void kill(const TweenHandle& handle);
    bool active(const TweenHandle& handle) const;
    void killAll();
    // Every tween, and every sequence with a tween, on `target`.
    void killAll(SceneObject& target);
    // Tweens and sequences playing.
    std::size_t count() const { return live_; }

  private:
    friend class Sequence;
    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    struct Player;
    struct Slot {
        std::uint32_t generation = 1;
        std::uint32_t nextFree = kNoSlot;
        Player* player = nullptr;  // null while free
    };

    TweenHandle add(std::vector<TweenStep> steps, int loops, std::function<void()> done);
    void run(Player& player, double seconds);
    void end(Player& player);
    void compact();

    // Players live on the heap so that a running callback never moves when the list grows.
    std::vector<std::unique_ptr<Player>> players_;
    std::vector<Slot> slots_;
    std::uint32_t freeSlot_ = kNoSlot;
    std::size_t live_ = 0;
    bool advancing_ = false;
    bool compacting_ = false;
    bool closing_ = false;
    // Handles hold this weakly: once the runner is gone they kill nothing.
    std::shared_ptr<TweenRunner* const> self_;
};

}  // namespace engine
