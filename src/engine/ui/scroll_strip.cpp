/*
 * Scrolls a row of cards by changing one number, the anchored x of the content element; the bounds
 * are worked out from the current layout whenever they are needed, and no copy is kept. Limits
 * come from mapping the content's corners into the viewport's frame, and programmed moves, drags
 * and glides are clamped to them. Drag calls move the content and build up a speed, which update()
 * turns into a glide once the drag has ended. While a drag is on, update() still arranges cards
 * but leaves the offset alone.
 */
#include "engine/ui/scroll_strip.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

// Below this speed (reference units per second) a glide stops.
constexpr float kRestSpeed = 1.0f;
// How fast the drag speed follows the pointer, per second.
constexpr float kSpeedFollow = 10.0f;

Rect boundsIn(const UiAffine& toFrame, const UiLayout& layout) {
    // Going through screen corners lets content with its own scale or rotation be measured too; a
    // rotated element counts as the upright box around its corners.
    Vec2 c[4];
    layout.screenCorners(c);
    PointBounds b;
    for (const Vec2& p : c)
        b.add(toFrame.apply(p));
    return b.rect();
}

}  // namespace

// A new setting has to be added to this list as well as to visitFields, or copies fall back to its
// default.
ScrollStrip::ScrollStrip(const ScrollStrip& other)
    : ComponentOf<ScrollStrip>(other),
      content_(other.content_),
      inertia_(other.inertia_),
      decelerationRate_(other.decelerationRate_),
      dragThreshold_(other.dragThreshold_),
      clip_(other.clip_),
      clipAcross_(other.clipAcross_),
      arrange_(other.arrange_),
      padding_(other.padding_),
      spacing_(other.spacing_) {}

void ScrollStrip::visitFields(FieldVisitor& v) {
    v.field("content", content_);
    v.field("inertia", inertia_);
    v.field("decelerationRate", decelerationRate_);
    v.field("dragThreshold", dragThreshold_);
    v.field("clip", clip_);
    v.field("clipAcross", clipAcross_);
    v.field("arrange", arrange_);
    v.field("padding", padding_);
    v.field("spacing", spacing_);
    // The visitor gets the member itself, so the rate goes through the setter again to bring it
    // back into range.
    setDecelerationRate(decelerationRate_);
}

void ScrollStrip::setDecelerationRate(float rate) {
    decelerationRate_ = std::isnan(rate) ? 0.0f : clamp(rate, 0.0f, 1.0f);
}

UiRect* ScrollStrip::content() const {
    if (UiRect* c = content_.get())
        return c;
    if (!object())
        return nullptr;
    for (const auto& child : object()->children())
        if (UiRect* r = child->getComponent<UiRect>())
            return r;
    return nullptr;
}

// Returns false, with both outputs untouched, when there is no content or the viewport's transform
// has no inverse.
bool ScrollStrip::rects(Rect& viewport, Rect& content) const {
    UiRect* c = this->content();
    if (!object() || !c || !c->object())
        return false;
    UiLayout view = UiRect::layoutOf(*object());
    bool ok = false;
    UiAffine toFrame = view.toScreen.inverse(&ok);
    if (!ok)
        return false;
    viewport = view.rect;
    content = boundsIn(toFrame, UiRect::layoutOf(*c->object()));
    return true;
}

float ScrollStrip::offset() const {
    UiRect* c = content();
    return c ? c->anchoredPosition().x : 0.0f;
}

void ScrollStrip::offsetRange(float& minOffset, float& maxOffset) const {
    Rect view;
    Rect box;
    float now = offset();
    // If nothing can be measured the range shrinks to the current offset, so clamping to it leaves
    // the content where it is.
    minOffset = maxOffset = now;
    if (!rects(view, box))
        return;
    // Example: a viewport from 0 to 960 and content from -100 to 1400 at offset -100 give shifts
    // of -440 and 100, so the range is -540 to 0. Content 400 wide at 0 would give a minimum of
    // 560; the min() lowers it to the maximum, pinning it left.
    float shiftToEnd = view.xMax() - box.xMax();
    float shiftToStart = view.x - box.x;
    maxOffset = now + shiftToStart;
    minOffset = std::min(now + shiftToEnd, maxOffset);
}

void ScrollStrip::setOffset(float value) {
    UiRect* c = content();
    if (!c || std::isnan(value))
        return;
    float lo = 0.0f;
    float hi = 0.0f;
    offsetRange(lo, hi);
    Vec2 p = c->anchoredPosition();
    c->setAnchoredPosition({clamp(value, lo, hi), p.y});
    velocity_ = 0.0f;
}

float ScrollStrip::normalizedPosition() const {
    float lo = 0.0f;
    float hi = 0.0f;
    offsetRange(lo, hi);
    if (hi - lo <= 1e-4f)
        return 0.0f;
    // Offsets fall as the strip advances, hence the count down from hi: in a range of -540 to 0,
    // offset -135 gives 0.25.
    return clamp01((hi - offset()) / (hi - lo));
}

void ScrollStrip::scrollToNormalized(float t) {
    float lo = 0.0f;
    float hi = 0.0f;
    offsetRange(lo, hi);
    setOffset(hi + (lo - hi) * clamp01(std::isnan(t) ? 0.0f : t));
}

int ScrollStrip::cardCount() const {
    UiRect* c = content();
    if (!c || !c->object())
        return 0;
    int n = 0;
    for (const auto& child : c->object()->children())
        if (child->activeSelf() && child->getComponent<UiRect>())
            ++n;
    return n;
}

void ScrollStrip::scrollToIndex(int index) {
    UiRect* c = content();
    Rect view;
    Rect box;
    int count = cardCount();
    if (!c || count == 0 || !rects(view, box))
        return;
    index = clamp(index, 0, count - 1);
    // No check is needed here, since rects() has already succeeded with this same inverse.
    UiAffine toFrame = UiRect::layoutOf(*object()).toScreen.inverse();
    int seen = 0;
    for (const auto& child : c->object()->children()) {
        // This filter must match the one in cardCount(), or the clamped index would point at a
        // different card.
        if (!child->activeSelf() || !child->getComponent<UiRect>())
            continue;
        if (seen++ != index)
            continue;
        Rect card = boundsIn(toFrame, UiRect::layoutOf(*child));
        setOffset(offset() + view.center().x - card.center().x);
        return;
    }
}

void ScrollStrip::arrangeCards() {
    UiRect* c = content();
    if (!c || !c->object())
        return;
    float cursor = padding_;
    int placed = 0;
    for (const auto& child : c->object()->children()) {
        UiRect* card = child->getComponent<UiRect>();
        if (!card || !child->activeSelf())
            continue;
        if (placed++ > 0)
            cursor += spacing_;
        float width = card->sizeDelta().x;
        card->setAnchors({0.0f, card->anchorMin().y}, {0.0f, card->anchorMax().y});
        // Example: padding 10, spacing 5 and two cards 100 wide with pivot 0.5 land at x 60 and
        // 165, for a total of 225.
        card->setAnchoredPosition({cursor + card->pivot().x * width, card->anchoredPosition().y});
        cursor += width;
    }
    float total = cursor + padding_;
    SceneObject* holder = c->object()->parent();
    float parentWidth = holder ? UiRect::layoutOf(*holder).rect.width : 0.0f;
    float anchorSpan = c->anchorMax().x - c->anchorMin().x;
    // The size delta is added to the span between the anchors, so that span is taken off: a total
    // of 225 with anchors 0 to 1 in a parent 960 wide gives -735.
    c->setSizeDelta({total - anchorSpan * parentWidth, c->sizeDelta().y});
}

void ScrollStrip::update(float dt) {
    // Arranging comes first because it can resize the content, and the range below must see the
    // new size.
    if (arrange_)
        arrangeCards();
    UiRect* c = content();
    if (!c || dragging_)
        return;
    float lo = 0.0f;
    float hi = 0.0f;
    offsetRange(lo, hi);
    float x = offset();
    if (inertia_ && std::fabs(velocity_) > kRestSpeed && dt > 0.0f) {
        x += velocity_ * dt;
        // The power makes the slowdown independent of frame rate: at 0.135, a speed of 600 is 81
        // after one second, however many frames that took.
        velocity_ *= std::pow(decelerationRate_, dt);
    } else {
        velocity_ = 0.0f;
    }
    // Content that changed size, or a glide reaching an end, stops at the bounds.
    if (x < lo || x > hi)
        velocity_ = 0.0f;
    x = clamp(x, lo, hi);
    if (x != c->anchoredPosition().x)
        c->setAnchoredPosition({x, c->anchoredPosition().y});
}

void ScrollStrip::onDisable() {
    dragging_ = false;
    velocity_ = 0.0f;
}

float ScrollStrip::dragThresholdPixels() const {
    if (!object())
        return dragThreshold_;
    return dragThreshold_ * UiRect::layoutOf(*object()).canvasScale;
}

void ScrollStrip::beginDrag() {
    dragging_ = true;
    velocity_ = 0.0f;
}

void ScrollStrip::dragBy(Vec2 pixels, float dt) {
    UiRect* c = content();
    if (!dragging_ || !c || !object())
        return;
    bool ok = false;
    Vec2 units = UiRect::layoutOf(*object()).toScreen.inverse(&ok).applyVector(pixels);
    if (!ok)
        return;
    float lo = 0.0f;
    float hi = 0.0f;
    offsetRange(lo, hi);
    float before = offset();
    float after = clamp(before + units.x, lo, hi);
    c->setAnchoredPosition({after, c->anchoredPosition().y});
    if (dt > 0.0f) {
        // Speed is taken from the clamped movement, so pushing against an end draws it towards
        // zero. A frame of 0.02 s closes a fifth of the gap, and one of 0.1 s or more closes it
        // fully.
        float speed = (after - before) / dt;
        velocity_ += (speed - velocity_) * std::min(1.0f, dt * kSpeedFollow);
    }
}

void ScrollStrip::endDrag() {
    // The speed is kept on purpose: the next update() glides on from it, or clears it when inertia
    // is off.
    dragging_ = false;
}

}  // namespace engine
