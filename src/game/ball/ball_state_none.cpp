/*
 * Hands the base class a raw Ball pointer, keeping no ownership.
 */
#include "game/ball/ball_state_none.h"

#include "game/ball/ball.h"

namespace Vantry {

BallStateNone::BallStateNone(std::shared_ptr<Ball> ballHost) : BallState(ballHost.get()) {}

}  // namespace Vantry
