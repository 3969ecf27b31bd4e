// ExtensionMethods: one-axis transform setters, colour setters that keep or replace alpha, the
// rich-text wrappers and the deep child search.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/math/quat.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "game/util/extension_methods.h"

namespace {

using engine::Color;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using Vantry::DebugColors;
using Vantry::ExtensionMethods;

// The tolerance absorbs the float rounding of a world position that is worked out through the
// parent's offset and scale.
void expectVec3Near(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Compares without a tolerance: the setters should pass channels on unchanged, so even a rounding
// difference counts as a failure.
void expectColorEq(Color actual, Color expected) {
    EXPECT_EQ(actual.r, expected.r);
    EXPECT_EQ(actual.g, expected.g);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.a, expected.a);
}

// A child under a moved, scaled parent, so world and local values differ.
class ExtensionMethodsTransform : public ::testing::Test {
  protected:
    // The local values are set after the parent is, so they count relative to it. The child's
    // world position becomes (10 + 2 * 1, 20 + 2 * 2, 30 + 2 * 3) = (12, 24, 36), which differs
    // from the local (1, 2, 3) on each axis; a setter that mixed up the two spaces would be
    // noticed.
    void SetUp() override {
        parent = SceneObject::create("Parent");
        parent->transform().setPosition({10.0f, 20.0f, 30.0f});
        parent->transform().setLocalScale({2.0f, 2.0f, 2.0f});
        child = SceneObject::create("Child");
        child->setParent(parent.get(), false);
        child->transform().setLocalPosition({1.0f, 2.0f, 3.0f});
        child->transform().setLocalScale({0.5f, 0.25f, 4.0f});
    }
    engine::Transform& t() { return child->transform(); }
    std::shared_ptr<SceneObject> parent, child;
};

TEST_F(ExtensionMethodsTransform, PositionSettersChangeOneAxisOfTheWorldPosition) {
    Vec3 start = t().position();
    // 36 is the parent's 30 plus the local 3 times the parent's scale of 2. The steps below build
    // on each other: each expects the values the previous one left, with z still at its start.
    ASSERT_NEAR(start.z, 36.0f, 1e-5f);

    // The z of 999 must be ignored; the vector form takes only x and y from its argument.
    ExtensionMethods::SetPos2D(t(), Vec3{-1.0f, -2.0f, 999.0f});
    expectVec3Near(t().position(), {-1.0f, -2.0f, start.z});

    ExtensionMethods::SetPos2D(t(), 5.0f, 6.0f);
    expectVec3Near(t().position(), {5.0f, 6.0f, start.z});

    ExtensionMethods::SetPosX(t(), 7.0f);
    expectVec3Near(t().position(), {7.0f, 6.0f, start.z});

    ExtensionMethods::SetPosY(t(), -8.0f);
    expectVec3Near(t().position(), {7.0f, -8.0f, start.z});
}

TEST_F(ExtensionMethodsTransform, LocalZAndScaleSettersKeepTheOtherAxes) {
    // The value is written as the local z itself, without dividing by the parent's scale of 2.
    ExtensionMethods::SetLocalPosZ(t(), -0.5f);
    expectVec3Near(t().localPosition(), {1.0f, 2.0f, -0.5f});

    // The one value goes to both x and y, while z keeps its 4 from the set-up.
    ExtensionMethods::SetScaleOneValue(t(), 0.32f);
    expectVec3Near(t().localScale(), {0.32f, 0.32f, 4.0f});
}

TEST_F(ExtensionMethodsTransform, AngleSettersReplaceTheZAngleOfAPlainTurn) {
    parent->transform().setLocalRotation(Quat::fromZ(30.0f));
    t().setLocalRotation(Quat::fromZ(10.0f));

    ExtensionMethods::SetLocalAngleZ(t(), 75.0f);
    EXPECT_NEAR(t().localAngleZ(), 75.0f, 1e-3f);

    // SetAngleZ sets the world angle, so the local one has to make up for the parent's turn of 30
    // degrees: -45 - 30 = -75.
    ExtensionMethods::SetAngleZ(t(), -45.0f);
    EXPECT_NEAR(t().rotation().zDegrees(), -45.0f, 1e-3f);
    EXPECT_NEAR(t().localAngleZ(), -75.0f, 1e-3f);
}

// Euler angles are applied z, then x, then y: rotation = Y * X * Z.
Quat euler(float x, float y, float z) {
    return Quat::fromAxisAngle({0.0f, 1.0f, 0.0f}, y) * Quat::fromAxisAngle({1.0f, 0.0f, 0.0f}, x) *
           Quat::fromZ(z);
}

// Each case tilts the object, changes only z and compares with a rotation built from the old x and
// y and the new z. Whole rotations are compared rather than angles, because one rotation can be
// written as several Euler triples.
TEST_F(ExtensionMethodsTransform, AngleSettersKeepTheXAndYEulerAnglesOfATiltedObject) {
    struct Case {
        float x, y, z, newZ;
    };
    // The x angles stay short of 90 degrees either way. At exactly 90 the y and z turns share an
    // axis and can no longer be told apart, so "keep y, replace z" would have no single answer; 80
    // comes close to that point.
    const Case cases[] = {
        {20.0f, 30.0f, 10.0f, 50.0f},
        {-35.0f, 60.0f, 170.0f, -120.0f},
        {0.0f, 45.0f, 0.0f, 90.0f},
        {80.0f, -10.0f, -30.0f, 0.0f},
    };
    for (const Case& c : cases) {
        t().setLocalRotation(euler(c.x, c.y, c.z));
        ExtensionMethods::SetLocalAngleZ(t(), c.newZ);
        EXPECT_TRUE(Quat::approximately(t().localRotation(), euler(c.x, c.y, c.newZ), 0.05f))
            << "local (" << c.x << ", " << c.y << ", " << c.z << ") -> z " << c.newZ;

        // With the parent's rotation at identity, the world rotation can be set and checked with
        // the same Euler triples as the local one above.
        parent->transform().setLocalRotation(Quat::identity());
        t().setRotation(euler(c.x, c.y, c.z));
        ExtensionMethods::SetAngleZ(t(), c.newZ);
        EXPECT_TRUE(Quat::approximately(t().rotation(), euler(c.x, c.y, c.newZ), 0.05f))
            << "world (" << c.x << ", " << c.y << ", " << c.z << ") -> z " << c.newZ;
    }
}

TEST(ExtensionMethodsColor, SpriteRendererAlphaAndColourSetters) {
    auto object = SceneObject::create("Sprite");
    auto sprite = object->addComponent<engine::SpriteRenderer>();
    sprite->setColor({0.1f, 0.2f, 0.3f, 0.4f});

    // GetColorAlpha only returns a changed copy; the next check makes sure that the sprite still
    // has its alpha of 0.4.
    expectColorEq(ExtensionMethods::GetColorAlpha(*sprite, 0.9f), {0.1f, 0.2f, 0.3f, 0.9f});
    expectColorEq(sprite->color(), {0.1f, 0.2f, 0.3f, 0.4f});

    ExtensionMethods::SetColorAlpha(*sprite, 0.0f);
    expectColorEq(sprite->color(), {0.1f, 0.2f, 0.3f, 0.0f});

    // The alpha of 1 in the argument is dropped, and the 0 set just before stays.
    ExtensionMethods::SetColorWithoutAlpha(*sprite, {0.7f, 0.8f, 0.9f, 1.0f});
    expectColorEq(sprite->color(), {0.7f, 0.8f, 0.9f, 0.0f});
}

TEST(ExtensionMethodsColor, MaterialAndMeshRendererSetters) {
    auto material = std::make_shared<engine::Material>("Shared");
    material->setColor({0.5f, 0.5f, 0.5f, 0.5f});

    ExtensionMethods::SetColorAlpha(*material, 0.25f);
    expectColorEq(material->color(), {0.5f, 0.5f, 0.5f, 0.25f});

    ExtensionMethods::SetColorWithoutAlpha(*material, {1.0f, 0.0f, 0.2f, 1.0f});
    expectColorEq(material->color(), {1.0f, 0.0f, 0.2f, 0.25f});

    auto object = SceneObject::create("Mesh");
    auto mesh = object->addComponent<engine::MeshRenderer>();
    ExtensionMethods::SetColorAlpha(*mesh, 0.5f);  // no material: nothing to do
    // From here the renderer's setter writes into the assigned material itself, as the check
    // through the test's own pointer shows: alpha goes from 0.25 to 0.75. Anything else that holds
    // this material sees the change as well.
    mesh->setMaterial(material);
    ExtensionMethods::SetColorAlpha(*mesh, 0.75f);
    expectColorEq(material->color(), {1.0f, 0.0f, 0.2f, 0.75f});
}

TEST(ExtensionMethodsText, RichTextWrappers) {
    EXPECT_EQ(ExtensionMethods::StrColored("x", DebugColors::red), "<color=red>x</color>");
    EXPECT_EQ(ExtensionMethods::StrColored("Authenticate LeaderBoards", DebugColors::green),
              "<color=green>Authenticate LeaderBoards</color>");
    // Empty text still gets both tags; there is no shortcut that returns an empty string.
    EXPECT_EQ(ExtensionMethods::StrColored("", DebugColors::aqua), "<color=aqua></color>");
    // 42 lies outside the named colours, so the tag carries the plain number instead of a name.
    EXPECT_EQ(ExtensionMethods::StrColored("n", static_cast<DebugColors>(42)),
              "<color=42>n</color>");
    EXPECT_EQ(ExtensionMethods::StrSized("big", 24), "<size=24>big</size>");
    // The size is written as given, with no lower bound.
    EXPECT_EQ(ExtensionMethods::StrSized("tiny", -3), "<size=-3>tiny</size>");
    EXPECT_EQ(ExtensionMethods::StrBold("b"), "<b>b</b>");
    EXPECT_EQ(ExtensionMethods::StrItalics("i"), "<i>i</i>");
    EXPECT_EQ(ExtensionMethods::StrBold(ExtensionMethods::StrItalics("both")),
              "<b><i>both</i></b>");
}

TEST(ExtensionMethodsText, EveryColourValueWritesItsOwnName) {
    // The index is cast straight to DebugColors, so this list must keep the order of the enum's
    // values from 0 on. A colour added in the middle shifts those after it, and both this list and
    // the loop bound of 21 must then change.
    const char* const names[] = {"aqua",    "black", "blue",  "brown",     "cyan", "darkblue",
                                 "fuchsia", "green", "grey",  "lightblue", "lime", "magenta",
                                 "maroon",  "navy",  "olive", "purple",    "red",  "silver",
                                 "teal",    "white", "yellow"};
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(ExtensionMethods::StrColored("m", static_cast<DebugColors>(i)),
                  std::string("<color=") + names[i] + ">m</color>");
}

// Root
//   A
//     Target (deep, in the earlier sibling's subtree)
//     A1
//       Deepest
//   B
//     Target (deep, in the later sibling's subtree)
//   Direct
//     Deepest
class ExtensionMethodsDeepChild : public ::testing::Test {
  protected:
    // Children keep the order in which they are added here, and the search results below depend on
    // that order.
    std::shared_ptr<SceneObject> add(const std::string& name, SceneObject* parentObject) {
        auto object = SceneObject::create(name);
        object->setParent(parentObject, false);
        return object;
    }
    // A comes before B and B before Direct, and under A the Target comes before A1. The names
    // Target and Deepest each occur twice, so the tests can tell which subtree was searched first.
    void SetUp() override {
        root = SceneObject::create("Root");
        a = add("A", root.get());
        targetUnderA = add("Target", a.get());
        a1 = add("A1", a.get());
        deepestUnderA1 = add("Deepest", a1.get());
        b = add("B", root.get());
        targetUnderB = add("Target", b.get());
        direct = add("Direct", root.get());
        deepestUnderDirect = add("Deepest", direct.get());
    }
    std::shared_ptr<SceneObject> root, a, targetUnderA, a1, deepestUnderA1, b, targetUnderB, direct,
        deepestUnderDirect;
};

// The search goes depth first. Deepest lies two levels below the root under Direct but three
// levels below it under A1, and the deeper one is found, because A comes earlier. A search level
// by level would return the other.
TEST_F(ExtensionMethodsDeepChild, DirectChildrenComeFirstThenEarlierSubtrees) {
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root->transform(), "B"), &b->transform());
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root->transform(), "Target"),
              &targetUnderA->transform());
    // A's whole subtree is searched before B's or Direct's.
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root->transform(), "Deepest"),
              &deepestUnderA1->transform());
    // Searching from B finds only what is below B.
    EXPECT_EQ(ExtensionMethods::FindDeepChild(b->transform(), "Target"),
              &targetUnderB->transform());
    // Both objects named Deepest are outside B's subtree, and the search does not climb to the
    // parent or to siblings.
    EXPECT_EQ(ExtensionMethods::FindDeepChild(b->transform(), "Deepest"), nullptr);
}

TEST_F(ExtensionMethodsDeepChild, RelativePathsAndMisses) {
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root->transform(), "Direct/Deepest"),
              &deepestUnderDirect->transform());
    // A1 is not a child of the root, so the path fails there and matches only when the search has
    // gone down to A. The path is thus tried from each object visited, not just from the starting
    // one.
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root->transform(), "A1/Deepest"),
              &deepestUnderA1->transform());
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root->transform(), "Missing"), nullptr);
    EXPECT_EQ(ExtensionMethods::FindDeepChild(root->transform(), "Root"), nullptr)
        << "the parent itself is not its own child";
    // An object without children gives null, even though its own parent has a sibling of that
    // name.
    EXPECT_EQ(ExtensionMethods::FindDeepChild(deepestUnderA1->transform(), "Target"), nullptr);
}

}  // namespace
