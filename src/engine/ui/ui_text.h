#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/render/text_cache_handle.h"
#include "engine/render/text_style.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class Font;

// UTF-8 text (Latin and Chinese may mix) drawn in its element's rectangle at one of nine
// anchor positions, tinted by its colour. Lines wrap to the rectangle's width when `wrap` is on;
// several lines line up left, centre or right after the anchor's column. The size is in
// reference units and the text is rasterised at size × canvas scale pixels, through the render
// device's text cache, only when the text, font, size or wrap width changed. Text does not
// shrink to fit; what does not fit overflows the rectangle.
//
// Prefab fields: "text", "font" (a font resource name), "fontSize", "alignment" (0..8:
// upper left, upper centre, upper right, middle ..., lower right), "wrap", and the graphic's
// fields. Text is not a raycast target unless told.
class UiText final : public ComponentOf<UiText, UiGraphic> {
  public:
    // Turns a "font" name into a font (null when unknown). Without one set, names are looked up
    // as fonts in the current render device's resources.
    using FontResolver = std::function<std::shared_ptr<Font>(const std::string& name)>;
    static void setFontResolver(FontResolver resolver);

    UiText();
    UiText(const UiText& other);

    const char* typeName() const override { return "UiText"; }
    void visitFields(FieldVisitor& v) override;

    const std::string& text() const { return text_; }
    // Assigning the same text again changes nothing (and allocates nothing).
    void setText(std::string_view text);
    const std::shared_ptr<Font>& font();
    void setFont(std::shared_ptr<Font> font);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    int fontSize() const { return fontSize_; }
    // At least 1.
    void setFontSize(int size);
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor anchor) { alignment_ = anchor; }
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }

    // The lines as last laid out for drawing ('\n' between them).
    const std::string& laidOutText() const { return laidOut_; }
    // Texts rasterised for this component so far.
    std::uint64_t rasterCount() const { return rasterCount_; }

    void draw(const UiLayout& layout, DrawBatch& batch, UiMesh& scratch) override;

  private:
    void resolveFont();
    // Re-breaks the lines when anything they depend on changed.
    void layOut(int pixelSize, int wrapPixels);

    std::string text_;
    std::string fontName_;
    std::shared_ptr<Font> font_;
    bool fontUnresolved_ = false;
    int fontSize_ = 24;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;

    // What the current lines were made for.
    std::string laidOut_;
    bool laidOutValid_ = false;
    std::uint32_t laidFontId_ = 0;
    int laidPixelSize_ = 0;
    int laidWrapPixels_ = 0;
    TextCacheHandle handle_;
    bool handleValid_ = false;
    std::uint64_t rasterCount_ = 0;
};

}  // namespace engine
