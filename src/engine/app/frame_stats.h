#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Per-frame timings and allocation counts of a run, summarised as JSON:
//   {"frames": N, "update_ms": {"median", "p99", "max"}, "draw_ms": {"median", "p99", "max"},
//    "allocations_per_frame": {"median", "max"}, "peak_rss_mb": X}
// Percentiles use the nearest-rank method: the p-th percentile of n sorted samples is the
// sample at 1-based rank ceil(p/100 * n), so it is always a value that was measured.
// Storage for the samples is reserved up front, so addFrame() never allocates. Past that
// capacity frames are still counted and the maxima still track every frame, but the median
// and p99 describe only the frames stored (the first ones).
class FrameStats {
  public:
    static constexpr std::size_t kMaxStoredFrames = std::size_t{1} << 20;

    // Reserves room for expectedFrames samples, at most kMaxStoredFrames.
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
    double maxUpdateMs_ = 0.0;
    double maxDrawMs_ = 0.0;
    std::uint64_t maxAllocations_ = 0;
};

}  // namespace engine
