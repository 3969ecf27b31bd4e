/*
 * Gathers per-frame timings and costs and turns them into a JSON summary. Each series keeps a
 * running maximum, a histogram and, up to a fixed capacity, the raw samples. While the raw samples
 * cover the whole run, percentiles are exact; once one frame goes beyond them, every series is
 * read from its histogram instead.
 */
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
    // Adding 99 makes the division round up: for p99 of 10 samples, (990 + 99) / 100 gives rank
    // 10, and for the median, 599 / 100 gives rank 5.
    std::size_t rank = (static_cast<std::size_t>(percent) * n + 99) / 100;
    // Percent 0 would give rank 0, which is raised to 1. n must be at least 1, or the clamp's
    // bounds cross; percentileOf returns early when empty.
    return std::clamp<std::size_t>(rank, 1, n);
}

// Zero when there are no samples.
double percentileOf(std::vector<double> samples, int percent) {
    if (samples.empty())
        return 0.0;
    auto nth =
        samples.begin() + static_cast<std::ptrdiff_t>(nearestRank(samples.size(), percent) - 1);
    // Puts only the wanted rank in place, without a full sort. It reorders the vector, which is
    // the by-value copy, so the series keeps its own order.
    std::nth_element(samples.begin(), nth, samples.end());
    return *nth;
}

// Covers the process's whole life, not just the counted frames; 0 when the system call fails.
double peakRssMegabytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

std::uint64_t whole(double count) {
    return static_cast<std::uint64_t>(std::llround(count));
}

}  // namespace

// The maximum and the histogram take in every sample, even after the raw list is full. The
// constructor reserved that capacity, so push_back does not reallocate.
void FrameStats::Series::add(double sample, std::size_t capacity) {
    max = std::max(max, sample);
    histogram.add(sample);
    if (samples.size() < capacity)
        samples.push_back(sample);
}

double FrameStats::Series::percentile(int percent, bool exact) const {
    return exact ? percentileOf(samples, percent) : histogram.percentile(percent);
}

// A run longer than expectedFrames falls back to histograms even if it stays below kExactFrames.
FrameStats::FrameStats(std::size_t expectedFrames)
    : capacity_(std::min(expectedFrames, kExactFrames)) {
    for (Series* s : {&update_, &draw_, &allocations_, &heapCalls_, &filled_, &blended_})
        s->samples.reserve(capacity_);
}

// Adds one sample to all six series, which keeps their raw lists equally long; toJson relies on
// this when it checks update_ alone.
void FrameStats::addFrame(double updateMs, double drawMs, std::uint64_t allocations,
                          const FrameCosts& costs) {
    ++frames_;
    update_.add(updateMs, capacity_);
    draw_.add(drawMs, capacity_);
    allocations_.add(static_cast<double>(allocations), capacity_);
    heapCalls_.add(static_cast<double>(costs.heapCalls), capacity_);
    filled_.add(costs.screensFilled, capacity_);
    blended_.add(costs.screensBlended, capacity_);
}

std::string FrameStats::toJson() const {
    // Every frame's sample is kept in a short run; a longer one reads its histograms.
    const bool exact = frames_ <= update_.samples.size();
    auto timing = [exact](const Series& s) {
        return nlohmann::json{
            {"median", s.percentile(50, exact)}, {"p99", s.percentile(99, exact)}, {"max", s.max}};
    };
    auto count = [exact](const Series& s) {
        return nlohmann::json{{"median", whole(s.percentile(50, exact))}, {"max", whole(s.max)}};
    };
    // Screens to a thousandth: finer than any drawn difference that matters.
    auto screens = [exact](const Series& s) {
        // For example, 1.23456 becomes 1234.56, rounds to 1235 and is written as 1.235.
        auto rounded = [](double x) { return std::round(x * 1000.0) / 1000.0; };
        return nlohmann::json{{"median", rounded(s.percentile(50, exact))},
                              {"max", rounded(s.max)}};
    };
    nlohmann::json j = {
        {"frames", frames_},
        {"update_ms", timing(update_)},
        {"draw_ms", timing(draw_)},
        {"allocations_per_frame", count(allocations_)},
        {"heap_calls_per_frame", count(heapCalls_)},
        {"screens_filled_per_frame", screens(filled_)},
        {"screens_blended_per_frame", screens(blended_)},
        {"peak_rss_mb", peakRssMegabytes()},
    };
    return dumpJson(j);
}

}  // namespace engine
