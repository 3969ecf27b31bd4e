// Blended or tinted pictures drawn at another size than their texture go as copies made at
// that size: the same pixels as SDL's own scaled copy, and no heap call once a copy is made.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/render/detail/clip.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/scaled_copies.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"
#include "pattern_pictures.h"

namespace {

using namespace engine;
using test_pictures::opaquePatternTexture;
using test_pictures::patternTexture;
using test_pictures::screenPixels;

constexpr int kWidth = 160;
constexpr int kHeight = 120;

struct Quad {
    const char* name;
    float left, top, right, bottom;
    float u0, v0, u1, v1;
    SDL_Color color;
};

const Quad kQuads[] = {
    {"enlarged", 5, 7, 45, 37, 0, 0, 1, 1, {255, 255, 255, 255}},
    {"shrunk", 60, 4, 69, 10, 0, 0, 1, 1, {255, 255, 255, 255}},
    {"at fractions of a pixel", 10.6f, 50.3f, 34.3f, 65.5f, 0, 0, 1, 1, {255, 255, 255, 255}},
    {"tinted and fading", 80, 20, 150, 70, 0, 0, 1, 1, {200, 100, 50, 180}},
    {"enlarged again, tinted and fading", 5, 7, 45, 37, 0, 0, 1, 1, {180, 220, 255, 120}},
    {"a part of the picture", 40, 70, 100, 110, 0.25f, 0.2f, 0.75f, 0.9f, {255, 255, 255, 255}},
    {"across the right edge", 130, 80, 190, 115, 0, 0, 1, 1, {255, 255, 255, 255}},
    {"at the texture's own size", 100, 2, 117, 13, 0, 0, 1, 1, {255, 255, 255, 255}},
};

// Drawn with the opaque picture, in opaque colours: without blending.
const Quad kOpaqueQuads[] = {
    {"opaque, tinted, enlarged", 3, 75, 50, 118, 0, 0, 1, 1, {143, 97, 56, 255}},
    {"opaque, tinted, shrunk", 120, 30, 127, 35, 0, 0, 1, 1, {90, 200, 255, 255}},
    {"opaque, tinted, a part of it", 55, 40, 95, 66.4f, 0.1f, 0.3f, 0.6f, 1, {250, 240, 10, 255}},
    {"opaque, untinted, enlarged", 100, 60, 158, 119, 0, 0, 1, 1, {255, 255, 255, 255}},
};

void background(Display& display) {
    display.clear(Color(0.2f, 0.5f, 0.3f));
}

void addQuads(DrawBatch& batch, SDL_Texture* texture, const Quad* quads, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        const Vec2 corners[4] = {
            {q.left, q.top}, {q.right, q.top}, {q.right, q.bottom}, {q.left, q.bottom}};
        const Vec2 uvs[4] = {{q.u0, q.v0}, {q.u1, q.v0}, {q.u1, q.v1}, {q.u0, q.v1}};
        batch.addQuad(texture, corners, uvs, q.color);
    }
}

void drawWithBatch(DrawBatch& batch, Display& display, SDL_Texture* texture, SDL_Texture* opaque) {
    batch.begin(display.renderer());
    addQuads(batch, texture, kQuads, std::size(kQuads));
    addQuads(batch, opaque, kOpaqueQuads, std::size(kOpaqueQuads));
    // The first opaque quad once more, fading: a run of its own, drawn blended.
    addQuads(batch, texture, kQuads, 1);
    Quad fading = kOpaqueQuads[0];
    fading.color.a = 128;
    addQuads(batch, opaque, &fading, 1);
    batch.end();
}

// Each quad drawn by SDL straight from the picture, then by the batch, on the same background.
void expectTheRenderersOwnPixels(Display& display, SDL_Texture* sdl, SDL_BlendMode mode,
                                 const Quad* quads, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        const Quad& q = quads[i];
        SCOPED_TRACE(q.name);
        // SDL's own way: the same two triangles straight to the renderer, in the blend mode the
        // batch chooses, first cut to the target as the batch cuts a quad across its edge.
        background(display);
        SDL_SetTextureBlendMode(sdl, mode);
        SDL_Vertex v[4] = {{{q.left, q.top}, q.color, {q.u0, q.v0}},
                           {{q.right, q.top}, q.color, {q.u1, q.v0}},
                           {{q.right, q.bottom}, q.color, {q.u1, q.v1}},
                           {{q.left, q.bottom}, q.color, {q.u0, q.v1}}};
        const ClipRegion target{0.0f, 0.0f, static_cast<float>(kWidth),
                                static_cast<float>(kHeight)};
        if (q.right > kWidth || q.bottom > kHeight) {
            SDL_Vertex cut[4];
            ASSERT_TRUE(clipUprightQuad(v[0], v[2], target, cut));
            std::copy(cut, cut + 4, v);
        }
        const int order[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(SDL_RenderGeometry(display.renderer(), sdl, v, 4, order, 6), 0);
        const std::vector<Uint8> expected = screenPixels(display);

        // The batch's way, frame after frame: through the scratch copy while the size is new,
        // then from a copy kept for it.
        DrawBatch batch;
        for (std::uint64_t frame = 0; frame <= ScaledCopies::kSettleFrames + 1; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            background(display);
            batch.begin(display.renderer());
            addQuads(batch, sdl, &q, 1);
            batch.end();
            SDL_BlendMode chosen = SDL_BLENDMODE_INVALID;
            SDL_GetTextureBlendMode(sdl, &chosen);
            EXPECT_EQ(chosen, mode);
            const std::vector<Uint8> actual = screenPixels(display);
            std::size_t differing = 0;
            for (std::size_t k = 0; k < actual.size(); ++k)
                differing += actual[k] != expected[k];
            EXPECT_EQ(differing, 0u) << "channels differ";
        }
    }
}

TEST(ScaledCopies, DrawTheSamePixelsAsTheRenderersOwnScaledCopy) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = patternTexture();
    auto opaque = opaquePatternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    SDL_Texture* opaqueSdl = detail::sdlTexture(*opaque);
    ASSERT_NE(sdl, nullptr);
    ASSERT_NE(opaqueSdl, nullptr);
    expectTheRenderersOwnPixels(*display, sdl, SDL_BLENDMODE_BLEND, kQuads, std::size(kQuads));
    expectTheRenderersOwnPixels(*display, opaqueSdl, SDL_BLENDMODE_NONE, kOpaqueQuads,
                                std::size(kOpaqueQuads));
}

TEST(ScaledCopies, ASteadyFrameOfScaledPicturesMakesNoHeapCall) {
    Log::setEcho(false);
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = patternTexture();
    auto opaque = opaquePatternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    SDL_Texture* opaqueSdl = detail::sdlTexture(*opaque);
    DrawBatch batch;
    // The first frames grow the batch's buffers and make the copies, once their sizes have
    // held; one rectangle is drawn both untinted and fading.
    for (std::uint64_t frame = 0; frame <= ScaledCopies::kSettleFrames; ++frame) {
        background(*display);
        drawWithBatch(batch, *display, sdl, opaqueSdl);
    }
    const std::vector<Uint8> first = screenPixels(*display);
    std::vector<Uint8> again(first.size());
    background(*display);
    const std::uint64_t before = engine::heapCallCount();
    drawWithBatch(batch, *display, sdl, opaqueSdl);
    const std::uint64_t calls = engine::heapCallCount() - before;
    SDL_RenderReadPixels(display->renderer(), nullptr, SDL_PIXELFORMAT_RGBA32, again.data(),
                         kWidth * 4);
    // The quad across the edge too: it is cut to the target first.
    EXPECT_EQ(calls, 0u);
    EXPECT_EQ(std::memcmp(first.data(), again.data(), first.size()), 0);
    Log::setEcho(true);
}

TEST(ScaledCopies, APictureWhoseSizeKeepsChangingMakesNoHeapCallOnceTheScratchHasGrown) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = patternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    DrawBatch batch;
    // A pulsing picture, tinted and fading, at a size never drawn before in each frame; the
    // first frame draws it at the largest.
    auto frame = [&](int grow) {
        background(*display);
        batch.begin(display->renderer());
        const float w = 60.0f - static_cast<float>(grow);
        const Quad q{"pulsing", 10, 10, 10 + w, 10 + w * 0.6f, 0, 0, 1, 1, {250, 200, 100, 200}};
        addQuads(batch, sdl, &q, 1);
        batch.end();
    };
    frame(0);
    const std::uint64_t before = engine::heapCallCount();
    for (int k = 1; k <= 40; ++k)
        frame(k);
    EXPECT_EQ(engine::heapCallCount() - before, 0u);
    // Growing a pixel a frame, it makes the scratch texture again only now and then.
    int framesWithHeapCalls = 0;
    for (int k = 0; k <= 40; ++k) {
        const std::uint64_t start = engine::heapCallCount();
        frame(-k);
        framesWithHeapCalls += engine::heapCallCount() != start;
    }
    EXPECT_LE(framesWithHeapCalls, 3);
}

TEST(ScaledCopies, ARectangleSettlesOnceItsSizeHoldsForFramesRunning) {
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 17, 11, 32, SDL_PIXELFORMAT_RGBA32);
    const TextureSource source{false, pixels, 1};
    const TextureSource other{false, pixels, 2};
    const SDL_Rect whole{0, 0, 17, 11};
    const SDL_Rect half{0, 0, 8, 11};
    const auto n = static_cast<int>(ScaledCopies::kSettleFrames);
    struct Case {
        const char* name;
        int framesBefore;  // frames at 30x20 before the change
        bool resized;      // then drawn at 31x20
        bool skipped;      // or a frame without it
        int framesAfter;
        bool settled;
    };
    const Case cases[] = {
        {"held", n, false, false, 0, true},
        {"not yet held long enough", n - 1, false, false, 0, false},
        {"resized: starts again", n, true, false, n - 1, false},
        {"resized, then held", n, true, false, n, true},
        {"a frame left out: starts again", n, false, true, n, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScaledCopies copies;
        std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
        ASSERT_NE(display, nullptr);
        bool settled = false;
        auto frame = [&](int w, bool drawn) {
            copies.begin(display->renderer());
            // Other rectangles in between are followed apart.
            copies.settled(other, whole, 5, 5);
            copies.settled(source, half, 9, 9);
            if (drawn)
                settled = copies.settled(source, whole, w, 20);
        };
        for (int f = 0; f <= c.framesBefore; ++f)
            frame(30, true);
        if (c.resized || c.skipped) {
            frame(c.resized ? 31 : 30, c.resized);
            for (int f = 0; f < c.framesAfter; ++f)
                frame(c.resized ? 31 : 30, true);
        }
        EXPECT_EQ(settled, c.settled);
    }
    {
        SCOPED_TRACE("one rectangle at two sizes in every frame settles at both");
        ScaledCopies copies;
        std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
        ASSERT_NE(display, nullptr);
        bool narrow = false;
        bool wide = false;
        for (int f = 0; f <= n; ++f) {
            copies.begin(display->renderer());
            narrow = copies.settled(source, whole, 30, 20);
            wide = copies.settled(source, whole, 40, 20);
        }
        EXPECT_TRUE(narrow);
        EXPECT_TRUE(wide);
    }
    SDL_FreeSurface(pixels);
}

TEST(ScaledCopies, StayWithinTheirBoundsLetIdleOnesGoAndGoWithTheRenderer) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = patternTexture();
    detail::sdlTexture(*texture);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 17, 11, 32, SDL_PIXELFORMAT_RGBA32);
    const TextureSource source{false, pixels, 1};
    const SDL_Rect whole{0, 0, 17, 11};

    ScaledCopies copies;
    copies.begin(display->renderer());
    SDL_Texture* first = copies.get(source, whole, 30, 20);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(copies.get(source, whole, 30, 20), first) << "made once, then reused";
    for (int w = 1; w <= ScaledCopies::kEntries + 10; ++w)
        EXPECT_NE(copies.get(source, whole, w, 5), nullptr);
    EXPECT_EQ(copies.size(), ScaledCopies::kEntries);
    // Larger than the whole budget: left to the renderer.
    EXPECT_EQ(copies.get(source, whole, 4096, 4096), nullptr);
    int w = 0;
    int h = 0;
    SDL_Texture* fresh = copies.get(source, whole, 31, 21);
    ASSERT_NE(fresh, nullptr);
    SDL_QueryTexture(fresh, nullptr, nullptr, &w, &h);
    EXPECT_EQ(w, 31);
    EXPECT_EQ(h, 21);

    // Not drawn for a while: let go.
    for (std::uint64_t frame = 0; frame <= ScaledCopies::kIdleFrames; ++frame) {
        copies.begin(display->renderer());
        ASSERT_NE(copies.get(source, whole, 31, 21), nullptr);
    }
    EXPECT_EQ(copies.size(), 1);

    std::unique_ptr<Display> other = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(other, nullptr);
    copies.begin(other->renderer());
    EXPECT_EQ(copies.size(), 0);
    copies.begin(nullptr);  // the copies belong to `other`, which frees them
    SDL_FreeSurface(pixels);
}

}  // namespace
