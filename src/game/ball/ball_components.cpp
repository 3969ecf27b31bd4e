/*
 * Pairs each component type with its own kTypeName in the engine's registry, so the name is
 * written in one place.
 */
#include "game/ball/ball_components.h"

#include "engine/resources/component_registry.h"
#include "game/ball/ball_hooks.h"
#include "game/ball/trajectory/pull_ctrl.h"

namespace Vantry {

void RegisterBallComponents(engine::ComponentRegistry& registry) {
    registry.add<BallHooks>(BallHooks::kTypeName);
    registry.add<Dellen::BallTrajectory::PullCtrl>(Dellen::BallTrajectory::PullCtrl::kTypeName);
}

}  // namespace Vantry
