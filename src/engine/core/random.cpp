#include "engine/core/random.h"

namespace engine {

std::mt19937_64& Random::engine() {
    static std::mt19937_64 generator(0x5eed);
    return generator;
}

void Random::seed(std::uint64_t value) {
    engine().seed(value);
}

int Random::range(int min, int max) {
    if (max <= min)
        return min;
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t bits;
    do {
        bits = engine()();
    } while (bits >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(bits % span));
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 reaches 1 exactly.
    std::uint64_t bits = engine()() >> 40;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float min, float max) {
    float t = value();
    // Blending the bounds cannot overflow the way (max - min) does on wide ranges, and gives
    // each bound exactly at t = 0 and 1; the clamp catches a rounding step past a bound.
    float v = min * (1.0f - t) + max * t;
    return min <= max ? clamp(v, min, max) : clamp(v, max, min);
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.lengthSquared() <= 1.0f)
            return p;
    }
}

}  // namespace engine
