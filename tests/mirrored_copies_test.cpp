// Mirrored pictures go as flipped copies made once: the same pixels as SDL's own flipped copy,
// and no heap call once a copy is made.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/render/detail/clip.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"
#include "engine/render/detail/mirrored_copies.h"
#include "engine/render/detail/render_device.h"
#include "engine/render/detail/texture_access.h"
#include "engine/render/texture.h"
#include "pattern_pictures.h"

namespace {

using namespace engine;
using test_pictures::patternTexture;
using test_pictures::screenPixels;

// The pictures in kQuads are placed for this target. The largest bottom edge is 118, within the
// 120 rows, and only one quad, reaching x 190, runs past the 160 columns.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Corners top-left, top-right, bottom-right, bottom-left, each with its texture coordinate.
struct Quad {
    const char* name;
    float left, top, right, bottom;
    Vec2 uvs[4];
    SDL_Color color;
};

constexpr SDL_Color kWhite{255, 255, 255, 255};

// A mirror is expressed through the texture coordinates alone: the corners stay upright while u or
// v falls instead of rising. In the first entry u goes from 1 at the left to 0 at the right, so
// the picture is flipped left to right with v untouched.
const Quad kQuads[] = {
    {"flipped left to right", 5, 7, 45, 37, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, kWhite},
    {"flipped upside down", 60, 4, 69, 10, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, kWhite},
    {"flipped both ways, at its own size",
     100,
     5,
     117,
     16,
     {{1, 1}, {0, 1}, {0, 0}, {1, 0}},
     kWhite},
    {"flipped both ways, enlarged", 2, 85, 40, 118, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}, kWhite},
    {"flipped at its own size, fading",
     140,
     2,
     157,
     13,
     {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
     {255, 255, 255, 100}},
    {"at fractions of a pixel",
     10.6f,
     50.3f,
     34.3f,
     65.5f,
     {{1, 0}, {0, 0}, {0, 1}, {1, 1}},
     kWhite},
    {"tinted and fading", 80, 20, 150, 70, {{0, 1}, {1, 1}, {1, 0}, {0, 0}}, {200, 100, 50, 180}},
    {"a part of the picture",
     40,
     70,
     100,
     110,
     {{0.75f, 0.2f}, {0.25f, 0.2f}, {0.25f, 0.9f}, {0.75f, 0.9f}},
     kWhite},
    {"turned a quarter (drawn as a vertical flip)",
     120,
     80,
     145.4f,
     105.4f,
     {{0, 1}, {0, 0}, {1, 0}, {1, 1}},
     kWhite},
    {"across the right edge", 130, 40, 190, 75, {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, kWhite},
};

// The three channels differ and none is black, so a fading picture blended wrongly with the ground
// shows up in the pixels read back.
void background(Display& display) {
    display.clear(Color(0.2f, 0.5f, 0.3f));
}

// The corners run in the same order as the entries of uvs. Changing one order alone would turn or
// flip the picture.
void addQuad(DrawBatch& batch, SDL_Texture* texture, const Quad& q) {
    const Vec2 corners[4] = {
        {q.left, q.top}, {q.right, q.top}, {q.right, q.bottom}, {q.left, q.bottom}};
    batch.addQuad(texture, corners, q.uvs, q.color);
}

// Each quad is drawn first straight through SDL as the reference, then through the batch on the
// same display, and the two readbacks are compared byte by byte.
TEST(MirroredCopies, DrawTheSamePixelsAsTheRenderersOwnFlippedCopy) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    // Locals are destroyed in reverse order, so the texture goes before the device and the device
    // before the display that owns the renderer.
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = patternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    ASSERT_NE(sdl, nullptr);
    for (const Quad& q : kQuads) {
        SCOPED_TRACE(q.name);
        // SDL's own way: the two triangles straight to the renderer, first cut to the target
        // as the batch cuts a quad across its edge.
        background(*display);
        SDL_Vertex v[4];
        const float xs[4] = {q.left, q.right, q.right, q.left};
        const float ys[4] = {q.top, q.top, q.bottom, q.bottom};
        for (int k = 0; k < 4; ++k)
            v[k] = {{xs[k], ys[k]}, q.color, {q.uvs[k].x, q.uvs[k].y}};
        // Only the right edge is tested, because no quad in the table crosses another one. The
        // crossing quad spans 130 to 190 with u falling from 1 to 0, so the edge at 160 lies at u
        // 0.5.
        if (q.right > kWidth) {
            const ClipRegion target{0.0f, 0.0f, static_cast<float>(kWidth),
                                    static_cast<float>(kHeight)};
            SDL_Vertex cut[4];
            ASSERT_TRUE(clipUprightQuad(v[0], v[2], target, cut));
            std::copy(cut, cut + 4, v);
        }
        // Two triangles share the diagonal from corner 0 to corner 2, which needs the vertices to
        // go round the quad in order, after the cut too.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_EQ(SDL_RenderGeometry(display->renderer(), sdl, v, 4, order, 6), 0);
        // Read before the batch draws, since its frames clear and reuse the same display.
        const std::vector<Uint8> expected = screenPixels(*display);

        DrawBatch batch;
        // Both frames use one batch, so the drawing that makes a copy and the one that finds it
        // made are each held to the reference.
        for (int frame = 0; frame < 2; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            background(*display);
            batch.begin(display->renderer());
            addQuad(batch, sdl, q);
            batch.end();
            const std::vector<Uint8> actual = screenPixels(*display);
            // Counting the unequal bytes gives one failure with a total rather than one for each
            // channel.
            std::size_t differing = 0;
            for (std::size_t k = 0; k < actual.size(); ++k)
                differing += actual[k] != expected[k];
            EXPECT_EQ(differing, 0u) << "channels differ";
        }
    }
}

TEST(MirroredCopies, ASteadyFrameOfMirroredPicturesMakesNoHeapCall) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = patternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    DrawBatch batch;
    auto frame = [&] {
        background(*display);
        batch.begin(display->renderer());
        for (const Quad& q : kQuads)
            addQuad(batch, sdl, q);
        batch.end();
    };
    frame();  // makes the copies
    // The readback returns a vector, so it is taken before the heap count is read. Only the second
    // frame lies between the two readings.
    const std::vector<Uint8> first = screenPixels(*display);
    const std::uint64_t before = engine::heapCallCount();
    frame();
    EXPECT_EQ(engine::heapCallCount() - before, 0u);
    EXPECT_EQ(std::memcmp(first.data(), screenPixels(*display).data(), first.size()), 0);
}

TEST(MirroredCopies, StayWithinTheirBoundsAndLetIdleOnesGo) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    RenderDevice device(display->renderer(), kWidth, kHeight);
    auto texture = patternTexture();
    SDL_Texture* sdl = detail::sdlTexture(*texture);
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, 17, 11, 32, SDL_PIXELFORMAT_RGBA32);
    const TextureSource source{false, pixels, 1};
    // Only the target width varies, so every width asks for a copy of its own.
    auto copyAt = [](float w) {
        return MirroredCopies::Copy{{0, 0, 17, 11}, SDL_FLIP_HORIZONTAL, {3.0f, 4.0f, w, 9.0f}};
    };
    MirroredCopies copies;
    copies.begin(display->renderer());
    // Five more widths than there are entries: each draw must still succeed, which means kept
    // copies have to make way for new ones.
    for (int w = 1; w <= MirroredCopies::kEntries + 5; ++w)
        EXPECT_TRUE(copies.draw(sdl, source, copyAt(static_cast<float>(w)), kWhite));
    EXPECT_EQ(copies.size(), MirroredCopies::kEntries);
    // Larger than the whole budget, unflipped, or unblended: left to the renderer.
    EXPECT_FALSE(
        copies.draw(sdl, source, {{0, 0, 17, 11}, SDL_FLIP_VERTICAL, {3, 4, 3000, 1000}}, kWhite));
    EXPECT_FALSE(copies.draw(sdl, source, {{0, 0, 17, 11}, SDL_FLIP_NONE, {3, 4, 20, 9}}, kWhite));
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_NONE);
    // Width 3 was accepted in the loop above, so the blend mode is the only reason for this
    // refusal.
    EXPECT_FALSE(copies.draw(sdl, source, copyAt(3.0f), kWhite));
    SDL_SetTextureBlendMode(sdl, SDL_BLENDMODE_BLEND);

    // The loop starts kIdleFrames + 1 frames and uses width 7 in each. That leaves the other
    // copies unused long enough to be dropped, while the one in use stays.
    for (std::uint64_t frame = 0; frame <= MirroredCopies::kIdleFrames; ++frame) {
        copies.begin(display->renderer());
        ASSERT_TRUE(copies.draw(sdl, source, copyAt(7.0f), kWhite));
    }
    EXPECT_EQ(copies.size(), 1);
    std::unique_ptr<Display> other = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(other, nullptr);
    // An SDL texture belongs to the renderer that created it, so copies made for the first display
    // cannot serve this one and must be gone once the renderer changes.
    copies.begin(other->renderer());
    EXPECT_EQ(copies.size(), 0);
    SDL_FreeSurface(pixels);
}

}  // namespace
