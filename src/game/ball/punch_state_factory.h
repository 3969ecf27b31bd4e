#pragma once

#include <memory>

#include "engine/di/container.h"
#include "engine/di/extra_args.h"
#include "game/ball/punch_states.h"

namespace Vantry {

class PunchState;
class PunchStatePower;
class PunchStateRotate;
class PunchStateNotShown;

// Makes a fresh aim-cursor state, with its dependencies from the container, for each change.
class PunchStateFactory {
  public:
    PunchStateFactory(engine::Factory<PunchStatePower> powerFactory,
                      engine::Factory<PunchStateRotate> rotateFactory,
                      engine::Factory<PunchStateNotShown> notShownFactory);

    // Binds the container factories of the three states (power, rotate, not shown, in that
    // order). Each resolves the cursor, and the rotate state the Ball, when it is called.
    static void BindStateFactories(engine::Container& container);
    // A factory over the bound state factories, for bindSingle<PunchStateFactory>.
    static std::shared_ptr<PunchStateFactory> FromContainer(engine::Container& container);

    // A new state of the given kind; the arguments are not used. A value outside PunchStates
    // logs an error and throws std::invalid_argument.
    std::shared_ptr<PunchState> Create(PunchStates state, engine::ExtraArgs constructorArgs = {});

  private:
    engine::Factory<PunchStatePower> powerFactory;
    engine::Factory<PunchStateRotate> rotateFactory;
    engine::Factory<PunchStateNotShown> notShownFactory;
};

}  // namespace Vantry
