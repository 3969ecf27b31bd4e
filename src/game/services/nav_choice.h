#pragma once

#include <cstddef>
#include <span>

#include "engine/input/nav_input.h"
#include "engine/math/vec2.h"

namespace Vantry {

// One navigable button as the remote's choice sees it: centre and size in the canvas's
// reference units (y up), its local scale, whether it is shown, and which button it is (two
// entries may name one button).
struct NavBox {
    engine::Vec2 position;
    engine::Vec2 size;
    engine::Vec2 scale{1.0f, 1.0f};
    bool active = true;
    const void* button = nullptr;
};

// The farthest score a move accepts.
inline constexpr float kNavScoreLimit = 30000.0f;

// The entry an arrow moves to from boxes[current], or -1 for none. Each shown candidate that is
// another button and lies on the pressed side scores 100 times its offset across the move plus
// its distance along it (Up/Down: 100 * dx + dy; Left/Right: dx + 100 * dy), where a distance
// is |centre - centre| / 100 while the two overlap on that axis, else
// |centre - centre| - candidate's half size - current's half size (the gap between them). The lowest score under the
// limit wins; on equal scores the earlier entry stays. Any action but a direction finds none.
int BestNavTarget(std::span<const NavBox> boxes, std::size_t current, engine::NavAction key);

}  // namespace Vantry
