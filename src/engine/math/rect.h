/*
 * Describes rectangles by a corner and a size, and builds them from scattered points. PointBounds
 * gathers points one at a time and rect() turns the result into a Rect.
 */
#pragma once

#include "engine/math/vec2.h"

namespace engine {

// An axis-aligned rectangle: (x, y) is the minimum corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float xv, float yv, float w, float h) : x(xv), y(yv), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    // The maximum edges are excluded, so a point on the border of two adjoining rectangles belongs
    // to just one.
    constexpr bool contains(Vec2 p) const {
        return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax();
    }
    // Strict comparisons mean that rectangles merely sharing an edge do not overlap.
    constexpr bool overlaps(const Rect& o) const {
        return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax();
    }
    // The corners are not sorted, so lo must be the smaller on both axes or the size turns
    // negative.
    static constexpr Rect fromMinMax(Vec2 lo, Vec2 hi) {
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
};

// The smallest rectangle holding every point added; empty until the first point.
struct PointBounds {
    Vec2 lo;
    Vec2 hi;
    bool any = false;

    void add(Vec2 p) {
        // The first point sets both corners, as starting from zero would wrongly include the
        // origin.
        if (!any) {
            lo = hi = p;
            any = true;
            return;
        }
        lo = {p.x < lo.x ? p.x : lo.x, p.y < lo.y ? p.y : lo.y};
        hi = {p.x > hi.x ? p.x : hi.x, p.y > hi.y ? p.y : hi.y};
    }
    // Grown by `pad` on every side.
    Rect rect(float pad = 0.0f) const {
        if (!any)
            return {};
        // Points (1, 2) and (4, 6) with a pad of 1 give corner (0, 1) and size 5 by 6.
        return {lo.x - pad, lo.y - pad, hi.x - lo.x + 2.0f * pad, hi.y - lo.y + 2.0f * pad};
    }
};

}  // namespace engine
