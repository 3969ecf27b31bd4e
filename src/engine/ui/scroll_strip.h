#pragma once

#include <memory>

#include "engine/math/rect.h"
#include "engine/math/vec2.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_object.h"

namespace engine {

class UiRect;

// A horizontal scroll view: sits on the viewport element, and its content element (the
// `content` reference, or else the first child with a UiRect) holds the cards side by side. The
// pointer drags the content's x offset (its anchored position); on release it glides on with
// the release speed, slowing by `decelerationRate` per second, and it always stays within the
// content's bounds: the content's left edge never right of the viewport's left, its right edge
// never left of the viewport's right (content narrower than the viewport sits at the left).
// A drag starts once the pointer has moved `dragThreshold` reference units from the press; it
// cancels the click of the button under the pointer. With `clip` the canvas draws and hits the
// content only inside the viewport; with `clipAcross` as well, that clip spans the whole canvas
// from side to side (the viewport's height), so on screens wider than the viewport the cards
// beside it show whole out to the screen's edges while the viewport still sets the scrolling
// bounds (and so which card sits in the middle). With `arrange` the strip lines the content's active
// children up from the left (`padding` before the first, `spacing` between) and sizes the
// content to hold them.
//
// Prefab fields: "content" (reference to a UiRect), "inertia", "decelerationRate",
// "dragThreshold", "clip", "clipAcross", "arrange", "padding", "spacing".
class ScrollStrip final : public ComponentOf<ScrollStrip> {
  public:
    ScrollStrip() = default;
    // Settings only: a copy is neither dragging nor gliding.
    ScrollStrip(const ScrollStrip& other);

    const char* typeName() const override { return "ScrollStrip"; }
    void visitFields(FieldVisitor& v) override;
    void update(float dt) override;
    void onDisable() override;

    UiRect* content() const;
    void setContent(const std::shared_ptr<UiRect>& content) { content_ = content; }

    // The content's x offset (its anchored position) in reference units.
    float offset() const;
    // Moves the content, clamped to the bounds; stops any glide.
    void setOffset(float offset);
    // The allowed offsets: max is the start (content's left edge on the viewport's), min the end.
    void offsetRange(float& minOffset, float& maxOffset) const;
    // 0 at the start, 1 at the end (0 when nothing can scroll).
    float normalizedPosition() const;
    void scrollToNormalized(float t);
    // Centres the card of that index (among the content's active children with a UiRect)
    // as far as the bounds allow; the index is clamped to the cards there are.
    void scrollToIndex(int index);
    int cardCount() const;

    // Lines the cards up now (update does it every frame when `arrange` is on).
    void arrangeCards();

    float velocity() const { return velocity_; }
    bool dragging() const { return dragging_; }
    bool inertia() const { return inertia_; }
    void setInertia(bool on) { inertia_ = on; }
    float decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(float rate);
    float dragThreshold() const { return dragThreshold_; }
    void setDragThreshold(float units) { dragThreshold_ = units; }
    bool clip() const { return clip_; }
    void setClip(bool on) { clip_ = on; }
    bool clipAcross() const { return clipAcross_; }
    void setClipAcross(bool on) { clipAcross_ = on; }
    bool arrange() const { return arrange_; }
    void setArrange(bool on) { arrange_ = on; }
    float padding() const { return padding_; }
    void setPadding(float units) { padding_ = units; }
    float spacing() const { return spacing_; }
    void setSpacing(float units) { spacing_ = units; }

    // For the pointer router. Distances are screen pixels.
    float dragThresholdPixels() const;
    void beginDrag();
    void dragBy(Vec2 pixels, float dt);
    void endDrag();

  private:
    // The viewport's and the content's rectangles in the viewport's frame.
    bool rects(Rect& viewport, Rect& content) const;

    Ref<UiRect> content_;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float dragThreshold_ = 10.0f;
    bool clip_ = true;
    bool clipAcross_ = false;
    bool arrange_ = false;
    float padding_ = 0.0f;
    float spacing_ = 0.0f;
    float velocity_ = 0.0f;
    bool dragging_ = false;
};

}  // namespace engine
