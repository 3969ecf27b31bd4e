#pragma once

#include <SDL_render.h>

namespace engine {

// Cutting geometry to the drawing target before SDL sees it. SDL 2.26's software renderer
// walks and allocates in proportion to what it is given, not to what shows: a triangle's
// bounding box is set up in 32-bit fixed point (large triangles overflow it and read outside
// the texture), and an upright rectangle that reaches past the target is first stretched into
// a temporary surface of its whole size. Geometry cut to the target keeps all of that bounded
// by the target's size.

// The rectangle geometry is cut to, in pixels: left <= x <= right, top <= y <= bottom.
struct ClipRegion {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool empty() const { return !(right > left && bottom > top); }
    bool contains(const SDL_FPoint& p) const {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    }
};

enum class Placement { Inside, Outside, Straddling };

// Where a triangle lies: wholly inside, wholly outside (beyond one edge, or with a corner that
// is not a finite number), or across an edge.
Placement placeTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                        const ClipRegion& region);

// Cutting a triangle by four edges leaves a convex polygon of at most seven corners.
inline constexpr int kMaxClippedCorners = 7;

// Cuts the triangle (a, b, c) to the region (Sutherland-Hodgman, in double precision so that
// corners far away still cut cleanly); positions, colours and texture coordinates are
// interpolated along the edges. Writes the polygon's corners, in the triangle's winding, and
// returns their number: 0 when nothing of it is left (or it has no area inside), 3 and the
// triangle itself when it lies wholly inside.
int clipTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                 const ClipRegion& region, SDL_Vertex (&out)[kMaxClippedCorners]);

// Two consecutive triangles that SDL's software renderer copies as one upright rectangle
// instead of rasterising them: indices of the corners, the top-left and bottom-right one
// first.
struct UprightQuad {
    int topLeft = -1;
    int bottomRight = -1;
    int third = -1;
    int fourth = -1;
};

// Mirrors the test the software renderer applies to each pair of consecutive triangles (two
// shared corners, the other two at the rectangle's remaining corners, one colour, texture
// coordinates within 0..1), and asks as well for a rectangle of finite, positive size.
// `vertices` must hold every index of both triangles.
bool findUprightQuad(const SDL_Vertex* vertices, const int (&first)[3], const int (&second)[3],
                     bool textured, UprightQuad& quad);

// Whether two triangles that share a diagonal cover an upright rectangle that the renderer
// could copy, whichever diagonal it is and however they are wound: one colour, a positive,
// finite size and (textured) coordinates within 0..1 that follow the rectangle's axes, as a
// copy maps them from two corners. Writes the corners' indices top-left, top-right,
// bottom-right, bottom-left; drawn as 0-1-2 and 0-2-3 the renderer copies them.
bool findUprightRectangle(const SDL_Vertex* vertices, const int (&first)[3], const int (&second)[3],
                          bool textured, int (&corners)[4]);

// Cuts an upright rectangle to the region: writes its corners top-left, top-right,
// bottom-right, bottom-left (drawn as 0-1-2 and 0-2-3, the diagonal the software renderer
// recognises) with texture coordinates mapped the way the renderer maps a rectangle (from the
// top-left and bottom-right corners). Returns false when nothing of it shows.
bool clipUprightQuad(const SDL_Vertex& topLeft, const SDL_Vertex& bottomRight,
                     const ClipRegion& region, SDL_Vertex (&out)[4]);

// A texture coordinate as the software renderer takes it for a copied rectangle: the texel
// it falls in, truncated.
int texelOf(float uv, int size);

// Whether the software renderer copies this rectangle with a source of at least one texel
// each way; for a thinner source it fills the rectangle with the vertex colour instead, so
// such a piece has to go out as triangles.
bool uprightQuadCopiesTexels(const SDL_Vertex& topLeft, const SDL_Vertex& bottomRight,
                             int textureWidth, int textureHeight);

// Whether the software renderer's fixed-point set-up of this triangle stays within 32 bits:
// its area and its third corner's texel coordinate times the area. Corners must lie within
// the target (clipped). A texture size of 0 means untextured.
bool fitsSoftwareRasterizer(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                            int textureWidth, int textureHeight);

// The longest edge, in pixels, that keeps any triangle with no longer edges within the
// rasteriser's fixed point, given the run's largest texture coordinates (absolute values).
float longestFittingEdge(int textureWidth, int textureHeight, float largestU, float largestV);

// Whether every triangle within the region fits the rasteriser, given the largest texture
// coordinates (absolute values) among them: then nothing inside needs to be split.
bool regionFitsSoftwareRasterizer(const ClipRegion& region, int textureWidth, int textureHeight,
                                  float largestU, float largestV);

}  // namespace engine
