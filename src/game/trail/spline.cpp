/*
 * Evaluates a Catmull-Rom curve through a row of nodes and finds points on it by distance
 * travelled. Parametrize samples each segment and stores running distances, positions and unit
 * tangents in the node at the segment index plus FirstSegmentKnotIndex. PlaceMarker turns a
 * distance into a marker between two samples, and GetPosition and GetTangent blend those samples.
 * The lookups read only stored samples, so Parametrize must run again after nodes change.
 */
#include "game/trail/spline.h"

#include <algorithm>

#include "engine/math/mathf.h"

using engine::Vec3;

// A segment needs four consecutive nodes, so 3 nodes give none, 4 give one and 6 give three. The
// cast comes before the subtraction because an unsigned size below 3 would wrap around.
int Spline::NbSegments() const {
    return std::max(0, static_cast<int>(nodes.size()) - 3);
}

float Spline::Length() const {
    const int segments = NbSegments();
    if (segments == 0)
        return 0.0f;
    // An unmeasured segment holds a negative distance, which counts here as length zero.
    return std::max(0.0f, GetSegmentDistanceFromStart(segments - 1));
}

void Spline::Clear() {
    nodes.clear();
}

void Spline::Parametrize() {
    Parametrize(0, NbSegments() - 1);
}

// Distances accumulate, so segments before the range must already be measured, and those after it
// keep their old values. Moving node 5 reshapes segments 2 to 5 and shifts the distances of all
// later ones, so the range then has to run from 2 to the end.
void Spline::Parametrize(int fromSegmentIndex, int toSegmentIndex) {
    if (static_cast<int>(nodes.size()) < MinimumKnotNb)
        return;
    const int end = std::min(toSegmentIndex + 1, NbSegments());
    const int start = std::max(0, fromSegmentIndex);
    // A range past the newest segment has no predecessor to continue from.
    if (start >= end)
        return;
    float distance = start == 0 ? 0.0f : GetSegmentDistanceFromStart(start - 1);
    constexpr float kStep = 1.0f / NbSubSegmentPerSegment;
    for (int s = start; s < end; ++s) {
        Node& owner = nodes[static_cast<std::size_t>(s + FirstSegmentKnotIndex)];
        for (int k = 0; k <= NbSubSegmentPerSegment; ++k) {
            const float t = static_cast<float>(k) * kStep;
            // Sub-knot 0 adds nothing: it repeats the distance at which the previous segment
            // ended, so the measurements join without a gap.
            if (k > 0)
                distance += CalcSegmentLen(s, static_cast<float>(k - 1) * kStep, t);
            owner.subNodes[static_cast<std::size_t>(k)] = {distance, PositionOnSegment(s, t),
                                                           TangentOnSegment(s, t)};
        }
        owner.distanceFromStart = distance;
    }
}

bool Spline::PlaceMarker(Marker& result, float distance, const Marker* from) const {
    const int segments = NbSegments();
    if (segments == 0)
        return false;
    if (distance <= 0.0f) {
        result = {0, 0, 1, 0.0f};
        return true;
    }
    if (distance >= Length()) {
        result = {segments - 1, NbSubSegmentPerSegment - 1, NbSubSegmentPerSegment, 1.0f};
        return true;
    }
    // A marker moved forward usually stays in its segment or the next, so walking from it is
    // cheapest; a fresh marker bisects instead of walking the whole curve.
    const int s = from ? FindSegment(distance, std::max(0, from->segmentIndex), false)
                       : FindSegment(distance, 0, true);
    if (s >= segments)
        return true;
    const auto& subs = nodes[static_cast<std::size_t>(s + FirstSegmentKnotIndex)].subNodes;
    for (int k = 0; k < NbSubSegmentPerSegment; ++k) {
        const float a = subs[static_cast<std::size_t>(k)].distanceFromStart;
        const float b = subs[static_cast<std::size_t>(k + 1)].distanceFromStart;
        if (b >= distance) {
            // A sub-step of zero length would divide by zero; its far end is as good as any.
            const float span = b - a;
            // With a = 2, b = 4 and distance 2.5 the ratio is 1 - 1.5 / 2 = 0.25, a quarter of the
            // way from a to b.
            const float ratio = span > 0.0f ? 1.0f - (b - distance) / span : 1.0f;
            result = {s, k, k + 1, ratio};
            return true;
        }
    }
    return true;
}

// The distance is measured from the start of the curve, not from the marker. The search only walks
// forward from the marker's segment, so the target must not lie in an earlier one.
bool Spline::MoveMarker(Marker& marker, float distance) const {
    return PlaceMarker(marker, distance, &marker);
}

// The marker's indices are used unchecked, so it must have been placed on the curve with its
// present nodes.
Vec3 Spline::GetPosition(const Marker& marker) const {
    if (NbSegments() == 0)
        return Vec3::zero();
    const auto& subs =
        nodes[static_cast<std::size_t>(marker.segmentIndex + FirstSegmentKnotIndex)].subNodes;
    return Vec3::lerp(subs[static_cast<std::size_t>(marker.subKnotAIndex)].position,
                      subs[static_cast<std::size_t>(marker.subKnotBIndex)].position,
                      engine::clamp01(marker.lerpRatio));
}

Vec3 Spline::GetTangent(const Marker& marker) const {
    if (NbSegments() == 0)
        return Vec3::zero();
    const auto& subs =
        nodes[static_cast<std::size_t>(marker.segmentIndex + FirstSegmentKnotIndex)].subNodes;
    // The blend of two unit tangents is not normalized again, so it is shorter than one where they
    // differ.
    return Vec3::lerp(subs[static_cast<std::size_t>(marker.subKnotAIndex)].tangent,
                      subs[static_cast<std::size_t>(marker.subKnotBIndex)].tangent,
                      engine::clamp01(marker.lerpRatio));
}

float Spline::GetSegmentDistanceFromStart(int segmentIndex) const {
    return nodes[static_cast<std::size_t>(segmentIndex + FirstSegmentKnotIndex)].distanceFromStart;
}

Vec3 Spline::FindPositionFromDistance(float distance) const {
    Marker marker;
    if (!PlaceMarker(marker, distance))
        return Vec3::zero();
    return GetPosition(marker);
}

Vec3 Spline::FindTangentFromDistance(float distance) const {
    Marker marker;
    if (!PlaceMarker(marker, distance))
        return Vec3::zero();
    return GetTangent(marker);
}

Vec3 Spline::CalcBinormal(Vec3 tangent, Vec3 normal) {
    return Vec3::cross(tangent, normal).normalized();
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only bend it. For the values 0,
// 1, 3, 4 and t = 0.5 the sum is (2 + 1.5 + 0.75 - 0.25) / 2 = 2.
Vec3 Spline::FindSplinePoint(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// The derivative of FindSplinePoint, not normalized. It is (p2 - p0) / 2 at t = 0 and (p3 - p1) /
// 2 at t = 1, so adjoining segments meet in the same direction.
Vec3 Spline::FindSplineTangent(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, float t) {
    return (p2 - p0) * 0.5f + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t +
           (p1 * 3.0f - p0 - p2 * 3.0f + p3) * (1.5f * t * t);
}

Vec3 Spline::PositionOnSegment(int segmentIndex, float t) const {
    const auto i = static_cast<std::size_t>(segmentIndex);
    return FindSplinePoint(nodes[i].position, nodes[i + 1].position, nodes[i + 2].position,
                           nodes[i + 3].position, t);
}

Vec3 Spline::TangentOnSegment(int segmentIndex, float t) const {
    const auto i = static_cast<std::size_t>(segmentIndex);
    return FindSplineTangent(nodes[i].position, nodes[i + 1].position, nodes[i + 2].position,
                             nodes[i + 3].position, t)
        .normalized();
}

float Spline::CalcSegmentLen(int segmentIndex, float a, float b) const {
    constexpr float kStep = 1.0f / NbSubSegmentPerSegment;
    a = engine::clamp01(a);
    b = engine::clamp01(b);
    float length = 0.0f;
    Vec3 previous = PositionOnSegment(segmentIndex, a);
    // The half-step margin keeps rounding in t from dropping or adding a chord: from 0.2 to 0.3
    // with a step of 0.1, t = 0.3 passes the limit of 0.35 and 0.4 does not.
    for (float t = a + kStep; t < b + kStep * 0.5f; t += kStep) {
        const Vec3 point = PositionOnSegment(segmentIndex, std::min(t, 1.0f));
        length += Vec3::distance(previous, point);
        previous = point;
    }
    return length;
}

// Returns the first segment whose end distance reaches the target, or the segment count if none
// does. With ends at 4, 9 and 15, a distance of 9 gives segment 1 and 10 gives segment 2.
// Bisecting relies on the stored distances never decreasing.
int Spline::FindSegment(float distance, int first, bool bisect) const {
    const int segments = NbSegments();
    if (!bisect) {
        int s = first;
        while (s < segments && GetSegmentDistanceFromStart(s) < distance)
            ++s;
        return s;
    }
    int low = first;
    int high = segments;
    while (low < high) {
        const int mid = low + (high - low) / 2;
        if (GetSegmentDistanceFromStart(mid) < distance)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
