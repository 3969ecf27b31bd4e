// Opaque pictures drawn tinted as triangles go from copies tinted once: the same pixels as
// SDL's own tinted drawing, and no heap call once a copy is made.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/detail/tinted_copies.h"
#include "engine/render/texture.h"
#include "pattern_pictures.h"

namespace {

using namespace engine;
using test_pictures::opaquePatternTexture;
using test_pictures::screenPixels;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// One drawing case. The indices count from 0 within its own vertices, three to a triangle, and the
// name labels a failure through SCOPED_TRACE.
struct TintedRun {
    const char* name;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// Fills SDL_Vertex in its member order of position, colour, texture coordinate. `u` and `w` are
// fractions of the picture, so 0.5 is its middle whatever its size.
SDL_Vertex v(float x, float y, float u, float w, SDL_Color c) {
    return {{x, y}, c, {u, w}};
}

// Each case reaches a different situation: shared corners, fractional positions, two triangles
// forming a rectangle among lone ones (the last of which repeats the first with its corners
// reversed), a white tint that changes nothing, and corners of differing tints, which no copy in a
// single tint could reproduce.
std::vector<TintedRun> runs() {
    const SDL_Color sand{231, 197, 140, 255};
    const SDL_Color moss{96, 173, 70, 255};
    const SDL_Color white{255, 255, 255, 255};
    return {
        {"a fan of lone triangles",
         {v(20, 20, 0.5f, 0.5f, sand), v(60, 10, 1, 0, sand), v(70, 50, 1, 1, sand),
          v(30, 70, 0, 1, sand), v(5, 40, 0, 0.3f, sand)},
         {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {"at fractions of a pixel, a part of the picture",
         {v(10.4f, 80.7f, 0.2f, 0.1f, moss), v(90.6f, 75.2f, 0.7f, 0.2f, moss),
          v(50.5f, 115.9f, 0.4f, 0.9f, moss)},
         {0, 1, 2}},
        {"a rectangle SDL pairs between lone triangles",
         {v(80, 10, 0, 0, sand), v(120, 10, 1, 0, sand), v(120, 40, 1, 1, sand),
          v(80, 40, 0, 1, sand), v(125, 45, 0.1f, 0.1f, sand), v(150, 60, 0.9f, 0.4f, sand),
          v(130, 90, 0.3f, 0.8f, sand)},
         {4, 5, 6, 0, 1, 2, 0, 2, 3, 6, 5, 4}},
        {"untinted",
         {v(100, 70, 0, 0, white), v(150, 80, 1, 0.5f, white), v(110, 110, 0.2f, 1, white)},
         {0, 1, 2}},
        {"two tints in one run",
         {v(20, 90, 0, 0, sand), v(60, 95, 1, 0, moss), v(40, 118, 0.5f, 1, sand)},
         {0, 1, 2}},
    };
}

// Every drawing starts from this same fill, because whole screens are compared: pixels outside the
// triangles must match too, and nothing of the previous drawing may remain.
void background(Display& display) {
    display.clear(Color(0.1f, 0.3f, 0.6f));
}

// Sends one run through a complete begin and end, so each call stands for one frame's drawing. The
// vertex and index calls add exactly the counts reserved.
void drawWithBatch(DrawBatch& batch, Display& display, SDL_Texture* texture, const TintedRun& run) {
    batch.begin(display.renderer());
    const int first = batch.reserve(texture, static_cast<int>(run.vertices.size()),
                                    static_cast<int>(run.indices.size()));
    for (const SDL_Vertex& p : run.vertices)
        batch.vertex({p.position.x, p.position.y}, p.color, {p.tex_coord.x, p.tex_coord.y});
    // The run's indices start at 0, while the batch numbers vertices from `first`, so each is
    // shifted: with `first` at 4, index 2 becomes 6.
    for (int i : run.indices)
        batch.index(first + i);
    batch.end();
}

TEST(TintedCopies, DrawTheSamePixelsAsTheRenderersOwnTintedTriangles) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = opaquePatternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    ASSERT_NE(sdl, nullptr);
    DrawBatch batch;
    for (const TintedRun& run : runs()) {
        SCOPED_TRACE(run.name);
        background(*display);
        // SDL_RenderGeometry takes its blend mode from the texture. With none, texel times tint
        // replaces the background outright.
        SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_NONE);
        ASSERT_EQ(SDL_RenderGeometry(display->renderer(), sdl, run.vertices.data(),
                                     static_cast<int>(run.vertices.size()), run.indices.data(),
                                     static_cast<int>(run.indices.size())),
                  0);
        // Read back before the next clear wipes SDL's drawing, which serves as the reference for
        // both frames below.
        const std::vector<Uint8> expected = screenPixels(*display);
        // Twice: the copy is made on the first frame and drawn from on the second.
        for (int frame = 0; frame < 2; ++frame) {
            background(*display);
            drawWithBatch(batch, *display, sdl, run);
            const std::vector<Uint8> actual = screenPixels(*display);
            // Counting first gives one failure per frame with a total, instead of one for each
            // channel that differs.
            std::size_t differing = 0;
            for (std::size_t i = 0; i < actual.size(); ++i)
                differing += actual[i] != expected[i];
            EXPECT_EQ(differing, 0u) << "channels differ on frame " << frame;
        }
    }
}

TEST(TintedCopies, ASteadyFrameOfTintedTrianglesMakesNoHeapCall) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = opaquePatternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    // Held by value, since the vector returned by runs() is gone at the end of this statement.
    const TintedRun run = runs()[0];
    DrawBatch batch;
    // The warm-up frame: allocations for making the copy fall here, ahead of the count.
    background(*display);
    drawWithBatch(batch, *display, sdl, run);
    const std::vector<Uint8> first = screenPixels(*display);
    background(*display);
    const std::uint64_t before = engine::heapCallCount();
    drawWithBatch(batch, *display, sdl, run);
    // The difference is taken before screenPixels runs again, because the vector it returns would
    // add heap calls of its own.
    const std::uint64_t calls = engine::heapCallCount() - before;
    EXPECT_EQ(calls, 0u);
    EXPECT_EQ(screenPixels(*display), first);
}

TEST(TintedCopies, StayWithinTheirBoundsLetIdleOnesGoAndGoWithTheRenderer) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 19, 13, 32, SDL_PIXELFORMAT_RGBA32);
    std::memset(pixels->pixels, 200, static_cast<std::size_t>(pixels->pitch) * pixels->h);
    // The fill above set every byte to 200, alpha included. RGBA32 keeps alpha in the fourth byte
    // of a pixel, so offset 3 is raised to 255 to make the picture opaque.
    for (int y = 0; y < pixels->h; ++y)
        for (int x = 0; x < pixels->w; ++x)
            static_cast<Uint8*>(pixels->pixels)[y * pixels->pitch + 4 * x + 3] = 255;
    const TextureSource source{true, pixels, 1};

    TintedCopies copies;
    copies.begin(display->renderer());
    SDL_Texture* first = copies.get(source, {10, 20, 30, 255});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(copies.get(source, {10, 20, 30, 255}), first) << "made once, then reused";
    EXPECT_EQ(copies.get(source, {10, 20, 30, 40}), first) << "the tint's alpha is not used";
    // Red alone tells these tints apart, and none equals the first one, so more copies are
    // requested than kEntries allows while each request must still succeed.
    for (int r = 0; r < TintedCopies::kEntries + 5; ++r)
        EXPECT_NE(copies.get(source, {static_cast<Uint8>(r), 1, 2, 255}), nullptr);
    EXPECT_EQ(copies.size(), TintedCopies::kEntries);

    // Each channel as SDL modulates it: times the tint's, divided by 255.
    SDL_Texture* tinted = copies.get(source, {128, 255, 0, 255});
    ASSERT_NE(tinted, nullptr);
    background(*display);
    // The quad covers 19 by 13 pixels, the picture's own size, and its white corners leave the
    // copy's colours unchanged.
    const SDL_Vertex quad[4] = {
        v(0, 0, 0, 0, {255, 255, 255, 255}), v(19, 0, 1, 0, {255, 255, 255, 255}),
        v(19, 13, 1, 1, {255, 255, 255, 255}), v(0, 13, 0, 1, {255, 255, 255, 255})};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(SDL_RenderGeometry(display->renderer(), tinted, quad, 4, order, 6), 0);
    const std::vector<Uint8> drawn = screenPixels(*display);
    // 200 * 128 / 255 is 25600 / 255, which integer division cuts to 100.
    EXPECT_EQ(drawn[0], 200 * 128 / 255);
    EXPECT_EQ(drawn[1], 200);
    EXPECT_EQ(drawn[2], 0);
    EXPECT_EQ(drawn[3], 255);

    // A picture larger than the whole budget is left to the renderer.
    SDL_Surface* huge = SDL_CreateRGBSurfaceWithFormat(0, 4096, 1025, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(huge, nullptr);
    const TextureSource hugeSource{true, huge, 2};
    EXPECT_EQ(copies.get(hugeSource, {1, 2, 3, 255}), nullptr);
    SDL_FreeSurface(huge);

    // Not drawn for a while: let go.
    for (std::uint64_t frame = 0; frame <= TintedCopies::kIdleFrames; ++frame) {
        copies.begin(display->renderer());
        ASSERT_NE(copies.get(source, {128, 255, 0, 255}), nullptr);
    }
    EXPECT_EQ(copies.size(), 1);

    std::unique_ptr<Display> other = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(other, nullptr);
    // A change of renderer must empty the set, as SDL textures can be drawn only by the renderer
    // that created them.
    copies.begin(other->renderer());
    EXPECT_EQ(copies.size(), 0);
    // Locals are destroyed in reverse order, so `other` goes before `copies`.
    copies.begin(nullptr);  // the copies belong to `other`, which frees them
    SDL_FreeSurface(pixels);
}

}  // namespace
