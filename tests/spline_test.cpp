/*
 * Checks the trail spline from the bottom up: the curve formula, the measuring of its length,
 * markers placed by distance, and the binormal. Segment s is shaped by nodes s to s + 3, runs from
 * node s + 1 to node s + 2, and keeps its measurements in node s + 2, which explains the index
 * offsets throughout. Distances can be looked up only after Parametrize has filled those
 * measurements, so the tests measure first unless they check the unmeasured case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/vec3.h"
#include "game/trail/node.h"
#include "game/trail/spline.h"

namespace {

using engine::Vec3;

// The nodes are added but not measured; a test that needs lengths calls Parametrize itself.
Spline splineThrough(const std::vector<Vec3>& points) {
    Spline spline;
    for (const Vec3& p : points)
        spline.nodes.emplace_back(p);
    return spline;
}

// An S-bend that no straight-line shortcut measures correctly.
std::vector<Vec3> bend() {
    return {{-1, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}, {5, -1}, {6, 0}};
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(SplineCurve, PassesThroughTheInnerControlPointsWithTheDerivativeAsTangent) {
    struct Case {
        Vec3 p0, p1, p2, p3;
    };
    // An evenly spaced line, an uneven bend with depth, and doubled end points, where a neighbour
    // gives no direction of its own.
    const Case cases[] = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
        {{-2, 1, 0.5f}, {0, 0}, {1, 2, -1}, {4, -1}},
        {{5, 5}, {5, 5}, {6, 7}, {6, 7}},
    };
    for (const Case& c : cases) {
        expectNear(Spline::FindSplinePoint(c.p0, c.p1, c.p2, c.p3, 0.0f), c.p1);
        expectNear(Spline::FindSplinePoint(c.p0, c.p1, c.p2, c.p3, 1.0f), c.p2);
        for (float t : {0.0f, 0.3f, 0.75f, 1.0f}) {
            // The central difference samples just outside 0..1 at the ends, so FindSplinePoint
            // must extend the curve there: clamping t would halve the slope. Dividing by 0.002
            // magnifies float rounding, hence the wider tolerance below.
            const float h = 1e-3f;
            const Vec3 slope = (Spline::FindSplinePoint(c.p0, c.p1, c.p2, c.p3, t + h) -
                                Spline::FindSplinePoint(c.p0, c.p1, c.p2, c.p3, t - h)) /
                               (2.0f * h);
            expectNear(Spline::FindSplineTangent(c.p0, c.p1, c.p2, c.p3, t), slope, 2e-3f);
        }
    }
}

TEST(SplineMeasure, SegmentsAndLengthAreChordSumsOfTenthSteps) {
    Spline spline = splineThrough(bend());
    spline.Parametrize();
    // Eight nodes give 8 - 3 = 5 segments, since the first and last nodes only shape the curve.
    ASSERT_EQ(spline.NbSegments(), 5);

    // Independently: the chords of t = 0, 0.1, ..., 1 of every segment, accumulated.
    float expected = 0.0f;
    const auto& n = spline.nodes;
    for (int s = 0; s < spline.NbSegments(); ++s) {
        const auto i = static_cast<std::size_t>(s);
        for (int k = 1; k <= 10; ++k) {
            const Vec3 a =
                Spline::FindSplinePoint(n[i].position, n[i + 1].position, n[i + 2].position,
                                        n[i + 3].position, static_cast<float>(k - 1) * 0.1f);
            const Vec3 b =
                Spline::FindSplinePoint(n[i].position, n[i + 1].position, n[i + 2].position,
                                        n[i + 3].position, static_cast<float>(k) * 0.1f);
            expected += Vec3::distance(a, b);
            // Distances run on from one segment to the next instead of restarting at 0, so the sum
            // is never reset.
            EXPECT_NEAR(n[i + 2].subNodes[static_cast<std::size_t>(k)].distanceFromStart, expected,
                        1e-4f);
        }
        EXPECT_NEAR(spline.GetSegmentDistanceFromStart(s), expected, 1e-4f);
        // Sub-knots 0 and 10 are the segment's ends; tangents are unit length.
        expectNear(n[i + 2].subNodes[0].position, n[i + 1].position);
        expectNear(n[i + 2].subNodes[10].position, n[i + 2].position);
        EXPECT_NEAR(n[i + 2].subNodes[4].tangent.length(), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(spline.Length(), expected, 1e-4f);
    // The two first nodes hold no segment and keep the unmeasured mark.
    EXPECT_FLOAT_EQ(n[0].distanceFromStart, -0.3f);
    EXPECT_FLOAT_EQ(n[1].distanceFromStart, -0.3f);
}

TEST(SplineMeasure, TooFewNodesOrAnEmptyRangeMeasureNothing) {
    // A segment takes four nodes, so three give none.
    Spline three = splineThrough({{0, 0}, {1, 0}, {2, 0}});
    three.Parametrize();
    EXPECT_EQ(three.NbSegments(), 0);
    EXPECT_EQ(three.Length(), 0.0f);

    Spline spline = splineThrough(bend());
    // The bend's segments are 0 to 4, so 7 lies beyond them.
    spline.Parametrize(7, 20);  // starts past the newest segment
    spline.Parametrize(3, 1);   // ends before it starts
    // The initial mark on every node shows that neither call wrote a measurement.
    for (const Node& node : spline.nodes)
        EXPECT_FLOAT_EQ(node.distanceFromStart, -0.3f);
}

TEST(SplineMeasure, ReMeasuringTheNewestSegmentsContinuesFromTheKeptOnes) {
    Spline spline = splineThrough(bend());
    spline.Parametrize();
    const float keptEnd = spline.GetSegmentDistanceFromStart(2);

    spline.nodes.back().position = {9, 4};  // only the last segment uses the last node
    // Copied after the node has moved, so both splines have the same shape: the reference is
    // measured in full, the other only in segment 4, on top of the lengths it kept.
    Spline reference = spline;
    reference.Parametrize();
    spline.Parametrize(4, 4);

    EXPECT_FLOAT_EQ(spline.GetSegmentDistanceFromStart(2), keptEnd);
    EXPECT_NEAR(spline.Length(), reference.Length(), 1e-4f);
    // Node 6 holds segment 4, whose first sub-knot must carry the distance at which segment 3
    // ends, or the length would jump at the join.
    EXPECT_NEAR(spline.nodes[6].subNodes[0].distanceFromStart,
                spline.GetSegmentDistanceFromStart(3), 1e-6f);
}

TEST(SplineMarker, ClampsToTheEndsAndFailsWithoutSegments) {
    Spline empty = splineThrough({{0, 0}, {1, 0}, {2, 0}});
    Spline::Marker marker;
    EXPECT_FALSE(empty.PlaceMarker(marker, 1.0f));
    EXPECT_EQ(empty.FindPositionFromDistance(1.0f), Vec3::zero());
    EXPECT_EQ(empty.FindTangentFromDistance(1.0f), Vec3::zero());

    Spline spline = splineThrough(bend());
    spline.Parametrize();
    // A negative distance lands on the start of the first segment, which is node 1, not node 0.
    ASSERT_TRUE(spline.PlaceMarker(marker, -3.0f));
    EXPECT_EQ(marker.segmentIndex, 0);
    EXPECT_EQ(marker.subKnotAIndex, 0);
    EXPECT_EQ(marker.subKnotBIndex, 1);
    EXPECT_EQ(marker.lerpRatio, 0.0f);
    expectNear(spline.GetPosition(marker), spline.nodes[1].position);

    // Past the end, the marker stays in the last sub-interval at ratio 1 instead of moving to a
    // sub-knot 11 that does not exist. That point is node 6, as node 7 only shapes the curve.
    ASSERT_TRUE(spline.PlaceMarker(marker, spline.Length() + 5.0f));
    EXPECT_EQ(marker.segmentIndex, 4);
    EXPECT_EQ(marker.subKnotAIndex, 9);
    EXPECT_EQ(marker.subKnotBIndex, 10);
    EXPECT_EQ(marker.lerpRatio, 1.0f);
    expectNear(spline.GetPosition(marker), spline.nodes[6].position);
}

TEST(SplineMarker, LocatesDistancesOnAStraightEvenlySpacedPath) {
    // Evenly spaced collinear nodes make each segment a straight stretch of unit speed.
    Spline spline = splineThrough({{-1, 2}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    spline.Parametrize();
    ASSERT_NEAR(spline.Length(), 3.0f, 1e-4f);
    for (float d : {0.05f, 0.5f, 1.0f, 1.37f, 2.99f}) {
        // The path starts at node 1, where x is 0, so a distance along it is also its x.
        expectNear(spline.FindPositionFromDistance(d), {d, 2});
        expectNear(spline.FindTangentFromDistance(d), {1, 0});
    }
    Spline::Marker marker;
    // Segment 1 covers distances 1 to 2 with sub-knots 0.1 apart, so 1.25 falls halfway between
    // sub-knot 2 at 1.2 and sub-knot 3 at 1.3.
    spline.PlaceMarker(marker, 1.25f);
    EXPECT_EQ(marker.segmentIndex, 1);
    EXPECT_EQ(marker.subKnotAIndex, 2);
    EXPECT_NEAR(marker.lerpRatio, 0.5f, 1e-3f);
}

TEST(SplineMarker, MovingForwardAgreesWithPlacingFresh) {
    Spline spline = splineThrough(bend());
    spline.Parametrize();
    Spline::Marker moving;
    spline.PlaceMarker(moving, 0.0f);
    // The same marker is carried from step to step, so each move starts where the last one ended.
    // The loop runs on past the length to compare the clamping at the end as well.
    for (float d = 0.0f; d < spline.Length() + 0.5f; d += 0.173f) {
        spline.MoveMarker(moving, d);
        Spline::Marker fresh;
        spline.PlaceMarker(fresh, d);
        EXPECT_EQ(moving.segmentIndex, fresh.segmentIndex) << d;
        EXPECT_EQ(moving.subKnotAIndex, fresh.subKnotAIndex) << d;
        EXPECT_FLOAT_EQ(moving.lerpRatio, fresh.lerpRatio) << d;
        // The distance lies between the marker's two sub-knots.
        const auto& subs = spline.nodes[static_cast<std::size_t>(fresh.segmentIndex + 2)].subNodes;
        // Beyond the end the marker is clamped, so its sub-knots no longer enclose d.
        if (d > 0.0f && d < spline.Length()) {
            EXPECT_LE(subs[static_cast<std::size_t>(fresh.subKnotAIndex)].distanceFromStart, d);
            EXPECT_GE(subs[static_cast<std::size_t>(fresh.subKnotBIndex)].distanceFromStart, d);
        }
    }
}

TEST(SplineBinormal, IsTheUnitCrossOfTangentAndNormal) {
    // The raw cross product is (0, -2, 0); scaling it to unit length gives (0, -1, 0), so the
    // tangent need not be normalised first.
    expectNear(Spline::CalcBinormal({2, 0, 0}, {0, 0, 1}), {0, -1, 0});
    expectNear(Spline::CalcBinormal({0, 3, 0}, {0, 0, 1}), {1, 0, 0});
    // Parallel vectors have no cross direction; the result is exactly zero, not a division by zero
    // length.
    EXPECT_EQ(Spline::CalcBinormal({0, 0, 1}, {0, 0, 1}), Vec3::zero());
}

}  // namespace
