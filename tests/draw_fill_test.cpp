// The pixels a frame fills, as the frame statistics report them: the area of what the batch
// submits, cut to the target and the clip rectangle, and the part of it drawn with blending.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

// The target covers 100 * 80 = 8000 pixels, which is the most a single quad can fill once it is
// cut.
constexpr int kWidth = 100;
constexpr int kHeight = 80;

// White; with `translucent` its top-left pixel is half transparent, so it is drawn blended.
std::shared_ptr<Texture> whiteTexture(bool translucent) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    SDL_Rect corner{0, 0, 1, 1};
    if (translucent)
        SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 255, 255, 255, 128));
    return detail::textureFromSurface("White", s);
}

// Each case draws one quad in a batch of its own and compares both areas with figures worked out
// by hand.
TEST(DrawFill, CountsTheCutAreaOfWhatIsDrawnAndTheBlendedPart) {
    // Locals end in reverse order, so the textures go first, then the device, and last the display
    // whose renderer the device was given.
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    // The shared pointer stays in a local so that the Texture outlives every use of the raw SDL
    // pointer taken from it.
    auto texture = whiteTexture(true);
    SDL_Texture* blended = detail::sdlTexture(*texture);
    ASSERT_NE(blended, nullptr);
    auto opaqueTexture = whiteTexture(false);
    SDL_Texture* opaque = detail::sdlTexture(*opaqueTexture);

    struct Case {
        const char* name;
        SDL_Texture* texture;  // nullptr: an untextured quad
        Uint8 alpha;           // of the quad's colour
        float left, top, right, bottom;
        std::optional<SDL_Rect> clip;
        double filled;
        double blended;
    };
    // Blending is counted by the quad, not by the pixel: one translucent texel out of 64, or a
    // colour alpha of 254, puts all 200 pixels in the blended part. Cutting comes first: the quad
    // from (-10, -10) to (30, 10) keeps 30 * 10 = 300, and the 100 by 10 quad under a clip 50 wide
    // keeps 500.
    const Case cases[] = {
        {"inside, opaque", opaque, 255, 10, 10, 30, 20, std::nullopt, 200, 0},
        {"inside, opaque but fading", opaque, 254, 10, 10, 30, 20, std::nullopt, 200, 200},
        {"inside, blended", blended, 255, 10, 10, 30, 20, std::nullopt, 200, 200},
        {"untextured, opaque", nullptr, 255, 10, 10, 30, 20, std::nullopt, 200, 0},
        {"untextured, translucent", nullptr, 100, 10, 10, 30, 20, std::nullopt, 200, 200},
        {"across the top-left corner", blended, 255, -10, -10, 30, 10, std::nullopt, 300, 300},
        {"over the whole target and far beyond", opaque, 255, -5000, -5000, 5000, 5000,
         std::nullopt, kWidth * kHeight, 0},
        {"wholly outside", blended, 255, 200, 10, 300, 20, std::nullopt, 0, 0},
        {"cut by the clip rectangle", blended, 255, 0, 0, 100, 10, SDL_Rect{0, 0, 50, 80}, 500,
         500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new batch for each case, so neither a clip rectangle nor a count carries over to the
        // next.
        DrawBatch batch;
        batch.begin(display->renderer());
        if (c.clip)
            batch.setClip(&*c.clip);
        // The corners run clockwise from the top left, and the texture coordinates below must keep
        // the same order.
        const Vec2 corners[4] = {
            {c.left, c.top}, {c.right, c.top}, {c.right, c.bottom}, {c.left, c.bottom}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        batch.addQuad(c.texture, corners, uvs, SDL_Color{255, 255, 255, c.alpha});
        batch.end();
        // The counts are read after end(), so what it still had to submit is included.
        EXPECT_NEAR(batch.pixelsFilled(), c.filled, 0.01);
        EXPECT_NEAR(batch.pixelsBlended(), c.blended, 0.01);
        // The target area stays 8000 in the clipped case too, as the clip rectangle cuts only what
        // is filled.
        EXPECT_DOUBLE_EQ(batch.targetArea(), kWidth * kHeight);
    }
}

TEST(DrawFill, AddsUpOverTheFrameAndStartsAgainWithTheNext) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = whiteTexture(true);
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    DrawBatch batch;
    // All three quads cover the same 10 by 10 square, so the 300 expected below counts overdraw: a
    // pixel painted three times counts three times.
    const Vec2 corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // Two runs (one per texture) and a flush between them: all three quads count.
    batch.begin(display->renderer());
    batch.addQuad(sdl, corners, uvs, SDL_Color{255, 255, 255, 255});
    batch.addQuad(nullptr, corners, uvs, SDL_Color{255, 255, 255, 255});
    batch.flush();
    batch.addQuad(sdl, corners, uvs, SDL_Color{255, 255, 255, 255});
    batch.end();
    EXPECT_NEAR(batch.pixelsFilled(), 300.0, 0.01);
    // An empty frame on the same batch: begin() has to clear the 300 left from the frame before,
    // since nothing is drawn to replace it.
    batch.begin(display->renderer());
    batch.end();
    EXPECT_DOUBLE_EQ(batch.pixelsFilled(), 0.0);
    EXPECT_DOUBLE_EQ(batch.pixelsBlended(), 0.0);
}

}  // namespace
