/*
 * Computes int sums and differences in 64 bits, then clamps them back to int; distances stay
 * 64-bit.
 */
#include "game/util/saturating.h"

#include <algorithm>
#include <climits>

namespace Vantry {

int SaturatingAdd(int value, int amount) {
    // Casting before adding matters: INT_MAX + 1 becomes 2147483648 here instead of overflowing.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

int SaturatingSubtract(int value, int amount) {
    const std::int64_t difference = static_cast<std::int64_t>(value) - amount;
    return static_cast<int>(std::clamp<std::int64_t>(difference, INT_MIN, INT_MAX));
}

std::int64_t CounterDistance(int a, int b) {
    const std::int64_t d = static_cast<std::int64_t>(a) - b;
    // The lowest d is -4294967295, so negating it cannot overflow.
    return d < 0 ? -d : d;
}

}  // namespace Vantry
