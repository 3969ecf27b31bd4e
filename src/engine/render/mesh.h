#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/field_visitor.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/resources/asset_source.h"
#include "engine/resources/resource.h"

namespace engine {

// Triangles in an object's local space: vertices, optional texture coordinates and colours (one
// per vertex when present), and indices three per triangle. A mesh refilled every frame (a
// trail, say) keeps its buffers: clear() and the setters reuse capacity, so once the buffers
// have grown nothing is allocated.
//
// In prefab files and .mesh resources:
//   {"vertices": [[x, y, z], ...], "uvs": [[u, v], ...], "triangles": [0, 1, 2, ...],
//    "colors": [[r, g, b, a], ...]}
class Mesh final : public Resource {
  public:
    static constexpr const char* kTypeName = "Mesh";

    explicit Mesh(std::string name = {});
    Mesh(const Mesh&) = default;
    Mesh& operator=(const Mesh&) = default;

    // Course meshes span tens to hundreds of units; a coordinate beyond this (or one that is not
    // a number) is a broken file, and a .mesh holding one is refused.
    static constexpr float kMaxCoordinate = 1e6f;

    // The loader for .mesh files; nullptr (with error lines) for malformed files.
    static std::shared_ptr<Resource> loadFile(const AssetFile& file,
                                              const std::string& name);

    const char* typeName() const override { return kTypeName; }

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<int>& triangles() const { return triangles_; }

    void setVertices(std::span<const Vec3> vertices);
    void setUvs(std::span<const Vec2> uvs);
    void setColors(std::span<const Color> colors);
    void setTriangles(std::span<const int> triangles);
    // Overwrite the lists from `offset` on and end them after the written range; what comes
    // before `offset` keeps its content. Within the reserved capacity nothing is allocated, so a
    // dynamic mesh can be updated where it changed instead of being refilled.
    void writeVertices(std::size_t offset, std::span<const Vec3> vertices);
    void writeUvs(std::size_t offset, std::span<const Vec2> uvs);
    void writeTriangles(std::size_t offset, std::span<const int> triangles);
    // Appends a vertex with its texture coordinate and colour; returns its index.
    int addVertex(Vec3 position, Vec2 uv = {}, Color color = Color::white());
    void addTriangle(int a, int b, int c);
    // Empties the mesh and keeps the buffers' capacity.
    void clear();
    void reserve(std::size_t vertexCount, std::size_t indexCount);

    // Marks a mesh rewritten often; copies of a renderer get their own copy of a dynamic mesh
    // instead of sharing it.
    void markDynamic() { dynamic_ = true; }
    bool dynamic() const { return dynamic_; }

    bool empty() const { return vertices_.empty() || triangles_.empty(); }
    // Index counts that are a multiple of three, indices in range, uvs and colours either absent
    // or one per vertex. Drawing skips an invalid mesh.
    bool valid() const;
    // The first vertex with a coordinate that is not finite or beyond kMaxCoordinate; -1 when
    // there is none.
    int firstOutOfRangeVertex() const;
    // The box around the vertices in x and y.
    Rect bounds() const;

    void visitFields(FieldVisitor& v);

  private:
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<int> triangles_;
    bool dynamic_ = false;
};

}  // namespace engine
