#pragma once

#include <cmath>

#include "engine/math/vec3.h"

namespace engine {

// A rotation as a unit quaternion. The game turns things about z only, but composing and
// interpolating through quaternions keeps the shortest-path behaviour tweens rely on.
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float xv, float yv, float zv, float wv) : x(xv), y(yv), z(zv), w(wv) {}

    static constexpr Quat identity() { return {}; }
    // Rotation of `degrees` about the z axis (counter-clockwise seen from the camera).
    static Quat fromZ(float degrees) {
        float half = degrees * kDegToRad * 0.5f;
        return {0.0f, 0.0f, std::sin(half), std::cos(half)};
    }
    static Quat fromAxisAngle(Vec3 axis, float degrees) {
        Vec3 a = axis.normalized();
        float half = degrees * kDegToRad * 0.5f;
        float s = std::sin(half);
        return {a.x * s, a.y * s, a.z * s, std::cos(half)};
    }
    // The z Euler angle in degrees, in (-180, 180].
    float zDegrees() const {
        float sinyCosp = 2.0f * (w * z + x * y);
        float cosyCosp = 1.0f - 2.0f * (y * y + z * z);
        float degrees = wrapDegrees(std::atan2(sinyCosp, cosyCosp) * kRadToDeg);
        // fromZ(180) lands a rounding error past the half turn; read that as +180, not -180.
        constexpr float kSeam = 1e-4f;
        return degrees <= kSeam - 180.0f ? 180.0f : degrees;
    }

    constexpr Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 rotate(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    constexpr Quat conjugate() const { return {-x, -y, -z, w}; }
    Quat inverse() const { return normalized().conjugate(); }
    static constexpr float dot(Quat a, Quat b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    Quat normalized() const {
        float len = std::sqrt(dot(*this, *this));
        return len > 1e-12f ? Quat{x / len, y / len, z / len, w / len} : identity();
    }
    // Normalised linear interpolation along the shorter arc; t is clamped to 0..1.
    static Quat nlerp(Quat a, Quat b, float t) {
        t = clamp01(t);
        if (dot(a, b) < 0.0f)
            b = {-b.x, -b.y, -b.z, -b.w};
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    // Spherical interpolation along the shorter arc (constant angular speed); t clamped to 0..1.
    static Quat slerp(Quat a, Quat b, float t) {
        t = clamp01(t);
        float d = dot(a, b);
        if (d < 0.0f) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        if (d > 0.9995f)
            return nlerp(a, b, t);
        float theta = std::acos(clamp(d, -1.0f, 1.0f));
        float s = std::sin(theta);
        float wa = std::sin((1.0f - t) * theta) / s;
        float wb = std::sin(t * theta) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    // Angle in degrees between two rotations (0..180).
    static float angle(Quat a, Quat b) {
        // From the chord lengths rather than acos(dot): acos cannot resolve small angles in
        // float. For unit quaternions |a-b| = 2 sin(t/4) and |a+b| = 2 cos(t/4).
        Quat na = a.normalized();
        Quat nb = b.normalized();
        if (dot(na, nb) < 0.0f)
            nb = {-nb.x, -nb.y, -nb.z, -nb.w};
        Quat diff{na.x - nb.x, na.y - nb.y, na.z - nb.z, na.w - nb.w};
        Quat sum{na.x + nb.x, na.y + nb.y, na.z + nb.z, na.w + nb.w};
        return 4.0f * std::atan2(std::sqrt(dot(diff, diff)), std::sqrt(dot(sum, sum))) * kRadToDeg;
    }
    static bool approximately(Quat a, Quat b, float degrees = 0.01f) {
        return angle(a, b) <= degrees;
    }
};

inline Vec3 operator*(Quat q, Vec3 v) {
    return q.rotate(v);
}

}  // namespace engine
