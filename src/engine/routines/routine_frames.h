#pragma once

#include <cstddef>

namespace engine::detail {

// Where routines' coroutine frames come from. A routine started again and again (a wind
// streak's drift, a coin's flight) would allocate and free a frame of the same size each time;
// freed frames are kept instead, up to kFramesPerSize of each size for kSizes sizes a thread,
// and handed back to the next routine of that size, so a steady frame that starts one makes no
// heap call. Under AddressSanitizer frames are not kept, so that a frame used after its routine
// ended is still caught.
inline constexpr int kSizes = 24;
inline constexpr int kFramesPerSize = 32;

void* allocateRoutineFrame(std::size_t size);
void freeRoutineFrame(void* frame, std::size_t size) noexcept;
// Whether freed frames are kept for reuse in this build.
bool routineFramesKept() noexcept;

}  // namespace engine::detail
