// Cutting triangles and upright rectangles to the drawing target, the test for the pairs the
// software renderer copies as rectangles, and the limits of its fixed-point set-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/detail/clip.h"

namespace {

using namespace engine;

// 100 x 50 pixels.
const ClipRegion kRegion{0.0f, 0.0f, 100.0f, 50.0f};

SDL_Vertex vertex(float x, float y, SDL_Color color = {255, 255, 255, 255}, float u = 0.0f,
                  float v = 0.0f) {
    return {{x, y}, color, {u, v}};
}

bool same(const SDL_Vertex& a, const SDL_Vertex& b) {
    return std::memcmp(&a, &b, sizeof(SDL_Vertex)) == 0;
}

std::string describe(const SDL_Vertex& v) {
    return "(" + std::to_string(v.position.x) + ", " + std::to_string(v.position.y) + ")";
}

// A corner the cut polygon should have, with what should be interpolated there.
struct Expected {
    float x, y;
    SDL_Color color;
    float u, v;
};

void expectCorners(const SDL_Vertex* got, int n, const std::vector<Expected>& expected,
                   const std::string& what) {
    ASSERT_EQ(n, static_cast<int>(expected.size())) << what;
    for (const Expected& e : expected) {
        const SDL_Vertex* match = nullptr;
        for (int i = 0; i < n; ++i)
            if (std::fabs(got[i].position.x - e.x) < 1e-3f &&
                std::fabs(got[i].position.y - e.y) < 1e-3f)
                match = &got[i];
        ASSERT_NE(match, nullptr) << what << ": no corner at " << e.x << ", " << e.y;
        EXPECT_NEAR(match->color.r, e.color.r, 1) << what << " " << describe(*match);
        EXPECT_NEAR(match->color.g, e.color.g, 1) << what << " " << describe(*match);
        EXPECT_NEAR(match->color.b, e.color.b, 1) << what << " " << describe(*match);
        EXPECT_NEAR(match->color.a, e.color.a, 1) << what << " " << describe(*match);
        EXPECT_NEAR(match->tex_coord.x, e.u, 1e-5f) << what << " " << describe(*match);
        EXPECT_NEAR(match->tex_coord.y, e.v, 1e-5f) << what << " " << describe(*match);
        EXPECT_TRUE(kRegion.contains(match->position)) << what << " " << describe(*match);
    }
    // The polygon keeps the triangle's winding and is convex: every turn the same way.
    double sign = 0.0;
    for (int i = 0; i < n; ++i) {
        const SDL_FPoint& p = got[i].position;
        const SDL_FPoint& q = got[(i + 1) % n].position;
        const SDL_FPoint& r = got[(i + 2) % n].position;
        double turn = static_cast<double>(q.x - p.x) * (r.y - q.y) -
                      static_cast<double>(q.y - p.y) * (r.x - q.x);
        if (std::fabs(turn) < 1e-6)
            continue;
        if (sign == 0.0)
            sign = turn;
        EXPECT_GT(turn * sign, 0.0) << what << ": not convex at corner " << i;
    }
}

TEST(ClipTriangle, KeepsInsideDropsOutsideAndCutsAcrossEdges) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const SDL_Color black{0, 0, 0, 255};
    const SDL_Color orange{200, 100, 0, 255};
    const SDL_Color halfway{100, 50, 0, 255};
    struct Case {
        const char* what;
        SDL_Vertex a, b, c;
        std::vector<Expected> corners;  // empty: nothing left
    };
    const Case cases[] = {
        {"beyond the left edge", vertex(-30, 10), vertex(-1, 10), vertex(-10, 40), {}},
        {"below the bottom edge", vertex(10, 51), vertex(90, 60), vertex(50, 80), {}},
        {"past a corner, beyond no single edge", vertex(-3, 1), vertex(1, -3), vertex(2, -8), {}},
        {"touching the left edge from outside", vertex(-20, 10), vertex(0, 20), vertex(-20, 30),
         {}},
        {"a corner that is not a number", vertex(10, 10), vertex(nan, 10), vertex(50, 40), {}},
        {"a corner at infinity", vertex(10, 10), vertex(inf, 10), vertex(50, 40), {}},
        {"across the left edge",
         vertex(-50, 10, black, 0, 0),
         vertex(50, 10, orange, 1, 0),
         vertex(50, 40, orange, 1, 1),
         {{0, 10, halfway, 0.5f, 0}, {50, 10, orange, 1, 0}, {50, 40, orange, 1, 1},
          {0, 25, halfway, 0.5f, 0.5f}}},
        // The part inside the top-left corner: x, y >= 0 and x + y <= 20; colour and texture
        // coordinates run with x + 10 and y + 10.
        {"across the top-left corner",
         vertex(-10, -10, {0, 0, 0, 0}, 0, 0),
         vertex(30, -10, {200, 0, 0, 0}, 1, 0),
         vertex(-10, 30, {0, 200, 0, 200}, 0, 1),
         {{0, 0, {50, 50, 0, 50}, 0.25f, 0.25f},
          {20, 0, {150, 50, 0, 50}, 0.75f, 0.25f},
          {0, 20, {50, 150, 0, 150}, 0.25f, 0.75f}}},
        // Far bigger than the region: what is left is the region itself, the texture mapping
        // still the triangle's (u = (x + 1e6) / 2e6, v = (y + 1e6) / 2e6).
        {"around the whole region",
         vertex(-1e6f, -1e6f, black, 0, 0),
         vertex(1e6f, -1e6f, black, 1, 0),
         vertex(-1e6f, 3e6f, black, 0, 2),
         {{0, 0, black, 0.5f, 0.5f},
          {100, 0, black, 0.50005f, 0.5f},
          {100, 50, black, 0.50005f, 0.500025f},
          {0, 50, black, 0.5f, 0.500025f}}},
    };
    for (const Case& c : cases) {
        SDL_Vertex out[kMaxClippedCorners];
        const int n = clipTriangle(c.a, c.b, c.c, kRegion, out);
        if (c.corners.empty())
            EXPECT_EQ(n, 0) << c.what;
        else
            expectCorners(out, n, c.corners, c.what);
    }
}

TEST(ClipTriangle, ATriangleInsideComesBackUnchanged) {
    // Corners on the edges count as inside.
    const SDL_Vertex a = vertex(0.0f, 0.25f, {1, 2, 3, 4}, 0.1f, 0.2f);
    const SDL_Vertex b = vertex(100.0f, 10.7f, {5, 6, 7, 8}, 0.3f, 0.4f);
    const SDL_Vertex c = vertex(33.3f, 50.0f, {9, 10, 11, 12}, 0.5f, 0.6f);
    EXPECT_EQ(placeTriangle(a, b, c, kRegion), Placement::Inside);
    SDL_Vertex out[kMaxClippedCorners];
    ASSERT_EQ(clipTriangle(a, b, c, kRegion, out), 3);
    EXPECT_TRUE(same(out[0], a));
    EXPECT_TRUE(same(out[1], b));
    EXPECT_TRUE(same(out[2], c));
}

TEST(ClipTriangle, CornersFarBeyondAnyDrawableSizeStillCutToTheRegion) {
    const SDL_Color grey{90, 90, 90, 255};
    SDL_Vertex out[kMaxClippedCorners];
    const int n = clipTriangle(vertex(-1e30f, -1e30f, grey, 0, 0), vertex(1e30f, -1e30f, grey, 1, 0),
                               vertex(0, 1e30f, grey, 0.5f, 1), kRegion, out);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(kRegion.contains(out[i].position)) << describe(out[i]);
        EXPECT_NEAR(out[i].tex_coord.x, 0.5f, 1e-6f);
        EXPECT_NEAR(out[i].tex_coord.y, 0.5f, 1e-6f);
    }
}

// Two triangles as DrawBatch::addQuad makes them: corners around, drawn 0-1-2 and 0-2-3.
struct QuadCase {
    const char* what;
    SDL_Vertex corners[4];
    bool textured;
    bool upright;
};

TEST(ClipUprightQuad, FindsThePairsTheRendererCopiesAsRectangles) {
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Color red{255, 0, 0, 255};
    const QuadCase cases[] = {
        {"an upright rectangle",
         {vertex(10, 10, white, 0, 0), vertex(30, 10, white, 1, 0), vertex(30, 20, white, 1, 1),
          vertex(10, 20, white, 0, 1)},
         true,
         true},
        {"corners of two colours",
         {vertex(10, 10, white, 0, 0), vertex(30, 10, red, 1, 0), vertex(30, 20, white, 1, 1),
          vertex(10, 20, white, 0, 1)},
         true,
         false},
        {"turned",
         {vertex(20, 0, white), vertex(40, 20, white), vertex(20, 40, white), vertex(0, 20, white)},
         false,
         false},
        {"texture coordinates beyond the texture",
         {vertex(10, 10, white, 0, 0), vertex(30, 10, white, 2, 0), vertex(30, 20, white, 2, 1),
          vertex(10, 20, white, 0, 1)},
         true,
         false},
        {"untextured, coordinates ignored",
         {vertex(10, 10, white, 0, 0), vertex(30, 10, white, 2, 0), vertex(30, 20, white, 2, 1),
          vertex(10, 20, white, 0, 1)},
         false,
         true},
    };
    for (const QuadCase& c : cases) {
        const int first[3] = {0, 1, 2};
        const int second[3] = {0, 2, 3};
        UprightQuad quad;
        const bool found = findUprightQuad(c.corners, first, second, c.textured, quad);
        EXPECT_EQ(found, c.upright) << c.what;
        if (found) {
            EXPECT_EQ(quad.topLeft, 0) << c.what;
            EXPECT_EQ(quad.bottomRight, 2) << c.what;
        }
    }
    // Triangles that share only one corner are not a pair.
    const SDL_Vertex v[5] = {vertex(10, 10), vertex(30, 10), vertex(30, 20), vertex(10, 20),
                             vertex(50, 50)};
    const int first[3] = {0, 1, 2};
    const int apart[3] = {2, 3, 4};
    UprightQuad quad;
    EXPECT_FALSE(findUprightQuad(v, first, apart, false, quad));
}

// Corners top-left 0, top-right 1, bottom-right 2, bottom-left 3 of a 20 x 10 rectangle, with
// the texture laid on upright.
TEST(ClipUprightQuad, FindsRectanglesAcrossEitherDiagonalAndPutsThemInCopyOrder) {
    const SDL_Color white{255, 255, 255, 255};
    const SDL_Vertex upright[4] = {vertex(10, 10, white, 0, 0), vertex(30, 10, white, 1, 0),
                                   vertex(30, 20, white, 1, 1), vertex(10, 20, white, 0, 1)};
    // The texture turned a quarter: a copy cannot show that.
    const SDL_Vertex quarter[4] = {vertex(10, 10, white, 0, 1), vertex(30, 10, white, 0, 0),
                                   vertex(30, 20, white, 1, 0), vertex(10, 20, white, 1, 1)};
    const SDL_Vertex mirrored[4] = {vertex(10, 10, white, 1, 0), vertex(30, 10, white, 0, 0),
                                    vertex(30, 20, white, 0, 1), vertex(10, 20, white, 1, 1)};
    struct Case {
        const char* what;
        const SDL_Vertex* corners;
        int first[3], second[3];
        bool found;
    };
    const Case cases[] = {
        {"the rising diagonal, as interface boxes come", upright, {3, 2, 1}, {3, 1, 0}, true},
        {"the falling diagonal", upright, {0, 1, 2}, {0, 2, 3}, true},
        {"wound the other way", upright, {1, 0, 3}, {1, 3, 2}, true},
        {"mirrored texture", mirrored, {3, 2, 1}, {3, 1, 0}, true},
        {"texture turned a quarter", quarter, {3, 2, 1}, {3, 1, 0}, false},
        {"sharing a side, not a diagonal", upright, {0, 1, 2}, {0, 1, 3}, false},
        {"the same triangle twice", upright, {0, 1, 2}, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        int corners[4] = {};
        ASSERT_EQ(findUprightRectangle(c.corners, c.first, c.second, true, corners), c.found)
            << c.what;
        if (!c.found)
            continue;
        EXPECT_EQ(corners[0], 0) << c.what;
        EXPECT_EQ(corners[1], 1) << c.what;
        EXPECT_EQ(corners[2], 2) << c.what;
        EXPECT_EQ(corners[3], 3) << c.what;
        // In that order the renderer takes the pair as a rectangle.
        const int first[3] = {corners[0], corners[1], corners[2]};
        const int second[3] = {corners[0], corners[2], corners[3]};
        UprightQuad quad;
        EXPECT_TRUE(findUprightQuad(c.corners, first, second, true, quad)) << c.what;
    }
    // One corner off the rectangle, or of another colour.
    SDL_Vertex off[4] = {upright[0], upright[1], upright[2], upright[3]};
    off[1].position.y = 11;
    int corners[4];
    EXPECT_FALSE(findUprightRectangle(off, {3, 2, 1}, {3, 1, 0}, true, corners));
    SDL_Vertex tinted[4] = {upright[0], upright[1], upright[2], upright[3]};
    tinted[0].color = {255, 0, 0, 255};
    EXPECT_FALSE(findUprightRectangle(tinted, {3, 2, 1}, {3, 1, 0}, true, corners));
}

TEST(ClipUprightQuad, CutsToThePixelsTheRendererWouldHaveCovered) {
    const SDL_Color c{10, 20, 30, 255};
    struct Case {
        const char* what;
        SDL_Vertex topLeft, bottomRight;
        bool visible;
        float left = 0, top = 0, right = 0, bottom = 0;  // expected corners
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;            // and texture coordinates there
    };
    const Case cases[] = {
        // x: the renderer covers from trunc(-100.3) = -100 for trunc(300.6) = 300 pixels, so
        // 0..100 is a third to two thirds of the texture; y needs no cut and keeps its values.
        {"cut left and right", vertex(-100.3f, 5.6f, c, 0, 0), vertex(200.3f, 45.2f, c, 1, 1),
         true, 0, 5.6f, 100, 45.2f, 1.0f / 3, 0, 2.0f / 3, 1},
        // y: 30..79 (trunc(49.6) = 49 rows); cut at 50, 20 rows of 49 shown.
        {"cut at the bottom", vertex(10.5f, 30.7f, c, 0.25f, 0), vertex(60.2f, 80.3f, c, 0.75f, 1),
         true, 10.5f, 30, 60.2f, 50, 0.25f, 0, 0.75f, 20.0f / 49},
        {"wholly outside", vertex(-80, 5, c, 0, 0), vertex(-10, 40, c, 1, 1), false},
        {"right of the region", vertex(100, 5, c, 0, 0), vertex(300, 40, c, 1, 1), false},
        {"a corner that is not a number",
         vertex(std::numeric_limits<float>::quiet_NaN(), 5, c, 0, 0), vertex(300, 40, c, 1, 1),
         false},
    };
    for (const Case& k : cases) {
        SDL_Vertex out[4];
        const bool visible = clipUprightQuad(k.topLeft, k.bottomRight, kRegion, out);
        ASSERT_EQ(visible, k.visible) << k.what;
        if (!visible)
            continue;
        EXPECT_FLOAT_EQ(out[0].position.x, k.left) << k.what;
        EXPECT_FLOAT_EQ(out[0].position.y, k.top) << k.what;
        EXPECT_FLOAT_EQ(out[2].position.x, k.right) << k.what;
        EXPECT_FLOAT_EQ(out[2].position.y, k.bottom) << k.what;
        EXPECT_NEAR(out[0].tex_coord.x, k.u0, 1e-6f) << k.what;
        EXPECT_NEAR(out[0].tex_coord.y, k.v0, 1e-6f) << k.what;
        EXPECT_NEAR(out[2].tex_coord.x, k.u1, 1e-6f) << k.what;
        EXPECT_NEAR(out[2].tex_coord.y, k.v1, 1e-6f) << k.what;
        // The other two corners complete the rectangle and it is still one the renderer copies.
        EXPECT_EQ(out[1].position.x, out[2].position.x);
        EXPECT_EQ(out[1].position.y, out[0].position.y);
        EXPECT_EQ(out[3].position.x, out[0].position.x);
        EXPECT_EQ(out[3].position.y, out[2].position.y);
        const int first[3] = {0, 1, 2};
        const int second[3] = {0, 2, 3};
        UprightQuad quad;
        EXPECT_TRUE(findUprightQuad(out, first, second, true, quad)) << k.what;
    }
}

TEST(ClipRasterizerLimits, LargeAreaTimesTexelCoordinateDoesNotFit) {
    // Half of a 2048-pixel square, its third corner at the texture's far corner: 8 * 2048^2 / 2
    // in fixed point times the texel coordinate overflows 32 bits for a 256-texel texture.
    const SDL_Vertex a = vertex(0, 0, {255, 255, 255, 255}, 0, 0);
    const SDL_Vertex b = vertex(0, 2048, {255, 255, 255, 255}, 0, 1);
    const SDL_Vertex c = vertex(2048, 2048, {255, 255, 255, 255}, 1, 1);
    EXPECT_FALSE(fitsSoftwareRasterizer(a, b, c, 256, 256));
    EXPECT_TRUE(fitsSoftwareRasterizer(a, b, c, 32, 32));
    // Only the third corner's coordinate is scaled: with the texture's origin last it fits.
    EXPECT_TRUE(fitsSoftwareRasterizer(b, c, a, 256, 256));
    // Untextured, only the area counts.
    EXPECT_TRUE(fitsSoftwareRasterizer(a, b, c, 0, 0));
    EXPECT_FALSE(fitsSoftwareRasterizer(vertex(0, 0), vertex(0, 30000), vertex(30000, 30000), 0, 0));
    // Corners beyond what converts to the renderer's integers.
    EXPECT_FALSE(fitsSoftwareRasterizer(vertex(-1e10f, 0), vertex(10, 0), vertex(10, 10), 0, 0));

    // A region whose every triangle fits needs no splitting; a big one with a big texture does.
    EXPECT_TRUE(regionFitsSoftwareRasterizer({0, 0, 960, 640}, 256, 256, 1.0f, 1.0f));
    EXPECT_FALSE(regionFitsSoftwareRasterizer({0, 0, 2048, 2048}, 256, 256, 1.0f, 1.0f));
    EXPECT_TRUE(regionFitsSoftwareRasterizer({0, 0, 16384, 1}, 1024, 1024, 1.0f, 1.0f));
}

}  // namespace
