#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/render/sprite.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

class Texture;

// A sprite (or a plain coloured box when it has none) stretched over its rectangle, optionally
// only partly shown: a straight cut from one side or a radial sweep (the shot clock drains one).
// With preserveAspect the picture keeps its proportions, centred in the rectangle.
//
// Prefab fields: "sprite" (a texture resource name: its full-image sprite), "fillMethod"
// (0 None, 1 Horizontal, 2 Vertical, 3 Radial360), "fillOrigin" (0 Left, 1 Right, 2 Bottom,
// 3 Top), "fillAmount" (0..1), "fillClockwise", "preserveAspect", and the graphic's fields.
class UiImage final : public ComponentOf<UiImage, UiGraphic> {
  public:
    // Turns a "sprite" name into a sprite (invalid when unknown). Without one set, names are
    // looked up as textures in the current render device's resources.
    using SpriteResolver = std::function<Sprite(const std::string& name)>;
    static void setSpriteResolver(SpriteResolver resolver);

    const char* typeName() const override { return "UiImage"; }
    void visitFields(FieldVisitor& v) override;

    // The sprite drawn; resolving a name happens on first use after the name changed.
    const Sprite& sprite();
    void setSprite(Sprite sprite);
    // The texture's full-image sprite (none for null).
    void setTexture(const std::shared_ptr<Texture>& texture);
    const std::string& spriteName() const { return spriteName_; }
    void setSpriteName(std::string name);

    FillMethod fillMethod() const { return fill_.method; }
    void setFillMethod(FillMethod method) { fill_.method = method; }
    FillOrigin fillOrigin() const { return fill_.origin; }
    void setFillOrigin(FillOrigin origin) { fill_.origin = origin; }
    float fillAmount() const { return fill_.amount; }
    // Clamped to 0..1 (NaN reads as 0).
    void setFillAmount(float amount);
    bool fillClockwise() const { return fill_.clockwise; }
    void setFillClockwise(bool on) { fill_.clockwise = on; }
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    // Appends the visible triangles for a rectangle of the element's frame.
    void buildMesh(const Rect& rect, UiMesh& out);
    void draw(const UiLayout& layout, DrawBatch& batch, UiMesh& scratch) override;

  private:
    void resolveSprite();
    // The part of `rect` the picture covers.
    Rect pictureRect(const Rect& rect) const;

    Sprite sprite_;
    std::string spriteName_;
    bool nameUnresolved_ = false;
    FillSettings fill_;
    bool preserveAspect_ = false;
};

}  // namespace engine
