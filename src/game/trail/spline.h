#pragma once

#include <vector>

#include "engine/math/vec3.h"

class Node;

// A uniform Catmull-Rom curve through a list of nodes, with arc-length tables.
//
// Segment i (0 <= i < NbSegments()) uses nodes i .. i + 3 as control points and runs from node
// i + 1 (t = 0) to node i + 2 (t = 1); its measurements live on node i + 2: eleven sub-knots at
// t = 0, 0.1, ..., 1 with their distance from the start of the curve, position and unit
// tangent, and the curve length up to the segment's end. Parametrize() fills the tables;
// markers then locate a distance along the curve between two neighbouring sub-knots.
//
// Every pass of Parametrize continues from its predecessor's stored length, so as long as each
// re-measured range runs up to the newest segment (as the trail's does) the stored lengths never
// decrease from one segment to the next. Placing a fresh marker relies on that to find its
// segment by bisection instead of walking from segment 0; both give the first segment whose
// end reaches the distance.
class Spline {
  public:
    static constexpr int NbSubSegmentPerSegment = 10;

    // One tabulated point of a segment.
    struct subNode {
        float distanceFromStart = 0.0f;
        engine::Vec3 position;
        engine::Vec3 tangent;
    };

    // A point between sub-knots subKnotAIndex and subKnotBIndex of one segment.
    class Marker {
      public:
        int segmentIndex = 0;
        int subKnotAIndex = 0;
        int subKnotBIndex = 0;
        float lerpRatio = 0.0f;
    };

    std::vector<Node> nodes;

    int NbSegments() const;
    float Length() const;
    // Removes every node; the list keeps its capacity.
    void Clear();
    void Parametrize();
    void Parametrize(int fromSegmentIndex, int toSegmentIndex);

    // Puts `result` at `distance` along the curve, searching from `from`'s segment when given.
    // False only when there is no segment.
    bool PlaceMarker(Marker& result, float distance, const Marker* from = nullptr) const;
    bool MoveMarker(Marker& marker, float distance) const;
    engine::Vec3 GetPosition(const Marker& marker) const;
    // Interpolated between sub-knot tangents, so slightly shorter than unit length mid-way.
    engine::Vec3 GetTangent(const Marker& marker) const;
    float GetSegmentDistanceFromStart(int segmentIndex) const;
    engine::Vec3 FindPositionFromDistance(float distance) const;
    engine::Vec3 FindTangentFromDistance(float distance) const;

    static engine::Vec3 CalcBinormal(engine::Vec3 tangent, engine::Vec3 normal);
    static engine::Vec3 FindSplinePoint(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                                        engine::Vec3 p3, float t);
    static engine::Vec3 FindSplineTangent(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2,
                                          engine::Vec3 p3, float t);

  private:
    static constexpr int MinimumKnotNb = 4;
    static constexpr int FirstSegmentKnotIndex = 2;

    engine::Vec3 PositionOnSegment(int segmentIndex, float t) const;
    engine::Vec3 TangentOnSegment(int segmentIndex, float t) const;
    // The sum of the chords of the 0.1-steps of the segment between t = a and t = b.
    float CalcSegmentLen(int segmentIndex, float a, float b) const;
    // The first segment at or after `first` whose end lies at or beyond `distance`.
    int FindSegment(float distance, int first, bool bisect) const;
};

#include "game/trail/node.h"
