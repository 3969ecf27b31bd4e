#pragma once

#include <vector>

#include "engine/math/vec2.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_layout.h"

namespace engine {

// The root of a screen-space interface, drawn over the world after it. Its widgets are laid out
// in reference units: the canvas spans the whole screen, origin at the bottom-left, y up, and
// one reference unit is `scale()` pixels, where
//
//   scale = exp( lerp( ln(screen.w / ref.w), ln(screen.h / ref.h), match ) )
//         = (screen.w / ref.w)^(1 - match) * (screen.h / ref.h)^match
//
// so match 0 fits the reference width to the screen, 1 the reference height, and values between
// blend the two in log space (a screen twice as wide and half as tall keeps scale 1 at 0.5).
// Canvases draw in ascending sort order; equal orders follow the scene's hierarchy order.
//
// Prefab fields: "referenceResolution" [w, h], "match" (0..1), "sortOrder".
class Canvas final : public ComponentOf<Canvas> {
  public:
    Canvas() = default;
    Canvas(const Canvas& other);
    ~Canvas() override;

    const char* typeName() const override { return "Canvas"; }
    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

    Vec2 referenceResolution() const { return referenceResolution_; }
    // Sizes below one unit are raised to one.
    void setReferenceResolution(Vec2 size);
    float match() const { return match_; }
    // Clamped to 0..1.
    void setMatch(float match);
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // Pixels per reference unit for a screen of that size (the formula above).
    static float scaleFor(Vec2 screen, Vec2 reference, float match);
    float scale() const { return scaleFor(screenSize(), referenceResolution_, match_); }
    // The canvas in reference units: (0, 0) to screen / scale.
    Vec2 size() const;
    // The root of this canvas's layout: its rectangle and the map to screen pixels.
    UiLayout layout() const;

    // The screen in pixels: the current render device's size when there is one, otherwise the
    // size last given to setScreenSize (960 x 640 until then).
    static Vec2 screenSize();
    static void setScreenSize(Vec2 pixels);

    // Canvases taking part now, in the order they started to (not sorted).
    static const std::vector<Canvas*>& live();

  private:
    void leaveLive();

    Vec2 referenceResolution_{960.0f, 640.0f};
    float match_ = 0.0f;
    int sortOrder_ = 0;
    bool registered_ = false;
};

}  // namespace engine
