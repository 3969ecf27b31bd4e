#pragma once

#include <vector>

#include "engine/math/rect.h"
#include "engine/math/vec2.h"

namespace engine {

// Triangles of one UI element before they are mapped to the screen: positions in the element's
// frame, texture coordinates (0..1, v down) and indices. Kept and cleared between frames so that
// steady drawing allocates nothing.
struct UiMesh {
    std::vector<Vec2> positions;
    std::vector<Vec2> uvs;
    std::vector<int> indices;

    UiMesh() {
        positions.reserve(64);
        uvs.reserve(64);
        indices.reserve(96);
    }
    void clear() {
        positions.clear();
        uvs.clear();
        indices.clear();
    }
    int vertexCount() const { return static_cast<int>(positions.size()); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    int addVertex(Vec2 position, Vec2 uv) {
        positions.push_back(position);
        uvs.push_back(uv);
        return static_cast<int>(positions.size()) - 1;
    }
    void addTriangle(int i0, int i1, int i2) {
        indices.push_back(i0);
        indices.push_back(i1);
        indices.push_back(i2);
    }
    // The bounds of the vertices that triangles use (empty rectangle when there are none).
    Rect bounds() const;
    // The area covered by the triangles (they never overlap in what the UI builds).
    float area() const;
};

}  // namespace engine
