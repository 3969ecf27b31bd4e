/*
 * Keeps a timed history of an object's positions and draws it as a ribbon. lateUpdate drops
 * expired points and records the current position, then draw turns what is left, oldest first,
 * into strip points whose width and colour follow their age. Both work on the ring described by
 * ring_, first_ and count_. ensureRing has to size that ring before a point is stored, because
 * slots are found with a remainder by ring_.size().
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/draw_strip.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"
#include "engine/scene/scene_object.h"

namespace engine {

void TrailRenderer::visitFields(FieldVisitor& v) {
    Renderer::visitFields(v);
    v.field("time", time_);
    v.field("startWidth", startWidth_);
    v.field("endWidth", endWidth_);
    v.field("startColor", startColor_);
    v.field("endColor", endColor_);
    v.field("minVertexDistance", minVertexDistance_);
    v.field("emitting", emitting_);
    v.field("capacity", capacity_);
}

void TrailRenderer::setWidths(float start, float end) {
    startWidth_ = start;
    endWidth_ = end;
}

void TrailRenderer::setColors(Color start, Color end) {
    startColor_ = start;
    endColor_ = end;
}

void TrailRenderer::setCapacity(int points) {
    if (points < 2) {
        Log::error("TrailRenderer: capacity should be at least 2 points");
        points = 2;
    }
    capacity_ = points;
    ring_.clear();
    ensureRing();
}

// visitFields can write capacity_ without going through setCapacity, so the lower limit is applied
// again here. When the size already matches, the recorded points are kept; otherwise they are
// dropped.
void TrailRenderer::ensureRing() {
    if (capacity_ < 2)
        capacity_ = 2;
    const auto size = static_cast<std::size_t>(capacity_);
    // Room for every point plus the object's own position at the head.
    if (strip_.capacity() < size + 1)
        strip_.reserve(size + 1);
    if (ring_.size() == size)
        return;
    ring_.assign(size, TrailPoint{});
    first_ = 0;
    count_ = 0;
}

void TrailRenderer::clear() {
    first_ = 0;
    count_ = 0;
}

Vec2 TrailRenderer::point(std::size_t i) const {
    return i < count_ ? at(i).position : Vec2{};
}

void TrailRenderer::awake() {
    Renderer::awake();
    ensureRing();
}

// Needs at least one point: count_ is unsigned and would wrap around below zero.
void TrailRenderer::dropOldest() {
    first_ = (first_ + 1) % ring_.size();
    --count_;
}

void TrailRenderer::lateUpdate(float dt) {
    ensureRing();
    clock_ += dt;
    // Points are stored in clock order, so the loop stops at the first one young enough. With
    // time_ 1 and clock_ 5.2, a birth of 4.1 is dropped and 4.3 stays. This runs before the
    // emitting check, so a trail that stopped emitting still fades.
    while (count_ > 0 && clock_ - at(0).birth > time_)
        dropOldest();
    if (!emitting_ || !object())
        return;
    Vec2 here = transform().position().xy();
    if (count_ > 0 && Vec2::distance(at(count_ - 1).position, here) < minVertexDistance_)
        return;
    if (count_ == ring_.size())
        dropOldest();
    // The slot after the newest point, wrapped: with size 4, first_ 3 and count_ 2 it is slot 1.
    ring_[(first_ + count_) % ring_.size()] = {here, clock_};
    ++count_;
}

Rect TrailRenderer::worldBounds() const {
    if (count_ == 0)
        return {};
    PointBounds b;
    for (std::size_t i = 0; i < count_; ++i)
        b.add(at(i).position);
    // Padded by half of the wider end, since the ribbon extends to both sides of its points.
    return b.rect(std::max(startWidth_, endWidth_) * 0.5f);
}

void TrailRenderer::draw(DrawBatch& batch) {
    if (count_ == 0 || !object())
        return;
    strip_.clear();
    // A lifetime of zero or less would break the division below.
    const float life = time_ > 0.0f ? time_ : 1.0f;
    auto add = [&](Vec2 position, float age) {
        float t = clamp01(age / life);
        strip_.push_back(
            {position, lerp(startWidth_, endWidth_, t), Color::lerp(startColor_, endColor_, t)});
    };
    for (std::size_t i = 0; i < count_; ++i)
        add(at(i).position, clock_ - at(i).birth);
    // The ribbon reaches the object even between recorded points.
    Vec2 here = transform().position().xy();
    if (emitting_ && !Vec2::approximately(here, at(count_ - 1).position, 1e-5f))
        add(here, 0.0f);
    StripTexture stretch;
    if (Texture* texture = materialTexture())
        stretch.texture = detail::sdlTexture(*texture);
    stretch.tileLength = 0.0f;
    drawStrip(batch, strip_, stretch, materialColor());
}

}  // namespace engine
