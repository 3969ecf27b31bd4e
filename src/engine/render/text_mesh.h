#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/renderer.h"
#include "engine/render/text_cache_handle.h"
#include "engine/render/text_style.h"

namespace engine {

class Font;
struct TextTexture;

// Text in the world. It is drawn by SDL_ttf into a texture kept in the render device's text
// cache, so it is drawn again only when the text, font, size or alignment changes; the colour
// tints the texture (changing it costs nothing). One font pixel is `characterSize` world units
// (times the object's scale); the anchor says which point of the text block sits at the
// object's position.
//
// `fontSize` sets the text's size in the world, not the texture's: the texture is rasterised
// at the size the text covers on screen (fontSize x characterSize x scale x the camera's pixels
// per unit), so it stays crisp on a phone and on a 1080p television alike instead of being a
// small bitmap stretched (or a large one squeezed). The raster size is kept while the wanted
// size stays within kRasterSlack of it, so a text whose scale is animated is not rasterised
// again every frame.
//
// In prefab files: "text", "color", "fontSize", "characterSize", "anchor" and "alignment"
// (enumeration numbers), "font" (a .ttf resource name; the game's face by default) and the
// renderer fields.
class TextMesh final : public ComponentOf<TextMesh, Renderer> {
  public:
    static constexpr const char* kTypeName = "TextMesh";
    static constexpr const char* kDefaultFont = "Fonts/WenQuanYiMicroHei";

    const char* typeName() const override { return kTypeName; }

    const std::string& text() const { return text_; }
    void setText(std::string_view text);
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    int fontSize() const { return fontSize_; }
    void setFontSize(int pixels);
    float characterSize() const { return characterSize_; }
    void setCharacterSize(float unitsPerPixel) { characterSize_ = unitsPerPixel; }
    TextAnchor anchor() const { return anchor_; }
    void setAnchor(TextAnchor anchor) { anchor_ = anchor; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment);
    const std::shared_ptr<Font>& font() const { return font_; }
    void setFont(std::shared_ptr<Font> font);

    // Size of the text block in world units at the object's scale; draws the text if it has
    // not been yet. Zero without a font, text or render device.
    Vec2 worldSize();
    // Font pixel size of the texture last drawn (0 before the first), and that texture's size.
    int rasterSize() const { return rasterSize_; }
    int rasterWidth() const { return pixelWidth_; }
    int rasterHeight() const { return pixelHeight_; }

    // Raster sizes within this ratio of the one in use are not worth a new texture.
    static constexpr float kRasterSlack = 1.1f;
    static constexpr int kMaxRasterSize = 512;

    Rect worldBounds() const override;
    void draw(DrawBatch& batch) override;
    void visitFields(FieldVisitor& v) override;

  protected:
    void resolveNames(Resources& resources) override;

  private:
    // The texture at `pixelSize` (0: the one in use, or fontSize before the first draw).
    const TextTexture* texture(int pixelSize = 0);
    // The raster size that draws one screen pixel per texture pixel under `pixelsPerUnit`.
    int wantedRasterSize(float pixelsPerUnit) const;
    // Corners in world space, counter-clockwise from the lower-left, of the current block.
    void corners(Vec2 (&out)[4]) const;

    std::string text_;
    Color color_ = Color::white();
    int fontSize_ = 32;
    float characterSize_ = 0.01f;
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlignment alignment_ = TextAlignment::Left;
    std::shared_ptr<Font> font_;
    std::string fontName_ = kDefaultFont;
    TextCacheHandle handle_;
    int rasterSize_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
};

}  // namespace engine
