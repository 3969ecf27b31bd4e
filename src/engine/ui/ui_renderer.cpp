/*
 * Rebuilds the tree, then lets each graphic draw in list order, touching the clip only where it
 * differs from the node before. One scratch mesh is lent to all graphics in turn, so a graphic may
 * find its predecessor's vertices there.
 */
#include "engine/ui/ui_renderer.h"

#include <SDL_rect.h>

#include <cmath>

#include "engine/render/detail/draw_batch.h"
#include "engine/ui/ui_graphic.h"

namespace engine {
namespace {

// Rounds outwards so that partly covered edge pixels stay inside: 10.4 to 20.2 becomes start 10,
// width 11.
SDL_Rect pixelRect(const Rect& r) {
    int x0 = static_cast<int>(std::floor(r.x));
    int y0 = static_cast<int>(std::floor(r.y));
    int x1 = static_cast<int>(std::ceil(r.xMax()));
    int y1 = static_cast<int>(std::ceil(r.yMax()));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void UiRenderer::draw(DrawBatch& batch) {
    tree_.collect();
    drawn_ = 0;
    ScreenTransform saved = batch.transform();
    batch.setTransform(ScreenTransform::identity());
    bool clipping = false;
    Rect currentClip;
    for (const UiNode& node : tree_.nodes()) {
        if (node.clipped != clipping || (node.clipped && !(node.clip == currentClip))) {
            clipping = node.clipped;
            currentClip = node.clip;
            if (clipping) {
                SDL_Rect r = pixelRect(currentClip);
                batch.setClip(&r);
            } else {
                batch.setClip(nullptr);
            }
        }
        node.graphic->draw(node.layout, batch, scratch_);
        ++drawn_;
    }
    if (clipping)
        batch.setClip(nullptr);
    // Flushed before the world transform returns, while the UI's state still applies.
    batch.flush();
    batch.setTransform(saved);
}

}  // namespace engine
