#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Vantry {

// Registers every scene component type of the game, so the scene and the course segment files
// can name them.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace Vantry
