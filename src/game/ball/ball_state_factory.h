#pragma once

#include <memory>

#include "engine/di/container.h"
#include "engine/di/extra_args.h"
#include "game/ball/ball_states.h"

namespace Vantry {

class BallState;

// Makes a fresh ball state of the asked kind through the container, which fills the state's
// services and records from its bindings and the rest from the extra arguments.
class BallStateFactory {
  public:
    explicit BallStateFactory(engine::Container& container);

    // A new state of that kind. A value outside BallStates logs an error and throws
    // std::invalid_argument; nothing is created.
    std::shared_ptr<BallState> Create(BallStates state, const engine::ExtraArgs& constructorArgs);

    // Binds the container factories of the four states. Each state is built from the
    // container's Ball, LevelsManager, PunchCursor, AsyncProcessor, AudioPlayer,
    // WindSpeedGenerator and the records BallStatePunched::Settings / ::SceneObjSettings and
    // BallStateDead::Settings / ::SceneObjSettings; the flight state takes, from the extra
    // arguments, the first BallCtrlTypes (default RotateAndPower) and the first and second
    // float (velX and velY, default 0).
    static void BindStates(engine::Container& container);

  private:
    engine::Container* container;
};

}  // namespace Vantry
