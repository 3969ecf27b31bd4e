#pragma once

#include <cstdint>

namespace engine {

// Number of heap allocations made through operator new since the process started.
// Executables (the game, tests, benchmarks) link the counting operator new; the
// frame statistics and the no-allocation checks read differences of this counter.
std::uint64_t allocationCount();

}  // namespace engine
