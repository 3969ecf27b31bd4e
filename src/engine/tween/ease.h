#pragma once

#include <cstdint>

namespace engine {

// How a tween spreads its change over its duration: maps progress 0..1 to eased 0..1.
enum class Ease : std::uint8_t {
    Linear,
    OutQuad,    // 1 - (1 - t)^2: quick start, soft landing
    InOutQuad,  // slow at both ends
    OutBack,    // overshoots a little past the end, then settles
};

// The one ease every tween uses unless told otherwise: ease-out quadratic, so that movement
// starts at once and lands softly.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Eased progress for t in 0..1 (OutBack leaves 0..1 on the way).
constexpr float easeValue(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad: {
            if (t < 0.5f)
                return 2.0f * t * t;
            float u = 2.0f - 2.0f * t;
            return 1.0f - u * u * 0.5f;
        }
        case Ease::OutBack: {
            constexpr float kOvershoot = 1.70158f;
            float u = t - 1.0f;
            return 1.0f + (kOvershoot + 1.0f) * u * u * u + kOvershoot * u * u;
        }
    }
    return t;
}

}  // namespace engine
