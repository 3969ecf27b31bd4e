// Tools: percentages, substring cutting, object edges and sizes, the top-corner search, colour
// fades, loading by asset path and the camera's visible edges.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/texture.h"
#include "engine/routines/routine_runner.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/ui_text.h"
#include "game/util/tools.h"
#include "game_fixture.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using Vantry::EdgesTypes;
using Vantry::Sides;
using Vantry::Tools;

// Builds an object outside any scene. The caller must hold the returned pointer for as long as it
// uses the transform, since the search functions take and return raw pointers.
std::shared_ptr<SceneObject> objectAt(const std::string& name, Vec3 position,
                                      Vec3 scale = {1.0f, 1.0f, 1.0f}) {
    auto object = SceneObject::create(name);
    object->transform().setPosition(position);
    object->transform().setLocalScale(scale);
    return object;
}

// Compares without tolerance on purpose: a fade has to land on its target colour exactly, not
// close to it.
void expectColorEq(Color actual, Color expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

// The second argument is expressed as a percentage of the first, with the fraction cut off: 2 of 3
// is 66.7 and gives 66. A part that reaches or exceeds the whole gives 100, which also covers a
// whole of 0. For INT_MAX - 1 of INT_MAX a truncated exact quotient would be 99, so the 100 pins
// the rounding of the division.
TEST(ToolsPercentage, CasesAroundTheWholeAndTruncation) {
    struct Case {
        int aFrom;
        int bPart;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 100},
        {10, 25, 100},
        {3, 1, 33},
        {3, 2, 66},
        {10, 10, 100},
        {200, 1, 0},
        {7, 0, 0},
        {1000, 999, 99},
        {0, 5, 100},
        {INT_MAX, 1, 0},
        {INT_MAX, INT_MAX - 1, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::GetPrecentage(c.aFrom, c.bPart), c.expected)
            << "GetPrecentage(" << c.aFrom << ", " << c.bPart << ")";
}

// Converting a floating value outside the int range is undefined in C++, so such results must be
// clamped first. INT_MIN of -1 is about 2.1e11 percent and becomes INT_MAX; -5 of 0 goes to the
// negative end. The last line shows that the limit of 100 does not apply to -20 of -10, because
// -20 is not the larger number.
TEST(ToolsPercentage, QuotientsBeyondTheIntRangeSaturateInsteadOfOverflowing) {
    EXPECT_EQ(Tools::GetPrecentage(-1, INT_MIN), INT_MAX);
    EXPECT_EQ(Tools::GetPrecentage(0, -5), INT_MIN);
    EXPECT_EQ(Tools::GetPrecentage(-10, -20), 200);
}

// The search runs from the end and skips the whole separator, so "x::y::z" leaves "z". A missing
// separator and one at the very end both give an empty string, so a caller cannot tell them apart.
TEST(ToolsText, AfterTakesTheTextBehindTheLastSeparator) {
    struct Case {
        const char* value;
        const char* a;
        const char* expected;
    };
    const Case cases[] = {
        {"a.b.c", ".", "c"}, {"abc.", ".", ""},      {"abc", ".", ""},
        {"", ".", ""},       {"x::y::z", "::", "z"}, {"Themes/Normal/ball", "/", "ball"},
        {"ab", "ab", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::After(c.value, c.a), c.expected) << c.value << " after " << c.a;
}

// The widest cut is taken: in "a[b]c]d" the first "[" and the last "]" leave "b]c", inner marker
// included. If either marker is missing, or the end comes before the start as in "]x[", the result
// is empty.
TEST(ToolsText, BetweenCutsFromTheFirstStartMarkerToTheLastEndMarker) {
    struct Case {
        const char* value;
        const char* a;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {"[x]", "[", "]", "x"},       {"a[b]c]d", "[", "]", "b]c"},
        {"[]", "[", "]", ""},         {"]x[", "[", "]", ""},
        {"no markers", "[", "]", ""}, {"[only start", "[", "]", ""},
        {"only end]", "[", "]", ""},  {"<<a<<b>>", "<<", ">>", "a<<b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::Between(c.value, c.a, c.b), c.expected) << c.value;
}

// An empty result means no usable name, and LoadFromRes depends on that to skip the lookup. It
// arises from a foreign folder, a path without a dot, or nothing before the dot. Cutting at the
// last dot keeps earlier ones, so "x.y.png" becomes "x.y".
TEST(ToolsText, ResourceNameIsThePathBelowTheResourcesFolderUpToTheLastDot) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"Assets/Vantry/Resources/a/b.png", "a/b"},
        {"a/Vantry/Resources/x.y.png", "x.y"},
        {"Assets/Vantry/Resources/Themes/Normal/ball.png", "Themes/Normal/ball"},
        {"Assets/Other/Resources/a/b.png", ""},
        {"Assets/Vantry/Resources/noextension", ""},
        {"Assets/Vantry/Resources/.png", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tools::ResourceNameOf(c.path), c.expected) << c.path;
}

// Negative numbers matter here: in C++ -3 % 2 is -1, so a test for a remainder of 1 would call -3
// even. INT_MIN is even and its neighbour odd.
TEST(ToolsNumbers, IsOddLooksAtTheLowestBit) {
    EXPECT_TRUE(Tools::IsOdd(-3));
    EXPECT_TRUE(Tools::IsOdd(1));
    EXPECT_TRUE(Tools::IsOdd(INT_MIN + 1));
    EXPECT_FALSE(Tools::IsOdd(0));
    EXPECT_FALSE(Tools::IsOdd(-2));
    EXPECT_FALSE(Tools::IsOdd(INT_MIN));
}

TEST(ToolsNumbers, RandomRangesKeepTheirBounds) {
    // A fixed seed makes the draws repeatable, so the check that each value turns up cannot fail
    // by chance from run to run.
    engine::Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
        int value = Tools::RandomInt(-2, 3);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 3);
        seen.insert(value);
    }
    // The upper bound is exclusive for integers, which leaves -2, -1, 0, 1 and 2.
    EXPECT_EQ(seen.size(), 5u) << "every value of [-2, 3) should come up in 400 draws";
    // With equal bounds the half-open range is empty, and the shared bound comes back instead.
    EXPECT_EQ(Tools::RandomInt(4, 4), 4);
    for (int i = 0; i < 400; ++i) {
        float value = Tools::RandomFloat(0.5f, 0.75f);
        ASSERT_GE(value, 0.5f);
        // Unlike the integer form, the float form may return its upper bound.
        ASSERT_LE(value, 0.75f);
    }
    EXPECT_EQ(Tools::RandomFloat(2.0f, 2.0f), 2.0f);
}

TEST(ToolsColor, SetAlphaReplacesOnlyAlphaAndLeavesTheInputAlone) {
    const Color original{0.2f, 0.4f, 0.6f, 0.8f};
    Color changed = Tools::SetAlpha(original, 0.0f);
    expectColorEq(changed, {0.2f, 0.4f, 0.6f, 0.0f});
    expectColorEq(original, {0.2f, 0.4f, 0.6f, 0.8f});
}

// A corner is the position plus or minus half the scale: x is 2 ± 2 and y is -1 ± 1, while z plays
// no part. A value outside the enum gives the zero vector.
TEST(ToolsGeometry, FindEdgeGivesTheCornersOfTheScaledBox) {
    auto object = objectAt("Box", {2.0f, -1.0f, 5.0f}, {4.0f, 2.0f, 1.0f});
    struct Case {
        EdgesTypes edge;
        Vec2 expected;
    };
    const Case cases[] = {
        {EdgesTypes::LeftBottom, {0.0f, -2.0f}},    {EdgesTypes::LeftTop, {0.0f, 0.0f}},
        {EdgesTypes::RightBottom, {4.0f, -2.0f}},   {EdgesTypes::RightTop, {4.0f, 0.0f}},
        {static_cast<EdgesTypes>(9), {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Vec2 corner = Tools::FindEdge(object->transform(), c.edge);
        EXPECT_FLOAT_EQ(corner.x, c.expected.x) << static_cast<int>(c.edge);
        EXPECT_FLOAT_EQ(corner.y, c.expected.y) << static_cast<int>(c.edge);
    }
}

// The parent at (10, 3) and the local offset of (1, 0) put the child's centre at (11, 3). Half its
// size of 2 added on both axes gives (12, 4); using the local position would give (2, 1).
TEST(ToolsGeometry, FindEdgeUsesTheWorldPositionUnderAParent) {
    auto parent = objectAt("Parent", {10.0f, 3.0f, 0.0f});
    auto child = objectAt("Child", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    child->setParent(parent.get(), false);
    child->transform().setLocalPosition({1.0f, 0.0f, 0.0f});
    Vec2 corner = Tools::FindEdge(child->transform(), EdgesTypes::RightTop);
    EXPECT_FLOAT_EQ(corner.x, 12.0f);
    EXPECT_FLOAT_EQ(corner.y, 4.0f);
}

// The size is the local scale itself, without any parent or sprite taken into account. Writing it
// takes just two numbers, so the depth of 7 is replaced by 0, not kept.
TEST(ToolsGeometry, WorldSizeReadsAndWritesTheLocalScale) {
    auto object = objectAt("Box", {}, {3.0f, 0.5f, 7.0f});
    Vec2 size = Tools::GetWorldSize(object->transform());
    EXPECT_FLOAT_EQ(size.x, 3.0f);
    EXPECT_FLOAT_EQ(size.y, 0.5f);

    Tools::SetWorldSize(object->transform(), {1.25f, 2.5f});
    Vec3 scale = object->transform().localScale();
    EXPECT_FLOAT_EQ(scale.x, 1.25f);
    EXPECT_FLOAT_EQ(scale.y, 2.5f);
    EXPECT_EQ(scale.z, 0.0f);
}

// Null is the answer for "nothing found", so callers have to test for it. A list holding nothing
// but a null entry counts as empty.
TEST(ToolsGeometry, TopCornerSearchOnAnEmptyListFindsNothing) {
    EXPECT_EQ(Tools::FindEdgeTrans({}, Sides::LeftTop), nullptr);
    EXPECT_EQ(Tools::FindEdgeTrans({}, Sides::RightTop), nullptr);
    EXPECT_EQ(Tools::FindEdgeTrans({nullptr}, Sides::LeftTop), nullptr);
    EXPECT_EQ(Tools::FindEdgeMeshs({}, Sides::RightTop), nullptr);
}

// A course segment's pieces: two columns of two, a middle piece standing highest of all.
class ToolsTopCorner : public ::testing::Test {
  protected:
    // The outer columns stand at x = -4 and x = 4. The middle piece is higher than either, so a
    // search by height alone would pick it wrongly.
    void SetUp() override {
        lowLeft = objectAt("LowLeft", {-4.0f, 0.0f, 0.0f});
        highLeft = objectAt("HighLeft", {-4.0f, 2.0f, 0.0f});
        middle = objectAt("Middle", {0.0f, 9.0f, 0.0f});
        highRight = objectAt("HighRight", {4.0f, 3.0f, 0.0f});
        lowRight = objectAt("LowRight", {4.0f, -1.0f, 0.0f});
    }
    // The order is mixed on purpose: on the left the low piece comes before the high one, on the
    // right after it. A search that kept the first or the last piece of a column would therefore
    // fail on one side.
    std::vector<engine::Transform*> all() {
        return {&lowLeft->transform(), &highRight->transform(), &middle->transform(),
                &highLeft->transform(), &lowRight->transform()};
    }
    // These own the objects; the raw transform pointers from all() stay valid only while they do.
    std::shared_ptr<SceneObject> lowLeft, highLeft, middle, highRight, lowRight;
};

TEST_F(ToolsTopCorner, TheHighestPieceOfTheOuterColumnWins) {
    EXPECT_EQ(Tools::FindEdgeTrans(all(), Sides::LeftTop), &highLeft->transform());
    EXPECT_EQ(Tools::FindEdgeTrans(all(), Sides::RightTop), &highRight->transform());
    // Any other side value looks at the right-most column.
    EXPECT_EQ(Tools::FindEdgeTrans(all(), static_cast<Sides>(5)), &highRight->transform());
}

// A later piece replaces the current one only if it is strictly higher. With both left pieces at
// height 0, list order decides, and reversing the list reverses the answer.
TEST_F(ToolsTopCorner, OnEqualHeightTheEarlierPieceStays) {
    highLeft->transform().setPosition({-4.0f, 0.0f, 0.0f});
    EXPECT_EQ(Tools::FindEdgeTrans(all(), Sides::LeftTop), &lowLeft->transform());
    std::vector<engine::Transform*> reversed = {&highLeft->transform(), &lowLeft->transform()};
    EXPECT_EQ(Tools::FindEdgeTrans(reversed, Sides::LeftTop), &highLeft->transform());
}

TEST_F(ToolsTopCorner, ColumnsMatchWithApproximateEquality) {
    // A rounding step off the left-most x still counts as the same column.
    highLeft->transform().setPosition({-4.0f + 2e-7f, 2.0f, 0.0f});
    // Just below 4 neighbouring floats are about 2.4e-7 apart, so the shifted x is one step away
    // from -4. An exact comparison would drop the higher piece and return the low one.
    EXPECT_EQ(Tools::FindEdgeTrans(all(), Sides::LeftTop), &highLeft->transform());
    // A real step to the right leaves the column.
    highLeft->transform().setPosition({-3.9f, 2.0f, 0.0f});
    EXPECT_EQ(Tools::FindEdgeTrans(all(), Sides::LeftTop), &lowLeft->transform());
}

// The list contains a null renderer, which must be passed over. The high right piece has no
// renderer and is not in the list, so the low right one wins its column.
TEST_F(ToolsTopCorner, MeshFormTakesTheRenderersTransformsInOrder) {
    auto* lowMesh = lowLeft->addComponent<engine::MeshRenderer>().get();
    auto* highMesh = highLeft->addComponent<engine::MeshRenderer>().get();
    auto* rightMesh = lowRight->addComponent<engine::MeshRenderer>().get();
    std::vector<engine::MeshRenderer*> meshes = {lowMesh, nullptr, rightMesh, highMesh};
    EXPECT_EQ(Tools::FindEdgeMeshs(meshes, Sides::LeftTop), &highLeft->transform());
    EXPECT_EQ(Tools::FindEdgeMeshs(meshes, Sides::RightTop), &lowRight->transform());
}

// The parts that need a running engine: resources, routines, the camera.
class ToolsWithEngine : public GameFixture {
  protected:
    // The echo is off because several tests provoke errors deliberately; those are still counted
    // and can be searched with Log::contains.
    void SetUp() override {
        GameFixture::SetUp();
        engine::Log::setEcho(false);
        host = engine().scene().createObject("FadeHost");
        // One frame so the clock carries the frame's delta, as inside the game.
        runFrames(1);
    }
    void TearDown() override {
        engine::Log::setEcho(true);
        GameFixture::TearDown();
    }
    // The fades run on this object, not on the things they recolour. Destroying a label therefore
    // leaves its routine's host alive, and the fade has to notice the loss itself.
    std::shared_ptr<SceneObject> host;
};

// 0.7 -> 0.1 is one of the pairs where start + (end - start) * 1 misses the end in float.
const Color kFadeStart{0.7f, 0.9f, 0.3f, 1.0f};
// Each channel is lower here than in the start colour, so alpha can be checked for falling
// steadily.
const Color kFadeEnd{0.1f, 0.2f, 0.15f, 0.0f};

TEST_F(ToolsWithEngine, MaterialFadeWritesFromTheFirstFrameAndEndsExactlyOnTheColour) {
    auto material = std::make_shared<engine::Material>("Fading");
    material->setColor(kFadeStart);
    const float duration = 0.1f;
    // The routine runs up to its first wait inside start, so the material changes before another
    // frame has passed.
    engine::RoutineHandle fade =
        engine().routines().start(*host, Tools::ChangeColor(material, kFadeEnd, duration));
    // Written once already inside start, one frame's delta into the fade.
    Color first = material->color();
    // One frame is 1/60 s of 0.1 s, a sixth of the way: red is 0.7 - 0.6 / 6 = 0.6 and alpha 1 -
    // 1/6 = 0.833.
    EXPECT_NEAR(first.r, 0.7f - 0.6f * (1.0f / 60.0f) / duration, 1e-4f);
    EXPECT_NEAR(first.a, 1.0f - (1.0f / 60.0f) / duration, 1e-4f);
    EXPECT_TRUE(fade.running());

    float previousAlpha = first.a;
    int frames = 0;
    // The limit of 30 turns a fade that never ends into a failed check instead of a hang.
    while (fade.running() && frames < 30) {
        runFrames(1);
        ++frames;
        float alpha = material->color().a;
        EXPECT_LE(alpha, previousAlpha) << "frame " << frames;
        previousAlpha = alpha;
    }
    EXPECT_FALSE(fade.running());
    // The whole fade is six frames long and the first step was taken inside start, which leaves
    // about five. The upper limit leaves room for float rounding and a closing step.
    EXPECT_GE(frames, 5);
    EXPECT_LE(frames, 7);
    expectColorEq(material->color(), kFadeEnd);
}

// With a duration of zero or less the fade ends at once and does not jump to the target: the old
// colour stays. A caller that wants an immediate change has to set the colour itself.
TEST_F(ToolsWithEngine, AFadeOfNoDurationWritesNothing) {
    for (float duration : {0.0f, -1.0f}) {
        auto material = std::make_shared<engine::Material>("Still");
        material->setColor(kFadeStart);
        engine::RoutineHandle fade =
            engine().routines().start(*host, Tools::ChangeColor(material, kFadeEnd, duration));
        runFrames(2);
        EXPECT_FALSE(fade.running());
        expectColorEq(material->color(), kFadeStart);
    }
}

TEST_F(ToolsWithEngine, TextFadesReachTheirColourAndStopQuietlyWhenTheTextGoes) {
    auto labelObject = engine().scene().createObject("Label");
    auto label = labelObject->addComponent<engine::TextMesh>();
    label->setColor(kFadeStart);
    auto uiObject = engine().scene().createObject("UiLabel");
    auto uiLabel = uiObject->addComponent<engine::UiText>();
    uiLabel->setColor(kFadeStart);

    engine::RoutineHandle labelFade =
        engine().routines().start(*host, Tools::ChangeColor(*label, kFadeEnd, 0.2f));
    engine::RoutineHandle uiFade =
        engine().routines().start(*host, Tools::ChangeColor(*uiLabel, kFadeEnd, 0.2f));
    // Both fades have already taken a step inside start, which shows that each was really under
    // way before the label is destroyed.
    EXPECT_LT(label->color().a, 1.0f);
    EXPECT_LT(uiLabel->color().a, 1.0f);

    // The 3D label is destroyed mid-fade; its fade must end without touching it.
    runFrames(3);
    labelObject->destroy();
    // Dropping the test's own reference lets the component actually go away; otherwise it would
    // live on in this variable.
    label.reset();
    runFrames(3);
    EXPECT_FALSE(labelFade.running());

    // The UI fade lasts 0.2 s, or 12 frames, and has had six by now. Twenty more take it well past
    // its end.
    runFrames(20);
    EXPECT_FALSE(uiFade.running());
    expectColorEq(uiLabel->color(), kFadeEnd);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

// The resource name is the path below Resources without its extension. Comparing the pointers
// themselves shows that a second load shares the first object, so a change made through one
// reaches both.
TEST_F(ToolsWithEngine, LoadFromResLoadsByAssetPath) {
    auto material =
        Tools::LoadFromRes<engine::Material>("Assets/Vantry/Resources/Materials/Ball.mat");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "Materials/Ball");
    // The same resource again, not a second copy.
    EXPECT_EQ(Tools::LoadFromRes<engine::Material>("Assets/Vantry/Resources/Materials/Ball.mat"),
              material);
    auto texture = Tools::LoadFromRes<engine::Texture>("Assets/Vantry/Resources/Textures/coin.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

// The file exists but is a texture. The result is null, not a wrongly cast pointer, and the
// message names both the resource and the requested type.
TEST_F(ToolsWithEngine, LoadFromResOfAnotherTypeReportsAndGivesNothing) {
    auto wrong = Tools::LoadFromRes<engine::Material>("Assets/Vantry/Resources/Textures/coin.png");
    EXPECT_EQ(wrong, nullptr);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    EXPECT_TRUE(engine::Log::contains("Textures/coin"));
    EXPECT_TRUE(engine::Log::contains("Material"));
}

// Two kinds of failure are kept apart. A path in another folder, or one without an extension,
// yields an empty name and returns null silently. A well-formed name with no resource behind it is
// looked up and logs one error.
TEST_F(ToolsWithEngine, LoadFromResWithoutANameLoadsNothing) {
    EXPECT_EQ(Tools::LoadFromRes<engine::Material>("Assets/Elsewhere/Ball.mat"), nullptr);
    EXPECT_EQ(Tools::LoadFromRes<engine::Material>("Assets/Vantry/Resources/Materials"), nullptr);
    EXPECT_EQ(engine::Log::errorCount(), 0u) << "no name, so nothing was looked up";
    EXPECT_EQ(Tools::LoadFromRes<engine::Material>("Assets/Vantry/Resources/Materials/Nope.mat"),
              nullptr);
    EXPECT_EQ(engine::Log::errorCount(), 1u) << "a missing resource is the resources' error";
}

// The sprite refers to the same texture object that the resources hand out by name. Failure shows
// as a sprite that is not valid, since a value return cannot be null.
TEST_F(ToolsWithEngine, LoadSpriteGivesTheTexturesFullImage) {
    engine::Sprite sprite = Tools::LoadSprite("Assets/Vantry/Resources/Textures/coin.png");
    ASSERT_TRUE(sprite.valid());
    auto texture = engine().resources().load<engine::Texture>("Textures/coin");
    EXPECT_EQ(sprite.texture, texture);
    EXPECT_FALSE(Tools::LoadSprite("Assets/Vantry/Resources/Textures/none.png").valid());
    EXPECT_FALSE(Tools::LoadSprite("no/resources/folder.png").valid());
}

// The size is the pixel size divided by pixels per unit, times the scale. At 50 pixels per unit a
// width of 100 pixels would be 2 units, and a scale of 2 would make it 4. Without a sprite the
// width is 0.
TEST_F(ToolsWithEngine, SpriteWorldSizeIsTheSpriteSizeTimesTheScale) {
    auto object = engine().scene().createObject("Coin");
    auto renderer = object->addComponent<engine::SpriteRenderer>();
    EXPECT_EQ(Tools::GetWorldSize(*renderer).x, 0.0f) << "no sprite, no size";
    engine::Sprite sprite = Tools::LoadSprite("Assets/Vantry/Resources/Textures/coin.png");
    ASSERT_TRUE(sprite.valid());
    sprite.pixelsPerUnit = 50.0f;
    renderer->setSprite(sprite);
    object->transform().setLocalScale({2.0f, 0.5f, 1.0f});
    Vec2 size = Tools::GetWorldSize(*renderer);
    EXPECT_FLOAT_EQ(size.x, sprite.rect.width / 50.0f * 2.0f);
    EXPECT_FLOAT_EQ(size.y, sprite.rect.height / 50.0f * 0.5f);
}

// The orthographic size is half the view's height. Half the width is 6.5 * 960 / 640 = 9.75, so
// the corners lie at 6 - 9.75 = -3.75 and 6 + 9.75 = 15.75, with both at y = -6.5.
TEST_F(ToolsWithEngine, CameraEdgesAreTheBottomCornersOfTheView) {
    auto cameraObject = engine().scene().createObject("Main Camera");
    cameraObject->transform().setPosition({6.0f, 0.0f, -10.0f});
    auto camera = cameraObject->addComponent<engine::Camera>();
    camera->setOrthographicSize(6.5f);
    ASSERT_EQ(engine::Camera::main(), camera.get());

    // 960 x 640: the view is 19.5 wide and 13 high around (6, 0).
    Vec2 left = Tools::CameraEdgeLeft();
    Vec2 right = Tools::CameraEdgeRight();
    EXPECT_NEAR(left.x, -3.75f, 1e-4f);
    EXPECT_NEAR(left.y, -6.5f, 1e-4f);
    EXPECT_NEAR(right.x, 15.75f, 1e-4f);
    EXPECT_NEAR(right.y, -6.5f, 1e-4f);
}

// The fixture sets up no camera, which the first check makes sure of. The call then logs one error
// and returns the zero vector, which a caller could mistake for a real position.
TEST_F(ToolsWithEngine, CameraEdgesWithoutACameraAreReported) {
    ASSERT_EQ(engine::Camera::main(), nullptr);
    Vec2 left = Tools::CameraEdgeLeft();
    EXPECT_EQ(left.x, 0.0f);
    EXPECT_EQ(left.y, 0.0f);
    EXPECT_EQ(engine::Log::errorCount(), 1u);
}

}  // namespace
