/*
 * Pins down the conventions of the math types with tables of inputs and expected results: angle
 * range and rotation direction, interpolation, byte colours, rectangle edges and float tolerance.
 * Rotations are built from degrees and mostly checked by reading the z angle back, so the wrapping
 * tests support the quaternion ones. One parameterised fixture runs the same interpolation checks
 * on both nlerp and slerp. The tests share no mutable state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/color.h"
#include "engine/math/mathf.h"
#include "engine/math/quat.h"
#include "engine/math/rect.h"
#include "engine/math/vec2.h"
#include "engine/math/vec3.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Quat;
using engine::Rect;
using engine::Vec2;
using engine::Vec3;

// Difference of two angles in degrees, taken the short way round.
float angleGap(float a, float b) {
    // Wrapping first keeps angles on either side of the seam close: 179 and -179 differ by 358,
    // which wraps to -2 and gives a gap of 2.
    return std::fabs(engine::wrapDegrees(a - b));
}

TEST(MathWrapDegrees, LandsInHalfOpenRange) {
    struct Case {
        float in;
        float out;
    };
    // Both ends of the range map to +180, and several inputs need more than one turn removed: -540
    // + 720 = 180 and 719 - 720 = -1.
    const Case cases[] = {{0, 0},      {180, 180},  {-180, 180}, {540, 180},      {-540, 180},
                          {190, -170}, {-190, 170}, {360, 0},    {-360, 0},       {270, -90},
                          {-270, 90},  {719, -1},   {-719, 1},   {179.5f, 179.5f}};
    for (const Case& c : cases) {
        float got = engine::wrapDegrees(c.in);
        EXPECT_NEAR(got, c.out, 1e-4f) << "in " << c.in;
        // The range is checked apart from the value because the tolerance above would accept a
        // result slightly over 180.
        EXPECT_GT(got, -180.0f) << "in " << c.in;
        EXPECT_LE(got, 180.0f) << "in " << c.in;
    }
}

TEST(MathQuat, ZRoundTripGivesWrappedAngle) {
    // The sweep goes past a half turn both ways, so the angle read back can differ from the one
    // put in: 270 must come back as -90.
    for (int degrees = -270; degrees <= 270; degrees += 15) {
        float angle = static_cast<float>(degrees);
        float expected = engine::wrapDegrees(angle);
        float got = Quat::fromZ(angle).zDegrees();
        EXPECT_GT(got, -180.0f) << "angle " << degrees;
        EXPECT_LE(got, 180.0f) << "angle " << degrees;
        // The value itself, not only the direction: a half turn reads +180, never -180.
        EXPECT_NEAR(got, expected, 1e-3f) << "angle " << degrees;
    }
}

// These inputs describe one rotation but not one quaternion: the half angles 90, -90 and 270 give
// z parts of 1, -1 and -1. The reading must not depend on that sign.
TEST(MathQuat, HalfTurnReadsAsPlus180FromEitherSide) {
    EXPECT_NEAR(Quat::fromZ(180.0f).zDegrees(), 180.0f, 1e-3f);
    EXPECT_NEAR(Quat::fromZ(-180.0f).zDegrees(), 180.0f, 1e-3f);
    EXPECT_NEAR(Quat::fromZ(540.0f).zDegrees(), 180.0f, 1e-3f);
}

TEST(MathQuat, RotatesVectorsCounterClockwise) {
    struct Case {
        float degrees;
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {90, {1, 0, 0}, {0, 1, 0}},
        {90, {0, 1, 0}, {-1, 0, 0}},
        {-90, {1, 0, 0}, {0, -1, 0}},
        {180, {2, 3, 0}, {-2, -3, 0}},
        {45, {1, 0, 0}, {std::sqrt(0.5f), std::sqrt(0.5f), 0}},
        {30, {0, 0, 5}, {0, 0, 5}},  // the z axis is the rotation axis
    };
    for (const Case& c : cases) {
        Vec3 got = Quat::fromZ(c.degrees) * c.in;
        EXPECT_TRUE(Vec3::approximately(got, c.out))
            << c.degrees << " deg gave (" << got.x << ", " << got.y << ", " << got.z << ")";
    }
}

// The axis-angle check passes an axis of length 2, so the axis length must not affect the
// rotation.
TEST(MathQuat, ComposingAddsAnglesAndInverseUndoes) {
    Quat a = Quat::fromZ(100.0f);
    Quat b = Quat::fromZ(-30.0f);
    EXPECT_NEAR((a * b).zDegrees(), 70.0f, 1e-3f);
    Vec3 v{3, -4, 0};
    // The parentheses matter: the vector is rotated and then rotated back. Without them the two
    // quaternions would be multiplied first, and the vector would meet just their product.
    EXPECT_TRUE(Vec3::approximately(a.inverse() * (a * v), v));
    // An axis-angle rotation about z is the same rotation as fromZ.
    EXPECT_TRUE(Quat::approximately(Quat::fromAxisAngle({0, 0, 2}, 100.0f), a));
    // One degree apart must count as different, which keeps the tolerance from being so loose that
    // the check above means nothing.
    EXPECT_FALSE(Quat::approximately(a, Quat::fromZ(101.0f)));
}

// Both interpolations must go the short way: from 170 to -170 through 180, never through 0.
class MathQuatInterpolation : public testing::TestWithParam<bool> {
  protected:
    Quat blend(Quat a, Quat b, float t) const {
        return GetParam() ? Quat::slerp(a, b, t) : Quat::nlerp(a, b, t);
    }
};

TEST_P(MathQuatInterpolation, TakesShortestPathAcrossTheSeam) {
    Quat from = Quat::fromZ(170.0f);
    Quat to = Quat::fromZ(-170.0f);
    // Compared by gap, since a result just past the half turn reads about -180 and a plain
    // subtraction would see nearly 360.
    EXPECT_LT(angleGap(blend(from, to, 0.5f).zDegrees(), 180.0f), 0.01f);
    for (int step = 0; step <= 20; ++step) {
        float t = static_cast<float>(step) / 20.0f;
        float z = blend(from, to, t).zDegrees();
        // Every point of the short arc is within 10 degrees of the half turn.
        EXPECT_LE(angleGap(z, 180.0f), 10.0f + 1e-3f) << "t " << t << " at " << z;
    }
    EXPECT_LT(angleGap(blend(from, to, 0.0f).zDegrees(), 170.0f), 1e-3f);
    EXPECT_LT(angleGap(blend(from, to, 1.0f).zDegrees(), -170.0f), 1e-3f);
}

TEST_P(MathQuatInterpolation, ShortestPathAlsoWhenQuaternionSignsDiffer) {
    // fromZ(350) is the same rotation as fromZ(-10) with the opposite sign; halfway to 10 is 0.
    Quat from = Quat::fromZ(350.0f);
    Quat to = Quat::fromZ(10.0f);
    // Guards the premise of the test. The dot product is the cosine of half the angle difference,
    // cos(170) or about -0.98. If it were positive, no sign would need flipping; with it negative,
    // blending the raw components would land halfway at 180 instead of 0.
    ASSERT_LT(Quat::dot(from, to), 0.0f);
    EXPECT_LT(angleGap(blend(from, to, 0.5f).zDegrees(), 0.0f), 0.01f);
}

TEST_P(MathQuatInterpolation, ResultIsUnitAndTIsClamped) {
    Quat from = Quat::fromZ(20.0f);
    Quat to = Quat::fromZ(140.0f);
    for (float t : {0.1f, 0.33f, 0.5f, 0.9f}) {
        Quat q = blend(from, to, t);
        EXPECT_NEAR(Quat::dot(q, q), 1.0f, 1e-5f) << "t " << t;
    }
    // Without clamping, t -1 would extrapolate to 20 - 120 = -100 degrees, and t 2 to 260, which
    // also reads as -100.
    EXPECT_LT(angleGap(blend(from, to, -1.0f).zDegrees(), 20.0f), 1e-3f);
    EXPECT_LT(angleGap(blend(from, to, 2.0f).zDegrees(), 140.0f), 1e-3f);
}

// Each test of the fixture runs once per value, and the function names the runs; googletest needs
// those names to be unique.
INSTANTIATE_TEST_SUITE_P(Math, MathQuatInterpolation, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("Slerp") : std::string("Nlerp");
                         });

TEST(MathQuat, SlerpMovesAtConstantAngularSpeed) {
    Quat from = Quat::fromZ(0.0f);
    // Staying under a half turn lets the reading be compared directly, without wrapping. The span
    // is wide enough to tell the methods apart: at t 1/8 slerp gives 20 degrees, nlerp about 15.6.
    Quat to = Quat::fromZ(160.0f);
    for (int step = 0; step <= 8; ++step) {
        float t = static_cast<float>(step) / 8.0f;
        EXPECT_NEAR(Quat::slerp(from, to, t).zDegrees(), 160.0f * t, 1e-2f) << "t " << t;
    }
}

TEST(MathColor32, ChannelsRoundToNearestAndClamp) {
    struct Case {
        float channel;
        int byte;
    };
    // The fractions sit on both sides of a rounding step: 1.6 / 255 must give 2, where truncation
    // would give 1, and 0.5 scales to 127.5 and goes up to 128.
    const Case cases[] = {{0.0f, 0},
                          {1.0f, 255},
                          {0.5f, 128},
                          {0.2f, 51},
                          {1.4f / 255.0f, 1},
                          {1.6f / 255.0f, 2},
                          {-0.5f, 0},
                          {2.0f, 255},
                          {254.4f / 255.0f, 254},
                          {254.6f / 255.0f, 255}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(Color32::toByte(c.channel)), c.byte) << "channel " << c.channel;
    EXPECT_EQ(Color32::from(Color(1.0f, 0.0f, 0.5f, 0.25f)), Color32(255, 0, 128, 64));
}

TEST(MathColor32, EveryByteSurvivesTheRoundTrip) {
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int b = 0; b < 256; ++b) {
        auto v = static_cast<std::uint8_t>(b);
        Color32 c{v, v, v, v};
        EXPECT_EQ(Color32::from(c.toColor()), c) << "byte " << b;
    }
}

TEST(MathColor32, NotANumberBecomesZero) {
    // Bad data must give a defined byte, not an undefined float-to-integer conversion.
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a clamp built on them can let it through to the
    // conversion.
    EXPECT_EQ(static_cast<int>(Color32::toByte(nan)), 0);
}

TEST(MathColor, LerpClampsAndApproximatelyUsesTolerance) {
    Color a = Color::black();
    // Alpha runs down while the colour channels run up, so a quarter of the way gives 0.25 for the
    // colours but 0.75 for alpha.
    Color b = Color::white().withAlpha(0.0f);
    EXPECT_TRUE(Color::approximately(Color::lerp(a, b, 0.25f), Color(0.25f, 0.25f, 0.25f, 0.75f)));
    // Exact equality: a clamped t must return the end colour itself, with no rounding error.
    EXPECT_EQ(Color::lerp(a, b, -3.0f), a);
    EXPECT_EQ(Color::lerp(a, b, 3.0f), b);
    EXPECT_TRUE(Color::approximately(Color(0.5f, 0, 0, 1), Color(0.501f, 0, 0, 1)));
    EXPECT_FALSE(Color::approximately(Color(0.5f, 0, 0, 1), Color(0.51f, 0, 0, 1)));
}

TEST(MathRect, ContainsMinEdgesButNotMaxEdges) {
    // Half-open edges mean that a point on the border between two adjoining rectangles belongs to
    // just one of them.
    const Rect r{1, 2, 3, 4};  // x 1..4, y 2..6
    struct Case {
        Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{1, 2}, true},        // minimum corner
        {{2.5f, 4}, true},     // middle
        {{1, 5.99f}, true},    // left edge
        {{3.99f, 2}, true},    // bottom edge
        {{4, 4}, false},       // right edge
        {{2, 6}, false},       // top edge
        {{4, 6}, false},       // maximum corner
        {{0.999f, 4}, false},  // just left
        {{2, 1.999f}, false},  // just below
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << "(" << c.p.x << ", " << c.p.y << ")";
    EXPECT_EQ(r.center(), Vec2(2.5f, 4));
    EXPECT_EQ(Rect::fromMinMax({1, 2}, {4, 6}), r);
}

TEST(MathRect, OverlapNeedsSharedArea) {
    const Rect r{0, 0, 2, 2};
    EXPECT_TRUE(r.overlaps({1, 1, 2, 2}));
    EXPECT_TRUE(r.overlaps({0.5f, 0.5f, 1, 1}));  // inside
    EXPECT_FALSE(r.overlaps({2, 0, 1, 1}));       // touching edges only
    // Spans y from -1 to 0, so it meets the lower edge without sharing area.
    EXPECT_FALSE(r.overlaps({0, -1, 2, 1}));
    EXPECT_FALSE(r.overlaps({5, 5, 1, 1}));
}

TEST(MathApproximately, ToleranceScalesWithMagnitude) {
    struct Case {
        float a;
        float b;
        bool same;
    };
    // The accepted and rejected gaps keep the same ratio at both scales: 5e-6 passes at 1 and 5
    // passes at 1e6. The negative pair shows that size is judged without the sign.
    const Case cases[] = {
        {1.0f, 1.0f, true},          {1.0f, 1.000005f, true},   {1.0f, 1.0001f, false},
        {0.0f, 5e-6f, true},  // below 1 the tolerance stays absolute
        {0.0f, 1e-4f, false},        {1e6f, 1e6f + 5.0f, true},  // relative above 1
        {1e6f, 1e6f + 50.0f, false}, {-3.0f, 3.0f, false},      {-2.0f, -2.00001f, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::approximately(c.a, c.b), c.same) << c.a << " vs " << c.b;
    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(engine::approximately(nan, nan));
    EXPECT_FALSE(engine::approximately(0.0f, nan));
}

TEST(MathHelpers, LerpFamilyAndClamp) {
    EXPECT_FLOAT_EQ(engine::lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(engine::lerp(2.0f, 4.0f, 7.0f), 4.0f);
    EXPECT_FLOAT_EQ(engine::lerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(engine::inverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    // An empty range gives 0 rather than the NaN of dividing zero by zero.
    EXPECT_FLOAT_EQ(engine::inverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    // A reversed range still works: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(engine::inverseLerp(4.0f, 2.0f, 3.5f), 0.25f);
    EXPECT_EQ(engine::clamp(7, 0, 5), 5);
    EXPECT_EQ(engine::clamp(-7, 0, 5), 0);
    EXPECT_TRUE(Vec2::approximately(Vec2{3, 4}.normalized(), {0.6f, 0.8f}));
    // A zero vector has no direction and stays zero instead of being divided by its length.
    EXPECT_EQ(Vec2{}.normalized(), Vec2{});
    // Fixes the handedness: x cross y is +z, in line with the counter-clockwise turns tested
    // above.
    EXPECT_EQ(Vec3::cross(Vec3::right(), Vec3::up()), Vec3(0, 0, 1));
}

}  // namespace
