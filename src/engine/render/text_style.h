#pragma once

namespace engine {

// Where a block of text sits relative to its position.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// How the lines of a several-line text line up with each other.
enum class TextAlignment { Left, Center, Right };

// The anchor's point on a box of the given size, from its top-left, y down (pixels or units).
struct AnchorOffset {
    float x;
    float y;
};
inline AnchorOffset anchorPoint(TextAnchor anchor, float width, float height) {
    int index = static_cast<int>(anchor);
    if (index < 0 || index > 8)
        index = 0;
    return {width * 0.5f * static_cast<float>(index % 3),
            height * 0.5f * static_cast<float>(index / 3)};
}

}  // namespace engine
