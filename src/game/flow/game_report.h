#pragma once

namespace engine {
class Container;
class Engine;
}  // namespace engine

namespace Vantry {

// Adds the game's sections to the run report: "ball", "cursor", "wind", "level", "camera",
// "game", "menu", "services" and "nav" (the fields are listed in the README), read from the
// container's services while they exist; "services" reads the ServiceLog, which outlives them.
void AddGameReportSections(engine::Engine& engine, engine::Container& container);

}  // namespace Vantry
