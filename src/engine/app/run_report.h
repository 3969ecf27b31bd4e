#pragma once

#include <cstddef>
#include <string>

namespace engine {

class Engine;

// The run report: frame, game time, every stored preference, the errors logged, and the
// sections of every contributor (Engine::addReportSection), in that order, each written into
// the top-level object. It holds no wall-clock value, so equal runs give equal reports.

// The report as written: JSON text with a final newline.
std::string runReportText(const Engine& engine);

// What the engine holds now: every scene object (switched-off ones too), the live tweens and
// the live routines. Without `objects` the scene is not walked (objects stays 0).
struct EngineCounts {
    std::size_t objects = 0;
    std::size_t tweens = 0;
    std::size_t routines = 0;
};
EngineCounts engineCounts(const Engine& engine, bool objects = true);

// Writes the report to a file, atomically (see writeOutputFile); false with one error line
// when it cannot.
bool writeRunReport(const Engine& engine, const std::string& path);

}  // namespace engine
