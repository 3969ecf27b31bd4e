// One frame of input as the engine sees it with a pad in use: edges cleared, a pad's stick and
// buttons fed, the navigation actions updated; and the allocations it makes (expected 0).
#include <benchmark/benchmark.h>

#include "alloc/alloc_counter.h"
#include "engine/input/input.h"
#include "engine/input/nav_input.h"

namespace {

void BM_InputFrameWithPads(benchmark::State& state) {
    using engine::Input;
    Input::reset();
    Input::connectPad(0);
    Input::connectPad(1);
    int frame = 0;
    int moves = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        std::uint64_t before = engine::allocationCount();
        Input::beginFrame();
        // The stick swings across both directions; a button and a key are tapped now and then.
        Input::setPadAxis(0, engine::PadAxis::LeftX, (frame / 30) % 2 == 0 ? 0.8f : -0.8f);
        Input::setPadButton(1, engine::PadButton::A, frame % 7 == 0);
        Input::setKey(engine::Key::Space, frame % 11 == 0);
        engine::NavInput::update(1.0f / 60.0f);
        moves += engine::NavInput::down(engine::NavAction::Right) ? 1 : 0;
        allocations += engine::allocationCount() - before;
        ++frame;
    }
    benchmark::DoNotOptimize(moves);
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    Input::reset();
}

}  // namespace

BENCHMARK(BM_InputFrameWithPads);
