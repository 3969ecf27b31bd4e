#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;

// The run report: frame, game time, every stored preference, the errors logged, and the
// game's own sections. It holds no wall-clock value, so equal runs give equal reports.
nlohmann::json buildRunReport(const Engine& engine);
// The report as written: JSON text with a final newline.
std::string runReportText(const Engine& engine);
// Writes the report to a file, atomically (see writeOutputFile); false with one error line
// when it cannot.
bool writeRunReport(const Engine& engine, const std::string& path);

}  // namespace engine
