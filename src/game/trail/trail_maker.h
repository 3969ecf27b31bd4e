#pragma once

#include <memory>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/math/vec3.h"
#include "engine/scene/component.h"
#include "game/trail/spline.h"

namespace engine {
class Mesh;
}

// The ribbon behind the flying ball. While `emit` is on it records the path of its own object
// as the control points of a spline; every frame it lays flat quads of `width` along that curve
// and writes them, in the object's local space, into the dynamic mesh of the MeshRenderer on
// the same object. Only the newest 100 units of the path have thickness.
//
// The work per frame is bounded: only the newest `nbSegmentToParametrize` spline segments are
// re-measured and only the quads from `lastStartingQuad` on (the newest `lengthToRedraw` units
// plus five quads) are rebuilt. The arrays are allocated at a reset and grown by whole
// increments; a trail that would pass 65000 vertices starts again empty instead.
class TrailMaker final : public engine::ComponentOf<TrailMaker> {
  public:
    static constexpr const char* kTypeName = "TrailMaker";
    static constexpr int NbVertexPerQuad = 4;
    static constexpr int NbTriIndexPerQuad = 6;
    static constexpr int kMaxVertices = 65000;
    // The stretch of the path, in world units, that keeps its thickness.
    static constexpr float kVisibleLength = 100.0f;

    class AdvancedParameters {
      public:
        int baseNbQuad = 500;
        int nbQuadIncrement = 200;
        // 0 re-measures every segment each frame.
        int nbSegmentToParametrize = 3;
        // 0 means 100.
        float lengthToRedraw = 0.0f;
        // Whether growing first drops the kept quads at the front of the strip.
        bool shiftMeshData = false;

        template <class V>
        void visitFields(V& v) {
            v.field("baseNbQuad", baseNbQuad);
            v.field("nbQuadIncrement", nbQuadIncrement);
            v.field("nbSegmentToParametrize", nbSegmentToParametrize);
            v.field("lengthToRedraw", lengthToRedraw);
            v.field("shiftMeshData", shiftMeshData);
        }
    };

    TrailMaker() = default;
    // A copy takes the authored fields only; it sets itself up on its own first frame.
    TrailMaker(const TrailMaker& other);

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;
    void start() override;
    // After physics, ticks, routines and tweens, so the ribbon ends where the object is drawn.
    void lateUpdate(float dt) override;

    // Starts the trail again, empty, at the object's current position.
    void Clear();
    void Init();
    void RenderMesh();
    // Makes room for `nbQuad` quad slots (see the budgets above).
    void Reallocate(int nbQuad);
    // Positive where a quad at `distance` along a path of `length` has thickness.
    static float FadeMultiplier(float distance, float length);

    // Authored fields.
    bool emit = true;
    float width = 0.2f;
    float height = 1.0f;
    AdvancedParameters advancedParameters;
    Spline spline;
    // The ribbon faces this way; (0, 0, 0) at a reset means "towards the main camera".
    engine::Vec3 normal{0.0f, 0.0f, 1.0f};
    float emissionDistance = 0.1f;

    // Read-only views of the working state.
    int AllocatedNbQuad() const { return allocatedNbQuad; }
    int LastStartingQuad() const { return lastStartingQuad; }
    int QuadOffset() const { return quadOffset; }
    int MaxInstanciedTriCount() const { return maxInstanciedTriCount; }
    const std::vector<engine::Vec3>& Vertices() const { return vertices; }
    const std::vector<int>& Triangles() const { return triangles; }
    const std::shared_ptr<engine::Mesh>& TrailMesh() const { return mesh; }

  private:
    void EmissionStep();
    // Quad slots for the current path: trunc(L / width) - quadOffset + 1.
    int QuadSlots(float drawnLength) const;
    float DrawnLength() const;
    // Keeps the node list and the mesh buffers big enough for the arrays, so that the path
    // growing within the arrays allocates nothing.
    void ReserveForArrays();
    // Copies the quads from `fromQuad` on into the mesh; the quads before it are already there
    // (0 after a reset), so the copy per frame stays bounded however long the path grows.
    void UploadMesh(int fromQuad = 0);
    bool TakeMesh();

    std::vector<engine::Vec3> vertices;
    std::vector<engine::Vec2> uv;
    std::vector<engine::Vec3> normals;
    std::vector<int> triangles;
    int maxInstanciedTriCount = 0;
    std::shared_ptr<engine::Mesh> mesh;
    int meshQuads_ = 0;  // quads the mesh holds, as last uploaded
    int allocatedNbQuad = 0;
    int lastStartingQuad = 0;
    int quadOffset = 0;
    bool reportedNoRenderer_ = false;
    bool reportedBadWidth_ = false;
};
