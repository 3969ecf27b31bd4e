/*
 * Measures a triangle list by walking its indices, so a vertex that no triangle uses counts for
 * nothing.
 */
#include "engine/ui/ui_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect UiMesh::bounds() const {
    if (indices.empty())
        return {};
    PointBounds b;
    for (int i : indices)
        b.add(positions[static_cast<std::size_t>(i)]);
    return b.rect();
}

float UiMesh::area() const {
    float sum = 0.0f;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        Vec2 a = positions[static_cast<std::size_t>(indices[t])];
        Vec2 b = positions[static_cast<std::size_t>(indices[t + 1])];
        Vec2 c = positions[static_cast<std::size_t>(indices[t + 2])];
        // Half the cross product of two edges; fabs drops the winding, so (0,0), (4,0), (0,2)
        // gives 4 either way round.
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

}  // namespace engine
