#pragma once

#include <algorithm>

#include "engine/math/rect.h"
#include "engine/ui/ui_affine.h"

namespace engine {

class Canvas;

// Where a UI element sits: its rectangle in its own frame (reference units, y up) and the map
// from that frame to screen pixels (origin top-left, y down). Children are laid out inside
// `rect` in the same frame.
struct UiLayout {
    Rect rect;
    UiAffine toScreen;
    // Pixels per reference unit of the canvas (without the elements' own scales): text is
    // rasterised at this density.
    float canvasScale = 1.0f;
    const Canvas* canvas = nullptr;

    // The four corners in screen pixels, counter-clockwise in the frame from the bottom-left.
    void screenCorners(Vec2 (&out)[4]) const {
        out[0] = toScreen.apply({rect.x, rect.y});
        out[1] = toScreen.apply({rect.xMax(), rect.y});
        out[2] = toScreen.apply({rect.xMax(), rect.yMax()});
        out[3] = toScreen.apply({rect.x, rect.yMax()});
    }
    // The smallest screen rectangle holding the element (exact while nothing is turned).
    Rect screenBounds() const {
        Vec2 p[4];
        screenCorners(p);
        Vec2 lo = p[0];
        Vec2 hi = p[0];
        for (const Vec2& q : p) {
            lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
            hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
        }
        return Rect::fromMinMax(lo, hi);
    }
    // Whether a screen pixel position falls inside the rectangle (min edges in, max edges out;
    // an empty or collapsed rectangle holds nothing).
    bool containsScreenPoint(Vec2 px) const {
        if (rect.width <= 0.0f || rect.height <= 0.0f)
            return false;
        bool ok = false;
        Vec2 local = toScreen.inverse(&ok).apply(px);
        return ok && rect.contains(local);
    }
};

}  // namespace engine
