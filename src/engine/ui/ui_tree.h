#pragma once

#include <vector>

#include "engine/math/rect.h"
#include "engine/ui/ui_layout.h"

namespace engine {

class Canvas;
class SceneObject;
class UiGraphic;

// One graphic to draw (or hit), with its layout and the screen clip it lies under.
struct UiNode {
    UiGraphic* graphic = nullptr;
    UiLayout layout;
    Rect clip;  // in pixels; meaningful when `clipped`
    bool clipped = false;
};

// The graphics of every live canvas in drawing order: canvases by ascending sort order (equal
// orders in hierarchy order), each canvas depth first, parents before children, siblings and
// components in order. Switched-off objects and disabled graphics are left out; so is a nested
// canvas's subtree, which counts as a canvas of its own. Rebuilt on demand into reused buffers.
class UiTree {
  public:
    UiTree();

    void collect();
    const std::vector<UiNode>& nodes() const { return nodes_; }
    const std::vector<Canvas*>& canvases() const { return canvases_; }

    // The last node in drawing order (the top-most) that is a raycast target containing the
    // screen point; nullptr when none.
    const UiNode* hit(Vec2 px) const;

    // Whether `a` comes before `b` in a depth-first walk of their scene.
    static bool hierarchyBefore(const SceneObject& a, const SceneObject& b);

  private:
    void visit(const SceneObject& object, const UiLayout& parent, const Rect& clip, bool clipped,
               bool isRoot);

    std::vector<Canvas*> canvases_;
    std::vector<UiNode> nodes_;
    // The screen bounds of the canvas being walked (for strips that clip across it).
    Rect canvasBounds_;
};

}  // namespace engine
