#pragma once

#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class DrawBatch;
struct UiMesh;

// Something a canvas draws in its element's rectangle: an image or a text. It has a colour of
// its own and a tint that buttons set for their pressed, disabled and selected looks; what is
// drawn is their product. A raycast target catches the pointer (and hides what lies below it
// from the pointer); others let it through. The enabled switch shows or hides it.
//
// Prefab fields: "color" [r, g, b, a], "raycastTarget".
class UiGraphic : public Component {
  public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    Color tint() const { return tint_; }
    void setTint(Color tint) { tint_ = tint; }
    // Colour times tint, channel by channel.
    Color drawnColor() const;

    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    void visitFields(FieldVisitor& v) override;

    // Adds the graphic to the batch; `scratch` is a reused mesh for building geometry.
    virtual void draw(const UiLayout& layout, DrawBatch& batch, UiMesh& scratch) = 0;

  protected:
    UiGraphic() = default;
    UiGraphic(const UiGraphic&) = default;

  private:
    Color color_ = Color::white();
    Color tint_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
