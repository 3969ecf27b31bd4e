#pragma once

#include <string>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

// Draws a sprite as a quad at the object's world position, rotation and scale, sized by the
// sprite's pixels per world unit. Without a sprite it draws the material's main texture as a
// full-image sprite. Colour: the renderer's colour (alpha included) times the material's.
//
// In prefab files: "sprite" (a texture resource name; its full-image sprite), "color",
// "flipX", "flipY" and the renderer fields.
class SpriteRenderer final : public ComponentOf<SpriteRenderer, Renderer> {
  public:
    static constexpr const char* kTypeName = "SpriteRenderer";
    const char* typeName() const override { return kTypeName; }

    const Sprite& sprite() const { return sprite_; }
    void setSprite(Sprite sprite) { sprite_ = std::move(sprite); }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool flipX() const { return flipX_; }
    void setFlipX(bool on) { flipX_ = on; }
    bool flipY() const { return flipY_; }
    void setFlipY(bool on) { flipY_ = on; }

    Rect worldBounds() const override;
    void draw(DrawBatch& batch) override;
    void visitFields(FieldVisitor& v) override;

  protected:
    void resolveNames(Resources& resources) override;

  private:
    // The sprite drawn: the own one, or the material's main texture; false when neither.
    bool drawnSprite(Sprite& out) const;
    // Corners in world space, counter-clockwise from the lower-left.
    bool corners(Vec2 (&out)[4], const Sprite& sprite) const;

    Sprite sprite_;
    std::string spriteName_;
    Color color_ = Color::white();
    bool flipX_ = false;
    bool flipY_ = false;
};

}  // namespace engine
