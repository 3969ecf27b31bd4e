#pragma once

#include <SDL_render.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/detail/clip.h"

namespace engine {

// The screen a batch draws to, as far as a still layer needs it. Without a known format the
// batch draws every frame in full.
struct StillScreen {
    std::uint32_t format = SDL_PIXELFORMAT_UNKNOWN;  // the screen's pixel format
    // Changes whenever textures made earlier may be gone with their renderer (RenderDevice's
    // epoch): a layer made under another one is forgotten, never freed.
    std::uint64_t epoch = 0;
};

// One run of the batch (geometry with one texture and one region, as it is about to be cut and
// submitted) with everything that decides its pixels.
struct StillRun {
    SDL_Texture* texture = nullptr;
    // The texture's content (TextureSource::id); 0 when nothing tells it, so the run never
    // counts as still.
    std::uint64_t contentId = 0;
    int textureWidth = 0;
    int textureHeight = 0;
    // The texture's blend mode when the batch keeps it, or NONE when the batch chooses one from
    // the colours (an opaque picture, untextured geometry).
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    // (A texture's colour and alpha modulation is not part of it: the software renderer sets
    // them from the vertex colours before each copy and leaves them so.)
    ClipRegion region;
    bool clipped = false;  // the renderer's clip rectangle is `clip`; otherwise none
    SDL_Rect clip{};
    const SDL_Vertex* vertices = nullptr;
    int vertexCount = 0;
    const int* indices = nullptr;
    int indexCount = 0;
};

// Draws the still part of a frame once and reuses it. A frame's leading runs that are the same
// as the previous frame's, once their number has held for kSteadyFrames frames and they fill
// at least kMinScreens screens, are drawn into a render target of the screen's size and format
// (cleared as the screen is); later frames copy that target 1:1 without blending instead of
// drawing them, as long as each of those runs is the same, byte for byte, as the one drawn into
// it. A longer still part is drawn on top of the target; a run that differs inside it draws the
// frame in full again (the layer's runs are kept, so they are drawn again from them) and the
// layer starts over, as it does on a change of screen size, format, clear colour or renderer.
//
// Bounded: one target, kMaxRuns runs looked at per frame; once its buffers have grown to the
// still part, a frame that reuses the layer allocates nothing.
class StillLayer {
  public:
    static constexpr int kMaxRuns = 192;
    static constexpr int kSteadyFrames = 2;
    // The copy costs a screen of unblended pixels: a smaller still part would not pay for it.
    static constexpr double kMinScreens = 1.1;

    enum class Action {
        Draw,    // draw the run (into the layer while it is being drawn, else to the screen)
        Skip,    // the layer has it
        Replay,  // draw the layer's first replayCount() runs again, then this one
    };

    StillLayer();
    ~StillLayer() = default;  // the renderer frees its target
    StillLayer(const StillLayer&) = delete;
    StillLayer& operator=(const StillLayer&) = delete;

    // Starts a frame on `renderer`, whose screen has just been cleared with its draw colour.
    // `viewport` is the renderer's; the layer is used only when it is the whole screen.
    void begin(SDL_Renderer* renderer, const StillScreen& screen, const SDL_Rect& viewport);
    // Before a run is drawn: what to do with it. The renderer's target may change (to the
    // layer, or back to the screen with the layer copied to it); its clip rectangle is then
    // set to the run's again.
    Action admit(const StillRun& run);
    // After an admitted run was drawn: the area it filled, in pixels.
    void drawn(double area);
    // Ends the frame; the screen is the target again. Returns how many of the layer's runs
    // have to be drawn again (a frame that ended with fewer runs than the layer holds, each the
    // same), before the frame is done.
    int end(const SDL_Rect* clip);

    // With Action::Replay or end(): how many of the layer's runs to draw again, and each one.
    int replayCount() const { return replayCount_; }
    StillRun storedRun(int index) const;

    // This frame: copies of the layer to the screen and runs taken from it (not drawn, nor
    // drawn again from it).
    int copies() const { return copies_; }
    int reusedRuns() const { return reused_; }
    // The runs the layer holds now.
    int layerRuns() const { return layerRuns_; }

  private:
    enum class Mode { Off, Matching, Building, Free };
    struct Print {
        std::uint64_t hash = 0;
        double area = 0.0;
        bool known = false;
    };
    struct Stored {
        StillRun run;  // its vertices and indices point nowhere: they are kept below
        std::size_t firstVertex = 0;
        std::size_t firstIndex = 0;
        std::uint64_t hash = 0;
        double area = 0.0;
    };

    bool sameAsStored(const StillRun& run, int index) const;
    void store(const StillRun& run, std::uint64_t hash);
    // Makes the target if there is none; false (with one error line) when the renderer cannot.
    bool ensureTarget();
    void forgetTarget();
    // Drawing goes to the layer (cleared first when `clear`); false when it cannot.
    bool toLayer(bool clear, const StillRun* run);
    // Back to the screen, the layer copied to it; `clip` is the renderer's again after.
    void copyToScreen(const SDL_Rect* clip);
    // The layer holds the first `runs` runs, drawn into it; they go to the screen.
    void finishBuilding(int runs, const SDL_Rect* clip);
    void decideNextFrame();

    SDL_Renderer* renderer_ = nullptr;
    std::uint64_t epoch_ = 0;
    std::uint32_t format_ = SDL_PIXELFORMAT_UNKNOWN;
    int width_ = 0;
    int height_ = 0;
    SDL_Color clear_{0, 0, 0, 0};
    SDL_Texture* target_ = nullptr;
    bool failed_ = false;  // the renderer cannot draw into a target

    Mode mode_ = Mode::Off;
    int index_ = 0;       // runs admitted this frame
    int layerRuns_ = 0;   // runs the target holds
    int plan_ = 0;        // runs the target is to hold after this frame
    int replayCount_ = 0;
    int copies_ = 0;
    int reused_ = 0;
    int steadyLength_ = 0;
    int steadyFrames_ = 0;
    bool lastClipped_ = false;  // the clip of the run admitted last
    SDL_Rect lastClip_{};

    std::array<Print, kMaxRuns> prints_[2];
    int printCount_[2] = {0, 0};
    int currentPrints_ = 0;  // which of prints_ this frame fills

    std::array<Stored, kMaxRuns> stored_;
    std::vector<SDL_Vertex> storedVertices_;
    std::vector<int> storedIndices_;
};

}  // namespace engine
