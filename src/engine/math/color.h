/*
 * Offers a float colour for blending and a byte colour for compact storage, with conversion both
 * ways. Color32::from() clamps and rounds each channel and toColor() divides by 255, so a byte
 * survives the round trip.
 */
#pragma once

#include <cmath>
#include <cstdint>

#include "engine/math/mathf.h"

namespace engine {

// A colour with float channels from 0 to 1. The default is transparent black.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    // Leaving out alpha gives an opaque colour, whereas the default constructor gives a
    // transparent one.
    constexpr Color(float rv, float gv, float bv, float av = 1.0f) : r(rv), g(gv), b(bv), a(av) {}
    constexpr bool operator==(const Color&) const = default;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    static Color lerp(Color x, Color y, float t) {
        // Only t is clamped. Channels outside 0 to 1 blend as they are.
        t = clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
                x.a + (y.a - x.a) * t};
    }
    // The default tolerance is about half of one 8-bit step (1/255).
    static bool approximately(Color x, Color y, float epsilon = 1.0f / 512.0f) {
        return engine::approximately(x.r, y.r, epsilon) &&
               engine::approximately(x.g, y.g, epsilon) &&
               engine::approximately(x.b, y.b, epsilon) && engine::approximately(x.a, y.a, epsilon);
    }
};

// A colour with 8 bits per channel.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t rv, std::uint8_t gv, std::uint8_t bv, std::uint8_t av = 255)
        : r(rv), g(gv), b(bv), a(av) {}
    constexpr bool operator==(const Color32&) const = default;

    static std::uint8_t toByte(float channel) {
        // NaN passes through the clamp, and casting it to an integer is undefined.
        if (std::isnan(channel))
            return 0;
        // The cast truncates, so adding a half rounds to nearest: 0.5 gives 127.5, then 128, and
        // 1.0 gives 255.5, then 255.
        return static_cast<std::uint8_t>(clamp01(channel) * 255.0f + 0.5f);
    }
    static Color32 from(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }
    constexpr Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

}  // namespace engine
