// The still layer: a frame whose leading runs come from the layer has the same bytes as the
// frame drawn in full, whatever changes from frame to frame, and the layer is really used.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/text_cache.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/detail/texture_source.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

constexpr int kWidth = 120;
constexpr int kHeight = 90;

// Every pixel differs; `alpha` 255 makes an opaque picture, less a translucent one.
SDL_Surface* pattern(int w, int h, Uint8 alpha, int seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Uint8* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x;
            p[0] = static_cast<Uint8>(x * 13 + seed);
            p[1] = static_cast<Uint8>(y * 29 + seed * 3);
            p[2] = static_cast<Uint8>((x * y + seed) & 255);
            p[3] = alpha == 255 ? 255 : static_cast<Uint8>(alpha - (x + y) % 40);
        }
    return s;
}

// A texture the test rewrites in place, as text could be: same pointer, new content id.
class RewrittenTexture {
  public:
    explicit RewrittenTexture(SDL_Renderer* renderer)
        : texture_(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32,
                                     SDL_TEXTUREACCESS_STATIC, 16, 12)) {
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
        setTextureSource(texture_, &source_);
        rewrite(1);
    }
    ~RewrittenTexture() { SDL_DestroyTexture(texture_); }
    void rewrite(int seed) {
        SDL_Surface* s = pattern(16, 12, 200, seed);
        SDL_UpdateTexture(texture_, nullptr, s->pixels, s->pitch);
        SDL_FreeSurface(s);
        source_.id = newTextureSourceId();
    }
    SDL_Texture* get() const { return texture_; }

  private:
    SDL_Texture* texture_;
    TextureSource source_;
};

void quad(DrawBatch& batch, SDL_Texture* texture, float x, float y, float w, float h,
          SDL_Color color) {
    const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    batch.addQuad(texture, corners, uvs, color);
}

// A small mesh of triangles in several colours, so the rasteriser's own path is in the layer.
void fan(DrawBatch& batch, float cx, float cy) {
    const Vec2 positions[5] = {
        {cx, cy}, {cx - 30, cy - 20}, {cx + 25, cy - 28}, {cx + 33, cy + 18}, {cx - 20, cy + 25}};
    const SDL_Color colors[5] = {
        {250, 40, 40, 255}, {40, 250, 40, 200}, {40, 40, 250, 255}, {250, 250, 0, 120},
        {0, 250, 250, 255}};
    const int indices[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
    batch.addTriangles(nullptr, positions, nullptr, colors, {}, 5, indices, 12);
}

struct Pictures {
    std::shared_ptr<Texture> backdrop;  // opaque
    std::shared_ptr<Texture> sprite;    // translucent
    SDL_Texture* backdropTexture = nullptr;
    SDL_Texture* spriteTexture = nullptr;
};

// What a scene draws in one frame: the runs in order, each able to change with the frame.
struct Scene {
    std::function<bool(int)> backdropShown = [](int) { return true; };
    std::function<Uint8(int)> dimAlpha = [](int) { return Uint8{128}; };
    std::function<float(int)> spriteX = [](int) { return 20.0f; };
    std::function<float(int)> clippedX = [](int) { return 50.0f; };
    std::function<float(int)> clippedSpriteX = [](int) { return 80.0f; };
    std::function<float(int)> movingX = [](int f) { return 5.0f + 3.0f * static_cast<float>(f); };
    // Frames that stop after the clipped sprite.
    std::function<bool(int)> endsEarly = [](int) { return false; };
    std::function<SDL_Color(int)> clear = [](int) { return SDL_Color{10, 20, 30, 255}; };
};

void drawScene(DrawBatch& batch, const Pictures& p, SDL_Texture* rewritten, const Scene& s,
               int f) {
    const float w = static_cast<float>(kWidth);
    const float h = static_cast<float>(kHeight);
    if (s.backdropShown(f))
        quad(batch, p.backdropTexture, 0, 0, w, h, {255, 255, 255, 255});
    quad(batch, nullptr, 0, 0, w, h, {0, 0, 0, s.dimAlpha(f)});
    fan(batch, 60, 45);
    quad(batch, p.spriteTexture, s.spriteX(f), 10, 37, 29, {255, 255, 255, 255});
    const SDL_Rect clip{10, 5, 90, 70};
    batch.setClip(&clip);
    quad(batch, rewritten, s.clippedX(f), 40, 40, 30, {255, 220, 200, 230});
    // Triangles across the clip's edges go uncut: the renderer's clip rectangle cuts them.
    fan(batch, s.clippedSpriteX(f), 65);
    batch.setClip(nullptr);
    if (s.endsEarly(f))
        return;
    quad(batch, p.spriteTexture, s.movingX(f), 60, 20, 20, {200, 255, 180, 220});
}

std::vector<Uint8> readScreen(SDL_Renderer* renderer, int w, int h) {
    std::vector<Uint8> pixels(static_cast<std::size_t>(w * h * 4));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4);
    return pixels;
}

class StillLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = Display::openOffscreen(kWidth, kHeight);
        ASSERT_NE(display_, nullptr);
        device_ = std::make_unique<RenderDevice>(display_->renderer(), kWidth, kHeight);
        pictures_.backdrop = detail::textureFromSurface("Backdrop", pattern(30, 20, 255, 5));
        pictures_.sprite = detail::textureFromSurface("Sprite", pattern(13, 9, 230, 9));
        pictures_.backdropTexture = detail::sdlTexture(*pictures_.backdrop);
        pictures_.spriteTexture = detail::sdlTexture(*pictures_.sprite);
        ASSERT_NE(pictures_.backdropTexture, nullptr);
        ASSERT_NE(pictures_.spriteTexture, nullptr);
        rewritten_ = std::make_unique<RewrittenTexture>(display_->renderer());
    }
    void TearDown() override {
        rewritten_.reset();
        pictures_ = {};
        device_.reset();
        display_.reset();
    }

    StillScreen screen() const { return {display_->pixelFormat(), device_->epoch()}; }

    // Draws frame f through the layered batch and again in full; expects the same bytes and
    // returns the runs the layered batch took from its layer.
    int drawFrame(const Scene& scene, int f, const std::function<void(int)>& before = {}) {
        SDL_Renderer* renderer = display_->renderer();
        const SDL_Color c = scene.clear(f);
        const Color clear{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
        if (before)
            before(f);
        display_->clear(clear);
        layered_->begin(renderer, screen());
        drawScene(*layered_, pictures_, rewritten_->get(), scene, f);
        layered_->end();
        const std::vector<Uint8> fromLayer = readScreen(renderer, kWidth, kHeight);
        display_->clear(clear);
        full_.begin(renderer);
        drawScene(full_, pictures_, rewritten_->get(), scene, f);
        full_.end();
        const std::vector<Uint8> inFull = readScreen(renderer, kWidth, kHeight);
        EXPECT_TRUE(fromLayer == inFull) << "frame " << f << " differs from the frame in full";
        EXPECT_EQ(full_.stillRunsReused(), 0);
        return layered_->stillRunsReused();
    }

    std::vector<int> drawFrames(const Scene& scene, int frames,
                                const std::function<void(int)>& before = {}) {
        std::vector<int> reused;
        for (int f = 0; f < frames; ++f)
            reused.push_back(drawFrame(scene, f, before));
        return reused;
    }

    static int most(const std::vector<int>& reused, int from, int to) {
        return *std::max_element(reused.begin() + from, reused.begin() + to);
    }

    std::unique_ptr<Display> display_;
    std::unique_ptr<RenderDevice> device_;
    Pictures pictures_;
    std::unique_ptr<RewrittenTexture> rewritten_;
    std::unique_ptr<DrawBatch> layered_ = std::make_unique<DrawBatch>();
    DrawBatch full_;
};

// The runs of a frame of drawScene: backdrop, dimming and mesh (one untextured run), sprite,
// the clipped picture and mesh (across the clip's edges), the moving sprite.
constexpr int kRuns = 6;

TEST_F(StillLayerTest, FramesFromTheLayerEqualFramesDrawnInFull) {
    struct Case {
        const char* name;
        Scene scene;
        // The most runs taken from the layer in frames 5..9, and in frames 20..29 (the last
        // of them takes that many).
        int before;
        int after;
    };
    std::vector<Case> cases;
    {
        Scene s;  // the clipped picture stops moving at frame 10: the still part grows
        s.clippedX = [](int f) { return 20.0f + 2.0f * static_cast<float>(std::min(f, 10)); };
        cases.push_back({"the still part grows", s, 3, 5});
    }
    {
        Scene s;  // the sprite starts moving at frame 10: the still part shrinks
        s.clippedX = [](int f) { return 20.0f + 2.0f * static_cast<float>(std::min(f, 3)); };
        s.spriteX = [](int f) { return f < 10 ? 20.0f : static_cast<float>(f); };
        cases.push_back({"the still part shrinks", s, 5, 2});
    }
    {
        Scene s;  // the dimming changes for one frame, inside the still part
        s.dimAlpha = [](int f) { return Uint8(f == 10 ? 90 : 128); };
        cases.push_back({"a run inside it changes for a frame", s, 5, 5});
    }
    {
        Scene s;  // the backdrop is left out for a frame: every run after it moves up one
        s.backdropShown = [](int f) { return f != 10; };
        cases.push_back({"a run is left out", s, 5, 5});
    }
    {
        Scene s;  // a frame that ends inside the still part
        s.movingX = [](int) { return 7.0f; };
        s.endsEarly = [](int f) { return f == 10; };
        cases.push_back({"a frame ends inside it", s, kRuns, kRuns});
    }
    {
        Scene s;  // the screen is cleared with another colour for a frame
        s.clear = [](int f) { return f == 10 ? SDL_Color{200, 0, 0, 255} : SDL_Color{10, 20, 30, 255}; };
        cases.push_back({"the clear colour changes", s, 5, 5});
    }
    {
        Scene s;  // the clipped mesh moves: the still part ends inside the clip
        s.clippedSpriteX = [](int f) { return 60.0f + static_cast<float>(f); };
        cases.push_back({"it ends inside a clip", s, 4, 4});
    }
    {
        Scene s;  // and stops at frame 10: the still part grows inside the clip
        s.clippedSpriteX = [](int f) { return 60.0f + static_cast<float>(std::min(f, 10)); };
        cases.push_back({"it grows inside a clip", s, 4, 5});
    }
    {
        Scene s;  // nothing moves: the whole frame comes from the layer
        s.movingX = [](int) { return 7.0f; };
        cases.push_back({"every run is still", s, kRuns, kRuns});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layered_ = std::make_unique<DrawBatch>();
        const std::vector<int> reused = drawFrames(c.scene, 30);
        EXPECT_EQ(most(reused, 0, 3), 0) << "used before the still part held";
        EXPECT_EQ(most(reused, 5, 10), c.before);
        EXPECT_EQ(most(reused, 20, 30), c.after);
        EXPECT_EQ(reused.back(), c.after);
    }
}

TEST_F(StillLayerTest, ATextureRewrittenUnderTheSamePointerIsDrawnAnew) {
    Scene s;
    s.clippedX = [](int) { return 30.0f; };
    const std::vector<int> reused = drawFrames(s, 30, [this](int f) {
        if (f == 10 || f == 11)
            rewritten_->rewrite(f);
    });
    EXPECT_EQ(most(reused, 5, 10), 5);
    EXPECT_EQ(reused[10], 0) << "the rewritten picture was taken from the layer";
    EXPECT_EQ(reused.back(), 5);
}

TEST_F(StillLayerTest, TheLayerFollowsTheScreenToAnotherSize) {
    Scene s;
    s.clippedX = [](int) { return 30.0f; };
    EXPECT_EQ(drawFrames(s, 10).back(), 5);
    // Another screen, as a window of another size gives: drawing in full until its still part
    // holds, then from a layer of its size.
    rewritten_.reset();
    device_.reset();
    display_ = Display::openOffscreen(kWidth - 30, kHeight + 17);
    ASSERT_NE(display_, nullptr);
    device_ = std::make_unique<RenderDevice>(display_->renderer(), kWidth - 30, kHeight + 17);
    pictures_.backdropTexture = detail::sdlTexture(*pictures_.backdrop);
    pictures_.spriteTexture = detail::sdlTexture(*pictures_.sprite);
    rewritten_ = std::make_unique<RewrittenTexture>(display_->renderer());
    std::vector<int> reused;
    for (int f = 0; f < 10; ++f) {
        SDL_Renderer* renderer = display_->renderer();
        const int w = kWidth - 30;
        const int h = kHeight + 17;
        display_->clear(Color{0.1f, 0.2f, 0.3f, 1.0f});
        layered_->begin(renderer, screen());
        drawScene(*layered_, pictures_, rewritten_->get(), s, f);
        layered_->end();
        const std::vector<Uint8> fromLayer = readScreen(renderer, w, h);
        display_->clear(Color{0.1f, 0.2f, 0.3f, 1.0f});
        full_.begin(renderer);
        drawScene(full_, pictures_, rewritten_->get(), s, f);
        full_.end();
        EXPECT_TRUE(fromLayer == readScreen(renderer, w, h)) << "frame " << f;
        reused.push_back(layered_->stillRunsReused());
    }
    EXPECT_EQ(reused.front(), 0);
    EXPECT_EQ(reused.back(), 5);
}

TEST_F(StillLayerTest, TheFiguresCountTheCopyAsOneUnblendedScreen) {
    Scene s;
    s.clippedX = [](int) { return 30.0f; };
    for (int f = 0; f < 10; ++f)
        drawFrame(s, f);
    ASSERT_EQ(layered_->stillRunsReused(), 5);
    // The still runs: the opaque backdrop and the blended dimming (a screen each), the mesh,
    // the sprite and the clipped picture and mesh; the moving sprite after them.
    const double screen = kWidth * kHeight;
    const double moving = 20.0 * 20.0;
    EXPECT_NEAR(layered_->pixelsFilled(), screen + moving, 0.01);
    EXPECT_NEAR(layered_->pixelsBlended(), moving, 0.01);
    EXPECT_GT(full_.pixelsFilled(), 2 * screen + moving);
    EXPECT_LT(layered_->drawCalls(), full_.drawCalls());
}

TEST_F(StillLayerTest, AFrameThatReusesTheLayerMakesNoHeapCall) {
    Scene s;
    s.clippedX = [](int) { return 30.0f; };
    for (int f = 0; f < 10; ++f)
        drawFrame(s, f);
    display_->clear(Color{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f});
    const std::uint64_t before = heapCallCount();
    layered_->begin(display_->renderer(), screen());
    drawScene(*layered_, pictures_, rewritten_->get(), s, 10);
    layered_->end();
    const std::uint64_t calls = heapCallCount() - before;
    EXPECT_EQ(layered_->stillRunsReused(), 5);
    EXPECT_EQ(calls, 0u);
}

TEST_F(StillLayerTest, NoLayerWithoutTheScreensFormatOrForAStillPartTooSmallToPay) {
    Scene s;
    s.clippedX = [](int) { return 30.0f; };
    // Only the opaque backdrop is still (the dimming after it changes every frame): copying
    // a screen would cost what drawing it does.
    Scene backdropOnly = s;
    backdropOnly.dimAlpha = [](int f) { return Uint8(100 + f); };
    EXPECT_EQ(most(drawFrames(backdropOnly, 12), 0, 12), 0);

    SDL_Renderer* renderer = display_->renderer();
    DrawBatch unknown;
    for (int f = 0; f < 12; ++f) {
        display_->clear(Color{0.1f, 0.2f, 0.3f, 1.0f});
        unknown.begin(renderer);
        drawScene(unknown, pictures_, rewritten_->get(), s, f);
        unknown.end();
        EXPECT_EQ(unknown.stillRunsReused(), 0);
    }
}

TEST_F(StillLayerTest, AFrameLeftUnendedDoesNotKeepDrawingIntoTheLayer) {
    Scene s;
    s.clippedX = [](int) { return 30.0f; };
    for (int f = 0; f < 3; ++f)
        drawFrame(s, f);
    // The next frame draws into the layer; it is left after its first run, without end().
    display_->clear(Color{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f});
    layered_->begin(display_->renderer(), screen());
    quad(*layered_, pictures_.backdropTexture, 0, 0, kWidth, kHeight, {255, 255, 255, 255});
    quad(*layered_, nullptr, 0, 0, kWidth, kHeight, {0, 0, 0, 128});
    ASSERT_NE(SDL_GetRenderTarget(display_->renderer()), nullptr) << "no frame drew into a layer";
    drawFrame(s, 4);
    EXPECT_EQ(SDL_GetRenderTarget(display_->renderer()), nullptr);
}

TEST(TextTextures, EachTextureMadeHasAContentIdOfItsOwn) {
    std::unique_ptr<Display> display = Display::openOffscreen(64, 32);
    ASSERT_NE(display, nullptr);
    TextCache cache(1);
    cache.setRenderer(display->renderer());
    auto font = Font::fromFile(std::string(VANTRY_SOURCE_DIR) +
                                   "/Assets/Vantry/Resources/Fonts/WenQuanYiMicroHei.ttf",
                               "Fonts/WenQuanYiMicroHei");
    ASSERT_NE(font, nullptr);
    std::vector<std::uint64_t> ids;
    for (const char* text : {"1", "2", "1"}) {
        const TextTexture* t = cache.get(*font, 20, TextAlignment::Left, text);
        ASSERT_NE(t, nullptr);
        const TextureSource* source = textureSource(t->texture);
        ASSERT_NE(source, nullptr) << text;
        ids.push_back(source->id);
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]) << "text made again (in a freed texture's place) kept its id";
}

}  // namespace
