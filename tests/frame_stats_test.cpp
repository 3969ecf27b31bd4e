/*
 * Checks the per-frame statistics and the logarithmic histogram against values worked out by hand
 * or by sorting. Frames go in through addFrame(), and the results are read back by parsing what
 * toJson() returns; the histogram is fed and queried directly. The tests on allocations and memory
 * take a reading before and after the calls they measure, so work that allocates itself, such as
 * parsing the JSON, has to stay outside the two readings. Random samples come from generators with
 * fixed seeds, which keeps a run repeatable.
 */
#include "engine/app/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/app/log_histogram.h"

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer's runtime (its header does not come with this compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using engine::FrameStats;
using engine::LogHistogram;
using nlohmann::json;

// Takes a JSON object, as key() is not valid on array elements. The set drops the order of the
// keys, so a comparison finds missing and extra keys but not a changed order.
std::set<std::string> keysOf(const json& j) {
    std::set<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.insert(it.key());
    return keys;
}

// The values 1 to n in a fixed shuffle. Once sorted, each value equals its own rank, so an
// expected percentile is simply the rank; the shuffle shows that the result does not rest on the
// order of adding.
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
    // Nearest rank takes the sample at position ceil(percent * n / 100) of the sorted series,
    // counted from 1, and never averages two. For {3, 1} the median is position 1, so 1 and not 2;
    // for 101 frames it is ceil(50.5) = 51, and the 99th percentile is ceil(99.99) = 100.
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
        FrameStats stats(c.samples.size());
        // Draw times and allocations get values of their own so that series cannot mix.
        for (int s : c.samples)
            stats.addFrame(s * 0.5, s * 10.0, static_cast<std::uint64_t>(s) * 3,
                           {static_cast<std::uint64_t>(s) * 7, s * 0.25, s * 0.125});
        // Every expectation below is the case's plain number times the factor its series was fed
        // with: 0.5 for updates, 10 for draws, 3 for allocations, 7 for heap calls, 0.25 and 0.125
        // for the filled and blended screens.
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
        EXPECT_EQ(j["heap_calls_per_frame"]["median"].get<std::uint64_t>(), c.median * 7u);
        EXPECT_EQ(j["heap_calls_per_frame"]["max"].get<std::uint64_t>(), c.max * 7u);
        EXPECT_DOUBLE_EQ(j["screens_filled_per_frame"]["median"].get<double>(), c.median * 0.25);
        EXPECT_DOUBLE_EQ(j["screens_filled_per_frame"]["max"].get<double>(), c.max * 0.25);
        EXPECT_DOUBLE_EQ(j["screens_blended_per_frame"]["median"].get<double>(),
                         c.median * 0.125);
        EXPECT_DOUBLE_EQ(j["screens_blended_per_frame"]["max"].get<double>(), c.max * 0.125);
    }
}

TEST(FrameStatsTest, JsonHasExactlyTheAgreedKeys) {
    FrameStats stats(4);
    // The fourth argument is left out here, yet the heap call and screen series it feeds must
    // still appear in the JSON.
    stats.addFrame(1.0, 2.0, 0);
    json j = json::parse(stats.toJson());
    using Keys = std::set<std::string>;
    // The top level is compared first, because operator[] on this non-const object would add a
    // missing key as null and so hide its absence.
    EXPECT_EQ(keysOf(j), (Keys{"frames", "update_ms", "draw_ms", "allocations_per_frame",
                               "heap_calls_per_frame", "screens_filled_per_frame",
                               "screens_blended_per_frame", "peak_rss_mb"}));
    EXPECT_EQ(keysOf(j["update_ms"]), (Keys{"median", "p99", "max"}));
    EXPECT_EQ(keysOf(j["draw_ms"]), (Keys{"median", "p99", "max"}));
    EXPECT_EQ(keysOf(j["allocations_per_frame"]), (Keys{"median", "max"}));
    for (const char* key :
         {"heap_calls_per_frame", "screens_filled_per_frame", "screens_blended_per_frame"})
        EXPECT_EQ(keysOf(j[key]), (Keys{"median", "max"})) << key;
    EXPECT_TRUE(j["frames"].is_number_unsigned());
    EXPECT_TRUE(j["peak_rss_mb"].is_number());
}

// Peak resident memory in MiB as the kernel reports it in /proc (VmHWM, in kB).
double procPeakRssMb() {
    // Reads word by word: the number is the word right after the label, and the unit behind it is
    // ignored. 51200 kB gives 50.
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kb = 0.0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    // A negative result means that the label was not found; the caller asserts on it before
    // comparing.
    return -1.0;
}

TEST(FrameStatsTest, PeakRssIsInMegabytes) {
    // A peak can only grow, so the reported value should lie between a reading taken before it and
    // one taken after, give or take the margins below.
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
    // Taken after the constructor, which may allocate; only the addFrame() calls are held to zero.
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 1000; ++i) {
        // A spike after the stored frames still counts towards the maxima.
        bool spike = i == 500;
        stats.addFrame(spike ? 900.0 : 1.0, spike ? 800.0 : 2.0, spike ? 70u : 1u);
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);

    json j = json::parse(stats.toJson());
    // All 1000 frames count, although the statistics were told to expect 10.
    EXPECT_EQ(j["frames"], 1000);
    EXPECT_DOUBLE_EQ(j["update_ms"]["max"].get<double>(), 900.0);
    EXPECT_DOUBLE_EQ(j["draw_ms"]["max"].get<double>(), 800.0);
    EXPECT_EQ(j["allocations_per_frame"]["max"], 70);
    // One spike in a thousand frames is above the 99th percentile.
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
    // The samples are 0 to 999, so the median at rank 500 is 499.
    EXPECT_DOUBLE_EQ(json::parse(stats.toJson())["update_ms"]["median"].get<double>(), 499.0);
}

// Bytes of heap in use by the whole process now.
std::size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer puts its own allocator in place of malloc, so the C library's figures would
    // not show these blocks.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    // Large blocks are mapped separately and appear only in hblkhd; without it a big buffer held
    // by the statistics would go unseen.
    return m.uordblks + m.hblkhd;
#endif
}

TEST(FrameStatsTest, MemoryStaysSmallAtAnyRunLength) {
    const std::size_t before = heapInUse();
    // Declared outside the block so that the reading is still there after the statistics are gone.
    std::size_t during = 0;
    {
        // Two million frames: over half an hour at 60 frames a second.
        const std::size_t frames = 2'000'000;
        auto stats = std::make_unique<FrameStats>(frames);
        for (std::size_t i = 0; i < frames; ++i)
            stats->addFrame(static_cast<double>(i % 997) * 0.01, 4.5, i % 300);
        // Read while the statistics are alive and before the JSON is built, whose own memory would
        // otherwise be counted.
        during = heapInUse();
        EXPECT_EQ(json::parse(stats->toJson())["frames"], frames);
    }
    // The limit is 1 MiB. Keeping even one double per frame would take 16 MB for two million
    // frames, so storage that grows with the run fails here.
    EXPECT_LT(during - before, std::size_t{1} << 20) << "bytes held by the statistics";
}

TEST(FrameStatsTest, ALongRunsPercentilesCoverEveryFrame) {
    // The first stretch is quick, the long rest is slow and allocates: the median is the rest's.
    FrameStats stats(2'000'000);
    // The quick stretch is 30 percent of the run, while the median sits at rank 1,000,000.
    // Statistics that kept only the first frames would report 1.0 instead of 10.0.
    for (int i = 0; i < 600'000; ++i)
        stats.addFrame(1.0, 2.0, 0);
    for (int i = 0; i < 1'400'000; ++i)
        stats.addFrame(10.0, 20.0, 76);
    json j = json::parse(stats.toJson());
    EXPECT_EQ(j["frames"], 2'000'000);
    EXPECT_DOUBLE_EQ(j["update_ms"]["median"].get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(j["draw_ms"]["median"].get<double>(), 20.0);
    EXPECT_DOUBLE_EQ(j["update_ms"]["p99"].get<double>(), 10.0);
    EXPECT_EQ(j["allocations_per_frame"]["median"], 76);
}

// The exact nearest-rank percentile of a series.
double exactPercentile(std::vector<double> samples, int percent) {
    // The series is passed by value, so sorting leaves the caller's samples in the order they were
    // drawn.
    std::sort(samples.begin(), samples.end());
    // Adding 99 before dividing rounds up in whole numbers: 50 percent of 3 samples gives (150 +
    // 99) / 100 = 2. The clamp lifts rank 0, which 0 percent gives, to 1. The series must not be
    // empty, or the clamp's limits would cross.
    std::size_t rank = (static_cast<std::size_t>(percent) * samples.size() + 99) / 100;
    return samples[std::clamp<std::size_t>(rank, 1, samples.size()) - 1];
}

TEST(LogHistogramTest, PercentilesOfKnownSeriesAreWithinHalfAPercent) {
    // All the series draw from this one generator in the order of the table, so a random case
    // added or moved changes the samples of those after it.
    std::mt19937 random(11);
    auto series = [&](std::size_t n, auto draw) {
        std::vector<double> v(n);
        for (double& x : v)
            x = draw();
        return v;
    };
    // A lognormal distribution has its median at the exponential of its first parameter, here 5.
    std::lognormal_distribution<double> frameTimes(std::log(5.0), 0.6);
    std::uniform_real_distribution<double> uniform(0.0, 100.0);
    std::exponential_distribution<double> spiky(0.5);
    struct Case {
        const char* name;
        std::vector<double> samples;
        bool exact;  // few distinct values, each alone in its bucket
    };
    // In the undrawn frames about 1 sample in 50 is 4.5, so the percentiles up to 90 land on zero
    // and the 99th on a draw. That checks the step between the two.
    const std::vector<Case> cases = {
        {"frame times around 5 ms", series(200'000, [&] { return frameTimes(random); }), false},
        {"uniform 0..100", series(50'000, [&] { return uniform(random); }), false},
        {"exponential, long tail", series(50'000, [&] { return spiky(random); }), false},
        {"allocation counts 0, 76, 144, 269",
         series(40'000,
                [&] {
                    return std::array{0.0, 76.0, 144.0, 269.0}[random() % 4];
                }),
         true},
        {"one value", std::vector<double>(1000, 16.6), true},
        {"undrawn frames: zeros and a few draws",
         series(10'000, [&] { return random() % 50 == 0 ? 4.5 : 0.0; }), true},
        {"whole counts 1..60", series(10'000, [&] { return 1.0 + random() % 60; }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogHistogram h;
        for (double x : c.samples)
            h.add(x);
        EXPECT_EQ(h.count(), c.samples.size());
        for (int p : {1, 10, 50, 90, 99, 100}) {
            SCOPED_TRACE(p);
            const double want = exactPercentile(c.samples, p);
            // The tolerance shrinks with the expected value; the added 1e-12 keeps it above zero
            // when that value is zero.
            if (c.exact)
                EXPECT_DOUBLE_EQ(h.percentile(p), want);
            else
                EXPECT_NEAR(h.percentile(p), want, want * LogHistogram::kRelativeError + 1e-12);
        }
    }
    // With no samples there is no rank to look up, and the answer is zero.
    EXPECT_EQ(LogHistogram().percentile(50), 0.0) << "empty";
}

TEST(LogHistogramTest, SamplesOutsideTheBucketRangeShareTheEndBuckets) {
    // A shared bucket reads back as the middle of the samples it got.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> samples;
        int percent;
        double expected;
    };
    // Sharing a bucket costs precision even at 100 percent: 5e9 and 7e9 read back as 6e9, not as
    // the largest sample. A NaN still counts as a sample: with 1.0 twice beside it, 1 percent of 3
    // is rank 1, the zero it became.
    const std::vector<Case> cases = {
        {"below the lowest bucket", {1e-6, 2e-6, 3e-6}, 50, 2e-6},
        {"above the top bucket", {5e9, 7e9}, 100, 6e9},
        {"zeros", {0.0, 0.0, 1.0}, 50, 0.0},
        {"NaN counts as zero", {nan, 1.0, 1.0}, 1, 0.0},
        {"one value alone in its bucket", {0.5, 250.0, 250.0}, 1, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogHistogram h;
        for (double x : c.samples)
            h.add(x);
        EXPECT_DOUBLE_EQ(h.percentile(c.percent), c.expected);
    }
}

TEST(LogHistogramTest, AddNeverAllocates) {
    // Built before the first reading, so that only add() is measured. The samples run from 0 to
    // about 3700 and so reach many different buckets.
    LogHistogram h;
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 10'000; ++i)
        h.add(i * 0.37);
    EXPECT_EQ(engine::allocationCount() - before, 0u);
}

}  // namespace
