/*
 * Holds a mesh's vertex and triangle lists, fills them from JSON or from code, and checks them.
 * Loading parses the text, lets visitFields() fill the lists, then runs valid() and
 * firstOutOfRangeVertex(), so a mesh that loadFile() returns has passed both. The setters, writers
 * and add methods check nothing: a mesh may be inconsistent while it is being built, and valid()
 * is meant for when it is complete.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/resources/file_text.h"
#include "engine/resources/detail/json_reader.h"

namespace engine {

Mesh::Mesh(std::string name) : Resource(std::move(name)) {}

std::shared_ptr<Resource> Mesh::loadFile(const AssetFile& file,
                                         const std::string& name) {
    std::optional<std::string> text = readDataFile(file, name + ".mesh");
    if (!text)
        return nullptr;
    std::string fileName = name + ".mesh";
    std::optional<nlohmann::json> parsed = parseJson(*text, fileName);
    if (!parsed)
        return nullptr;
    auto mesh = std::make_shared<Mesh>(name);
    JsonReader reader(*parsed, fileName);
    // Asked here and again after visitFields(), because the field calls return nothing that is
    // looked at and problems show only through the reader.
    if (!reader.ok())
        return nullptr;
    mesh->visitFields(reader);
    if (!reader.ok())
        return nullptr;
    if (!mesh->valid()) {
        Log::error(fileName +
                   ": triangles should be index triples within the vertices, and "
                   "uvs and colors one per vertex");
        return nullptr;
    }
    // Index 0 is a real vertex, so only a negative result means that all coordinates passed.
    if (int bad = mesh->firstOutOfRangeVertex(); bad >= 0) {
        Log::error(fileName + ": vertex " + std::to_string(bad) +
                   " has a coordinate that is not a number or beyond +-" +
                   std::to_string(static_cast<long>(kMaxCoordinate)) + " units");
        return nullptr;
    }
    return mesh;
}

void Mesh::setVertices(std::span<const Vec3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
}
void Mesh::setUvs(std::span<const Vec2> uvs) {
    uvs_.assign(uvs.begin(), uvs.end());
}
void Mesh::setColors(std::span<const Color> colors) {
    colors_.assign(colors.begin(), colors.end());
}
void Mesh::setTriangles(std::span<const int> triangles) {
    triangles_.assign(triangles.begin(), triangles.end());
}

namespace {
template <class T>
void writeFrom(std::vector<T>& list, std::size_t offset, std::span<const T> values) {
    // The resize both grows and cuts: 3 values at offset 4 in a list of 10 leave 7 elements, the
    // first 4 untouched. An offset past the end fills the gap with default elements. The values
    // must not point into the same list, since growing it can move its storage.
    list.resize(offset + values.size());
    std::copy(values.begin(), values.end(), list.begin() + static_cast<std::ptrdiff_t>(offset));
}
}  // namespace

void Mesh::writeVertices(std::size_t offset, std::span<const Vec3> vertices) {
    writeFrom(vertices_, offset, vertices);
}
void Mesh::writeUvs(std::size_t offset, std::span<const Vec2> uvs) {
    writeFrom(uvs_, offset, uvs);
}
void Mesh::writeTriangles(std::size_t offset, std::span<const int> triangles) {
    writeFrom(triangles_, offset, triangles);
}

int Mesh::addVertex(Vec3 position, Vec2 uv, Color color) {
    // Keep the optional lists one per vertex once they are in use (or when this vertex needs
    // them).
    std::size_t before = vertices_.size();
    vertices_.push_back(position);
    // The first vertex starts both optional lists. If setVertices() gave three vertices and no uvs
    // or colours, the next call returns 3 and drops its uv and colour, which keeps those lists
    // absent rather than too short.
    if (!uvs_.empty() || before == 0)
        uvs_.push_back(uv);
    if (!colors_.empty() || before == 0)
        colors_.push_back(color);
    return static_cast<int>(before);
}

// The indices are not checked here, so a triangle may be added before its vertices.
void Mesh::addTriangle(int a, int b, int c) {
    triangles_.push_back(a);
    triangles_.push_back(b);
    triangles_.push_back(c);
}

void Mesh::clear() {
    vertices_.clear();
    uvs_.clear();
    colors_.clear();
    triangles_.clear();
}

// The second count is of indices, not triangles: two triangles need 6.
void Mesh::reserve(std::size_t vertexCount, std::size_t indexCount) {
    vertices_.reserve(vertexCount);
    uvs_.reserve(vertexCount);
    colors_.reserve(vertexCount);
    triangles_.reserve(indexCount);
}

// With four vertices, indices 0 to 3 pass while 4 and -1 fail. A mesh with all lists empty is
// valid, so empty() has to be asked separately.
bool Mesh::valid() const {
    if (triangles_.size() % 3 != 0)
        return false;
    if (!uvs_.empty() && uvs_.size() != vertices_.size())
        return false;
    if (!colors_.empty() && colors_.size() != vertices_.size())
        return false;
    const int count = static_cast<int>(vertices_.size());
    return std::all_of(triangles_.begin(), triangles_.end(),
                       [count](int i) { return i >= 0 && i < count; });
}

int Mesh::firstOutOfRangeVertex() const {
    // The limit itself still passes, on either side of zero.
    auto sane = [](float c) { return std::isfinite(c) && std::fabs(c) <= kMaxCoordinate; };
    for (std::size_t i = 0; i < vertices_.size(); ++i) {
        const Vec3& v = vertices_[i];
        if (!sane(v.x) || !sane(v.y) || !sane(v.z))
            return static_cast<int>(i);
    }
    return -1;
}

Rect Mesh::bounds() const {
    if (vertices_.empty())
        return {};
    // Starting from a real vertex keeps the origin out of the box: (2, 3) and (5, 4) give exactly
    // those corners.
    Vec2 lo = vertices_.front().xy();
    Vec2 hi = lo;
    for (const Vec3& v : vertices_) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return Rect::fromMinMax(lo, hi);
}

// These strings are the keys of the file format, so renaming one breaks existing files. The lists
// are filled without a check; loadFile() does that afterwards.
void Mesh::visitFields(FieldVisitor& v) {
    v.field("vertices", vertices_);
    v.field("uvs", uvs_);
    v.field("triangles", triangles_);
    v.field("colors", colors_);
}

}  // namespace engine
