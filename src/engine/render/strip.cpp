#include "engine/render/detail/draw_strip.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kMinSegment = 1e-6f;
// A join is at most this many half widths long.
constexpr float kMiterLimit = 3.0f;
// Beyond this many tiles in one segment the texture is stretched over it instead.
constexpr float kMaxPiecesPerSegment = 256.0f;

Vec2 perpendicular(Vec2 v) {
    return {-v.y, v.x};
}

// The direction of the ribbon leaving point i, or arriving when it is the last point; zero
// when every neighbour sits on the point.
Vec2 directionAt(std::span<const StripPoint> points, std::size_t i, bool forward) {
    const std::size_t n = points.size();
    if (forward) {
        for (std::size_t j = i + 1; j < n; ++j) {
            Vec2 d = points[j].position - points[i].position;
            if (d.lengthSquared() > kMinSegment * kMinSegment)
                return d.normalized();
        }
    } else {
        for (std::size_t j = i; j-- > 0;) {
            Vec2 d = points[i].position - points[j].position;
            if (d.lengthSquared() > kMinSegment * kMinSegment)
                return d.normalized();
        }
    }
    return {};
}

// Half the ribbon's cross-section at point i: add it for the left edge, subtract for the right.
Vec2 sideAt(std::span<const StripPoint> points, std::size_t i) {
    Vec2 in = directionAt(points, i, false);
    Vec2 out = directionAt(points, i, true);
    if (in.lengthSquared() == 0.0f)
        in = out;
    if (out.lengthSquared() == 0.0f)
        out = in;
    Vec2 tangent = (in + out).normalized();
    if (tangent.lengthSquared() == 0.0f)
        tangent = out;  // a full turn back
    Vec2 normal = perpendicular(tangent);
    float cosine = Vec2::dot(normal, perpendicular(out));
    float scale = std::fabs(cosine) > 1.0f / kMiterLimit ? 1.0f / std::fabs(cosine) : kMiterLimit;
    return normal * (points[i].width * 0.5f * scale);
}

SDL_Color tinted(Color c, Color tint) {
    return toSdlColor(modulate(c, tint));
}

}  // namespace

void drawStrip(DrawBatch& batch, std::span<const StripPoint> points, const StripTexture& texture,
               Color tint) {
    if (points.size() < 2)
        return;
    const bool tiled = texture.texture != nullptr && texture.tileLength > 0.0f;
    // Only the fraction matters; a scroll offset that grew large would eat float precision.
    const float offset = texture.offset - std::floor(texture.offset);
    float travelled = 0.0f;
    Vec2 sideA = sideAt(points, 0);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const StripPoint& a = points[i];
        const StripPoint& b = points[i + 1];
        float length = Vec2::distance(a.position, b.position);
        if (length <= kMinSegment)
            continue;
        Vec2 sideB = sideAt(points, i + 1);
        const Vec2 leftA = a.position + sideA;
        const Vec2 rightA = a.position - sideA;
        const Vec2 leftB = b.position + sideB;
        const Vec2 rightB = b.position - sideB;

        float u0 = 0.0f;
        float u1 = 1.0f;
        if (tiled) {
            u0 = offset + travelled / texture.tileLength;
            u1 = offset + (travelled + length) / texture.tileLength;
        }
        if (!tiled || u1 - u0 > kMaxPiecesPerSegment) {
            const Vec2 corners[4] = {leftA, leftB, rightB, rightA};
            const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            const SDL_Color colors[4] = {tinted(a.color, tint), tinted(b.color, tint),
                                         tinted(b.color, tint), tinted(a.color, tint)};
            batch.addQuad(texture.texture, corners, uvs, colors);
        } else {
            // One quad per stretch of a single tile, its u running within 0..1.
            float from = u0;
            while (from < u1) {
                float tileStart = std::floor(from);
                float to = std::fmin(tileStart + 1.0f, u1);
                float t0 = (from - u0) / (u1 - u0);
                float t1 = (to - u0) / (u1 - u0);
                Color c0 = Color::lerp(a.color, b.color, t0);
                Color c1 = Color::lerp(a.color, b.color, t1);
                const Vec2 corners[4] = {Vec2::lerp(leftA, leftB, t0), Vec2::lerp(leftA, leftB, t1),
                                         Vec2::lerp(rightA, rightB, t1),
                                         Vec2::lerp(rightA, rightB, t0)};
                float ua = from - tileStart;
                float ub = to - tileStart;
                const Vec2 uvs[4] = {{ua, 0}, {ub, 0}, {ub, 1}, {ua, 1}};
                const SDL_Color colors[4] = {tinted(c0, tint), tinted(c1, tint), tinted(c1, tint),
                                             tinted(c0, tint)};
                batch.addQuad(texture.texture, corners, uvs, colors);
                if (to <= from)
                    break;  // no progress left in float precision
                from = to;
            }
        }
        travelled += length;
        sideA = sideB;
    }
}

}  // namespace engine
