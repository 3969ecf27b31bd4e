/*
 * Turns the scene tree into one frame of batched geometry. draw walks the tree into renderers_,
 * makes a sort key for each renderer between the camera's clip planes, sorts the keys and has the
 * renderers fill the batch in that order. Without a main camera the overlay still runs and the
 * batch's totals are still taken. renderers_ holds plain pointers gathered afresh in each world
 * pass, so a renderer must outlive the loop that draws it.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {

RenderSystem::RenderSystem() : batch_(std::make_unique<DrawBatch>()) {
    renderers_.reserve(256);
    keys_.reserve(256);
}

RenderSystem::~RenderSystem() = default;

Color RenderSystem::clearColor() const {
    const Camera* camera = Camera::main();
    return camera ? camera->backgroundColor() : kNoCameraColor;
}

// An object's own renderers go in before its children's, and that position later breaks ties
// between equal keys. An inactive or destroyed object returns at once, which keeps its whole
// subtree out, whatever the children's own flags say.
void RenderSystem::collect(SceneObject& object) {
    if (!object.activeSelf() || object.destroyed())
        return;
    for (const auto& component : object.components()) {
        auto* renderer = dynamic_cast<Renderer*>(component.get());
        if (renderer && renderer->enabled())
            renderers_.push_back(renderer);
    }
    for (const auto& child : object.children())
        collect(*child);
}

void RenderSystem::draw(Scene& scene) {
    // Reset before the early return, so a frame without a device reports zeros instead of the
    // previous frame's numbers.
    counts_ = {};
    RenderDevice* device = RenderDevice::current();
    if (!device || !device->renderer())
        return;
    batch_->begin(device->renderer(), StillScreen{device->screenFormat(), device->epoch()});

    if (const Camera* camera = Camera::main()) {
        renderers_.clear();
        for (const auto& root : scene.roots())
            collect(*root);
        keys_.clear();
        const float cameraZ = camera->transform().position().z;
        for (std::size_t i = 0; i < renderers_.size(); ++i) {
            Renderer* r = renderers_[i];
            float z = r->transform().position().z;
            // A NaN depth would break the ordering std::sort relies on.
            if (std::isnan(z))
                z = 0.0f;
            // Only what lies between the camera's clip planes is seen.
            float distance = z - cameraZ;
            // With the camera at z -10 and planes at 1 and 100, a renderer at z 0 has distance 10
            // and stays, while one at z -9.5 has distance 0.5 and is dropped. A distance equal to
            // either plane stays.
            if (distance < camera->nearClip() || distance > camera->farClip())
                continue;
            keys_.push_back(
                {r->sortingLayer(), r->orderInLayer(), z, static_cast<std::uint32_t>(i)});
        }
        // The index makes every key distinct, so this in-place sort is stable in effect.
        std::sort(keys_.begin(), keys_.end(), [](const SortKey& a, const SortKey& b) {
            if (a.layer != b.layer)
                return a.layer < b.layer;
            if (a.order != b.order)
                return a.order < b.order;
            if (a.depth != b.depth)
                return a.depth > b.depth;
            return a.index < b.index;
        });
        batch_->setTransform(camera->worldToPixels());
        // A too-wide screen shows the world only in the camera's band.
        const Rect view = camera->viewRect();
        const SDL_Rect band{static_cast<int>(view.x), static_cast<int>(view.y),
                            static_cast<int>(view.width), static_cast<int>(view.height)};
        const bool banded = band.x != 0 || band.w != device->width();
        if (banded)
            batch_->setClip(&band);
        for (const SortKey& key : keys_) {
            Renderer* r = renderers_[key.index];
            r->resolveResources();
            r->draw(*batch_);
        }
        // Flushed before the clip is lifted, so the world's geometry is out before the overlay's
        // transform and clip apply.
        batch_->flush();
        if (banded)
            batch_->setClip(nullptr);
        counts_.renderers = static_cast<int>(keys_.size());
    }

    if (overlay_) {
        batch_->setTransform(ScreenTransform::identity());
        overlay_(*batch_);
    }
    batch_->end();
    counts_.drawCalls = batch_->drawCalls();
    counts_.triangles = batch_->triangles();
    const double screen = batch_->targetArea();
    // A target area of zero gives 0 instead of a division by zero. Three million pixels filled on
    // a two-million-pixel target count as 1.5 screens.
    counts_.screensFilled = screen > 0.0 ? batch_->pixelsFilled() / screen : 0.0;
    counts_.screensBlended = screen > 0.0 ? batch_->pixelsBlended() / screen : 0.0;
}

}  // namespace engine
