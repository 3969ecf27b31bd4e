/*
 * Flattens the live canvases into one list of graphics in drawing order, then answers pointer hits
 * from that list. collect() gathers and sorts the canvases, then visit() walks down each one,
 * passing layout and clip from parent to child and appending a node per enabled graphic. hit()
 * reads the same list backwards, so it sees the state of the last collect(). Nodes hold raw
 * graphic pointers, so collect again after objects are destroyed.
 */
#include "engine/ui/ui_tree.h"

#include <algorithm>

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_strip.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {
namespace {

constexpr int kMaxDepth = 64;

// Ancestors from the top down; returns how many (at most kMaxDepth, counted from the top).
int chainOf(const SceneObject& object, const SceneObject* (&out)[kMaxDepth]) {
    int depth = 0;
    for (const SceneObject* o = &object; o; o = o->parent())
        ++depth;
    // The object itself gets index depth - 1 and its root index 0. With a depth of 70, indices 69
    // to 64 are skipped and the upper 64 levels are kept.
    int kept = std::min(depth, kMaxDepth);
    int i = depth;
    for (const SceneObject* o = &object; o; o = o->parent()) {
        --i;
        if (i < kept)
            out[i] = o;
    }
    return kept;
}

Rect intersect(const Rect& x, const Rect& y) {
    Vec2 lo{std::max(x.x, y.x), std::max(x.y, y.y)};
    Vec2 hi{std::min(x.xMax(), y.xMax()), std::min(x.yMax(), y.yMax())};
    // Raising hi to lo turns disjoint rectangles into an empty one instead of a negative size:
    // spans 0..10 and 20..30 give 20..20.
    return Rect::fromMinMax(lo, {std::max(hi.x, lo.x), std::max(hi.y, lo.y)});
}

}  // namespace

UiTree::UiTree() {
    canvases_.reserve(16);
    nodes_.reserve(256);
}

bool UiTree::hierarchyBefore(const SceneObject& a, const SceneObject& b) {
    const SceneObject* ca[kMaxDepth];
    const SceneObject* cb[kMaxDepth];
    int na = chainOf(a, ca);
    int nb = chainOf(b, cb);
    if (ca[0] != cb[0]) {
        // Different top-level objects: their order in the scene, when they share one.
        Scene* scene = ca[0]->scene();
        // False in both directions makes the two count as equal, so the sort in collect() leaves
        // them in the order of Canvas::live().
        if (!scene || scene != cb[0]->scene())
            return false;
        return ca[0]->siblingIndex() < cb[0]->siblingIndex();
    }
    // The first objects that differ share a parent, which is what makes their sibling indices
    // comparable.
    for (int i = 1; i < std::min(na, nb); ++i)
        if (ca[i] != cb[i])
            return ca[i]->siblingIndex() < cb[i]->siblingIndex();
    return na < nb;  // an ancestor comes before its descendants
}

void UiTree::collect() {
    canvases_.clear();
    nodes_.clear();
    for (Canvas* c : Canvas::live())
        if (c->object() && c->object()->activeInHierarchy())
            canvases_.push_back(c);
    // Insertion sort: stable, and it allocates nothing for the few canvases there are.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        Canvas* item = canvases_[i];
        std::size_t j = i;
        while (j > 0) {
            Canvas* before = canvases_[j - 1];
            bool later = before->sortOrder() > item->sortOrder() ||
                         (before->sortOrder() == item->sortOrder() &&
                          hierarchyBefore(*item->object(), *before->object()));
            if (!later)
                break;
            canvases_[j] = before;
            --j;
        }
        canvases_[j] = item;
    }
    for (Canvas* c : canvases_)
        visit(*c->object(), c->layout(), Rect{}, false, true);
}

void UiTree::visit(const SceneObject& object, const UiLayout& parent, const Rect& clip,
                   bool clipped, bool isRoot) {
    // Checking activeSelf is enough, because collect() admits only canvases active in the
    // hierarchy and the walk stops at each inactive object.
    if (!object.activeSelf() || object.destroyed())
        return;
    if (!isRoot && object.getComponent<Canvas>())
        return;
    UiLayout layout = parent;
    if (!isRoot)
        if (const UiRect* rect = object.getComponent<UiRect>())
            layout = rect->layoutIn(parent);
    // Must be set before the children are visited, since strips below read it.
    if (isRoot)
        canvasBounds_ = layout.screenBounds();

    const ScrollStrip* strip = nullptr;
    for (const auto& component : object.components()) {
        Component* c = component.get();
        if (auto* g = dynamic_cast<UiGraphic*>(c)) {
            if (g->enabled())
                nodes_.push_back(UiNode{g, layout, clip, clipped});
        } else if (auto* s = dynamic_cast<ScrollStrip*>(c)) {
            if (s->enabled() && s->clip())
                strip = s;
        }
    }
    // Computed after the object's own graphics were added, so a strip clips its descendants but
    // not graphics on its own object.
    Rect childClip = clip;
    bool childClipped = clipped;
    if (strip) {
        Rect own = layout.screenBounds();
        // Keeps the strip's vertical extent but widens the clip to the whole canvas.
        if (strip->clipAcross())
            own = Rect{canvasBounds_.x, own.y, canvasBounds_.width, own.height};
        childClip = clipped ? intersect(clip, own) : own;
        childClipped = true;
    }
    for (const auto& child : object.children())
        visit(*child, layout, childClip, childClipped, false);
}

const UiNode* UiTree::hit(Vec2 px) const {
    // The decrement inside the test lets the unsigned index stop at 0 and copes with an empty
    // list.
    for (std::size_t i = nodes_.size(); i-- > 0;) {
        const UiNode& n = nodes_[i];
        if (!n.graphic->raycastTarget())
            continue;
        if (n.clipped && !n.clip.contains(px))
            continue;
        if (n.layout.containsScreenPoint(px))
            return &n;
    }
    return nullptr;
}

}  // namespace engine
