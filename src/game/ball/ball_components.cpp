#include "game/ball/ball_components.h"

#include "engine/resources/component_registry.h"
#include "game/ball/ball_hooks.h"

namespace Vantry {

void RegisterBallComponents(engine::ComponentRegistry& registry) {
    registry.add<BallHooks>(BallHooks::kTypeName);
}

}  // namespace Vantry
