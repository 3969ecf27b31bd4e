/*
 * Checks the engine's random numbers: repeatable sequences, the bounds of integer and float
 * ranges, and the spread of values in the unit interval and the unit sphere. The generator is one
 * shared static state, so each test seeds it first; its draws are then the same on every run and
 * do not depend on which tests ran before. Bounds are tested on each draw, while evenness is
 * tested on counts with tolerances wide enough for ordinary scatter.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Random;

// A mix of every kind of draw, so that a sequence covers all the mappings.
std::vector<float> drawMixed(int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) {
        // The argument types pick the overload: ints here, floats on the next line. Each round
        // adds five values, so 200 rounds compare 1000.
        out.push_back(static_cast<float>(Random::range(-50, 50)));
        out.push_back(Random::range(-2.0f, 3.0f));
        out.push_back(Random::value());
        engine::Vec3 p = Random::insideUnitSphere();
        out.push_back(p.x);
        out.push_back(p.z);
    }
    return out;
}

TEST(RandomSeed, SameSeedGivesSameSequence) {
    Random::seed(1234);
    std::vector<float> first = drawMixed(200);
    Random::seed(1234);
    std::vector<float> second = drawMixed(200);
    EXPECT_EQ(first, second);
    Random::seed(1235);
    // Neighbouring seeds must give different sequences, not the same one shifted into place.
    EXPECT_NE(drawMixed(200), first);
}

TEST(RandomIntRange, MinIncludedMaxExcludedEveryValueReached) {
    Random::seed(7);
    struct Case {
        int min;
        int max;
    };
    for (Case c : {Case{0, 5}, Case{-3, 3}, Case{10, 11}, Case{-7, -2}}) {
        // One counter per value in the range, indexed by the distance from min; for -3..3 the
        // value -3 goes to slot 0 and 2 to slot 5.
        std::vector<int> seen(static_cast<std::size_t>(c.max - c.min), 0);
        for (int i = 0; i < 2000; ++i) {
            int v = Random::range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            ++seen[static_cast<std::size_t>(v - c.min)];
        }
        // For 0..5 a fair share is 2000 / 5 = 400 draws, so each value must come up more than 200
        // times.
        for (std::size_t i = 0; i < seen.size(); ++i) {
            // Uniform: every value gets at least half its fair share.
            EXPECT_GT(seen[i], 2000 / static_cast<int>(seen.size()) / 2)
                << "value " << c.min + static_cast<int>(i) << " in " << c.min << ".." << c.max;
        }
    }
}

TEST(RandomIntRange, EmptyOrReversedRangeGivesMin) {
    Random::seed(8);
    struct Case {
        int min;
        int max;
    };
    // Several pairs are chosen so that a plain max - min would overflow an int, such as INT_MAX
    // with INT_MIN; the range must be recognised as empty before any such subtraction.
    for (Case c : {Case{4, 4}, Case{4, 3}, Case{0, INT_MIN}, Case{INT_MAX, INT_MAX},
                   Case{INT_MAX, INT_MIN}, Case{INT_MIN, INT_MIN}}) {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(Random::range(c.min, c.max), c.min);
    }
}

TEST(RandomIntRange, ExtremeBoundsDoNotOverflow) {
    Random::seed(9);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        // The values beyond 2^30 on either side are about a quarter of the range each, so 2000
        // draws that miss one side would mean the width had been cut short.
        negative = negative || v < -(1 << 30);
        positive = positive || v > (1 << 30);
    }
    EXPECT_TRUE(negative);
    EXPECT_TRUE(positive);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
        EXPECT_EQ(Random::range(INT_MIN, INT_MIN + 1), INT_MIN);
        // This range is 2^31 values wide, one more than an int can hold.
        int wide = Random::range(-1, INT_MAX);
        EXPECT_GE(wide, -1);
        EXPECT_LT(wide, INT_MAX);
    }
}

TEST(RandomFloatRange, StaysWithinBothBounds) {
    Random::seed(10);
    constexpr float kMax = std::numeric_limits<float>::max();
    struct Case {
        float min;
        float max;
    };
    // For the last two cases max - min is infinite in float, so the width cannot be computed
    // directly. Near 1e6 floats are 0.0625 apart, so rounding onto the upper bound is common
    // there, and it is allowed.
    for (Case c : {Case{0.0f, 1.0f}, Case{-2.5f, 7.25f}, Case{0.1f, 0.7f}, Case{-1e-3f, 1e-3f},
                   Case{1e6f, 1e6f + 1.0f}, Case{-kMax, kMax}, Case{-3e38f, 3e38f}}) {
        for (int i = 0; i < 2000; ++i) {
            float v = Random::range(c.min, c.max);
            ASSERT_TRUE(std::isfinite(v)) << c.min << ".." << c.max;
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LE(v, c.max) << c.min << ".." << c.max;
        }
    }
    EXPECT_EQ(Random::range(2.5f, 2.5f), 2.5f);
}

TEST(RandomFloatRange, BothBoundsAreReached) {
    // Between two neighbouring floats only the bounds themselves are representable: a range that
    // excluded either end would never return it.
    Random::seed(11);
    const float lo = 1.0f;
    const float hi = std::nextafter(lo, 2.0f);
    int low = 0;
    int high = 0;
    for (int i = 0; i < 400; ++i) {
        float v = Random::range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        (v == lo ? low : high)++;
    }
    // Each end must take more than an eighth of the 400 draws.
    EXPECT_GT(low, 50);
    EXPECT_GT(high, 50);
}

TEST(RandomValue, CoversZeroToOne) {
    Random::seed(12);
    float smallest = 1.0f;
    float largest = 0.0f;
    double sum = 0.0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
        sum += v;
    }
    // About 20 of the 20000 draws are expected within 0.001 of each end. The mean's scatter is
    // near 0.002, so 0.01 leaves ample room.
    EXPECT_LT(smallest, 0.001f);
    EXPECT_GT(largest, 0.999f);
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(RandomInsideUnitSphere, InsideAndUniformInVolume) {
    Random::seed(13);
    constexpr int kDraws = 20000;
    int innerHalf = 0;
    std::array<int, 8> octants{};
    for (int i = 0; i < kDraws; ++i) {
        engine::Vec3 p = Random::insideUnitSphere();
        ASSERT_LE(p.length(), 1.0f);
        if (p.length() <= 0.5f)
            ++innerHalf;
        // The three signs form a number from 0 to 7: positive x and z with negative y gives 1 + 4
        // = 5. Equal counts show that no direction is favoured.
        ++octants[(p.x > 0 ? 1 : 0) + (p.y > 0 ? 2 : 0) + (p.z > 0 ? 4 : 0)];
    }
    // The ball of half the radius holds an eighth of the volume (a surface or radius-uniform
    // sampler would put none or half of the points there).
    EXPECT_NEAR(static_cast<double>(innerHalf) / kDraws, 0.125, 0.015);
    for (int count : octants)
        EXPECT_NEAR(static_cast<double>(count) / kDraws, 0.125, 0.02);
}

}  // namespace
