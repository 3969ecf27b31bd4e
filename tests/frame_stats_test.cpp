/*
 * Checks the summary of update times, draw times, allocations and peak memory that FrameStats
 * gives as JSON. The tests feed frames through addFrame, parse the text from toJson and compare
 * the numbers with values worked out by hand. Two tests also read the process-wide allocation
 * counter around the addFrame calls, since recording a frame must not disturb what it measures.
 * The memory test needs Linux, because it compares with /proc.
 */
#include "engine/app/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"

namespace {

using engine::FrameStats;
using nlohmann::json;

// Collects the keys into a set, so the order in which the JSON lists them does not matter.
std::set<std::string> keysOf(const json& j) {
    std::set<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.insert(it.key());
    return keys;
}

// Once sorted, the value at rank k is k itself, so an expected percentile can be read as a rank.
// The fixed seed gives the same shuffle on each run.
std::vector<int> oneTo(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 1);
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
}

TEST(FrameStatsTest, NearestRankPercentilesForEachSeries) {
    struct Case {
        const char* name;
        std::vector<int> samples;  // in the order added
        int median, p99, max;
    };
    // The rank is the share times the count, rounded up. For 101 frames the median has rank 51
    // (50.5 rounded up) and p99 rank 100 (99.99 rounded up). For two frames the median has rank 1,
    // the smaller value, not the mean. No frames give zeros.
    const std::vector<Case> cases = {
        {"no frames", {}, 0, 0, 0},
        {"one frame", {5}, 5, 5, 5},
        {"two frames", {3, 1}, 1, 3, 3},
        {"three frames", {2, 9, 4}, 4, 9, 9},
        {"100 frames, shuffled", oneTo(100), 50, 99, 100},
        {"101 frames, shuffled", oneTo(101), 51, 100, 101},
        {"repeated values", {7, 7, 1, 7}, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The capacity equals the number of samples, so all of them are stored and count in the
        // percentiles.
        FrameStats stats(c.samples.size());
        // Draw times and allocations get values of their own so that series cannot mix.
        for (int s : c.samples)
            stats.addFrame(s * 0.5, s * 10.0, static_cast<std::uint64_t>(s) * 3);
        json j = json::parse(stats.toJson());
        EXPECT_EQ(j["frames"], c.samples.size());
        EXPECT_DOUBLE_EQ(j["update_ms"]["median"].get<double>(), c.median * 0.5);
        EXPECT_DOUBLE_EQ(j["update_ms"]["p99"].get<double>(), c.p99 * 0.5);
        EXPECT_DOUBLE_EQ(j["update_ms"]["max"].get<double>(), c.max * 0.5);
        EXPECT_DOUBLE_EQ(j["draw_ms"]["median"].get<double>(), c.median * 10.0);
        EXPECT_DOUBLE_EQ(j["draw_ms"]["p99"].get<double>(), c.p99 * 10.0);
        EXPECT_DOUBLE_EQ(j["draw_ms"]["max"].get<double>(), c.max * 10.0);
        EXPECT_EQ(j["allocations_per_frame"]["median"].get<std::uint64_t>(), c.median * 3u);
        EXPECT_EQ(j["allocations_per_frame"]["max"].get<std::uint64_t>(), c.max * 3u);
    }
}

TEST(FrameStatsTest, JsonHasExactlyTheAgreedKeys) {
    FrameStats stats(4);
    stats.addFrame(1.0, 2.0, 0);
    json j = json::parse(stats.toJson());
    using Keys = std::set<std::string>;
    // The sets must be equal, so an extra key fails as much as a missing one. Allocations have no
    // p99.
    EXPECT_EQ(keysOf(j),
              (Keys{"frames", "update_ms", "draw_ms", "allocations_per_frame", "peak_rss_mb"}));
    EXPECT_EQ(keysOf(j["update_ms"]), (Keys{"median", "p99", "max"}));
    EXPECT_EQ(keysOf(j["draw_ms"]), (Keys{"median", "p99", "max"}));
    EXPECT_EQ(keysOf(j["allocations_per_frame"]), (Keys{"median", "max"}));
    EXPECT_TRUE(j["frames"].is_number_unsigned());
    EXPECT_TRUE(j["peak_rss_mb"].is_number());
}

// Peak resident memory in MiB as the kernel reports it in /proc (VmHWM, in kB).
double procPeakRssMb() {
    // Reads word by word up to the label; the next word is the number in kB. Without the label the
    // result is -1, which the caller's check rejects.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kb = 0.0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return -1.0;
}

TEST(FrameStatsTest, PeakRssIsInMegabytes) {
    // A peak can only grow, so the reported value belongs between a reading taken before and one
    // taken after.
    double before = procPeakRssMb();
    ASSERT_GT(before, 0.0) << "no VmHWM in /proc/self/status";
    double reported = json::parse(FrameStats(1).toJson())["peak_rss_mb"].get<double>();
    double after = procPeakRssMb();
    // The two counters are kept apart in the kernel and drift a little; a unit mistake would
    // be off by a factor of 1024.
    EXPECT_GE(reported, before * 0.8);
    EXPECT_LE(reported, after * 1.25);
}

TEST(FrameStatsTest, AddFrameNeverAllocatesEvenPastCapacity) {
    FrameStats stats(10);
    // Read after the constructor, so that the room reserved there does not count. Only 10 of the
    // 1000 frames fit, which puts the spike at frame 500 well past the stored ones.
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 1000; ++i) {
        // A spike after the stored frames still counts towards the maxima.
        bool spike = i == 500;
        stats.addFrame(spike ? 900.0 : 1.0, spike ? 800.0 : 2.0, spike ? 70u : 1u);
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);

    json j = json::parse(stats.toJson());
    EXPECT_EQ(j["frames"], 1000);
    EXPECT_DOUBLE_EQ(j["update_ms"]["max"].get<double>(), 900.0);
    EXPECT_DOUBLE_EQ(j["draw_ms"]["max"].get<double>(), 800.0);
    EXPECT_EQ(j["allocations_per_frame"]["max"], 70);
    // Percentiles describe the stored (first) frames only.
    EXPECT_DOUBLE_EQ(j["update_ms"]["p99"].get<double>(), 1.0);
    EXPECT_EQ(j["allocations_per_frame"]["median"], 1);
}

TEST(FrameStatsTest, HugeExpectedFrameCountsAreCapped) {
    // Without the cap this would ask for exabytes.
    FrameStats stats(std::numeric_limits<std::size_t>::max());
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 1000; ++i)
        stats.addFrame(i, 0.0, 0);
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    // The values are 0 to 999, and rank 500 holds 499. A cap below 1000 frames would store only
    // the first ones and give a smaller median.
    EXPECT_DOUBLE_EQ(json::parse(stats.toJson())["update_ms"]["median"].get<double>(), 499.0);
}

}  // namespace
