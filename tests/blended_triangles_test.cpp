// Blended untextured triangles go through a texture kept for it instead of SDL's temporary
// surface per triangle: the same pixels as SDL's own blending, and no heap call in a steady
// frame.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/render/detail/display.h"
#include "engine/render/detail/draw_batch.h"

#include "pattern_pictures.h"

namespace {

using namespace engine;
using test_pictures::screenPixels;

constexpr int kWidth = 120;
constexpr int kHeight = 90;

// A background whose every pixel differs, so a blend of the wrong pixel, or twice, shows.
void background(Display& display) {
    // With blending off, each run replaces what the last draw left, so the same background comes
    // back before every drawing.
    SDL_Renderer* r = display.renderer();
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; x += 4) {
            // The casts wrap large values: green at y = 86 is 258, stored as 2. Runs of four
            // pixels fill each row exactly, as kWidth is a multiple of four.
            SDL_SetRenderDrawColor(r, static_cast<Uint8>(x * 2), static_cast<Uint8>(y * 3),
                                   static_cast<Uint8>((x * y) & 255), 255);
            const SDL_Rect run{x, y, 4, 1};
            SDL_RenderFillRect(r, &run);
        }
}

// positions and colors run in parallel, one colour per corner, and each three indices make a
// triangle. Corners may be shared, as in 0, 1, 2, 0, 2, 3, where pixels along the common diagonal
// must blend only once.
struct Shape {
    const char* name;
    std::vector<Vec2> positions;
    std::vector<SDL_Color> colors;
    std::vector<int> indices;
    bool clipped;  // drawn inside the clip rectangle kClip
};

// Covers x from 20 to 89 and y from 15 to 64.
const SDL_Rect kClip{20, 15, 70, 50};

const SDL_Color kFaint{250, 120, 30, 28};
// At about half opacity a double blend is plain to see: red 20 over 100 gives about 60, and
// blended again about 40.
const SDL_Color kHalf{20, 200, 90, 128};

std::vector<Shape> shapes() {
    return {
        {"a slanted trail segment",
         {{10.3f, 20.7f}, {60.9f, 28.2f}, {61.4f, 31.6f}, {10.8f, 24.1f}},
         {kFaint, kFaint, kFaint, kFaint},
         {0, 1, 2, 0, 2, 3},
         false},
        {"overlapping triangles blend one after the other",
         {{5, 5}, {50, 12}, {20, 60}, {8, 30}, {70, 8}, {40, 55}},
         {kHalf, kHalf, kHalf, kFaint, kFaint, kFaint},
         {0, 1, 2, 3, 4, 5},
         false},
        {"colours that differ at each corner",
         {{30.5f, 40.2f}, {100.1f, 50.7f}, {45.3f, 85.9f}},
         {{255, 0, 0, 200}, {0, 255, 0, 60}, {0, 0, 255, 130}},
         {0, 1, 2},
         false},
        {"across the target's edge",
         {{90.2f, 10.5f}, {119.9f, 40.1f}, {95.6f, 89.9f}},
         {kHalf, kHalf, kHalf},
         {0, 1, 2},
         false},
        {"cut by the clip rectangle",
         {{5.5f, 5.5f}, {110.2f, 30.3f}, {40.7f, 88.1f}},
         {kHalf, kHalf, kHalf},
         {0, 1, 2},
         true},
        {"an upright rectangle among triangles",
         {{10, 10}, {40, 10}, {40, 30}, {10, 30}, {50, 40}, {90, 45}, {60, 80}},
         {kHalf, kHalf, kHalf, kHalf, kFaint, kFaint, kFaint},
         {0, 1, 2, 0, 2, 3, 4, 5, 6},
         false},
        {"wound the other way",
         {{60.2f, 70.4f}, {20.8f, 50.1f}, {80.6f, 20.3f}},
         {kFaint, kFaint, kFaint},
         {0, 1, 2},
         false},
    };
}

void drawWithBatch(DrawBatch& batch, Display& display, const Shape& s) {
    batch.begin(display.renderer());
    if (s.clipped)
        batch.setClip(&kClip);
    batch.addTriangles(nullptr, s.positions.data(), nullptr, s.colors.data(), {},
                       static_cast<int>(s.positions.size()), s.indices.data(),
                       static_cast<int>(s.indices.size()));
    batch.end();
}

TEST(BlendedTriangles, DrawTheSamePixelsAsTheRenderersOwnBlending) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    SDL_Renderer* r = display->renderer();
    for (const Shape& s : shapes()) {
        SCOPED_TRACE(s.name);
        // The reference comes first: SDL draws the shape straight onto this background, and the
        // batch later draws on an identical one.
        background(*display);
        std::vector<SDL_Vertex> v;
        for (std::size_t i = 0; i < s.positions.size(); ++i)
            v.push_back({{s.positions[i].x, s.positions[i].y}, s.colors[i], {0, 0}});
        // Geometry without a texture takes the renderer's draw blend mode, which background() has
        // just set to none.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(r, s.clipped ? &kClip : nullptr);
        ASSERT_EQ(SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()),
                                     s.indices.data(), static_cast<int>(s.indices.size())),
                  0);
        // A clip left in place would also confine the next background's fills and leave old pixels
        // outside it.
        SDL_RenderSetClipRect(r, nullptr);
        const std::vector<Uint8> expected = screenPixels(*display);

        DrawBatch batch;
        // One batch draws both frames, so the second also tests what it kept from the first, such
        // as its texture.
        for (int frame = 0; frame < 2; ++frame) {
            background(*display);
            drawWithBatch(batch, *display, s);
            const std::vector<Uint8> actual = screenPixels(*display);
            // Counting the differing bytes gives one failure per frame instead of one for each
            // channel.
            std::size_t differing = 0;
            for (std::size_t k = 0; k < actual.size(); ++k)
                differing += actual[k] != expected[k];
            EXPECT_EQ(differing, 0u) << "channels differ in frame " << frame;
        }
    }
}

TEST(BlendedTriangles, ASteadyFrameOfBlendedTrianglesMakesNoHeapCall) {
    std::unique_ptr<Display> display = Display::openOffscreen(kWidth, kHeight);
    ASSERT_NE(display, nullptr);
    // Built outside the lambda, because making these vectors inside it would add heap calls to the
    // count.
    const std::vector<Shape> all = shapes();
    DrawBatch batch;
    auto frame = [&] {
        background(*display);
        for (const Shape& s : all)
            drawWithBatch(batch, *display, s);
    };
    frame();  // grows the batch's buffers and makes the texture
    // Read before the count is taken, since the returned vector needs heap memory of its own.
    const std::vector<Uint8> first = screenPixels(*display);
    const std::uint64_t before = engine::heapCallCount();
    frame();
    EXPECT_EQ(engine::heapCallCount() - before, 0u);
    // Shows that the counted frame really drew the same picture, as a frame that drew nothing
    // could also make no heap call. This read comes after the count was checked.
    EXPECT_EQ(std::memcmp(first.data(), screenPixels(*display).data(), first.size()), 0);
}

}  // namespace
