#pragma once

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/vec2.h"

namespace engine {

// A 2D affine map p' = [a c; b d] p + (tx, ty). UI layout uses it to carry a rectangle's own
// frame (where its children are laid out) to screen pixels through offsets, scales and turns.
struct UiAffine {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A direction or a distance: no translation.
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    // (this * o)(p) = this(o(p)).
    constexpr UiAffine operator*(const UiAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    // The inverse map. A collapsed map (a zero scale) has none: then the identity, *ok false.
    UiAffine inverse(bool* ok = nullptr) const {
        float det = determinant();
        bool invertible = std::fabs(det) > 1e-12f;
        if (ok)
            *ok = invertible;
        if (!invertible)
            return {};
        float inv = 1.0f / det;
        UiAffine r{d * inv, -b * inv, -c * inv, a * inv, 0.0f, 0.0f};
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }

    static constexpr UiAffine translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr UiAffine scaling(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise in a y-up frame.
    static UiAffine rotation(float degrees) {
        float r = degrees * kDegToRad;
        float cs = std::cos(r);
        float sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }
};

}  // namespace engine
