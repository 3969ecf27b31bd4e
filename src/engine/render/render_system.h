#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/screen_transform.h"

namespace engine {

class DrawBatch;
class Renderer;
class Scene;
class SceneObject;

// Draws the scene's renderers through the main camera, then the overlay (the UI) in screen
// pixels, to the current render device. Renderers are drawn in order of sorting layer, order in
// the layer, depth (larger world z, farther from the camera, first) and scene order (depth
// first). Buffers are kept between frames: a steady frame allocates nothing.
//
// The application clears the frame with clearColor() first and presents it afterwards.
class RenderSystem {
  public:
    // Draws over the world, in pixels from the top-left (the batch's transform is the identity).
    using Overlay = std::function<void(DrawBatch&)>;
    // Colour the frame is cleared with when there is no camera.
    static constexpr Color kNoCameraColor{0.0f, 0.0f, 0.0f, 1.0f};

    RenderSystem();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    void setOverlay(Overlay overlay) { overlay_ = std::move(overlay); }
    // The main camera's background colour.
    Color clearColor() const;
    // Draws one frame; nothing without a render device. The world is skipped without a camera.
    void draw(Scene& scene);

    struct FrameCounts {
        int renderers = 0;  // drawn this frame
        int drawCalls = 0;  // SDL_RenderGeometry calls, overlay included
        int triangles = 0;
        // The area drawn, cut to the screen, and the part of it blended, in screens.
        double screensFilled = 0.0;
        double screensBlended = 0.0;
    };
    const FrameCounts& lastFrame() const { return counts_; }

  private:
    struct SortKey {
        int layer;
        int order;
        float depth;
        std::uint32_t index;
    };
    void collect(SceneObject& object);

    std::vector<Renderer*> renderers_;
    std::vector<SortKey> keys_;
    // Made once with the system; held apart so this header stays free of SDL.
    std::unique_ptr<DrawBatch> batch_;
    Overlay overlay_;
    FrameCounts counts_;
};

}  // namespace engine
