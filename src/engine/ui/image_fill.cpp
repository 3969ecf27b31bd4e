/*
 * Turns a partly filled image into triangles. appendFilledQuad() settles the empty and full cases
 * first, then cuts a box for straight fills or calls appendRadial() for a fan around the centre.
 * Shapes are worked out in a 0..1 square, and QuadMap converts each point to a position and
 * texture coordinate together, so a cut shows part of the picture instead of squeezing it.
 */
#include "engine/ui/image_fill.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace engine {
namespace {

// Maps a point of the unit square (0..1 from the bottom-left) to the rectangle and its uv.
struct QuadMap {
    Rect rect;
    Vec2 uv0;
    Vec2 uv1;
    // With rect.x = 10, width 200 and u from 0 to 0.5, n.x = 0.25 gives x = 60 and u = 0.125.
    int add(UiMesh& mesh, Vec2 n) const {
        Vec2 p{rect.x + n.x * rect.width, rect.y + n.y * rect.height};
        Vec2 uv{uv0.x + (uv1.x - uv0.x) * n.x, uv0.y + (uv1.y - uv0.y) * n.y};
        return mesh.addVertex(p, uv);
    }
    void addBox(UiMesh& mesh, Vec2 lo, Vec2 hi) const {
        int a = add(mesh, {lo.x, lo.y});
        int b = add(mesh, {hi.x, lo.y});
        int c = add(mesh, {hi.x, hi.y});
        int d = add(mesh, {lo.x, hi.y});
        mesh.addTriangle(a, b, c);
        mesh.addTriangle(a, c, d);
    }
};

// Degrees counter-clockwise from the right, in the y-up frame.
float startAngle(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Right:
            return 0.0f;
        case FillOrigin::Top:
            return 90.0f;
        case FillOrigin::Left:
            return 180.0f;
        case FillOrigin::Bottom:
            return 270.0f;
    }
    return 90.0f;
}

// Where a ray from the centre at `degrees` leaves the square, in 0..1 coordinates.
Vec2 edgePoint(float degrees) {
    float r = degrees * kDegToRad;
    float dx = std::cos(r);
    float dy = std::sin(r);
    // Dividing by the larger component pushes the point out to the square's border: 45 degrees
    // gives (1, 1), 0 degrees gives (1, 0.5). For a unit direction it is at least about 0.707, so
    // it cannot be zero.
    float reach = std::max(std::fabs(dx), std::fabs(dy));
    return {0.5f + 0.5f * dx / reach, 0.5f + 0.5f * dy / reach};
}

// Expects an amount strictly between 0 and 1. An amount of 0.3 sweeps 108 degrees: the corner at
// 45 is passed, the one at 135 is not, so two triangles result.
void appendRadial(const QuadMap& map, const FillSettings& fill, float amount, UiMesh& mesh) {
    float start = startAngle(fill.origin);
    // Counter-clockwise angles grow in a y-up frame; the screen shows y up as well.
    float turn = fill.clockwise ? -1.0f : 1.0f;
    float sweep = amount * 360.0f;

    int centre = map.add(mesh, {0.5f, 0.5f});
    int previous = map.add(mesh, edgePoint(start));
    // The start is an edge midpoint, so the corners come 45, 135, 225 and 315 degrees along.
    for (int k = 0; k < 4; ++k) {
        float along = 45.0f + 90.0f * static_cast<float>(k);
        // Stopping on equality too avoids an empty triangle when the sweep ends exactly on a
        // corner, as `last` then is that corner.
        if (along >= sweep)
            break;
        // Passed corners need their own vertex; a straight line between border points would cut
        // the corner off.
        int corner = map.add(mesh, edgePoint(start + turn * along));
        mesh.addTriangle(centre, previous, corner);
        previous = corner;
    }
    int last = map.add(mesh, edgePoint(start + turn * sweep));
    mesh.addTriangle(centre, previous, last);
}

}  // namespace

void appendFilledQuad(const Rect& rect, Vec2 uvBottomLeft, Vec2 uvTopRight,
                      const FillSettings& fill, UiMesh& mesh) {
    QuadMap map{rect, uvBottomLeft, uvTopRight};
    float amount = fill.method == FillMethod::None ? 1.0f : fill.amount;
    if (std::isnan(amount) || amount <= 0.0f)
        return;
    // Covers FillMethod::None as well and spares a full radial fill its fan.
    if (amount >= 1.0f) {
        map.addBox(mesh, {0.0f, 0.0f}, {1.0f, 1.0f});
        return;
    }
    switch (fill.method) {
        case FillMethod::None:
            break;
        case FillMethod::Horizontal:
            // An amount of 0.25 keeps 0.75..1 when filling from the right and 0..0.25 otherwise.
            if (fill.origin == FillOrigin::Right)
                map.addBox(mesh, {1.0f - amount, 0.0f}, {1.0f, 1.0f});
            else
                map.addBox(mesh, {0.0f, 0.0f}, {amount, 1.0f});
            break;
        case FillMethod::Vertical:
            if (fill.origin == FillOrigin::Top)
                map.addBox(mesh, {0.0f, 1.0f - amount}, {1.0f, 1.0f});
            else
                map.addBox(mesh, {0.0f, 0.0f}, {1.0f, amount});
            break;
        case FillMethod::Radial360:
            appendRadial(map, fill, amount, mesh);
            break;
    }
}

}  // namespace engine
