/*
 * Builds aim-cursor states on demand through three container bindings. BindStateFactories
 * registers how each state is made, FromContainer collects the matching factories, and Create
 * picks one by enum value. The bindings look up the cursor only when a state is made, because the
 * cursor itself takes this factory in its constructor and neither could be built first otherwise.
 */
#include "game/ball/punch_state_factory.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "game/ball/ball.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/punch_state_not_shown.h"
#include "game/ball/punch_state_power.h"
#include "game/ball/punch_state_rotate.h"

namespace Vantry {

PunchStateFactory::PunchStateFactory(engine::Factory<PunchStatePower> power,
                                     engine::Factory<PunchStateRotate> rotate,
                                     engine::Factory<PunchStateNotShown> notShown)
    : powerFactory(std::move(power)),
      rotateFactory(std::move(rotate)),
      notShownFactory(std::move(notShown)) {}

void PunchStateFactory::BindStateFactories(engine::Container& container) {
    container.bindFactory<PunchStatePower>([](engine::Container& in, const engine::ExtraArgs&) {
        // The cursor goes in by reference: it owns its state, so a shared pointer held back to it
        // would keep both alive for good.
        return std::make_shared<PunchStatePower>(in.resolve<PunchStatePower::Settings>(),
                                                 *in.resolve<PunchCursor>());
    });
    container.bindFactory<PunchStateRotate>([](engine::Container& in, const engine::ExtraArgs&) {
        return std::make_shared<PunchStateRotate>(in.resolve<PunchStateRotate::Settings>(),
                                                  in.resolve<Ball>(), *in.resolve<PunchCursor>());
    });
    container.bindFactory<PunchStateNotShown>([](engine::Container& in, const engine::ExtraArgs&) {
        return std::make_shared<PunchStateNotShown>(*in.resolve<PunchCursor>());
    });
}

std::shared_ptr<PunchStateFactory> PunchStateFactory::FromContainer(engine::Container& container) {
    return std::make_shared<PunchStateFactory>(container.factory<PunchStatePower>(),
                                               container.factory<PunchStateRotate>(),
                                               container.factory<PunchStateNotShown>());
}

std::shared_ptr<PunchState> PunchStateFactory::Create(PunchStates state, engine::ExtraArgs) {
    // An enum class can carry a cast value that has no enumerator; it matches no case and reaches
    // the throw.
    switch (state) {
        case PunchStates::Power:
            return powerFactory.create();
        case PunchStates::Rotate:
            return rotateFactory.create();
        case PunchStates::NotShown:
            return notShownFactory.create();
    }
    const std::string message = "PunchStateFactory: " + std::to_string(static_cast<int>(state)) +
                                " is not a PunchStates value; no state is made";
    engine::Log::error(message);
    // Throws instead of returning null because PunchCursor::ChangeState calls Start on the result
    // unchecked.
    throw std::invalid_argument(message);
}

}  // namespace Vantry
