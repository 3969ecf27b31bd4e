#pragma once

#include <functional>

namespace engine {
class Container;
class Engine;
class ReportWriter;
}  // namespace engine

namespace Vantry {

// Adds the game's sections to the run report: "ball", "cursor", "wind", "level", "camera",
// "game", "menu", "services" and "nav" (the fields are listed in the README), read from the
// container's services while they exist; "services" reads the ServiceLog, which outlives them.
void AddGameReportSections(engine::Engine& engine, engine::Container& container);
// The same sections as one writer, for a game that replaces its container during the run.
std::function<void(engine::ReportWriter&)> GameReportSections(engine::Container& container);

}  // namespace Vantry
