#include "engine/render/detail/clip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// A polygon corner while it is being cut.
struct Corner {
    double x, y, u, v, r, g, b, a;
};

Corner toCorner(const SDL_Vertex& p) {
    return {p.position.x,
            p.position.y,
            p.tex_coord.x,
            p.tex_coord.y,
            static_cast<double>(p.color.r),
            static_cast<double>(p.color.g),
            static_cast<double>(p.color.b),
            static_cast<double>(p.color.a)};
}

Uint8 toByte(double c) {
    return static_cast<Uint8>(std::lround(std::clamp(c, 0.0, 255.0)));
}

Corner between(const Corner& p, const Corner& q, double t) {
    auto mix = [t](double from, double to) { return from + (to - from) * t; };
    return {mix(p.x, q.x), mix(p.y, q.y), mix(p.u, q.u), mix(p.v, q.v),
            mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
}

bool finite(const SDL_Vertex& p) {
    return std::isfinite(p.position.x) && std::isfinite(p.position.y);
}

// Outside bits: left, right, top, bottom.
unsigned outcode(const SDL_FPoint& p, const ClipRegion& r) {
    return (p.x < r.left ? 1u : 0u) | (p.x > r.right ? 2u : 0u) | (p.y < r.top ? 4u : 0u) |
           (p.y > r.bottom ? 8u : 0u);
}

// Keeps the part of the polygon on the inner side of one edge: `coordinate` picks x (0) or y
// (1), `keepBelow` whether the inside is where the coordinate is at most `edge`.
int cutByEdge(const Corner* in, int count, Corner* out, int coordinate, double edge,
              bool keepBelow) {
    auto along = [coordinate](const Corner& c) { return coordinate == 0 ? c.x : c.y; };
    auto inside = [&](const Corner& c) { return keepBelow ? along(c) <= edge : along(c) >= edge; };
    // A convex polygon gains at most one corner per edge; the cap only guards the arrays.
    constexpr int kCapacity = kMaxClippedCorners + 1;
    int n = 0;
    // A corner on the edge comes out once, not again as the crossing next to it.
    auto add = [&](const Corner& c) {
        if (n > 0 && out[n - 1].x == c.x && out[n - 1].y == c.y)
            return;
        if (n < kCapacity)
            out[n++] = c;
    };
    for (int i = 0; i < count; ++i) {
        const Corner& p = in[i];
        const Corner& q = in[(i + 1) % count];
        const bool pIn = inside(p);
        const bool qIn = inside(q);
        if (pIn)
            add(p);
        if (pIn != qIn) {
            // From the same end whichever way round the edge is walked: the triangle on its
            // other side then gets the very same corner, and no crack opens between them.
            const bool swap = q.x < p.x || (q.x == p.x && q.y < p.y);
            const Corner& from = swap ? q : p;
            const Corner& to = swap ? p : q;
            Corner cut = between(from, to, (edge - along(from)) / (along(to) - along(from)));
            // Exactly on the edge, whatever the rounding of the interpolation.
            (coordinate == 0 ? cut.x : cut.y) = edge;
            add(cut);
        }
    }
    if (n > 1 && out[n - 1].x == out[0].x && out[n - 1].y == out[0].y)
        --n;
    return n;
}

SDL_Vertex toVertex(const Corner& c, const ClipRegion& r) {
    SDL_Vertex v;
    v.position = {std::clamp(static_cast<float>(c.x), r.left, r.right),
                  std::clamp(static_cast<float>(c.y), r.top, r.bottom)};
    v.color = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    v.tex_coord = {static_cast<float>(c.u), static_cast<float>(c.v)};
    return v;
}

bool sameColor(const SDL_Color& x, const SDL_Color& y) {
    return std::memcmp(&x, &y, sizeof(SDL_Color)) == 0;
}

bool uvWithinTexture(const SDL_Vertex& v) {
    return v.tex_coord.x >= 0.0f && v.tex_coord.x <= 1.0f && v.tex_coord.y >= 0.0f &&
           v.tex_coord.y <= 1.0f;
}

// The corner of a triangle that is at most as far right and down as the other two (or, as the
// renderer's test falls through, the last one).
int topLeftOf(const SDL_Vertex* v, const int (&k)[3]) {
    const SDL_FPoint& p0 = v[k[0]].position;
    const SDL_FPoint& p1 = v[k[1]].position;
    const SDL_FPoint& p2 = v[k[2]].position;
    if (p0.x <= p1.x && p0.y <= p1.y)
        return p0.x <= p2.x && p0.y <= p2.y ? k[0] : k[2];
    return p1.x <= p2.x && p1.y <= p2.y ? k[1] : k[2];
}

int bottomRightOf(const SDL_Vertex* v, const int (&k)[3]) {
    const SDL_FPoint& p0 = v[k[0]].position;
    const SDL_FPoint& p1 = v[k[1]].position;
    const SDL_FPoint& p2 = v[k[2]].position;
    if (p0.x >= p1.x && p0.y >= p1.y)
        return p0.x >= p2.x && p0.y >= p2.y ? k[0] : k[2];
    return p1.x >= p2.x && p1.y >= p2.y ? k[1] : k[2];
}

int otherThan(const int (&k)[3], int a, int b) {
    for (int i : k)
        if (i != a && i != b)
            return i;
    return k[2];
}

// Whether `c` sits at one of the rectangle's two other corners.
bool atRectangleCorner(const SDL_FPoint& topLeft, const SDL_FPoint& bottomRight,
                       const SDL_FPoint& c) {
    return (topLeft.x == c.x && bottomRight.y == c.y) || (topLeft.y == c.y && bottomRight.x == c.x);
}

// The renderer's fixed point: whole pixels (it truncates) with one fraction bit.
std::int64_t toFixed(float p) {
    return static_cast<std::int64_t>(static_cast<int>(p)) * 2;
}

// As the renderer takes a texel coordinate, held within a range that converts safely.
int texel(float uv, int size) {
    const float t = uv * static_cast<float>(size);
    constexpr float kHuge = 1 << 30;
    if (!(std::fabs(t) < kHuge))
        return 1 << 30;
    return static_cast<int>(t);
}

// Below 2^31 with room to spare: the renderer's set-up values are 32-bit.
constexpr std::int64_t kFixedPointLimit = std::int64_t{1} << 30;
// Corners are truncated to int by the renderer; beyond this they would not convert.
constexpr float kLargestCorner = 1e9f;

// One axis of an upright rectangle cut to the region.
struct AxisCut {
    float from, to;      // positions
    float uvFrom, uvTo;  // texture coordinates there
    bool empty;
};

// The renderer truncates a rectangle's corner and its size to whole pixels. The cut works on
// that pixel span, so the pixels it covers inside the region are exactly those it covered
// before; an axis that needs no cut keeps its positions and coordinates as they were.
AxisCut cutAxis(float from, float to, float uvFrom, float uvTo, float low, float high) {
    const double start = std::trunc(static_cast<double>(from));
    const double end = start + std::trunc(static_cast<double>(to) - from);
    const double lo = std::floor(static_cast<double>(low));
    const double hi = std::floor(static_cast<double>(high));
    if (start >= lo && end <= hi)
        return {from, to, uvFrom, uvTo, !(end > start)};
    const double cutFrom = std::max(start, lo);
    const double cutTo = std::min(end, hi);
    if (!(cutTo > cutFrom))
        return {0, 0, 0, 0, true};
    // Texture coordinates follow the pixel span linearly, as the renderer's stretch does; an
    // end that is not cut keeps its coordinate exactly.
    auto at = [&](double p) {
        return static_cast<float>(uvFrom + (p - start) / (end - start) * (uvTo - uvFrom));
    };
    return {static_cast<float>(cutFrom), static_cast<float>(cutTo),
            cutFrom == start ? uvFrom : at(cutFrom), cutTo == end ? uvTo : at(cutTo), false};
}

}  // namespace

Placement placeTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                        const ClipRegion& region) {
    if (!finite(a) || !finite(b) || !finite(c) || region.empty())
        return Placement::Outside;
    const unsigned ca = outcode(a.position, region);
    const unsigned cb = outcode(b.position, region);
    const unsigned cc = outcode(c.position, region);
    if ((ca | cb | cc) == 0)
        return Placement::Inside;
    if ((ca & cb & cc) != 0)
        return Placement::Outside;
    return Placement::Straddling;
}

int clipTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                 const ClipRegion& region, SDL_Vertex (&out)[kMaxClippedCorners]) {
    switch (placeTriangle(a, b, c, region)) {
        case Placement::Outside:
            return 0;
        case Placement::Inside:
            out[0] = a;
            out[1] = b;
            out[2] = c;
            return 3;
        case Placement::Straddling:
            break;
    }
    // A convex polygon gains at most one corner per edge: 3 + 4.
    Corner one[kMaxClippedCorners + 1] = {toCorner(a), toCorner(b), toCorner(c)};
    Corner two[kMaxClippedCorners + 1];
    int n = 3;
    n = cutByEdge(one, n, two, 0, region.left, false);
    n = cutByEdge(two, n, one, 0, region.right, true);
    n = cutByEdge(one, n, two, 1, region.top, false);
    n = cutByEdge(two, n, one, 1, region.bottom, true);
    if (n < 3)
        return 0;
    n = std::min(n, kMaxClippedCorners);
    // What is left along an edge (a triangle touching the region from outside) has no area.
    double twiceArea = 0.0;
    for (int i = 0; i < n; ++i) {
        const Corner& p = one[i];
        const Corner& q = one[(i + 1) % n];
        twiceArea += p.x * q.y - q.x * p.y;
    }
    if (!(std::fabs(twiceArea) > 1e-9))
        return 0;
    for (int i = 0; i < n; ++i)
        out[i] = toVertex(one[i], region);
    return n;
}

bool findUprightQuad(const SDL_Vertex* vertices, const int (&first)[3], const int (&second)[3],
                     bool textured, UprightQuad& quad) {
    int shared = 0;
    for (int p : first)
        if (p == second[0] || p == second[1] || p == second[2])
            ++shared;
    if (shared != 2)
        return false;
    const int a = topLeftOf(vertices, second);
    const int b = bottomRightOf(vertices, second);
    const int c = otherThan(second, a, b);
    const int d = otherThan(first, a, b);
    const SDL_Vertex& va = vertices[a];
    const SDL_Vertex& vb = vertices[b];
    if (!atRectangleCorner(va.position, vb.position, vertices[c].position) ||
        !atRectangleCorner(va.position, vb.position, vertices[d].position))
        return false;
    if (!sameColor(va.color, vb.color) || !sameColor(va.color, vertices[c].color) ||
        !sameColor(va.color, vertices[d].color))
        return false;
    if (textured && (!uvWithinTexture(va) || !uvWithinTexture(vb) ||
                     !uvWithinTexture(vertices[c]) || !uvWithinTexture(vertices[d])))
        return false;
    if (!finite(va) || !finite(vb) || !(vb.position.x > va.position.x) ||
        !(vb.position.y > va.position.y))
        return false;
    quad = {a, b, c, d};
    return true;
}

bool findUprightRectangle(const SDL_Vertex* vertices, const int (&first)[3], const int (&second)[3],
                          bool textured, int (&corners)[4]) {
    int shared[2] = {-1, -1};
    int sharedCount = 0;
    for (int p : first)
        for (int q : second)
            if (p == q && sharedCount < 2)
                shared[sharedCount++] = p;
    if (sharedCount != 2 || shared[0] == shared[1] || first[0] == first[1] ||
        first[1] == first[2] || first[0] == first[2])
        return false;
    const int own[2] = {otherThan(first, shared[0], shared[1]),
                        otherThan(second, shared[0], shared[1])};
    if (own[0] == own[1] || own[0] == shared[0] || own[0] == shared[1] || own[1] == shared[0] ||
        own[1] == shared[1])
        return false;
    const int all[4] = {shared[0], own[0], shared[1], own[1]};
    float left = vertices[all[0]].position.x, right = left;
    float top = vertices[all[0]].position.y, bottom = top;
    for (int k : all) {
        if (!finite(vertices[k]))
            return false;
        left = std::min(left, vertices[k].position.x);
        right = std::max(right, vertices[k].position.x);
        top = std::min(top, vertices[k].position.y);
        bottom = std::max(bottom, vertices[k].position.y);
    }
    if (!(right > left && bottom > top))
        return false;
    int found[4] = {-1, -1, -1, -1};  // top-left, top-right, bottom-right, bottom-left
    for (int k : all) {
        const SDL_FPoint& p = vertices[k].position;
        const bool atLeft = p.x == left, atRight = p.x == right;
        const bool atTop = p.y == top, atBottom = p.y == bottom;
        if (!(atLeft || atRight) || !(atTop || atBottom))
            return false;
        found[atTop ? (atLeft ? 0 : 1) : (atLeft ? 3 : 2)] = k;
    }
    for (int k : found)
        if (k < 0)
            return false;
    // The shared edge has to be a diagonal, or the two triangles overlap.
    const bool sharedDiagonal = (shared[0] == found[0] && shared[1] == found[2]) ||
                                (shared[0] == found[2] && shared[1] == found[0]) ||
                                (shared[0] == found[1] && shared[1] == found[3]) ||
                                (shared[0] == found[3] && shared[1] == found[1]);
    if (!sharedDiagonal)
        return false;
    const SDL_Vertex& tl = vertices[found[0]];
    const SDL_Vertex& tr = vertices[found[1]];
    const SDL_Vertex& br = vertices[found[2]];
    const SDL_Vertex& bl = vertices[found[3]];
    if (!sameColor(tl.color, tr.color) || !sameColor(tl.color, br.color) ||
        !sameColor(tl.color, bl.color))
        return false;
    if (textured) {
        for (const SDL_Vertex* v : {&tl, &tr, &br, &bl})
            if (!uvWithinTexture(*v))
                return false;
        // A copy maps the texture from two corners: the others must agree with that.
        if (tr.tex_coord.x != br.tex_coord.x || tr.tex_coord.y != tl.tex_coord.y ||
            bl.tex_coord.x != tl.tex_coord.x || bl.tex_coord.y != br.tex_coord.y)
            return false;
    }
    std::copy(found, found + 4, corners);
    return true;
}

bool clipUprightQuad(const SDL_Vertex& topLeft, const SDL_Vertex& bottomRight,
                     const ClipRegion& region, SDL_Vertex (&out)[4]) {
    if (!finite(topLeft) || !finite(bottomRight))
        return false;
    const AxisCut x = cutAxis(topLeft.position.x, bottomRight.position.x, topLeft.tex_coord.x,
                              bottomRight.tex_coord.x, region.left, region.right);
    const AxisCut y = cutAxis(topLeft.position.y, bottomRight.position.y, topLeft.tex_coord.y,
                              bottomRight.tex_coord.y, region.top, region.bottom);
    if (x.empty || y.empty)
        return false;
    const SDL_Color color = topLeft.color;
    out[0] = {{x.from, y.from}, color, {x.uvFrom, y.uvFrom}};
    out[1] = {{x.to, y.from}, color, {x.uvTo, y.uvFrom}};
    out[2] = {{x.to, y.to}, color, {x.uvTo, y.uvTo}};
    out[3] = {{x.from, y.to}, color, {x.uvFrom, y.uvTo}};
    return true;
}

int texelOf(float uv, int size) {
    return texel(uv, size);
}

bool uprightQuadCopiesTexels(const SDL_Vertex& topLeft, const SDL_Vertex& bottomRight,
                             int textureWidth, int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0)
        return true;
    // As the renderer takes its source rectangle; a margin of one texel for its rounding.
    const int x = texel(topLeft.tex_coord.x, textureWidth);
    const int y = texel(topLeft.tex_coord.y, textureHeight);
    const int w = texel(bottomRight.tex_coord.x, textureWidth) - x;
    const int h = texel(bottomRight.tex_coord.y, textureHeight) - y;
    return std::abs(w) >= 2 && std::abs(h) >= 2;
}

bool fitsSoftwareRasterizer(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                            int textureWidth, int textureHeight) {
    for (const SDL_Vertex* p : {&a, &b, &c})
        if (!(std::fabs(p->position.x) < kLargestCorner &&
              std::fabs(p->position.y) < kLargestCorner))
            return false;
    const std::int64_t ax = toFixed(a.position.x), ay = toFixed(a.position.y);
    const std::int64_t bx = toFixed(b.position.x), by = toFixed(b.position.y);
    const std::int64_t cx = toFixed(c.position.x), cy = toFixed(c.position.y);
    // Edge functions over the bounding box are at most twice its width times its height.
    const std::int64_t width = std::max({ax, bx, cx}) - std::min({ax, bx, cx}) + 2;
    const std::int64_t height = std::max({ay, by, cy}) - std::min({ay, by, cy}) + 2;
    if (width * height > kFixedPointLimit / 2)
        return false;
    const std::int64_t area = std::abs((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
    std::int64_t scale = 1;
    if (textureWidth > 0 && textureHeight > 0) {
        // The third corner's texel coordinate is multiplied by the area in 32 bits.
        scale =
            std::max({std::int64_t{1}, std::abs(std::int64_t{texel(c.tex_coord.x, textureWidth)}),
                      std::abs(std::int64_t{texel(c.tex_coord.y, textureHeight)})});
    }
    return area <= kFixedPointLimit / scale;
}

float longestFittingEdge(int textureWidth, int textureHeight, float largestU, float largestV) {
    double scale = 1.0;
    if (textureWidth > 0 && textureHeight > 0)
        scale = std::max(static_cast<double>(largestU) * textureWidth,
                         static_cast<double>(largestV) * textureHeight) +
                1.0;
    // In fixed point an edge of L pixels spans at most 2 (L + 2) (the corners are truncated);
    // the doubled area is at most the product of two edges, the bounding box at most their
    // square.
    const auto limit = static_cast<double>(kFixedPointLimit);
    const double span = std::min(std::sqrt(limit / std::max(scale, 1.0)), std::sqrt(limit / 2));
    return static_cast<float>(std::max(1.0, span / 2 - 2));
}

bool regionFitsSoftwareRasterizer(const ClipRegion& region, int textureWidth, int textureHeight,
                                  float largestU, float largestV) {
    if (region.empty())
        return true;
    // In fixed point the region spans twice its size (plus a pixel of truncation); a
    // triangle's doubled area is at most the product of the spans.
    const double width = 2.0 * (static_cast<double>(region.right) - region.left) + 2.0;
    const double height = 2.0 * (static_cast<double>(region.bottom) - region.top) + 2.0;
    const double box = width * height;
    double scale = 1.0;
    if (textureWidth > 0 && textureHeight > 0)
        scale = std::max(static_cast<double>(largestU) * textureWidth,
                         static_cast<double>(largestV) * textureHeight) +
                1.0;
    const auto limit = static_cast<double>(kFixedPointLimit);
    return box <= limit / 2 && box * scale <= limit;
}

}  // namespace engine
