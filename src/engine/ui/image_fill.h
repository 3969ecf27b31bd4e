#pragma once

#include "engine/math/rect.h"
#include "engine/math/vec2.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

// How much of an image shows. Horizontal and vertical fills cut the quad straight; the radial
// fill sweeps a hand around the centre, measured in the quad's own 0..1 square (so a quarter
// always ends on an edge midpoint, whatever the aspect).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Where the filled part starts: horizontal fills use Left/Right (anything but Right is Left),
// vertical ones Bottom/Top (anything but Top is Bottom), the radial fill any of the four (the
// hand starts pointing from the centre to that edge).
enum class FillOrigin { Left, Right, Bottom, Top };

struct FillSettings {
    FillMethod method = FillMethod::None;
    FillOrigin origin = FillOrigin::Left;
    float amount = 1.0f;    // 0..1
    bool clockwise = true;  // radial only, as seen on the screen
};

// Appends the visible part of a quad as triangles. `rect` is in a y-up frame; `uvBottomLeft` and
// `uvTopRight` are the texture coordinates of those corners, interpolated for cut points.
// Nothing is appended for an amount of 0 or less (or NaN); 1 or more gives the whole quad.
void appendFilledQuad(const Rect& rect, Vec2 uvBottomLeft, Vec2 uvTopRight,
                      const FillSettings& fill, UiMesh& mesh);

}  // namespace engine
