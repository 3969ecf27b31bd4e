#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/log_histogram.h"

namespace engine {

// What a frame cost besides its time.
struct FrameCosts {
    // Calls to malloc, calloc, realloc, aligned_alloc and the like, from every library.
    std::uint64_t heapCalls = 0;
    // The area of everything drawn, cut to the target, and of the part drawn with blending, in
    // screens (the target's area).
    double screensFilled = 0.0;
    double screensBlended = 0.0;
};

// Per-frame timings and costs of a run, summarised as JSON:
//   {"frames": N, "update_ms": {"median", "p99", "max"}, "draw_ms": {"median", "p99", "max"},
//    "allocations_per_frame": {"median", "max"}, "heap_calls_per_frame": {"median", "max"},
//    "screens_filled_per_frame": {"median", "max"}, "screens_blended_per_frame": {...},
//    "peak_rss_mb": X}
// Percentiles use the nearest-rank method: the p-th percentile of n sorted samples is the
// sample at 1-based rank ceil(p/100 * n). Memory is fixed whatever the run's length (about
// 600 KB, all taken at construction; addFrame() never allocates): a run of up to
// kExactFrames frames keeps every sample and its percentiles are exact, measured values; a
// longer one reads them from log-spaced histograms of every frame (LogHistogram), exact where
// no other value lies within 1 % of the one at that rank and within 0.5 % otherwise. The
// maxima are always exact.
class FrameStats {
  public:
    static constexpr std::size_t kExactFrames = 4096;

    // Keeps room for the samples of min(expectedFrames, kExactFrames) frames.
    explicit FrameStats(std::size_t expectedFrames);

    void addFrame(double updateMs, double drawMs, std::uint64_t allocations,
                  const FrameCosts& costs = {});
    std::uint64_t frames() const { return frames_; }
    std::string toJson() const;

  private:
    // One measure's samples (the first capacity of them), histogram and maximum.
    struct Series {
        std::vector<double> samples;
        LogHistogram histogram;
        double max = 0.0;

        void add(double sample, std::size_t capacity);
        // Exact while every frame's sample is kept.
        double percentile(int percent, bool exact) const;
    };

    std::size_t capacity_;
    std::uint64_t frames_ = 0;
    Series update_;
    Series draw_;
    Series allocations_;
    Series heapCalls_;
    Series filled_;
    Series blended_;
};

}  // namespace engine
