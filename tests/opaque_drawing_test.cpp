// Pictures without a transparent pixel, and untextured fills, drawn in opaque colours go without
// blending: the same pixels for less work. A fading tint, or one transparent pixel, keeps
// blending on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"

namespace {

using namespace engine;

constexpr int kSize = 40;

// A 16x16 green picture; `holeAlpha` is the alpha of its top-left pixel.
std::shared_ptr<Texture> greenTexture(Uint8 holeAlpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 200, 0, 255));
    SDL_Rect corner{0, 0, 1, 1};
    SDL_FillRect(s, &corner, SDL_MapRGBA(s->format, 0, 200, 0, holeAlpha));
    return detail::textureFromSurface("Green", s);
}

TEST(OpaqueDrawing, BlendsOnlyWhereAPixelOrTheTintIsTranslucent) {
    std::unique_ptr<Display> display = Display::openOffscreen(kSize, kSize);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kSize, kSize);
    auto opaque = greenTexture(255);
    auto holed = greenTexture(0);

    struct Case {
        const char* name;
        Texture* texture;  // nullptr: an untextured fill
        Uint8 tintAlpha;
        bool blended;
        // The red channel in the quad's middle, over a red background.
        int red;
    };
    const Case cases[] = {
        {"an opaque picture in an opaque colour", opaque.get(), 255, false, 0},
        {"an opaque picture fading", opaque.get(), 128, true, 127},
        {"a picture with one transparent pixel", holed.get(), 255, true, 0},
        // The mode is chosen per run, so the fade does not stick to the picture.
        {"the opaque picture again", opaque.get(), 255, false, 0},
        {"an untextured fill in an opaque colour", nullptr, 255, false, 0},
        {"an untextured fill, translucent", nullptr, 128, true, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        display->clear(Color(1.0f, 0.0f, 0.0f));
        DrawBatch batch;
        batch.begin(display->renderer());
        const Vec2 corners[4] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // The untextured fill is green, as the picture is.
        const Uint8 white = c.texture ? 255 : 0;
        const Uint8 green = c.texture ? 255 : 200;
        batch.addQuad(c.texture ? detail::sdlTexture(*c.texture) : nullptr, corners, uvs,
                      SDL_Color{white, green, white, c.tintAlpha});
        batch.end();
        EXPECT_NEAR(batch.pixelsFilled(), kSize * kSize, 0.01);
        EXPECT_NEAR(batch.pixelsBlended(), c.blended ? kSize * kSize : 0.0, 0.01);
        Uint8 rgba[4] = {};
        SDL_Rect middle{kSize / 2, kSize / 2, 1, 1};
        SDL_RenderReadPixels(display->renderer(), &middle, SDL_PIXELFORMAT_RGBA32, rgba, 4);
        EXPECT_NEAR(rgba[0], c.red, 2);
        EXPECT_NEAR(rgba[1], c.tintAlpha == 255 ? 200 : 100, 2);
    }
}

}  // namespace
