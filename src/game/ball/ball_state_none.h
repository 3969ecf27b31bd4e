#pragma once

#include <memory>

#include "game/ball/ball_state.h"

namespace Vantry {

// Does nothing: the ball keeps its place and look (in the cup after a completed hole, hidden
// after the lost-ball animation) until the game controller moves it on.
class BallStateNone final : public BallState {
  public:
    explicit BallStateNone(std::shared_ptr<Ball> ballHost);

    void Update() override {}
};

}  // namespace Vantry
