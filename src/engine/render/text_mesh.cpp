/*
 * Draws a text as one textured quad in the world, sized by font size and character size, however
 * finely its texture was rasterised. draw() works out the raster size the screen needs, texture()
 * fetches that raster from the device's text cache, and corners() turns its pixel size into world
 * corners. The raster size and pixel size of the last fetched texture are remembered together, and
 * the geometry depends on both. Changes to the text, font, font size or alignment must also drop
 * the cache handle.
 */
#include "engine/render/text_mesh.h"

#include <algorithm>
#include <cmath>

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
    // The visitor may have written new values into the fields, so the handle may stand for an old
    // text.
    handle_ = {};
}

void TextMesh::resolveNames(Resources& resources) {
    Renderer::resolveNames(resources);
    // A font already set wins over the name.
    if (!font_ && !fontName_.empty())
        font_ = resources.load<Font>(fontName_);
}

void TextMesh::setText(std::string_view text) {
    if (text == text_)
        return;
    text_.assign(text);
    // The cache checks a handle by slot and serial only, not by text, so keeping it would go on
    // showing the old text.
    handle_ = {};
}

void TextMesh::setFontSize(int pixels) {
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

const TextTexture* TextMesh::texture(int pixelSize) {
    RenderDevice* device = RenderDevice::current();
    if (!device || !font_ || text_.empty())
        return nullptr;
    if (pixelSize <= 0)
        pixelSize = rasterSize_ > 0 ? rasterSize_ : fontSize_;
    TextCache& cache = device->textCache();
    // The handle was obtained for rasterSize_; another size has to go through the full search,
    // which also renews the handle.
    const TextTexture* found = pixelSize == rasterSize_ ? cache.find(handle_) : nullptr;
    if (!found)
        found = cache.get(*font_, pixelSize, alignment_, text_, &handle_);
    // On failure the sizes of the last good texture stay, so raster size and pixel size still
    // match.
    if (found) {
        rasterSize_ = pixelSize;
        pixelWidth_ = found->width;
        pixelHeight_ = found->height;
    }
    return found;
}

int TextMesh::wantedRasterSize(float pixelsPerUnit) const {
    float scale = object() ? std::fabs(transform().lossyScale().y) : 1.0f;
    // For example, font size 32 at 0.01 units per pixel, scale 1 and 200 screen pixels per unit
    // gives 64.
    float pixels = static_cast<float>(fontSize_) * characterSize_ * scale * pixelsPerUnit;
    if (!std::isfinite(pixels) || pixels <= 0.0f)
        return rasterSize_ > 0 ? rasterSize_ : fontSize_;
    return std::clamp(static_cast<int>(std::lround(pixels)), 1, kMaxRasterSize);
}

Vec2 TextMesh::worldSize() {
    // Fetching the texture first also guarantees a rasterSize_ above zero for the division below.
    if (!texture())
        return {};
    Vec3 scale = object() ? transform().lossyScale() : Vec3::one();
    // The raster size cancels out: with font size 32, raster size 64 and character size 0.01 a
    // texel is 0.005 units, so 400 texels span 2 units.
    float unitsPerTexel = characterSize_ * static_cast<float>(fontSize_) /
                          static_cast<float>(rasterSize_);
    return {static_cast<float>(pixelWidth_) * unitsPerTexel * std::fabs(scale.x),
            static_cast<float>(pixelHeight_) * unitsPerTexel * std::fabs(scale.y)};
}

void TextMesh::corners(Vec2 (&out)[4]) const {
    // One texel of the texture is fontSize / rasterSize font pixels.
    float unitsPerTexel = characterSize_ * static_cast<float>(fontSize_) /
                          static_cast<float>(std::max(rasterSize_, 1));
    float w = static_cast<float>(pixelWidth_) * unitsPerTexel;
    float h = static_cast<float>(pixelHeight_) * unitsPerTexel;
    AnchorOffset a = anchorPoint(anchor_, w, h);
    // The anchor offset runs down from the top-left while world y runs up. A centred 2 by 1 block
    // has offset (1, 0.5), so left is -1, top is 0.5 and the block surrounds the origin.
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
    corners(c);
    PointBounds b;
    for (const Vec2& p : c)
        b.add(p);
    return b.rect();
}

void TextMesh::draw(DrawBatch& batch) {
    if (!object())
        return;
    int wanted = wantedRasterSize(std::fabs(batch.transform().scaleY));
    int size = rasterSize_;
    // With a raster size of 100, wanted sizes from 91 to 110 keep the texture; 90 or 111 replaces
    // it.
    if (size <= 0 || static_cast<float>(wanted) > static_cast<float>(size) * kRasterSlack ||
        static_cast<float>(wanted) * kRasterSlack < static_cast<float>(size))
        size = wanted;
    // This must come before corners(), which reads the sizes it stores.
    const TextTexture* t = texture(size);
    if (!t)
        return;
    Vec2 c[4];
    corners(c);
    // The corners start at the lower left but texture rows run from the top, so v is 1 for the
    // first two.
    const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    batch.addQuad(t->texture, c, uvs, toSdlColor(modulate(color_, materialColor())));
}

}  // namespace engine
