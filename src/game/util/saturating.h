#pragma once

#include <cstdint>

namespace Vantry {

// The player's counters (sessions, game overs, points, coins) are ints kept across years of
// play: they stop at the int limits instead of wrapping round to the other end.
int SaturatingAdd(int value, int amount);
int SaturatingSubtract(int value, int amount);

// How far apart two counters are, |a - b|, computed wide so that no pair of ints overflows.
std::int64_t CounterDistance(int a, int b);

}  // namespace Vantry
