#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class TweenRunner;

// Names one playing tween or sequence. A copyable value (slot and generation, never a
// pointer), safe to keep after the tween ended, after its slot was reused and after the runner
// is gone: then it is simply not active.
class TweenHandle {
  public:
    TweenHandle() = default;

    // Ends the tween or sequence where it is; its onComplete does not run.
    void kill() const;
    bool active() const;

  private:
    friend class TweenRunner;
    TweenHandle(std::weak_ptr<TweenRunner* const> runner, std::uint32_t slot,
                std::uint32_t generation)
        : runner_(std::move(runner)), slot_(slot), generation_(generation) {}

    std::weak_ptr<TweenRunner* const> runner_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
