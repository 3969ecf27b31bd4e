#pragma once

#include <cstdint>

namespace engine {

// Number of heap allocations made through operator new since the process started.
// Executables (the game, tests, benchmarks) link the counting operator new; the
// frame statistics and the no-allocation checks read differences of this counter.
std::uint64_t allocationCount();

// Number of calls to malloc, calloc, realloc, aligned_alloc and the other C allocation
// functions since the process started, from any library (operator new counts here too, as it
// calls malloc).
std::uint64_t heapCallCount();

}  // namespace engine
