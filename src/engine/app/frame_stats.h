#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/log_histogram.h"

namespace engine {

// Per-frame timings and allocation counts of a run, summarised as JSON:
//   {"frames": N, "update_ms": {"median", "p99", "max"}, "draw_ms": {"median", "p99", "max"},
//    "allocations_per_frame": {"median", "max"}, "peak_rss_mb": X}
// Percentiles use the nearest-rank method: the p-th percentile of n sorted samples is the
// sample at 1-based rank ceil(p/100 * n). Memory is fixed whatever the run's length (about
// 300 KB, all taken at construction; addFrame() never allocates): a run of up to
// kExactFrames frames keeps every sample and its percentiles are exact, measured values; a
// longer one reads them from log-spaced histograms of every frame (LogHistogram), exact where
// no other value lies within 1 % of the one at that rank and within 0.5 % otherwise. The
// maxima are always exact.
class FrameStats {
  public:
    static constexpr std::size_t kExactFrames = 4096;

    // Keeps room for the samples of min(expectedFrames, kExactFrames) frames.
    explicit FrameStats(std::size_t expectedFrames);

    void addFrame(double updateMs, double drawMs, std::uint64_t allocations);
    std::uint64_t frames() const { return frames_; }
    std::string toJson() const;

  private:
    std::size_t capacity_;
    std::uint64_t frames_ = 0;
    std::vector<double> updateMs_;
    std::vector<double> drawMs_;
    std::vector<std::uint64_t> allocations_;
    LogHistogram updateHistogram_;
    LogHistogram drawHistogram_;
    LogHistogram allocationHistogram_;
    double maxUpdateMs_ = 0.0;
    double maxDrawMs_ = 0.0;
    std::uint64_t maxAllocations_ = 0;
};

}  // namespace engine
