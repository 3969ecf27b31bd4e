#pragma once

// What the full sweeps (`make solve`, `make solve-themes`) share: whole-file text reads and
// writes, a window looked up by wind, and a pool of child processes each measuring on a game of
// its own.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "course_sweep.h"

namespace course_solver {

std::string readText(const std::filesystem::path& file);
bool writeText(const std::filesystem::path& file, const std::string& text);

// The window measured at exactly `wind`; nullptr when the list has none.
const Window* windowAt(const std::vector<Window>& list, int wind);

// How many children the sweep runs at once: VANTRY_SOLVER_JOBS, at least 1.
int sweepJobs();

// Runs job(0) .. job(count - 1), each in a child process of its own, at most `jobs` at a time;
// a child's result is whether its job returned true. True when every job did.
bool runInChildren(std::size_t count, int jobs, const std::function<bool(std::size_t)>& job);

}  // namespace course_solver
