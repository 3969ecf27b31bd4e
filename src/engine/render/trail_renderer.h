#pragma once

#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/strip.h"

namespace engine {

// A fading ribbon behind a moving object. While emitting it records the object's world
// position (each step of at least minVertexDistance), every point lives `time` seconds, and the
// ribbon goes from the start width and colour at the object to the end ones at its tail. Points
// sit in a ring of fixed capacity (the oldest makes room), so a running trail allocates nothing.
// The material's texture, if any, is stretched along each segment.
//
// In prefab files: "time", "startWidth", "endWidth", "startColor", "endColor",
// "minVertexDistance", "emitting", "capacity" and the renderer fields.
class TrailRenderer final : public ComponentOf<TrailRenderer, Renderer> {
  public:
    static constexpr const char* kTypeName = "TrailRenderer";
    static constexpr int kDefaultCapacity = 64;

    const char* typeName() const override { return kTypeName; }

    float time() const { return time_; }
    void setTime(float seconds) { time_ = seconds; }
    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    void setWidths(float start, float end);
    Color startColor() const { return startColor_; }
    Color endColor() const { return endColor_; }
    void setColors(Color start, Color end);
    float minVertexDistance() const { return minVertexDistance_; }
    void setMinVertexDistance(float distance) { minVertexDistance_ = distance; }
    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }
    int capacity() const { return capacity_; }
    // Sets the ring's size (allocates; do it at set-up) and forgets the points.
    void setCapacity(int points);

    // Forgets every recorded point.
    void clear();
    std::size_t pointCount() const { return count_; }
    // Recorded points, oldest first.
    Vec2 point(std::size_t i) const;

    void awake() override;
    void lateUpdate(float dt) override;
    Rect worldBounds() const override;
    void draw(DrawBatch& batch) override;
    void visitFields(FieldVisitor& v) override;

  private:
    struct TrailPoint {
        Vec2 position;
        float birth = 0.0f;
    };
    void ensureRing();
    const TrailPoint& at(std::size_t i) const { return ring_[(first_ + i) % ring_.size()]; }
    void dropOldest();

    float time_ = 1.0f;
    float startWidth_ = 0.2f;
    float endWidth_ = 0.0f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white().withAlpha(0.0f);
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
    int capacity_ = kDefaultCapacity;

    std::vector<TrailPoint> ring_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    float clock_ = 0.0f;
    std::vector<StripPoint> strip_;
};

}  // namespace engine
