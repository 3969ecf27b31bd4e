#pragma once

#include <memory>

#include "engine/di/container.h"
#include "game/ball/punch_state.h"

namespace Vantry {

// The arrow is hidden: between the strike and the next hole, after restarts and at game over.
class PunchStateNotShown final : public PunchState {
  public:
    using Factory = engine::Factory<PunchStateNotShown>;

    explicit PunchStateNotShown(PunchCursor& cursor) : PunchState(cursor) {}

    void Start() override;
    void Update() override {}
};

}  // namespace Vantry
