#pragma once

#include <memory>

#include "game/ball/ball_state.h"

namespace Vantry {

class LevelsManager;

// Puts the ball on the current hole's tee, frozen (physics off), with an empty trail and its
// sound back on; it then rests there until the strike.
class BallStateStart final : public BallState {
  public:
    BallStateStart(std::shared_ptr<Ball> ballHost, std::shared_ptr<LevelsManager> levelsManager);

    void Start() override;
    void Update() override {}

  private:
    // Weak: the level manager holds the Ball, which holds this state.
    std::weak_ptr<LevelsManager> levelsManager;
};

}  // namespace Vantry
