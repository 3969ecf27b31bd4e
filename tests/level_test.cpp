// The course segment wrapper: parts found by name, edge pieces and their joining vertices, the
// error lines for missing parts, switching on and off, and the real templates' authoring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/edge_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/resources/prefab.h"
#include "engine/scene/scene_object.h"
#include "game/course/level.h"
#include "game_fixture.h"

namespace {

using engine::Log;
using engine::SceneObject;
using engine::Vec3;
using Vantry::Level;
using Obj = std::shared_ptr<SceneObject>;

// Builds segments in code, so each test can leave out or misplace one part and look at the exact
// error lines.
class LevelTest : public testing::Test {
  protected:
    void SetUp() override {
        Log::clear();
        Log::setEcho(false);
    }
    void TearDown() override { Log::setEcho(true); }

    // Flags carry colliders, which join the newest world.
    engine::PhysicsWorld world_;

    // The reference outlives the local pointer because the parent holds the child after setParent.
    // The caller must therefore keep the root alive while using it.
    static SceneObject& child(const Obj& parent, const std::string& name, Vec3 pos = {}) {
        auto obj = SceneObject::create(name);
        obj->setParent(parent.get(), false);
        obj->transform().setLocalPosition(pos);
        return *obj;
    }
    // A field piece: vertex 0 its right top corner, vertex 1 its left top corner.
    static SceneObject& piece(SceneObject& holder, const std::string& name, Vec3 pos,
                              bool withMesh = true) {
        auto obj = SceneObject::create(name);
        obj->setParent(&holder, false);
        obj->transform().setLocalPosition(pos);
        auto renderer = obj->addComponent<engine::MeshRenderer>();
        // Without a mesh the renderer is still there, so a test can tell a piece with no mesh from
        // a piece that is missing.
        if (withMesh) {
            auto mesh = std::make_shared<engine::Mesh>();
            // The order matters: joining uses vertex 1 of the left piece and vertex 0 of the right
            // one. The piece is 2 wide, so one placed at x 8 ends at x 10.
            std::vector<Vec3> v{{2, 0, 0}, {0, 0, 0}, {0, -1, 0}};
            mesh->setVertices(v);
            renderer->setMesh(mesh);
        }
        return *obj;
    }
    // A coin carries its number on a child named Text. With withText false the child exists but
    // has no TextMesh.
    static SceneObject& coin(const Obj& root, const std::string& name, bool withText = true) {
        SceneObject& c = child(root, name);
        auto text = SceneObject::create("Text");
        text->setParent(&c, false);
        if (withText)
            text->addComponent<engine::TextMesh>();
        return c;
    }
    // A complete hole: two pieces, markers, tee, flag, two coins.
    static Obj hole(float leftY = 0.0f, float rightY = 0.0f) {
        // The two heights move only the field pieces, which decide whether the level goes up;
        // markers, tee, flag and coins stay where they are.
        Obj root = SceneObject::create("Hole");
        SceneObject& holder = child(root, "FieldPartsHolder");
        piece(holder, "FieldPtL", {0, leftY, 0});
        piece(holder, "FieldPtR", {8, rightY, 0});
        child(root, "TopObj", {4, 5, 0});
        child(root, "ButtomObj", {4, -3, 0});
        child(root, "BallPos", {2, 0, 0});
        // The box is needed for the flag to be recognised at all; a test below removes it.
        child(root, "Flag", {6, 1, 0}).addComponent<engine::BoxCollider>();
        coin(root, "Coin");
        coin(root, "Coin (1)");
        return root;
    }
    static std::vector<std::string> coinNames(const Level& level) {
        std::vector<std::string> out;
        for (const auto& c : level.Coins())
            out.push_back(c.CoinTrans()->object().name());
        return out;
    }
};

TEST_F(LevelTest, RightPieceHigherThanLeftIsLevelUp) {
    struct Case {
        float left, right;
        bool up;
    };
    // Equal heights do not count as up, and neither does a drop.
    for (Case c : {Case{0, 1, true}, Case{0, 0, false}, Case{1, -2, false}}) {
        Obj root = hole(c.left, c.right);
        Level level(root->transform(), Level::LevelTypes::ForPlay);
        EXPECT_EQ(level.IsLevelUp(), c.up) << c.left << " -> " << c.right;
    }
    // The log is not cleared between the cases, so this covers all three.
    EXPECT_TRUE(Log::errors().empty());
}

TEST_F(LevelTest, EdgePiecesAreTheOuterColumnsTopMostFirst) {
    Obj root = hole();
    SceneObject& holder = *root->find("FieldPartsHolder");
    // Lower pieces in the same columns, and a piece nested below another one.
    piece(holder, "LowLeft", {0, -4, 0});
    // The highest piece of all, but at x 4 it lies between the outer columns, so height alone must
    // not make it an edge piece.
    SceneObject& mid = piece(holder, "Middle", {4, 3, 0});
    auto nested = SceneObject::create("NestedRight");
    nested->setParent(&mid, false);
    // Its parent is at (4, 3), so it ends up at (8, -2): in the right column but under FieldPtR at
    // height 0. Going by the local x of 4 would put it in the wrong column.
    nested->transform().setLocalPosition({4, -5, 0});  // world x 8, below FieldPtR
    nested->addComponent<engine::MeshRenderer>();
    Level level(root->transform(), Level::LevelTypes::ForPlay);
    EXPECT_EQ(&level.FieldL()->object(), root->find("FieldPartsHolder/FieldPtL"));
    EXPECT_EQ(&level.FieldR()->object(), root->find("FieldPartsHolder/FieldPtR"));
    ASSERT_EQ(level.MeshLVertices().size(), 3u);
    EXPECT_EQ(level.MeshLVertices()[1], (Vec3{0, 0, 0}));
    // Vertices are in the piece's own space: x is 2 here, though the same corner is at x 10 in the
    // level.
    EXPECT_EQ(level.MeshRVertices()[0], (Vec3{2, 0, 0}));
    EXPECT_TRUE(level.CanJoin());
}

TEST_F(LevelTest, FindsPartsByNamePrefixAndFlagByExactName) {
    Obj root = hole();
    // Later prefix matches replace earlier ones; "Flags" is not the flag; a flag needs a box.
    child(root, "BallPos2", {3, 0.5f, 0});
    // Also begins with the prefix that TopObj matches and comes later, so the top moves from 5 to
    // 6. BallPos2 replaces the tee in the same way.
    child(root, "TopObject", {4, 6, 0});
    child(root, "Flags", {7, 1, 0}).addComponent<engine::BoxCollider>();
    // A coin below another object must be found too, not only the direct children of the root.
    SceneObject& deep = child(root, "Decor");
    auto inner = SceneObject::create("Coin (2)");
    inner->setParent(&deep, false);
    auto text = SceneObject::create("Text");
    text->setParent(inner.get(), false);
    text->addComponent<engine::TextMesh>();
    Level level(root->transform(), Level::LevelTypes::ForPlay);
    EXPECT_EQ(level.BallPos(), (Vec3{3, 0.5f, 0}));
    EXPECT_FLOAT_EQ(level.TopY(), 6.0f);
    EXPECT_FLOAT_EQ(level.ButtomY(), -3.0f);
    ASSERT_NE(level.Flag(), nullptr);
    // Flags has a box as well, so only the exact name sets the two apart.
    EXPECT_EQ(level.Flag()->object()->name(), "Flag");
    EXPECT_EQ(coinNames(level), (std::vector<std::string>{"Coin", "Coin (1)", "Coin (2)"}));
    for (const auto& c : level.Coins())
        EXPECT_EQ(c.Value(), 0);

    Obj noBox = hole();
    noBox->find("Flag")->removeComponent(*noBox->find("Flag")->getComponent<engine::BoxCollider>());
    // A flag without its box is treated as no flag, and the check below shows that this is not an
    // error.
    EXPECT_EQ(Level(noBox->transform(), Level::LevelTypes::ForPlay).Flag(), nullptr);
    EXPECT_TRUE(Log::errors().empty());
}

TEST_F(LevelTest, BetweenLevelsReadsOnlyFieldAndMarkers) {
    // The root has a tee, a flag and coins, so their absence below comes from the level type and
    // not from the objects.
    Obj root = hole(0, -1);
    Level strip(root->transform(), Level::LevelTypes::BetweenLevels);
    EXPECT_TRUE(strip.Coins().empty());
    EXPECT_EQ(strip.Flag(), nullptr);
    EXPECT_EQ(strip.BallPos(), strip.GetPos());  // no tee: the root stands in
    EXPECT_FLOAT_EQ(strip.TopY(), 5.0f);
    EXPECT_EQ(strip.Type(), Level::LevelTypes::BetweenLevels);
    EXPECT_TRUE(Log::errors().empty());  // a strip needs no tee
}

TEST_F(LevelTest, MissingPartsAreReportedAndWrappingGoesOn) {
    Obj root = SceneObject::create("Broken");
    // A child whose name matches no part, so the search runs over something and still finds
    // nothing.
    child(root, "Other");
    Level level(root->transform(), Level::LevelTypes::ForPlay);
    // Compared in order, so the lines must come out in the order in which the parts are looked up.
    // There is no line for a missing flag or for missing coins.
    EXPECT_EQ(Log::errors(),
              (std::vector<std::string>{
                  "'FieldPartsHolder' isn't exist in level: Broken", "meshL error: Broken",
                  "meshR error: Broken", "Buttom isn't exist in level: Broken",
                  "Top isn't exist in level: Broken", "BallPos isn't exist in level: Broken"}));
    EXPECT_FALSE(level.CanJoin());
    EXPECT_EQ(level.FieldL(), nullptr);

    // A holder whose pieces carry renderers without meshes.
    Log::clear();
    Obj meshless = SceneObject::create("Meshless");
    SceneObject& holder = child(meshless, "FieldPartsHolder");
    // The pieces exist, so the holder line is gone and only the two mesh lines remain. As a strip,
    // the segment gives no line for its missing tee either.
    piece(holder, "FieldPtL", {0, 0, 0}, false);
    piece(holder, "FieldPtR", {5, 0, 0}, false);
    child(meshless, "TopObj");
    child(meshless, "ButtomObj");
    Level strip(meshless->transform(), Level::LevelTypes::BetweenLevels);
    EXPECT_EQ(Log::errors(),
              (std::vector<std::string>{"meshL error: Meshless", "meshR error: Meshless"}));
    EXPECT_FALSE(strip.CanJoin());

    Log::clear();
    Obj textless = hole();
    coin(textless, "Coin (2)", false);
    Level withBadCoin(textless->transform(), Level::LevelTypes::ForPlay);
    EXPECT_EQ(Log::errors(), (std::vector<std::string>{"Text mesh of coin in level is null"}));
    // The coin without text is reported but still listed, after the two good ones, so index 2 is
    // the bad one.
    ASSERT_EQ(withBadCoin.Coins().size(), 3u);
    withBadCoin.Coins()[2].SetValue(4);  // no text to write: only the value is kept
    EXPECT_EQ(withBadCoin.Coins()[2].Value(), 4);
}

TEST_F(LevelTest, SwitchedOffSegmentIsWrappedWhole) {
    Obj root = hole(0, 2);
    // Switched off before wrapping, so the search for parts must also go through inactive objects.
    // The coin is off in its own right as well and must still be counted.
    root->setActive(false);
    root->find("Coin")->setActive(false);
    Level level(root->transform(), Level::LevelTypes::ForPlay);
    EXPECT_FALSE(level.IsActive());
    EXPECT_TRUE(level.IsLevelUp());
    EXPECT_EQ(level.Coins().size(), 2u);
    EXPECT_NE(level.Flag(), nullptr);
    EXPECT_TRUE(Log::errors().empty());
}

TEST_F(LevelTest, SetActiveKeepsPickedCoinsOffAndRewritesTheirNumbers) {
    Obj root = hole();
    Level level(root->transform(), Level::LevelTypes::ForPlay);
    // Setting a value also writes it to the coin's text, which the next check relies on.
    for (auto& c : level.Coins())
        c.SetValue(7);
    EXPECT_EQ(level.Coins()[0].TextM()->text(), "7");
    level.Coins()[0].SetActive(false);           // picked up in flight
    level.Coins()[1].TextM()->setText("stale");  // a number left from another use
    level.SetActive(false);
    EXPECT_FALSE(level.IsActive());
    // activeSelf is the coin's own switch. It tells a picked coin from one that is hidden only
    // because the whole segment is off.
    EXPECT_FALSE(root->find("Coin")->activeSelf());
    EXPECT_EQ(level.Coins()[0].TextM()->text(), "7");
    // Switching the segment writes the stored value over whatever the text held, so "stale"
    // becomes "7" again.
    EXPECT_EQ(level.Coins()[1].TextM()->text(), "7");
    level.SetActive(true);
    EXPECT_TRUE(level.IsActive());
    EXPECT_FALSE(root->find("Coin")->activeSelf());  // only the level manager re-arms coins
}

TEST_F(LevelTest, MovesKeepOrSetDepth) {
    Obj root = hole();
    root->transform().setPosition({1, 2, 3});
    Level level(root->transform(), Level::LevelTypes::ForPlay);
    // The z of 9 is ignored and the depth of 3 kept; only SetPos3D changes the depth.
    level.SetPos2D(Vec3{5, 6, 9});
    EXPECT_EQ(level.GetPos(), (Vec3{5, 6, 3}));
    level.SetPos2D(-1.0f, -2.0f);
    EXPECT_EQ(level.GetPos(), (Vec3{-1, -2, 3}));
    level.SetPos3D({4, 4, 4});
    EXPECT_EQ(level.GetPos(), (Vec3{4, 4, 4}));
    // The tee moves with the segment: its local x of 2 plus the new root x of 4 gives 6.
    EXPECT_EQ(level.BallPos(), (Vec3{6, 4, 4}));
    EXPECT_EQ(level.Name(), "Hole");
    EXPECT_EQ(level.LevelTrans(), &root->transform());
}

// The authored templates, loaded as the game loads them.
class CourseTemplates : public GameFixture {
  protected:
    // Level is given only a transform, so roots_ keeps each instance alive until the test ends.
    std::shared_ptr<Level> wrap(const engine::Prefab& prefab, Level::LevelTypes type) {
        Obj root = prefab.instantiate(engine().components());
        engine().scene().add(root);
        roots_.push_back(root);
        return std::make_shared<Level>(root->transform(), type);
    }
    std::vector<Obj> roots_;
};

TEST_F(CourseTemplates, EveryTemplateFollowsTheAuthoringContract) {
    engine::Log::setEcho(false);
    auto holes = engine().resources().loadAll<engine::Prefab>("Levels");
    auto strips = engine().resources().loadAll<engine::Prefab>("BtwLevels");
    // Lower limits, so templates can be added without touching this test.
    EXPECT_GE(holes.size(), 12u);
    EXPECT_GE(strips.size(), 6u);
    EXPECT_TRUE(std::any_of(holes.begin(), holes.end(),
                            [](const auto& p) { return p->name() == "Levels/Tutorial"; }));
    constexpr float kViewHeight = 13.0f;
    // Returns nothing, so a failed ASSERT ends the check of this one template and the loops below
    // go on with the rest.
    auto check = [&](const engine::Prefab& prefab, Level::LevelTypes type) {
        SCOPED_TRACE(prefab.name());
        // Cleared for each template, so an error line is blamed on the template that caused it.
        Log::clear();
        auto level = wrap(prefab, type);
        // The text after << is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
        ASSERT_TRUE(level->CanJoin());
        // The part after the first slash must equal the root object's name: Levels/Tutorial needs
        // a root called Tutorial.
        EXPECT_EQ(prefab.name().substr(prefab.name().find('/') + 1), level->Name());
        // Placed on the view's bottom edge a segment stays below its top edge.
        EXPECT_LT(level->TopY() - level->ButtomY(), kViewHeight);
        // The corners used for joining, turned from the pieces' own space into world space so that
        // they can be compared with the markers and the ground line.
        const Vec3 left = level->FieldL()->transformPoint(level->MeshLVertices()[1]);
        const Vec3 right = level->FieldR()->transformPoint(level->MeshRVertices()[0]);
        EXPECT_GT(right.x, left.x);
        EXPECT_GT(left.y, level->ButtomY());
        EXPECT_LT(left.y, level->TopY());
        // One continuous ground line from the left joining point to the right one.
        auto* ground = level->LevelTrans()->object().find("FieldPartsHolder/GroundUp");
        ASSERT_NE(ground, nullptr);
        auto* edge = ground->getComponent<engine::EdgeCollider>();
        ASSERT_NE(edge, nullptr);
        const auto& pts = edge->points();
        ASSERT_GE(pts.size(), 3u);
        // The collider's points are in the ground object's space, so they go through its transform
        // before they are compared. A gap at either end would leave a break in the ground where
        // two segments meet.
        EXPECT_TRUE(engine::Vec2::approximately(
            ground->transform().transformPoint(pts.front()).xy(), left.xy()));
        EXPECT_TRUE(engine::Vec2::approximately(ground->transform().transformPoint(pts.back()).xy(),
                                                right.xy()));
        // The ground may rise or drop straight at one x but must not run back to the left.
        for (std::size_t i = 1; i < pts.size(); ++i)
            EXPECT_GE(pts[i].x, pts[i - 1].x);
        // A strip between levels is done here, as it needs no flag, coins or cup.
        if (type == Level::LevelTypes::BetweenLevels)
            return;
        ASSERT_NE(level->Flag(), nullptr);
        EXPECT_FALSE(level->Coins().empty());
        for (const auto& c : level->Coins())
            EXPECT_NE(c.TextM(), nullptr);
        SceneObject* cup = level->LevelTrans()->object().find("Cup/LevelCompleteCollider");
        ASSERT_NE(cup, nullptr);
        auto* trigger = cup->getComponent<engine::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        // The cup's box must be a trigger, so the ball passes into it and does not bounce off.
        EXPECT_TRUE(trigger->isTrigger());
        // The tee lies on the ground line, left of the cup, with the cup in the view.
        const Vec3 tee = level->BallPos();
        const Vec3 cupPos = cup->transform().position();
        // The cup must be more than 3 and less than 15.75 to the right of the tee: a tee at x 2
        // allows a cup between 5 and 17.75.
        EXPECT_GT(cupPos.x, tee.x + 3.0f);
        EXPECT_LT(cupPos.x, tee.x + 15.75f);
        EXPECT_LT(cupPos.y, level->Flag()->transform().position().y);
    };
    for (const auto& p : holes)
        check(*p, Level::LevelTypes::ForPlay);
    for (const auto& p : strips)
        check(*p, Level::LevelTypes::BetweenLevels);
    // Reached even if a template fails, because an ASSERT leaves only the lambda.
    engine::Log::setEcho(true);
}

// The committed segment files are what the generator makes of the committed descriptions.
TEST(CourseGenerator, CommittedFilesMatchTheirDescriptions) {
    // A non-zero status means that the command could not be run, and the test is then skipped, not
    // failed.
    if (std::system("python3 --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    // Built from the source folder, so the test does not depend on the folder it is started from.
    // Only normal output is dropped; what the script writes to its error stream stays visible.
    const std::string command = std::string("python3 ") + VANTRY_SOURCE_DIR +
                                "/tools/course/make_course.py --check > /dev/null";
    // The script tells of a mismatch through its exit status. The message names the command that
    // writes the segment files again.
    EXPECT_EQ(std::system(command.c_str()), 0) << "run tools/course/make_course.py";
}

}  // namespace
