/*
 * Draws a block of text as one quad whose picture lives in the device's text cache. texture()
 * tries the stored handle first, falls back to a full look-up that renders on a miss, and records
 * the pixel size. Setters that alter the picture reset the handle, while colour, anchor and
 * character size only affect the quad. worldBounds() relies on the recorded size, so it is empty
 * until a texture has been obtained.
 */
#include "engine/render/text_mesh.h"

#include <algorithm>

#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/text_cache.h"
#include "engine/render/font.h"
#include "engine/render/world_placement.h"
#include "engine/resources/resources.h"

namespace engine {

void TextMesh::visitFields(FieldVisitor& v) {
    Renderer::visitFields(v);
    v.field("text", text_);
    v.field("color", color_);
    v.field("fontSize", fontSize_);
    v.field("characterSize", characterSize_);
    v.field("anchor", anchor_);
    v.field("alignment", alignment_);
    v.field("font", fontName_);
    // The visitor may have written new values straight into the fields, bypassing the setters, so
    // the old handle could name an outdated picture.
    handle_ = {};
}

void TextMesh::resolveNames(Resources& resources) {
    Renderer::resolveNames(resources);
    if (!font_ && !fontName_.empty())
        font_ = resources.load<Font>(fontName_);
}

void TextMesh::setText(std::string_view text) {
    if (text == text_)
        return;
    text_.assign(text);
    handle_ = {};
}

void TextMesh::setFontSize(int pixels) {
    // Clamped before the comparison, so asking for 600 when the size is already 512 changes
    // nothing and keeps the handle.
    pixels = std::clamp(pixels, 1, 512);
    if (pixels == fontSize_)
        return;
    fontSize_ = pixels;
    handle_ = {};
}

void TextMesh::setAlignment(TextAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    handle_ = {};
}

void TextMesh::setFont(std::shared_ptr<Font> font) {
    if (font == font_)
        return;
    font_ = std::move(font);
    handle_ = {};
}

const TextTexture* TextMesh::texture() {
    RenderDevice* device = RenderDevice::current();
    if (!device || !font_ || text_.empty())
        return nullptr;
    TextCache& cache = device->textCache();
    // Looked up on each call instead of keeping the pointer, since the cache may have given the
    // slot to another text.
    const TextTexture* found = cache.find(handle_);
    if (!found)
        found = cache.get(*font_, fontSize_, alignment_, text_, &handle_);
    if (found) {
        pixelWidth_ = found->width;
        pixelHeight_ = found->height;
    }
    return found;
}

Vec2 TextMesh::worldSize() {
    if (!texture())
        return {};
    Vec3 scale = object() ? transform().lossyScale() : Vec3::one();
    // Absolute scale keeps the size positive for a mirrored object.
    return {static_cast<float>(pixelWidth_) * characterSize_ * std::fabs(scale.x),
            static_cast<float>(pixelHeight_) * characterSize_ * std::fabs(scale.y)};
}

void TextMesh::corners(Vec2 (&out)[4], int width, int height) const {
    float w = static_cast<float>(width) * characterSize_;
    float h = static_cast<float>(height) * characterSize_;
    // The anchor is measured down from the top-left but world y points up, so only x is negated. A
    // 4 x 2 block anchored at MiddleCenter yields 2, 1, hence left -2, top 1 and a bottom edge at
    // -1.
    AnchorOffset a = anchorPoint(anchor_, w, h);
    float left = -a.x;
    float top = a.y;
    WorldPlacement place = WorldPlacement::of(transform());
    out[0] = place.apply({left, top - h});
    out[1] = place.apply({left + w, top - h});
    out[2] = place.apply({left + w, top});
    out[3] = place.apply({left, top});
}

Rect TextMesh::worldBounds() const {
    if (!object() || pixelWidth_ == 0)
        return {};
    Vec2 c[4];
    corners(c, pixelWidth_, pixelHeight_);
    PointBounds b;
    for (const Vec2& p : c)
        b.add(p);
    return b.rect();
}

void TextMesh::draw(DrawBatch& batch) {
    if (!object())
        return;
    const TextTexture* t = texture();
    if (!t)
        return;
    Vec2 c[4];
    corners(c, t->width, t->height);
    // The bottom corners come first and image rows run downwards, so they take v 1.
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    batch.addQuad(t->texture, c, uvs, toSdlColor(modulate(color_, materialColor())));
}

}  // namespace engine
