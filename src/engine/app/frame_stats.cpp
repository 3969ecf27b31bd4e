#include "engine/app/frame_stats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/app/detail/json_output.h"

namespace engine {
namespace {

// 1-based nearest rank ceil(percent/100 * n), in integers so that e.g. p99 of 100 is rank 99.
std::size_t nearestRank(std::size_t n, int percent) {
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
    : capacity_(std::min(expectedFrames, kExactFrames)) {
    updateMs_.reserve(capacity_);
    drawMs_.reserve(capacity_);
    allocations_.reserve(capacity_);
}

void FrameStats::addFrame(double updateMs, double drawMs, std::uint64_t allocations) {
    ++frames_;
    maxUpdateMs_ = std::max(maxUpdateMs_, updateMs);
    maxDrawMs_ = std::max(maxDrawMs_, drawMs);
    maxAllocations_ = std::max(maxAllocations_, allocations);
    updateHistogram_.add(updateMs);
    drawHistogram_.add(drawMs);
    allocationHistogram_.add(static_cast<double>(allocations));
    if (updateMs_.size() >= capacity_)
        return;
    updateMs_.push_back(updateMs);
    drawMs_.push_back(drawMs);
    allocations_.push_back(allocations);
}

std::string FrameStats::toJson() const {
    // Every frame's sample is kept in a short run; a longer one reads its histograms.
    const bool exact = frames_ <= updateMs_.size();
    auto timing = [exact](const std::vector<double>& samples, const LogHistogram& histogram,
                          double max) {
        return nlohmann::json{
            {"median", exact ? percentileOf(samples, 50) : histogram.percentile(50)},
            {"p99", exact ? percentileOf(samples, 99) : histogram.percentile(99)},
            {"max", max}};
    };
    const std::uint64_t medianAllocations =
        exact ? percentileOf(allocations_, 50)
              : static_cast<std::uint64_t>(std::llround(allocationHistogram_.percentile(50)));
    nlohmann::json j = {
        {"frames", frames_},
        {"update_ms", timing(updateMs_, updateHistogram_, maxUpdateMs_)},
        {"draw_ms", timing(drawMs_, drawHistogram_, maxDrawMs_)},
        {"allocations_per_frame", {{"median", medianAllocations}, {"max", maxAllocations_}}},
        {"peak_rss_mb", peakRssMegabytes()},
    };
    return dumpJson(j);
}

}  // namespace engine
