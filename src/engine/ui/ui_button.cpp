/*
 * Keeps a button's interactable, pressed and selected state and turns it into one tint on a
 * graphic. Each setter here stores its value and then calls refreshLook, which picks a colour
 * through currentColor and hands it to the target, so the look follows the state without a
 * per-frame update.
 */
#include "engine/ui/ui_button.h"

#include "engine/ui/ui_graphic.h"

namespace engine {

UiButton::UiButton(const UiButton& other)
    : ComponentOf<UiButton>(other),
      interactable_(other.interactable_),
      selected_(other.selected_),
      target_(other.target_),
      normalColor_(other.normalColor_),
      pressedColor_(other.pressedColor_),
      disabledColor_(other.disabledColor_),
      selectedColor_(other.selectedColor_) {}

// Hands the fields to the visitor without retinting; the tint catches up at the next refreshLook,
// such as the one in onEnable. The selected state is not a field.
void UiButton::visitFields(FieldVisitor& v) {
    v.field("interactable", interactable_);
    v.field("target", target_);
    v.field("normalColor", normalColor_);
    v.field("pressedColor", pressedColor_);
    v.field("disabledColor", disabledColor_);
    v.field("selectedColor", selectedColor_);
}

void UiButton::onEnable() {
    refreshLook();
}

void UiButton::onDisable() {
    // Cleared before the refresh, so a button disabled mid-press does not keep the pressed tint.
    pressed_ = false;
    refreshLook();
}

void UiButton::click() {
    if (!interactable_ || !isActiveAndEnabled())
        return;
    onClick.invoke();
}

void UiButton::setInteractable(bool on) {
    interactable_ = on;
    if (!on)
        pressed_ = false;
    refreshLook();
}

void UiButton::setSelected(bool on) {
    selected_ = on;
    refreshLook();
}

void UiButton::setPressed(bool on) {
    // A press on a non-interactable button is stored as not pressed, so making it interactable
    // later cannot reveal a stale press.
    pressed_ = on && interactable_;
    refreshLook();
}

UiGraphic* UiButton::targetGraphic() const {
    if (UiGraphic* g = target_.get())
        return g;
    return object() ? object()->getComponent<UiGraphic>() : nullptr;
}

void UiButton::setTargetGraphic(const std::shared_ptr<UiGraphic>& graphic) {
    target_ = graphic;
    refreshLook();
}

void UiButton::setNormalColor(Color c) {
    normalColor_ = c;
    refreshLook();
}
void UiButton::setPressedColor(Color c) {
    pressedColor_ = c;
    refreshLook();
}
void UiButton::setDisabledColor(Color c) {
    disabledColor_ = c;
    refreshLook();
}
void UiButton::setSelectedColor(Color c) {
    selectedColor_ = c;
    refreshLook();
}

Color UiButton::currentColor() const {
    if (!interactable_)
        return disabledColor_;
    if (pressed_)
        return pressedColor_;
    if (selected_)
        return selectedColor_;
    return normalColor_;
}

void UiButton::refreshLook() {
    if (UiGraphic* g = targetGraphic())
        g->setTint(currentColor());
}

}  // namespace engine
