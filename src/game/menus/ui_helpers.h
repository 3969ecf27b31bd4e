#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace Vantry {

// Keeps the interface's reference area (the canvas's reference resolution) whole on every
// screen shape: wider screens are fitted by height, taller ones by width, so the 960 x 640
// layout is never cut and the extra room goes to the sides or to the top and bottom.
// Sits on the object with the Canvas.
class CanvasFit final : public engine::ComponentOf<CanvasFit> {
  public:
    static constexpr const char* kTypeName = "CanvasFit";
    const char* typeName() const override { return kTypeName; }
    void awake() override { Fit(); }
    void update(float) override { Fit(); }

    void Fit();
};

// A backing picture that follows a text: shown while the text's object is switched on, scaled
// with it and faded with its alpha, so a popping or fading message keeps its banner. Sits on
// an object that stays on (the parent of both).
class UiMirror final : public engine::ComponentOf<UiMirror> {
  public:
    static constexpr const char* kTypeName = "UiMirror";
    const char* typeName() const override { return kTypeName; }
    void visitFields(engine::FieldVisitor& v) override;
    void awake() override { Follow(); }
    void lateUpdate(float) override { Follow(); }

    void Follow();

  private:
    engine::Ref<engine::UiText> source;
    engine::Ref<engine::UiImage> target;
    // The picture's alpha while the text is opaque.
    float alpha = 1.0f;
};

}  // namespace Vantry
