/*
 * Turns a list of points into a ribbon. draw() places the points in the world, measures the path,
 * gives each point a width and colour by the distance covered so far, and hands the strip to
 * drawStrip. placement() picks the space for both draw() and worldBounds(), so the two agree on
 * where the line lies.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/draw_strip.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"
#include "engine/render/world_placement.h"
#include "engine/scene/scene_object.h"

namespace engine {

void LineRenderer::visitFields(FieldVisitor& v) {
    Renderer::visitFields(v);
    v.field("positions", positions_);
    v.field("useWorldSpace", useWorldSpace_);
    v.field("startColor", startColor_);
    v.field("endColor", endColor_);
    v.field("startWidth", startWidth_);
    v.field("endWidth", endWidth_);
    v.field("tileLength", tileLength_);
}

// An index past the end is ignored rather than growing the list, so the count has to be set first.
void LineRenderer::setPosition(std::size_t i, Vec3 p) {
    if (i < positions_.size())
        positions_[i] = p;
}

void LineRenderer::setPositions(std::span<const Vec3> points) {
    positions_.assign(points.begin(), points.end());
}

void LineRenderer::setColors(Color start, Color end) {
    startColor_ = start;
    endColor_ = end;
}

void LineRenderer::setWidths(float start, float end) {
    startWidth_ = start;
    endWidth_ = end;
}

WorldPlacement LineRenderer::placement() const {
    if (useWorldSpace_ || !object())
        return WorldPlacement::identity();
    return WorldPlacement::of(transform());
}

Rect LineRenderer::worldBounds() const {
    if (positions_.empty())
        return {};
    const WorldPlacement place = placement();
    PointBounds b;
    for (const Vec3& p : positions_)
        b.add(place.apply(p.xy()));
    // The margin is half the wider end, because widths in between never exceed it: 0.2 and 0.6
    // give 0.3.
    return b.rect(std::max(startWidth_, endWidth_) * 0.5f);
}

void LineRenderer::draw(DrawBatch& batch) {
    const std::size_t n = positions_.size();
    if (n < 2)
        return;
    if (strip_.capacity() < n)
        strip_.reserve(n);
    strip_.resize(n);
    const WorldPlacement place = placement();
    // The full length has to be known before any point's share of it, hence two passes. It is
    // measured after placement, so the object's scale counts.
    float total = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        strip_[i].position = place.apply(positions_[i].xy());
        if (i > 0)
            total += Vec2::distance(strip_[i - 1].position, strip_[i].position);
    }
    float along = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0)
            along += Vec2::distance(strip_[i - 1].position, strip_[i].position);
        // Points at x = 0, 1 and 4 get t = 0, 0.25 and 1: the blend follows distance, not point
        // number. When all points coincide the length is 0, and t stays 0 instead of dividing by
        // it.
        float t = total > 0.0f ? along / total : 0.0f;
        strip_[i].width = lerp(startWidth_, endWidth_, t);
        strip_[i].color = Color::lerp(startColor_, endColor_, t);
    }
    StripTexture tiling;
    if (Texture* texture = materialTexture())
        tiling.texture = detail::sdlTexture(*texture);
    tiling.tileLength = tileLength_ > 0.0f ? tileLength_ : startWidth_;
    tiling.offset = material() ? material()->getFloat(kOffsetProperty) : 0.0f;
    drawStrip(batch, strip_, tiling, materialColor());
}

}  // namespace engine
