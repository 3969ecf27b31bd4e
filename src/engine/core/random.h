#pragma once

#include <cstdint>
#include <random>

#include "engine/math/vec3.h"

namespace engine {

// The game's one source of random numbers. The mapping from raw bits to ranges is our own,
// not the standard distributions', so a seed gives the same game on every standard library.
class Random {
  public:
    static void seed(std::uint64_t value);
    // min included, max excluded; equal bounds (or max < min) give min.
    static int range(int min, int max);
    // Both bounds included.
    static float range(float min, float max);
    // 0..1, both included.
    static float value();
    // A point inside the unit sphere (uniform in volume).
    static Vec3 insideUnitSphere();

  private:
    static std::mt19937_64& engine();
};

}  // namespace engine
