#pragma once

namespace engine {
class ComponentRegistry;
}

namespace Vantry {

// Makes the trail's component types nameable in prefab and scene files ("TrailMaker").
void RegisterTrailComponents(engine::ComponentRegistry& registry);

}  // namespace Vantry
