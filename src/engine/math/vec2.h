/*
 * Supplies 2D vector arithmetic as a small value type. The arithmetic operators return new
 * vectors, and the compound ones are built on them and assign the result.
 */
#pragma once

#include <cmath>

#include "engine/math/mathf.h"

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    Vec2& operator*=(float s) { return *this = *this * s; }
    // Compares exactly, so computed values are better compared with approximately().
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    // The unit vector in the same direction; the zero vector stays zero.
    Vec2 normalized() const {
        // The length threshold avoids dividing by zero or by something so small that the result is
        // meaningless.
        float len = length();
        return len > 1e-12f ? Vec2{x / len, y / len} : Vec2{};
    }
    static constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    static float distance(Vec2 a, Vec2 b) { return (a - b).length(); }
    static Vec2 lerp(Vec2 a, Vec2 b, float t) {
        // A t of 1.5 therefore gives b, not a point beyond it.
        t = clamp01(t);
        return a + (b - a) * t;
    }
    static bool approximately(Vec2 a, Vec2 b, float epsilon = 1e-4f) {
        // Comparing squares saves a square root. epsilon is a distance, hence its square.
        return (a - b).lengthSquared() <= epsilon * epsilon;
    }
};

constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

}  // namespace engine
