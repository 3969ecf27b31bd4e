#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"

namespace Vantry {

// The shop for a remote or a pad: Left and Right step through the cards, sliding the strip by
// kStep reference units (the cards' spacing, so the chosen card stays where it is on screen),
// the chosen card shows its pointing hand, and confirm (A, button 0 of either pad) presses its
// price or select button. The back key is the panel's TVHelper's (its back button), so no key
// does two things here. Sits on the shop panel, so it acts only while the shop is shown.
class ThemeControl final : public engine::ComponentOf<ThemeControl> {
  public:
    static constexpr const char* kTypeName = "ThemeControl";
    static constexpr float kStep = 500.0f;

    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;
    // Takes the cards; the shop has made them before the panel is first shown.
    void start() override;
    void update(float dt) override;

    int Cur() const { return cur; }
    engine::SceneObject* Choose() const { return choose; }
    engine::UiButton* LastButton() const { return button; }

  private:
    void ShowFinger();

    // The strip that holds the cards.
    engine::Ref<engine::UiRect> content;
    std::vector<engine::SceneObject*> theme;
    engine::SceneObject* choose = nullptr;
    engine::UiButton* button = nullptr;
    int cur = 0;
};

}  // namespace Vantry
