/*
 * Checks how a trail's recorded nodes become a strip of quads: when the moving head fixes a node,
 * which quads are rebuilt, how thick they are, and how the arrays grow, shift or start over. Some
 * tests move the object and call lateUpdate, which records and draws; others lay down a straight
 * path and call RenderMesh directly, so that quad counts can be worked out by hand. Two tests also
 * count allocations, and one compares the mesh with the trail's arrays after each frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "alloc/alloc_counter.h"
#include "engine/math/quat.h"
#include "engine/math/vec3.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/trail/node.h"
#include "game/trail/spline.h"
#include "game/trail/trail_maker.h"

namespace {

using engine::Vec3;

// Works on a bare scene without a running engine, so nothing updates by itself: each test calls
// lateUpdate or RenderMesh when it wants a frame.
class TrailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        object_ = scene_.createObject("Trail");
        renderer_ = object_->addComponent<engine::MeshRenderer>().get();
        trail_ = object_->addComponent<TrailMaker>().get();
    }

    // Replaces the recorded path by evenly spaced nodes along +x from the origin, so that the
    // curve is a straight line of exactly `segments` x `spacing` units.
    void straightPath(int segments, float spacing) {
        // Emission is off so that the head cannot add or move nodes in the path laid out below.
        trail_->emit = false;
        trail_->spline.Clear();
        // The first and last nodes only shape the curve's ends and are not part of its length.
        // Four segments of 1 unit need seven nodes at x = -1 .. 5, and the curve runs from 0 to 4.
        for (int i = 0; i < segments + 3; ++i)
            trail_->spline.nodes.emplace_back(Vec3{static_cast<float>(i - 1) * spacing, 0.0f});
    }

    // Half the thickness of quad q as written into the mesh arrays.
    float halfThickness(int q) const {
        // The first two of a quad's four vertices face each other across the trail, so half their
        // distance is the half thickness. A flat quad gives 0.
        const auto& v = trail_->Vertices();
        const auto i = static_cast<std::size_t>(q * 4);
        return Vec3::distance(v[i], v[i + 1]) * 0.5f;
    }

    // Counts index slots, six to a quad, whose first triangle is not all zeros. Quad 0 still
    // counts because its indices begin 0, 1, 2. A quad can be counted here and yet have no
    // thickness.
    int drawnQuads() const {
        int count = 0;
        const auto& t = trail_->Triangles();
        for (std::size_t i = 0; i + 5 < t.size(); i += 6)
            if (t[i] != 0 || t[i + 1] != 0 || t[i + 2] != 0)
                ++count;
        return count;
    }

    engine::Scene scene_;
    std::shared_ptr<engine::SceneObject> object_;
    // Plain pointers into components that object_ owns; they are valid from SetUp for as long as
    // the object lives.
    engine::MeshRenderer* renderer_ = nullptr;
    TrailMaker* trail_ = nullptr;
};

TEST_F(TrailTest, AResetStartsWithFiveCoincidentNodesAndDrawsNothing) {
    // The position is set before Init because the starting nodes are placed where the object is at
    // that moment.
    object_->transform().setPosition({3, -2});
    trail_->Init();
    ASSERT_EQ(trail_->spline.nodes.size(), 5u);
    for (const Node& node : trail_->spline.nodes)
        EXPECT_EQ(node.position, Vec3(3, -2));
    EXPECT_EQ(trail_->AllocatedNbQuad(), 500);
    // Each quad takes four vertices and six indices, so 500 quads need 2000 and 3000.
    EXPECT_EQ(trail_->Vertices().size(), 2000u);
    EXPECT_EQ(trail_->Triangles().size(), 3000u);

    trail_->lateUpdate(1.0f / 60.0f);
    EXPECT_EQ(trail_->spline.Length(), 0.0f);
    EXPECT_EQ(trail_->MaxInstanciedTriCount(), 0);
    ASSERT_TRUE(renderer_->mesh());
    EXPECT_TRUE(renderer_->mesh()->dynamic());
    EXPECT_TRUE(renderer_->mesh()->empty());
}

// The distance is measured from the last fixed node, not from the previous frame. The second step
// is sqrt(0.09² + 0.04²) = 0.098 from the origin and adds nothing; 0.25 is only 0.05 past the node
// fixed at 0.2.
TEST_F(TrailTest, TheHeadFixesANodeOnlyPastTheEmissionDistance) {
    trail_->Init();
    struct Step {
        Vec3 head;
        std::size_t nodes;
    };
    // Fixed nodes sit at the origin until the first append; emissionDistance is 0.1.
    const Step steps[] = {
        {{0.05f, 0}, 5}, {{0.09f, 0.04f}, 5}, {{0.2f, 0}, 6}, {{0.25f, 0}, 6}, {{0.35f, 0}, 7}};
    for (const Step& step : steps) {
        object_->transform().setPosition(step.head);
        trail_->lateUpdate(1.0f / 60.0f);
        const auto& nodes = trail_->spline.nodes;
        ASSERT_EQ(nodes.size(), step.nodes) << step.head.x;
        // The two newest nodes follow the head on each update, whether or not a node was added.
        EXPECT_EQ(nodes[nodes.size() - 1].position, step.head);
        EXPECT_EQ(nodes[nodes.size() - 2].position, step.head);
    }
    // Each append fixes the node before the two newest where the head was then.
    EXPECT_EQ(trail_->spline.nodes[3].position, Vec3(0.2f, 0));
    EXPECT_EQ(trail_->spline.nodes[4].position, Vec3(0.35f, 0));
}

TEST_F(TrailTest, QuadSlotsFollowTheLengthAndTheFirstQuadIsFlat) {
    trail_->Init();
    trail_->width = 0.25f;
    // 0 has old segments measured again too. The path is replaced as a whole here, so measurements
    // limited to the newest segments would leave the rest stale.
    trail_->advancedParameters.nbSegmentToParametrize = 0;
    straightPath(10, 1.0101f);  // 10.101 long: L = 10.001, 41 slots, quads 0 .. 39 drawn
    trail_->RenderMesh();

    // L is the length less the emission distance of 0.1. The slot count is L / width rounded down,
    // plus one: 10.001 / 0.25 = 40.004 gives 41. The last slot is not drawn, hence the 6 indices
    // less.
    EXPECT_EQ(trail_->MaxInstanciedTriCount(), 6 * 41 - 6);
    EXPECT_EQ(drawnQuads(), 40);
    EXPECT_EQ(halfThickness(0), 0.0f);
    for (int q : {1, 20, 39})
        EXPECT_NEAR(halfThickness(q), 0.5f, 1e-4f) << q;
    // Quad q spans width along the curve, centred on distance 0.25 q.
    const auto& v = trail_->Vertices();
    // Quad 20 is centred on 5.0 and runs from x = 4.875 to 5.125; vertex 0 lies at its near end
    // and vertex 2 at its far end.
    EXPECT_NEAR(v[4 * 20].x, 0.25f * 20 - 0.125f, 1e-3f);
    EXPECT_NEAR(v[4 * 20 + 2].x, 0.25f * 20 + 0.125f, 1e-3f);
    const auto& uv = renderer_->mesh()->uvs();
    ASSERT_GE(uv.size(), 4u * 40);
    EXPECT_EQ(uv[4 * 7 + 2], engine::Vec2(1, 1));
    EXPECT_EQ(uv[4 * 7 + 1], engine::Vec2(0, 0));
    const auto& t = renderer_->mesh()->triangles();
    // Quad 7 begins at vertex 28. Its two triangles share the edge between vertices 29 and 30.
    const int expected[] = {28, 29, 30, 30, 29, 31};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t[static_cast<std::size_t>(6 * 7 + i)], expected[i]);
}

TEST_F(TrailTest, OnlyTheNewestHundredUnitsHaveThickness) {
    trail_->Init();
    trail_->width = 1.0f;
    trail_->advancedParameters.nbSegmentToParametrize = 0;
    straightPath(15, 10.0f);  // 150 long; L = 149.9
    trail_->RenderMesh();
    // The last hundred units begin at 149.9 - 100 = 49.9, so quad 49 is still flat and quad 51 has
    // its full thickness. Quad 148 is the last one drawn.
    for (int q : {1, 30, 49})
        EXPECT_EQ(halfThickness(q), 0.0f) << q;
    for (int q : {51, 100, 148})
        EXPECT_NEAR(halfThickness(q), 0.5f, 1e-4f) << q;
}

TEST_F(TrailTest, TheRebuiltStretchIsTheRedrawLengthPlusFiveQuads) {
    struct Case {
        float lengthToRedraw;
        int lastStartingQuad;
    };
    // width 0.2, 60 units: 300 slots; 0 means a redraw length of 100 (500 quads).
    const Case cases[] = {{0.0f, 0}, {100.0f, 0}, {20.0f, 300 - 100 - 5}, {5.0f, 300 - 25 - 5}};
    for (const Case& c : cases) {
        trail_->advancedParameters.lengthToRedraw = c.lengthToRedraw;
        trail_->advancedParameters.nbSegmentToParametrize = 0;
        trail_->Init();
        straightPath(6, 10.0f);
        trail_->RenderMesh();
        EXPECT_EQ(trail_->LastStartingQuad(), c.lastStartingQuad) << c.lengthToRedraw;
    }

    // Quads before the rebuilt stretch keep what they had; those in it are written again.
    auto& vertices = const_cast<std::vector<Vec3>&>(trail_->Vertices());
    // This is the start left by the last case, 300 - 25 - 5 = 270, so the markers go into quads
    // 269 and 270, one on each side of the border.
    const int s = trail_->LastStartingQuad();
    const Vec3 marker{-77, -77, -77};
    vertices[static_cast<std::size_t>(4 * (s - 1))] = marker;
    vertices[static_cast<std::size_t>(4 * s)] = marker;
    trail_->RenderMesh();
    EXPECT_EQ(trail_->Vertices()[static_cast<std::size_t>(4 * (s - 1))], marker);
    EXPECT_NE(trail_->Vertices()[static_cast<std::size_t>(4 * s)], marker);
}

TEST_F(TrailTest, OnlyTheNewestSegmentsAreReMeasuredEachFrame) {
    struct Case {
        int nbSegmentToParametrize;
        bool oldSegmentReMeasured;
    };
    const Case cases[] = {{3, false}, {0, true}};
    for (const Case& c : cases) {
        // The first render measures the whole path. Only then is the limit under test set, so
        // whatever is measured again in the second render is due to that limit.
        trail_->advancedParameters.nbSegmentToParametrize = 0;
        trail_->Init();
        straightPath(20, 1.0f);
        trail_->RenderMesh();
        trail_->advancedParameters.nbSegmentToParametrize = c.nbSegmentToParametrize;
        Node& old = trail_->spline.nodes[5];  // holds segment 3 of 20
        // A sub-node holds a position stored by measuring. The planted y of 99 lies far off the
        // straight path and survives only if the segment is not measured again.
        old.subNodes[5].position = {0, 99};
        Node& newest = trail_->spline.nodes[21];  // holds segment 19
        newest.subNodes[5].position = {0, 99};
        trail_->RenderMesh();
        EXPECT_EQ(old.subNodes[5].position == Vec3(0, 99), !c.oldSegmentReMeasured)
            << c.nbSegmentToParametrize;
        EXPECT_NE(newest.subNodes[5].position, Vec3(0, 99));
    }
}

// The object is both moved and turned, so leaving out either part of the conversion would show.
TEST_F(TrailTest, VerticesAreInTheTrailObjectsLocalSpace) {
    object_->transform().setPosition({5, 1});
    object_->transform().setLocalRotation(engine::Quat::fromZ(90.0f));
    trail_->Init();
    trail_->width = 0.5f;
    trail_->advancedParameters.nbSegmentToParametrize = 0;
    straightPath(4, 1.0f);  // world x 0 .. 4 at y 0
    trail_->RenderMesh();
    // Quad 3: centred on world (1.5, 0), from x 1.25 to 1.75; its first corner lies half a unit
    // along cross(tangent, normal) = -y.
    const Vec3 worldCorner{1.25f, -0.5f};
    const Vec3 local = trail_->Vertices()[12];
    const Vec3 back = object_->transform().transformPoint(local);
    EXPECT_NEAR(back.x, worldCorner.x, 1e-4f);
    EXPECT_NEAR(back.y, worldCorner.y, 1e-4f);
    // Makes sure the conversion took place. Undoing the move and the turn takes the corner to
    // (-1.5, 3.75), about 5 units from its world position.
    EXPECT_GT(Vec3::distance(local, worldCorner), 1.0f);
}

// The path shrinks from 30 units to 10 without an Init in between, so drawn quads go from 29 to 9.
// The index count is a high-water mark and stays at 29 quads; the unused slots are zeroed so that
// they draw nothing.
TEST_F(TrailTest, AShorterPathLeavesItsOldQuadsDegenerate) {
    trail_->Init();
    trail_->width = 1.0f;
    trail_->advancedParameters.nbSegmentToParametrize = 0;
    straightPath(6, 5.0f);
    trail_->RenderMesh();
    const int drawnBefore = drawnQuads();
    straightPath(2, 5.0f);
    trail_->RenderMesh();
    EXPECT_EQ(drawnBefore, 29);
    EXPECT_EQ(drawnQuads(), 9);
    EXPECT_EQ(trail_->MaxInstanciedTriCount(), 6 * 29);
    EXPECT_EQ(renderer_->mesh()->triangles().size(), 6u * 29);
    EXPECT_TRUE(renderer_->mesh()->valid());
}

// The arrays grow in steps of 200 until the trail fits: 500, 700, then 900 for 750 slots. That
// makes 900 * 4 = 3600 vertices and 900 * 6 = 5400 indices.
TEST_F(TrailTest, ArraysGrowByWholeIncrementsAndResetPastTheVertexLimit) {
    trail_->Init();
    trail_->width = 1.0f;
    trail_->advancedParameters.nbSegmentToParametrize = 0;
    straightPath(1, 750.0f);  // 750 slots: one increment of 200 is not enough
    trail_->RenderMesh();
    EXPECT_EQ(trail_->AllocatedNbQuad(), 900);
    EXPECT_EQ(trail_->Vertices().size(), 3600u);
    EXPECT_EQ(trail_->Triangles().size(), 5400u);
    EXPECT_EQ(drawnQuads(), 749);

    // 16250 quads are 65000 vertices: a trail that would need more starts again, empty, at the
    // object.
    object_->transform().setPosition({-4, 2});
    // 16300 slots would need 65200 vertices, over the limit, so the path is dropped along with the
    // grown arrays and the size returns to its base of 500.
    straightPath(1, 16300.0f);
    trail_->RenderMesh();
    EXPECT_EQ(trail_->AllocatedNbQuad(), 500);
    EXPECT_EQ(trail_->spline.nodes.size(), 5u);
    EXPECT_EQ(trail_->spline.nodes[0].position, Vec3(-4, 2));
    EXPECT_LE(trail_->Vertices().size(), 65000u);
    EXPECT_LE(renderer_->mesh()->vertices().size(), 65000u);

    // The largest trail that fits: exactly 16250 quads' worth of arrays.
    trail_->advancedParameters.baseNbQuad = 16050;
    trail_->Init();
    straightPath(1, 16100.0f);
    trail_->RenderMesh();
    EXPECT_EQ(trail_->AllocatedNbQuad(), 16250);
    EXPECT_EQ(trail_->Vertices().size(), 65000u);
}

TEST_F(TrailTest, ShiftingDropsTheKeptQuadsInsteadOfGrowing) {
    trail_->advancedParameters.shiftMeshData = true;
    trail_->advancedParameters.lengthToRedraw = 10.0f;
    trail_->advancedParameters.nbSegmentToParametrize = 0;
    trail_->Init();
    trail_->width = 1.0f;
    straightPath(4, 100.0f);  // 400 long: 400 slots, rebuilt from 400 - 10 - 5
    trail_->RenderMesh();
    ASSERT_EQ(trail_->LastStartingQuad(), 385);

    // Quads before the last rebuilt start, 385, are final and can be dropped. The 600 slots then
    // need only 215 places, so the arrays keep their size.
    straightPath(6, 100.0f);  // 600 slots would overflow 500
    trail_->RenderMesh();
    EXPECT_EQ(trail_->AllocatedNbQuad(), 500);
    EXPECT_EQ(trail_->QuadOffset(), 385);
    // Array quad q now stands for distance q + 385.
    EXPECT_NEAR(trail_->Vertices()[4 * 10].x, 395.0f - 0.5f, 1e-2f);
    // The start is now counted from the shifted beginning: 600 - 385 - 10 - 5 = 200.
    EXPECT_EQ(trail_->LastStartingQuad(), 600 - 385 - 10 - 5);
}

TEST_F(TrailTest, ASteadyFlightAllocatesNothing) {
    trail_->Init();
    // A few frames come first so that one-time work, such as creating the mesh, is done before
    // counting starts.
    for (int frame = 0; frame < 5; ++frame) {
        object_->transform().setPosition({0.15f * static_cast<float>(frame), 0});
        trail_->lateUpdate(1.0f / 60.0f);
    }
    const std::uint64_t before = engine::allocationCount();
    // Each step of 0.15 or more exceeds the emission distance, so a node is added frame after
    // frame. A count of zero therefore also covers the storage for new nodes.
    for (int frame = 5; frame < 400; ++frame) {
        const float x = 0.15f * static_cast<float>(frame);
        object_->transform().setPosition({x, 2.0f * std::sin(x * 0.3f)});
        trail_->lateUpdate(1.0f / 60.0f);
    }
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    EXPECT_GT(trail_->spline.nodes.size(), 300u);
    EXPECT_GT(drawnQuads(), 250);
    EXPECT_EQ(trail_->AllocatedNbQuad(), 500);
}

TEST_F(TrailTest, ClearStartsAgainAtTheObjectWithoutNewArrays) {
    trail_->Init();
    for (int frame = 0; frame < 100; ++frame) {
        object_->transform().setPosition({0.2f * static_cast<float>(frame), 0});
        trail_->lateUpdate(1.0f / 60.0f);
    }
    ASSERT_GT(drawnQuads(), 50);
    // The object is moved first because Clear restarts the path at its current position. Old nodes
    // and quads go, but their storage is reused, which the unchanged allocation count shows.
    object_->transform().setPosition({-1, -1});
    const std::uint64_t before = engine::allocationCount();
    trail_->Clear();
    trail_->lateUpdate(1.0f / 60.0f);
    EXPECT_EQ(engine::allocationCount() - before, 0u);
    EXPECT_EQ(trail_->spline.nodes.size(), 5u);
    EXPECT_EQ(drawnQuads(), 0);
    EXPECT_TRUE(renderer_->mesh()->empty());
}

// The mesh is written only where quads were rebuilt; after every frame it must still hold
// exactly what the arrays hold, through growth, shifting, a reset and a shorter new flight.
TEST_F(TrailTest, TheMeshAlwaysMatchesTheArraysThoughOnlyTheRebuiltPartIsCopied) {
    for (bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "shifting" : "growing");
        trail_->advancedParameters.shiftMeshData = shift;
        trail_->advancedParameters.lengthToRedraw = 10.0f;
        // Small arrays make a flight of almost 200 units outgrow them several times, so growing
        // and shifting really happen during the comparison.
        trail_->advancedParameters.baseNbQuad = 60;
        trail_->advancedParameters.nbQuadIncrement = 40;
        trail_->Init();
        for (int flight = 0; flight < 2; ++flight) {
            object_->transform().setPosition({0, 0});
            trail_->Clear();
            // The second flight is shorter, so quads left over from the first one would show up
            // beyond its end.
            const int frames = flight == 0 ? 500 : 120;
            for (int frame = 0; frame < frames; ++frame) {
                const float x = 0.4f * static_cast<float>(frame);
                object_->transform().setPosition({x, 3.0f * std::sin(x * 0.2f)});
                trail_->lateUpdate(1.0f / 60.0f);
                const engine::Mesh& mesh = *renderer_->mesh();
                const std::size_t indices = mesh.triangles().size();
                // The mesh holds just the part of the arrays that has been used, so its vertex
                // count is worked out from its own indices, four for every six.
                const std::size_t verts = indices / 6 * 4;
                ASSERT_EQ(mesh.vertices().size(), verts) << "frame " << frame;
                ASSERT_LE(indices, trail_->Triangles().size());
                for (std::size_t i = 0; i < verts; ++i) {
                    ASSERT_EQ(mesh.vertices()[i].x, trail_->Vertices()[i].x) << "vertex " << i;
                    ASSERT_EQ(mesh.vertices()[i].y, trail_->Vertices()[i].y) << "vertex " << i;
                }
                for (std::size_t i = 0; i < indices; ++i)
                    ASSERT_EQ(mesh.triangles()[i], trail_->Triangles()[i]) << "index " << i;
                ASSERT_TRUE(mesh.valid());
            }
            EXPECT_GT(drawnQuads(), 20);
        }
        // Confirms that each mode did what it is meant to cover: the arrays grew, or quads were
        // dropped from the front.
        if (!shift)
            EXPECT_GT(trail_->AllocatedNbQuad(), 60);
        else
            EXPECT_GT(trail_->QuadOffset(), 0);
    }
}

// Distance runs from the start of the trail and length is the whole trail. Both ends are excluded:
// at 150 the window opens after 50, so 50 gives nothing and 50.01 does. A trail under 100 has its
// window open from 0, and a distance past the end, 60 of 50, gives nothing.
TEST(TrailFade, ThicknessOnlyStrictlyInsideTheLastHundredUnits) {
    struct Case {
        float distance, length;
        bool thick;
    };
    const Case cases[] = {{0, 50, false},      {0.01f, 50, true}, {49.99f, 50, true},
                          {50, 50, false},     {20, 150, false},  {50, 150, false},
                          {50.01f, 150, true}, {60, 50, false}};
    for (const Case& c : cases)
        EXPECT_EQ(TrailMaker::FadeMultiplier(c.distance, c.length) > 0.0f, c.thick)
            << c.distance << " of " << c.length;
    // The table checks the sign alone; these two lines fix actual values, showing that the
    // multiplier is graded near the start and not just 0 or 1.
    EXPECT_FLOAT_EQ(TrailMaker::FadeMultiplier(2.5f, 50), 0.5f);
    EXPECT_FLOAT_EQ(TrailMaker::FadeMultiplier(25, 50), 1.0f);
}

}  // namespace
