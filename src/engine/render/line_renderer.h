#pragma once

#include <span>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/strip.h"
#include "engine/render/world_placement.h"

namespace engine {

// A ribbon through a list of points, its width and colour going from the start values to the
// end values along its length. The material's texture repeats along it every `tileLength`
// world units (the start width when 0) and scrolls with the material's "_Offset" float (in
// tiles). Points are in world space, or in the object's local space with useWorldSpace off.
//
// In prefab files: "positions", "useWorldSpace", "startColor", "endColor", "startWidth",
// "endWidth", "tileLength" and the renderer fields.
class LineRenderer final : public ComponentOf<LineRenderer, Renderer> {
  public:
    static constexpr const char* kTypeName = "LineRenderer";
    static constexpr std::string_view kOffsetProperty = "_Offset";

    const char* typeName() const override { return kTypeName; }

    std::size_t positionCount() const { return positions_.size(); }
    // Growing the count adds points at the origin; shrinking keeps the buffer.
    void setPositionCount(std::size_t count) { positions_.resize(count); }
    Vec3 position(std::size_t i) const { return i < positions_.size() ? positions_[i] : Vec3{}; }
    void setPosition(std::size_t i, Vec3 p);
    // Replaces every point; reuses the buffer once it is large enough.
    void setPositions(std::span<const Vec3> points);
    const std::vector<Vec3>& positions() const { return positions_; }

    bool useWorldSpace() const { return useWorldSpace_; }
    void setUseWorldSpace(bool on) { useWorldSpace_ = on; }
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void setColors(Color start, Color end);
    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void setWidths(float start, float end);
    float tileLength() const { return tileLength_; }
    void setTileLength(float length) { tileLength_ = length; }

    Rect worldBounds() const override;
    void draw(DrawBatch& batch) override;
    void visitFields(FieldVisitor& v) override;

  private:
    // Local points to world: the identity in world space.
    WorldPlacement placement() const;

    std::vector<Vec3> positions_;
    bool useWorldSpace_ = true;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
    float tileLength_ = 0.0f;
    std::vector<StripPoint> strip_;  // reused every frame
};

}  // namespace engine
