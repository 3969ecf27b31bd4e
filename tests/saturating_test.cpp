// The counter arithmetic: sums and differences that stop at the int limits, and the distance
// of two counters for any pair of ints.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "game/util/saturating.h"

namespace {

using Vantry::CounterDistance;
using Vantry::SaturatingAdd;
using Vantry::SaturatingSubtract;

TEST(Saturating, SumsAndDifferencesStopAtTheIntLimits) {
    struct Case {
        int a;
        int b;
        int sum;
        int difference;
    };
    // Limits apply to the exact result, so opposite extremes still add up exactly: INT_MAX +
    // INT_MIN is -1, while INT_MAX - INT_MIN stops at INT_MAX. In the last row 0 - INT_MIN is one
    // above INT_MAX, so subtracting by adding the negated b would overflow.
    const Case cases[] = {
        {2, 3, 5, -1},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1},
        {INT_MAX, -1, INT_MAX - 1, INT_MAX},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1},
        {INT_MIN, 1, INT_MIN + 1, INT_MIN},
        {INT_MAX, INT_MAX, INT_MAX, 0},
        {INT_MIN, INT_MIN, INT_MIN, 0},
        {INT_MAX, INT_MIN, -1, INT_MAX},
        {INT_MIN, INT_MAX, -1, INT_MIN},
        {0, INT_MIN, INT_MIN, INT_MAX},
    };
    for (const Case& c : cases) {
        // EXPECT lets the remaining rows run after a failure; the streamed operands tell which row
        // failed.
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(SaturatingSubtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

TEST(Saturating, TheDistanceOfTwoCountersIsExactForAnyPair) {
    struct Case {
        int a;
        int b;
        std::int64_t distance;
    };
    // Widened before subtracting, since the span overflows int: with 32 bits it is 4294967295.
    const std::int64_t span = static_cast<std::int64_t>(INT_MAX) - INT_MIN;
    // Swapped pairs must give the same distance, never a negative one.
    const Case cases[] = {
        {10, 7, 3},
        {7, 10, 3},
        {INT_MAX, INT_MIN, span},
        {INT_MIN, INT_MAX, span},
        {INT_MIN, 0, -static_cast<std::int64_t>(INT_MIN)},
        {INT_MAX, INT_MAX, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CounterDistance(c.a, c.b), c.distance) << c.a << ", " << c.b;
}

}  // namespace
