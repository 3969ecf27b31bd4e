/*
 * Gathers one sample of update time, draw time and allocations per frame, with running maxima
 * beside them, and condenses both into JSON text on request. The constructor fixes the capacity
 * that addFrame() later checks. toJson() hands each percentile its own copy of the samples, so the
 * stored ones keep frame order and more frames can be added afterwards.
 */
#include "engine/app/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/detail/json_output.h"

namespace engine {
namespace {

// 1-based nearest rank ceil(percent/100 * n), in integers so that e.g. p99 of 100 is rank 99.
std::size_t nearestRank(std::size_t n, int percent) {
    // Adding 99 before the division rounds up: 50 percent of 5 samples gives (250 + 99) / 100 = 3,
    // the middle one. The clamp needs n to be at least 1, which percentileOf() ensures.
    std::size_t rank = (static_cast<std::size_t>(percent) * n + 99) / 100;
    return std::clamp<std::size_t>(rank, 1, n);
}

// Zero when there are no samples.
template <typename T>
T percentileOf(std::vector<T> samples, int percent) {
    if (samples.empty())
        return T{};
    auto nth =
        samples.begin() + static_cast<std::ptrdiff_t>(nearestRank(samples.size(), percent) - 1);
    // Puts just the wanted rank in place, which is cheaper than a full sort.
    std::nth_element(samples.begin(), nth, samples.end());
    return *nth;
}

double peakRssMegabytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

}  // namespace

FrameStats::FrameStats(std::size_t expectedFrames)
    : capacity_(std::min(expectedFrames, kMaxStoredFrames)) {
    updateMs_.reserve(capacity_);
    drawMs_.reserve(capacity_);
    allocations_.reserve(capacity_);
}

void FrameStats::addFrame(double updateMs, double drawMs, std::uint64_t allocations) {
    ++frames_;
    maxUpdateMs_ = std::max(maxUpdateMs_, updateMs);
    maxDrawMs_ = std::max(maxDrawMs_, drawMs);
    maxAllocations_ = std::max(maxAllocations_, allocations);
    // The three vectors grow together, so one size stands for them all.
    if (updateMs_.size() >= capacity_)
        return;
    updateMs_.push_back(updateMs);
    drawMs_.push_back(drawMs);
    allocations_.push_back(allocations);
}

std::string FrameStats::toJson() const {
    auto timing = [](const std::vector<double>& samples, double max) {
        return nlohmann::json{{"median", percentileOf(samples, 50)},
                              {"p99", percentileOf(samples, 99)},
                              {"max", max}};
    };
    nlohmann::json j = {
        {"frames", frames_},
        {"update_ms", timing(updateMs_, maxUpdateMs_)},
        {"draw_ms", timing(drawMs_, maxDrawMs_)},
        {"allocations_per_frame",
         {{"median", percentileOf(allocations_, 50)}, {"max", maxAllocations_}}},
        {"peak_rss_mb", peakRssMegabytes()},
    };
    return dumpJson(j);
}

}  // namespace engine
