#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Vantry {

// Registers the scene component types of the ball folder under their prefab names
// ("BallHooks", "PullCtrl").
void RegisterBallComponents(engine::ComponentRegistry& registry);

}  // namespace Vantry
