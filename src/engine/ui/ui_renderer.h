#pragma once

#include "engine/ui/ui_mesh.h"
#include "engine/ui/ui_tree.h"

namespace engine {

class DrawBatch;

// Draws every live canvas, in the UiTree's order, into a batch whose world pass has already
// been drawn: call draw() from the render system's overlay hook. The batch's transform is set
// to the identity (UI geometry is in pixels) and put back afterwards; clips of scroll strips
// are set and cleared. Buffers are reused, so a steady frame allocates nothing.
class UiRenderer {
  public:
    void draw(DrawBatch& batch);
    // Graphics drawn by the last draw().
    int drawnCount() const { return drawn_; }
    const UiTree& tree() const { return tree_; }

  private:
    UiTree tree_;
    UiMesh scratch_;
    int drawn_ = 0;
};

}  // namespace engine
