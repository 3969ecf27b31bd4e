/*
 * Draws a string as one textured quad: resolve the font, break the lines for the current pixel
 * size and wrap width, fetch the raster from the text cache, then place the quad by its anchor.
 * Two flags save work between frames: laidOutValid_ guards the broken lines and handleValid_ the
 * cache handle. Changing the text, font or size clears the first, and layOut clears the second
 * once it has to run again.
 */
#include "engine/ui/ui_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/text_cache.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/font.h"
#include "engine/resources/resources.h"
#include "engine/ui/detail/submit_ui_mesh.h"
#include "engine/ui/text_wrap.h"
#include "engine/ui/ui_mesh.h"

namespace engine {
namespace {

// A function-local static is built on first use, so a resolver can be set during static
// initialisation whatever the order of the source files.
UiText::FontResolver& fontResolver() {
    static UiText::FontResolver resolver;
    return resolver;
}

TextAlignment lineAlignment(TextAnchor anchor) {
    // Anchors count row by row, so the remainder is the column: 5 (middle right) gives 2, Right.
    switch (static_cast<int>(anchor) % 3) {
        case 1:
            return TextAlignment::Center;
        case 2:
            return TextAlignment::Right;
        default:
            return TextAlignment::Left;
    }
}

}  // namespace

void UiText::setFontResolver(FontResolver resolver) {
    fontResolver() = std::move(resolver);
}

UiText::UiText() {
    setRaycastTarget(false);
}

// The laid-out lines and the cache handle belong to the original's drawing; a copy lays out anew.
UiText::UiText(const UiText& other)
    : ComponentOf<UiText, UiGraphic>(other),
      text_(other.text_),
      fontName_(other.fontName_),
      font_(other.font_),
      fontUnresolved_(other.fontUnresolved_),
      fontSize_(other.fontSize_),
      alignment_(other.alignment_),
      wrap_(other.wrap_) {}

void UiText::visitFields(FieldVisitor& v) {
    UiGraphic::visitFields(v);
    v.field("text", text_);
    // The visitor works on a copy so that a changed name goes through setFontName, which drops the
    // old font and requests a lookup. An unchanged name leaves a font given by setFont in place.
    std::string name = fontName_;
    v.field("font", name);
    if (name != fontName_)
        setFontName(std::move(name));
    v.field("fontSize", fontSize_);
    v.field("alignment", alignment_);
    v.field("wrap", wrap_);
    // The visitor wrote the field directly, so this call applies the lower limit of 1.
    setFontSize(fontSize_);
    int anchor = static_cast<int>(alignment_);
    if (anchor < 0 || anchor > 8) {
        Log::error("UiText: unknown alignment " + std::to_string(anchor));
        alignment_ = TextAnchor::UpperLeft;
    }
    laidOutValid_ = false;
}

void UiText::setText(std::string_view text) {
    if (text == text_)
        return;
    text_.assign(text);
    laidOutValid_ = false;
}

const std::shared_ptr<Font>& UiText::font() {
    resolveFont();
    return font_;
}

void UiText::setFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    // Cancels a pending name lookup, which would otherwise replace this font on the next use.
    fontUnresolved_ = false;
    laidOutValid_ = false;
}

void UiText::setFontName(std::string name) {
    fontName_ = std::move(name);
    font_.reset();
    fontUnresolved_ = !fontName_.empty();
    laidOutValid_ = false;
}

void UiText::setFontSize(int size) {
    size = std::max(size, 1);
    if (size != fontSize_)
        laidOutValid_ = false;
    fontSize_ = size;
}

void UiText::resolveFont() {
    if (!fontUnresolved_)
        return;
    RenderDevice* device = RenderDevice::current();
    // Without a resolver or resources yet, try again later.
    if (!fontResolver() && (!device || !device->resources()))
        return;
    // Cleared before the lookup, so an unknown name is tried and logged once instead of every
    // frame; setFontName arms it again.
    fontUnresolved_ = false;
    font_ = fontResolver() ? fontResolver()(fontName_) : device->resources()->load<Font>(fontName_);
    if (!font_)
        Log::error("UiText: no font named '" + fontName_ + "'");
}

// Needs a non-null font_, which draw checks first.
void UiText::layOut(int pixelSize, int wrapPixels) {
    if (laidOutValid_ && laidFontId_ == font_->id() && laidPixelSize_ == pixelSize &&
        laidWrapPixels_ == wrapPixels)
        return;
    laidOutValid_ = true;
    laidFontId_ = font_->id();
    laidPixelSize_ = pixelSize;
    laidWrapPixels_ = wrapPixels;
    handleValid_ = false;
    // With no wrap width, or no face to measure with, the text is kept as it is, including its own
    // line breaks.
    TTF_Font* face = wrapPixels > 0 ? detail::fontFace(*font_, pixelSize) : nullptr;
    if (!face) {
        laidOut_ = text_;
        return;
    }
    std::string piece;
    auto measure = [&](std::string_view s) {
        // SDL_ttf wants a terminated string, which a string_view does not promise; reusing one
        // buffer avoids an allocation for each measurement.
        piece.assign(s);
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(face, piece.c_str(), &w, &h) != 0)
            return 0.0f;
        return static_cast<float>(w);
    };
    wrapText(text_, static_cast<float>(wrapPixels), measure, laidOut_);
}

void UiText::draw(const UiLayout& layout, DrawBatch& batch, UiMesh& scratch) {
    resolveFont();
    Color color = drawnColor();
    RenderDevice* device = RenderDevice::current();
    if (!font_ || text_.empty() || color.a <= 0.0f || !device)
        return;

    float scale = layout.canvasScale > 0.0f ? layout.canvasScale : 1.0f;
    const Rect& rect = layout.rect;
    int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale)));
    // 0 means no wrapping, so a very narrow rectangle is raised to 1. At scale 1.5, a width of 101
    // gives 151 pixels and font size 24 gives 36.
    int wrapPixels = wrap_ ? std::max(1, static_cast<int>(std::floor(rect.width * scale))) : 0;
    layOut(pixelSize, wrapPixels);

    TextCache& cache = device->textCache();
    // The lookup can fail even for a handle that once worked, so the texture is then requested
    // again and the handle refilled.
    const TextTexture* texture = handleValid_ ? cache.find(handle_) : nullptr;
    if (!texture) {
        std::uint64_t before = cache.renderCount();
        texture = cache.get(*font_, pixelSize, lineAlignment(alignment_), laidOut_, &handle_);
        handleValid_ = true;
        // Adds only what get really rendered; a raster already in the cache leaves the count
        // alone.
        rasterCount_ += cache.renderCount() - before;
    }
    if (!texture || !texture->texture)
        return;

    float w = static_cast<float>(texture->width) / scale;
    float h = static_cast<float>(texture->height) / scale;
    int anchor = static_cast<int>(alignment_);
    // Column and row become the share of free space before the text. Anchor 7 (lower centre) gives
    // 0.5 and 1, so the text is centred with its bottom on rect.y. For text larger than the
    // rectangle the free space is negative, and it spills out on the side away from the anchor, or
    // on both when centred.
    float column = static_cast<float>(anchor % 3) * 0.5f;
    float row = static_cast<float>(anchor / 3) * 0.5f;
    float x0 = rect.x + (rect.width - w) * column;
    float top = rect.yMax() - (rect.height - h) * row;

    scratch.clear();
    int bl = scratch.addVertex({x0, top - h}, {0.0f, 1.0f});
    int br = scratch.addVertex({x0 + w, top - h}, {1.0f, 1.0f});
    int tr = scratch.addVertex({x0 + w, top}, {1.0f, 0.0f});
    int tl = scratch.addVertex({x0, top}, {0.0f, 0.0f});
    scratch.addTriangle(bl, br, tr);
    scratch.addTriangle(bl, tr, tl);
    // Mapped here rather than in submitUiMesh, which gets an identity map, because the rounding
    // below has to work in pixels.
    for (Vec2& p : scratch.positions)
        p = layout.toScreen.apply(p);
    // Unturned text sits on whole pixels so that its glyphs stay sharp.
    const UiAffine& m = layout.toScreen;
    if (m.b == 0.0f && m.c == 0.0f) {
        Vec2 corner = scratch.positions[static_cast<std::size_t>(tl)];
        // One shift, taken from the top-left corner, moves all four vertices, so the quad keeps
        // its size.
        Vec2 shift{std::round(corner.x) - corner.x, std::round(corner.y) - corner.y};
        for (Vec2& p : scratch.positions)
            p += shift;
    }
    submitUiMesh(batch, scratch, UiAffine{}, texture->texture, color);
}

}  // namespace engine
