#include "game/trail/trail_maker.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

using engine::Vec2;
using engine::Vec3;

namespace {

constexpr int kMaxQuads = TrailMaker::kMaxVertices / TrailMaker::NbVertexPerQuad;
// Nodes are fixed at least `emissionDistance` apart, so a path that fills the arrays needs
// about width / emissionDistance nodes per quad; the cap keeps a tiny emission distance from
// reserving absurd amounts (the list then grows on its own, rarely).
constexpr int kMaxNodesPerQuad = 8;
constexpr int kSpareNodes = 16;

std::string objectName(const engine::Component& c) {
    return c.object() ? c.object()->name() : std::string("(detached)");
}

}  // namespace

TrailMaker::TrailMaker(const TrailMaker& other)
    : engine::ComponentOf<TrailMaker>(other),
      emit(other.emit),
      width(other.width),
      height(other.height),
      advancedParameters(other.advancedParameters),
      normal(other.normal),
      emissionDistance(other.emissionDistance) {}

void TrailMaker::visitFields(engine::FieldVisitor& v) {
    v.field("emit", emit);
    v.field("width", width);
    v.field("height", height);
    v.field("advancedParameters", advancedParameters);
    v.field("normal", normal);
    v.field("emissionDistance", emissionDistance);
}

void TrailMaker::start() {
    Init();
}

void TrailMaker::lateUpdate(float) {
    if (emit)
        EmissionStep();
    RenderMesh();
}

void TrailMaker::Clear() {
    Init();
}

void TrailMaker::Init() {
    if (!object())
        return;
    TakeMesh();

    int base = advancedParameters.baseNbQuad;
    if (base < 1 || base > kMaxQuads) {
        engine::Log::error("TrailMaker on '" + objectName(*this) + "': baseNbQuad " +
                           std::to_string(base) + " is outside 1.." + std::to_string(kMaxQuads));
        base = std::clamp(base, 1, kMaxQuads);
    }
    maxInstanciedTriCount = 0;
    lastStartingQuad = 0;
    quadOffset = 0;
    allocatedNbQuad = base;

    const Vec3 position = transform().position();
    if (normal == Vec3::zero()) {
        if (engine::Camera* camera = engine::Camera::main(); camera && camera->object()) {
            normal = (position - camera->transform().position()).normalized();
        } else {
            engine::Log::error("TrailMaker on '" + objectName(*this) +
                               "': no main camera to face; the ribbon faces +z");
        }
        if (normal == Vec3::zero())
            normal = {0.0f, 0.0f, 1.0f};
    }

    // assign keeps a larger capacity from an earlier, longer trail: a reset reuses it.
    const auto vertexCount = static_cast<std::size_t>(base * NbVertexPerQuad);
    vertices.assign(vertexCount, Vec3{});
    uv.assign(vertexCount, Vec2{});
    normals.assign(vertexCount, normal);
    triangles.assign(static_cast<std::size_t>(base * NbTriIndexPerQuad), 0);

    spline.Clear();
    for (int i = 0; i < 5; ++i)
        spline.nodes.emplace_back(position);

    ReserveForArrays();
    UploadMesh();
}

void TrailMaker::EmissionStep() {
    auto& nodes = spline.nodes;
    const std::size_t n = nodes.size();
    if (n < 4 || !object())
        return;
    const Vec3 head = transform().position();
    nodes[n - 1].position = head;
    nodes[n - 2].position = head;
    if (Vec3::distance(head, nodes[n - 3].position) > emissionDistance &&
        Vec3::distance(head, nodes[n - 4].position) > emissionDistance) {
        // Node n - 2 stays where it is now: it has become a fixed control point.
        nodes.emplace_back(head);
    }
}

float TrailMaker::DrawnLength() const {
    return std::max(spline.Length() - 0.1f, 0.0f);
}

int TrailMaker::QuadSlots(float drawnLength) const {
    // Divided in float like every other length here (20 / 0.2 is 100, not 99.99...); a tiny
    // width may give more than an int holds, and the arrays cap the count anyway.
    const float whole = std::trunc(drawnLength / width);
    const double slots = std::min(static_cast<double>(whole), 1e9) - quadOffset + 1.0;
    return static_cast<int>(std::max(slots, 1.0));
}

float TrailMaker::FadeMultiplier(float distance, float length) {
    const float fromTail = (distance - std::max(length - kVisibleLength, 0.0f)) / 5.0f;
    const float fromHead = (length - distance) / 5.0f;
    return std::min(std::clamp(fromTail, 0.0f, 1.0f), std::clamp(fromHead, 0.0f, 1.0f));
}

void TrailMaker::RenderMesh() {
    if (allocatedNbQuad == 0 || !object())
        return;
    if (!(width > 0.0f)) {
        if (!reportedBadWidth_)
            engine::Log::error("TrailMaker on '" + objectName(*this) +
                               "': width must be above 0; nothing is drawn");
        reportedBadWidth_ = true;
        return;
    }

    const AdvancedParameters& params = advancedParameters;
    const int segments = spline.NbSegments();
    if (params.nbSegmentToParametrize != 0)
        spline.Parametrize(segments - params.nbSegmentToParametrize, segments);
    else
        spline.Parametrize();

    float length = DrawnLength();
    int slots = QuadSlots(length);
    if (allocatedNbQuad < slots) {
        Reallocate(slots);
        length = DrawnLength();
        slots = QuadSlots(length);
    }
    slots = std::min(slots, allocatedNbQuad);

    const int first = lastStartingQuad;
    maxInstanciedTriCount = std::max(maxInstanciedTriCount, NbTriIndexPerQuad * (slots - 1));

    float distance = width * static_cast<float>(first) + width * static_cast<float>(quadOffset);
    Spline::Marker marker;
    spline.PlaceMarker(marker, distance);
    Vec3 point = spline.GetPosition(marker);
    Vec3 tangent = spline.GetTangent(marker);
    Vec3 binormal = Spline::CalcBinormal(tangent, normal);
    const engine::Transform& own = transform();

    for (int q = first; q <= slots - 2; ++q) {
        spline.MoveMarker(marker, distance + width);
        const Vec3 nextPoint = spline.GetPosition(marker);
        const Vec3 nextTangent = spline.GetTangent(marker);
        const Vec3 nextBinormal = Spline::CalcBinormal(nextTangent, normal);

        // A quad outside the visible stretch collapses to a line.
        const float half = FadeMultiplier(distance, length) > 0.0f ? height * 0.5f : 0.0f;
        const Vec3 corner = point - tangent * (width * 0.5f);
        const Vec3 across = binormal * half;
        const Vec3 along = tangent * width;

        const auto v = static_cast<std::size_t>(q * NbVertexPerQuad);
        vertices[v] = own.inverseTransformPoint(corner + across);
        vertices[v + 1] = own.inverseTransformPoint(corner - across);
        vertices[v + 2] = own.inverseTransformPoint(corner + along + across);
        vertices[v + 3] = own.inverseTransformPoint(corner + along - across);
        uv[v] = {0.0f, 1.0f};
        uv[v + 1] = {0.0f, 0.0f};
        uv[v + 2] = {1.0f, 1.0f};
        uv[v + 3] = {1.0f, 0.0f};

        const auto t = static_cast<std::size_t>(q * NbTriIndexPerQuad);
        const int base = q * NbVertexPerQuad;
        triangles[t] = base;
        triangles[t + 1] = base + 1;
        triangles[t + 2] = base + 2;
        triangles[t + 3] = base + 2;
        triangles[t + 4] = base + 1;
        triangles[t + 5] = base + 3;

        point = nextPoint;
        tangent = nextTangent;
        binormal = nextBinormal;
        distance += width;
    }

    // Quads no longer used become degenerate instead of shrinking the arrays.
    const int unusedFrom = std::max(0, NbTriIndexPerQuad * (slots - 1));
    std::fill(triangles.begin() + unusedFrom, triangles.begin() + maxInstanciedTriCount, 0);

    const float redraw = params.lengthToRedraw != 0.0f ? params.lengthToRedraw : kVisibleLength;
    const double redrawQuads = std::min(static_cast<double>(std::trunc(redraw / width)), 1e9);
    lastStartingQuad = static_cast<int>(std::max(0.0, slots - redrawQuads - 5.0));

    UploadMesh(std::min(first, std::max(0, slots - 1)));
}

void TrailMaker::Reallocate(int nbQuad) {
    int dropped = 0;
    if (advancedParameters.shiftMeshData && lastStartingQuad > 0) {
        // The kept quads at the front go; the whole remaining strip is rebuilt by this render.
        quadOffset += lastStartingQuad;
        dropped = lastStartingQuad;
        lastStartingQuad = 0;
    }
    const int needed = nbQuad - dropped;
    if (allocatedNbQuad >= needed)
        return;

    const int increment = std::max(1, advancedParameters.nbQuadIncrement);
    int grown = allocatedNbQuad;
    while (grown < needed) {
        if (grown > kMaxQuads - increment) {
            // Past 65000 vertices: the trail starts again, empty, where the object is now.
            Init();
            return;
        }
        grown += increment;
    }

    allocatedNbQuad = grown;
    const auto vertexCount = static_cast<std::size_t>(grown * NbVertexPerQuad);
    vertices.resize(vertexCount, Vec3{});
    uv.resize(vertexCount, Vec2{});
    normals.resize(vertexCount, normal);
    triangles.resize(static_cast<std::size_t>(grown * NbTriIndexPerQuad), 0);
    ReserveForArrays();
}

void TrailMaker::ReserveForArrays() {
    std::size_t nodeCount = static_cast<std::size_t>(allocatedNbQuad) * kMaxNodesPerQuad;
    if (emissionDistance > 0.0f) {
        const double perQuad = std::clamp(static_cast<double>(width) / emissionDistance, 1.0,
                                          static_cast<double>(kMaxNodesPerQuad));
        nodeCount = static_cast<std::size_t>(std::ceil(allocatedNbQuad * perQuad));
    }
    spline.nodes.reserve(nodeCount + kSpareNodes);

    if (mesh)
        mesh->reserve(vertices.size(), triangles.size());
}

void TrailMaker::UploadMesh(int fromQuad) {
    if (!mesh)
        return;
    // Only the quads written since the reset: the rest of the arrays are zeros that would
    // draw nothing. The buffers were sized by ReserveForArrays, so this allocates nothing.
    const int quads = maxInstanciedTriCount / NbTriIndexPerQuad;
    // A mesh that does not hold what the last upload left (a reset, or a change from outside)
    // is written whole.
    const auto held = static_cast<std::size_t>(meshQuads_);
    if (mesh->vertices().size() != held * NbVertexPerQuad ||
        mesh->uvs().size() != held * NbVertexPerQuad ||
        mesh->triangles().size() != held * NbTriIndexPerQuad)
        meshQuads_ = 0;
    const int from = std::clamp(std::min(fromQuad, meshQuads_), 0, quads);
    const auto v0 = static_cast<std::size_t>(from * NbVertexPerQuad);
    const auto v1 = static_cast<std::size_t>(quads * NbVertexPerQuad);
    const auto t0 = static_cast<std::size_t>(from * NbTriIndexPerQuad);
    const auto t1 = static_cast<std::size_t>(maxInstanciedTriCount);
    mesh->writeVertices(v0, std::span<const Vec3>(vertices.data() + v0, v1 - v0));
    mesh->writeUvs(v0, std::span<const Vec2>(uv.data() + v0, v1 - v0));
    mesh->writeTriangles(t0, std::span<const int>(triangles.data() + t0, t1 - t0));
    meshQuads_ = quads;
}

bool TrailMaker::TakeMesh() {
    auto* renderer = object()->getComponent<engine::MeshRenderer>();
    if (!renderer) {
        if (!reportedNoRenderer_)
            engine::Log::error("TrailMaker on '" + objectName(*this) +
                               "': no MeshRenderer on the trail object; the ribbon is not drawn");
        reportedNoRenderer_ = true;
        mesh.reset();
        return false;
    }
    // A static mesh may be shared with other renderers; the trail rewrites its own.
    if (!renderer->mesh() || !renderer->mesh()->dynamic())
        renderer->setMesh(std::make_shared<engine::Mesh>("Trail"));
    mesh = renderer->mesh();
    mesh->markDynamic();
    return true;
}
