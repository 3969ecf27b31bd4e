#pragma once

#include <memory>

#include "engine/core/multicast.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine {

class UiGraphic;

// Something the player presses. The pointer router clicks it when a press and the following
// release both land on it while it is interactable; a pointer that leaves it before the release
// (or starts dragging a scroll strip) cancels that click, even if it comes back. Keyboard and
// remote navigation select a button and submit it through click().
//
// Its look tints a target graphic (the `target` reference, or else the graphic on the same
// object): the disabled colour while not interactable, else the pressed colour while pressed,
// else the selected colour while selected, else the normal colour.
//
// Prefab fields: "interactable", "target" (a reference to a graphic), "normalColor",
// "pressedColor", "disabledColor", "selectedColor".
class UiButton final : public ComponentOf<UiButton> {
  public:
    UiButton() = default;
    // Listeners are not copied: a copied button starts with none.
    UiButton(const UiButton& other);

    const char* typeName() const override { return "UiButton"; }
    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    // Run in the order added, under the Multicast snapshot rule.
    Multicast<> onClick;

    // Runs the click listeners when the button is interactable and taking part; otherwise
    // nothing happens.
    void click();

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool selected() const { return selected_; }
    void setSelected(bool on);
    bool pressed() const { return pressed_; }
    // The pointer router's pressed state (only an interactable button shows it).
    void setPressed(bool on);

    UiGraphic* targetGraphic() const;
    void setTargetGraphic(const std::shared_ptr<UiGraphic>& graphic);

    Color normalColor() const { return normalColor_; }
    void setNormalColor(Color c);
    Color pressedColor() const { return pressedColor_; }
    void setPressedColor(Color c);
    Color disabledColor() const { return disabledColor_; }
    void setDisabledColor(Color c);
    Color selectedColor() const { return selectedColor_; }
    void setSelectedColor(Color c);
    // The tint the current state calls for.
    Color currentColor() const;

  private:
    void refreshLook();

    bool interactable_ = true;
    bool selected_ = false;
    bool pressed_ = false;
    Ref<UiGraphic> target_;
    Color normalColor_ = Color::white();
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    Color selectedColor_{1.0f, 0.92f, 0.6f, 1.0f};
};

}  // namespace engine
