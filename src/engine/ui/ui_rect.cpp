/*
 * Turns anchors, pivot and size delta into a rectangle and a frame-to-screen map. layoutOf climbs
 * the parents by recursion until it meets a canvas or runs out of them, and on the way back each
 * UiRect applies layoutIn to the layout from above. Nothing is cached here, so each query walks
 * the chain again.
 */
#include "engine/ui/ui_rect.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Vec2 mul(Vec2 x, Vec2 y) {
    return {x.x * y.x, x.y * y.y};
}

UiLayout looseLayout() {
    Vec2 screen = Canvas::screenSize();
    UiLayout out;
    out.rect = Rect(0.0f, 0.0f, screen.x, screen.y);
    out.toScreen = UiAffine{1.0f, 0.0f, 0.0f, -1.0f, 0.0f, screen.y};
    return out;
}

}  // namespace

void UiRect::visitFields(FieldVisitor& v) {
    v.field("anchorMin", anchorMin_);
    v.field("anchorMax", anchorMax_);
    v.field("pivot", pivot_);
    v.field("anchoredPosition", anchoredPosition_);
    v.field("sizeDelta", sizeDelta_);
}

void UiRect::stretchToParent() {
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    sizeDelta_ = {};
    anchoredPosition_ = {};
}

UiLayout UiRect::layoutIn(const UiLayout& parent) const {
    const Rect& p = parent.rect;
    Vec2 boxMin = p.min() + mul(anchorMin_, p.size());
    Vec2 boxSize = mul(anchorMax_ - anchorMin_, p.size());
    Vec2 size = boxSize + sizeDelta_;
    Vec2 pivotPoint = boxMin + mul(boxSize, pivot_) + anchoredPosition_;

    UiLayout out = parent;
    // In a parent spanning 0 to 200 with anchors and pivot at 0.5 and a delta of 100, the pivot
    // point is 100 and the left edge 50.
    out.rect =
        Rect(pivotPoint.x - pivot_.x * size.x, pivotPoint.y - pivot_.y * size.y, size.x, size.y);
    if (const SceneObject* o = object()) {
        const Transform& t = o->transform();
        Vec3 offset = t.localPosition();
        Vec3 scale = t.localScale();
        float angle = t.localAngleZ();
        bool plain = offset.x == 0.0f && offset.y == 0.0f && scale.x == 1.0f && scale.y == 1.0f &&
                     angle == 0.0f;
        if (!plain) {
            // Applied right to left: the pivot goes to the origin, the element is scaled, then
            // turned, then moved back with the offset added. Another order would let the pivot
            // drift.
            UiAffine own = UiAffine::translation(pivotPoint + offset.xy()) *
                           UiAffine::rotation(angle) * UiAffine::scaling(scale.xy()) *
                           UiAffine::translation(-pivotPoint);
            out.toScreen = parent.toScreen * own;
        }
    }
    return out;
}

UiLayout UiRect::layout() const {
    const SceneObject* o = object();
    if (!o)
        return layoutIn(looseLayout());
    return layoutOf(*o);
}

UiLayout UiRect::layoutOf(const SceneObject& object) {
    // A canvas ends the climb, even before a UiRect on the same object is looked at.
    if (const Canvas* canvas = object.getComponent<Canvas>())
        return canvas->layout();
    UiLayout parent = object.parent() ? layoutOf(*object.parent()) : looseLayout();
    if (const UiRect* rect = object.getComponent<UiRect>())
        return rect->layoutIn(parent);
    return parent;
}

}  // namespace engine
