/*
 * Recycles coroutine frames through per-thread stacks, one per exact frame size, falling back to
 * the heap when no stack can serve. Freeing fills a stack and allocation drains it, newest frame
 * first. The stacks are thread_local, so they need no lock, and a frame joins those of the thread
 * that frees it.
 */
#include "engine/routines/routine_frames.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VANTRY_KEEP_ROUTINE_FRAMES 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTRY_KEEP_ROUTINE_FRAMES 0
#endif
#endif
#ifndef VANTRY_KEEP_ROUTINE_FRAMES
#define VANTRY_KEEP_ROUTINE_FRAMES 1
#endif

namespace engine::detail {
namespace {

struct FreeFrame {
    FreeFrame* next;
};

// Trivially destructible, so a routine ended after the thread's own objects are gone still
// finds it; the frames it holds at the end go with the process.
struct KeptFrames {
    std::size_t size[kSizes];
    FreeFrame* first[kSizes];
    int count[kSizes];
};

thread_local KeptFrames kept{};

}  // namespace

void* allocateRoutineFrame(std::size_t size) {
    if (VANTRY_KEEP_ROUTINE_FRAMES) {
        for (int i = 0; i < kSizes; ++i)
            if (kept.size[i] == size && kept.first[i]) {
                FreeFrame* frame = kept.first[i];
                kept.first[i] = frame->next;
                --kept.count[i];
                return frame;
            }
    }
    return ::operator new(size);
}

void freeRoutineFrame(void* frame, std::size_t size) noexcept {
    if (VANTRY_KEEP_ROUTINE_FRAMES && frame && size >= sizeof(FreeFrame)) {
        int slot = -1;
        for (int i = 0; i < kSizes && slot < 0; ++i)
            if (kept.size[i] == size)
                slot = i;
        // Only an empty slot may change size: relabelling one that still lists frames would hand
        // out blocks of the wrong size.
        for (int i = 0; i < kSizes && slot < 0; ++i)
            if (kept.count[i] == 0) {
                kept.size[i] = size;
                slot = i;
            }
        // With 32 frames listed, a 33rd goes to the heap.
        if (slot >= 0 && kept.count[slot] < kFramesPerSize) {
            // The link lives in the dead frame's own memory, hence the minimum size checked above.
            auto* node = ::new (frame) FreeFrame{kept.first[slot]};
            kept.first[slot] = node;
            ++kept.count[slot];
            return;
        }
    }
    ::operator delete(frame);
}

bool routineFramesKept() noexcept {
    return VANTRY_KEEP_ROUTINE_FRAMES != 0;
}

}  // namespace engine::detail
