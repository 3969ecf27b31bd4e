#pragma once

#include "engine/math/rect.h"
#include "engine/math/vec2.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_layout.h"

namespace engine {

// Places a UI element inside its parent's rectangle (the nearest ancestor with a UiRect, or the
// canvas), in reference units with y up:
//   anchor box  = parent.min + [anchorMin, anchorMax] * parent.size   (0..1 of the parent)
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box min + anchor box size * pivot + anchoredPosition
//   rectangle   = pivot point - pivot * size, of that size
// Point anchors (min == max) give a fixed size; stretched ones follow the parent. The object's
// transform then acts about the pivot point: its local position adds an offset, its local scale
// and z angle scale and turn the element and everything below it (tweens animate these).
// Objects without a UiRect pass their parent's rectangle on unchanged; the element is shown
// while its object is active in the hierarchy.
//
// Prefab fields: "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta" ([x, y]).
class UiRect final : public ComponentOf<UiRect> {
  public:
    const char* typeName() const override { return "UiRect"; }
    void visitFields(FieldVisitor& v) override;

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    void setAnchors(Vec2 min, Vec2 max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    Vec2 pivot() const { return pivot_; }
    void setPivot(Vec2 pivot) { pivot_ = pivot; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    void setAnchoredPosition(Vec2 position) { anchoredPosition_ = position; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setSizeDelta(Vec2 delta) { sizeDelta_ = delta; }
    // Fills the parent: anchors 0..1, no size delta, no offset.
    void stretchToParent();

    // This element's layout inside a parent's layout.
    UiLayout layoutIn(const UiLayout& parent) const;
    // The layout through the parent chain up to the canvas (a lone element without canvas
    // is laid out in a canvas of the screen's size at scale 1).
    UiLayout layout() const;
    // The layout of any UI object: a canvas's own, a UiRect's, or its parent's.
    static UiLayout layoutOf(const SceneObject& object);

    // The screen rectangle in pixels (the bounds of the turned rectangle when turned).
    Rect screenRect() const { return layout().screenBounds(); }
    bool containsScreenPoint(Vec2 px) const { return layout().containsScreenPoint(px); }

  private:
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
