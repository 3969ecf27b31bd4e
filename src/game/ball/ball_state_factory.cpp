/*
 * Turns a BallStates value into a new state object by asking the container for the matching class.
 * BindStates registers the functions that build the four classes, and Create relies on them. The
 * extra arguments travel through Create into those functions, where only the flight state's
 * function reads them.
 */
#include "game/ball/ball_state_factory.h"

#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/tween/tween_runner.h"
#include "game/ball/ball.h"
#include "game/ball/ball_state_dead.h"
#include "game/ball/ball_state_none.h"
#include "game/ball/ball_state_punched.h"
#include "game/ball/ball_state_start.h"
#include "game/ball/punch_cursor.h"
#include "game/ball/wind_speed_generator.h"
#include "game/course/levels_manager.h"
#include "game/flow/async_processor.h"
#include "game/flow/audio_player.h"

namespace Vantry {

// Kept as a plain pointer, so the container has to outlive the factory.
BallStateFactory::BallStateFactory(engine::Container& diContainer) : container(&diContainer) {}

std::shared_ptr<BallState> BallStateFactory::Create(BallStates state,
                                                    const engine::ExtraArgs& constructorArgs) {
    // There is no default case: a value outside the four, such as a cast integer, falls through to
    // the throw below.
    switch (state) {
        case BallStates::Start:
            return container->create<BallStateStart>(constructorArgs);
        case BallStates::Punched:
            return container->create<BallStatePunched>(constructorArgs);
        case BallStates::Dead:
            return container->create<BallStateDead>(constructorArgs);
        case BallStates::None:
            return container->create<BallStateNone>(constructorArgs);
    }
    std::string message =
        "BallStateFactory: no ball state for the value " + std::to_string(static_cast<int>(state));
    engine::Log::error(message);
    throw std::invalid_argument(message);
}

void BallStateFactory::BindStates(engine::Container& c) {
    using engine::Container;
    using engine::ExtraArgs;
    // Services are resolved when a state is created, not when it is bound, so the bindings they
    // need may be added after this call.
    c.bindFactory<BallStateStart>([](Container& in, const ExtraArgs&) {
        return std::make_shared<BallStateStart>(in.resolve<Ball>(), in.resolve<LevelsManager>());
    });
    // Extras are picked by type and order: (Pull, 3.0f, 5.0f) gives velX 3 and velY 5, while an
    // empty list gives RotateAndPower with 0 and 0.
    c.bindFactory<BallStatePunched>([](Container& in, const ExtraArgs& extra) {
        return std::make_shared<BallStatePunched>(
            in.resolve<BallStatePunched::Settings>(),
            in.resolve<BallStatePunched::SceneObjSettings>(), in.resolve<Ball>(),
            in.resolve<PunchCursor>(), in.resolve<LevelsManager>(), in.resolve<AsyncProcessor>(),
            in.resolve<AudioPlayer>(), in.resolve<WindSpeedGenerator>(),
            in.resolve<engine::TweenRunner>(), extra.get(BallCtrlTypes::RotateAndPower),
            extra.nth(0, 0.0f), extra.nth(1, 0.0f));
    });
    c.bindFactory<BallStateDead>([](Container& in, const ExtraArgs&) {
        return std::make_shared<BallStateDead>(in.resolve<BallStateDead::Settings>(),
                                               in.resolve<BallStateDead::SceneObjSettings>(),
                                               in.resolve<AsyncProcessor>(), in.resolve<Ball>());
    });
    c.bindFactory<BallStateNone>([](Container& in, const ExtraArgs&) {
        return std::make_shared<BallStateNone>(in.resolve<Ball>());
    });
}

}  // namespace Vantry
