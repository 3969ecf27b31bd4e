// Prefab and scene files: the trees they build, component fields, references between objects
// and components of the file, and what happens to bad parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/detail/json_reader.h"
#include "engine/resources/prefab.h"
#include "engine/resources/resources.h"

namespace {

using engine::Color;
using engine::Log;
using engine::Prefab;
using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Carries a single int so that tests can tell several Markers apart by value, as with the 7 and 8
// on the cup. It also gives Ref<Marker> a type of its own, which lets a reference land on a
// component of another type and be refused.
class Marker final : public engine::ComponentOf<Marker> {
  public:
    const char* typeName() const override { return "Marker"; }
    // The string given to the visitor is the JSON key inside the component's entry and the last
    // part of the path in error messages, as in "components[2].value". Renaming it means changing
    // the test files and the expected messages too.
    void visitFields(engine::FieldVisitor& v) override { v.field("value", value); }
    int value = 0;
};

// Keeps what it saw in awake(), to show fields and references are in place by then.
class Mover final : public engine::ComponentOf<Mover> {
  public:
    const char* typeName() const override { return "Mover"; }
    // Covers a number, vector, color, string, object reference, component reference and a list of
    // references, so one component exercises each of these kinds of field. A member left out here,
    // like the saw... ones, is not filled from a file.
    void visitFields(engine::FieldVisitor& v) override {
        v.field("speed", speed);
        v.field("direction", direction);
        v.field("tint", tint);
        v.field("label", label);
        v.field("target", target);
        v.field("marker", marker);
        v.field("markers", markers);
    }
    // Copies the values instead of leaving the tests to look at the fields later. A field or
    // reference bound only after waking would look right by then, while these copies would still
    // show the old value.
    void awake() override {
        ++awakeCount;
        sawSpeed = speed;
        sawLabel = label;
        sawTarget = target.get();
        sawMarker = marker.get();
    }

    // The defaults for speed and label differ from the file's 4.5 and "boss", so a test can tell a
    // value that was read from one that was left alone.
    float speed = 1.0f;
    Vec2 direction;
    Color tint;
    std::string label = "unnamed";
    Ref<SceneObject> target;
    Ref<Marker> marker;
    std::vector<Ref<Marker>> markers;

    int awakeCount = 0;
    // Starts at -1, which is neither the default speed of 1 nor the file's 4.5, so a Mover that
    // never woke cannot pass for one that woke with either.
    float sawSpeed = -1.0f;
    std::string sawLabel;
    SceneObject* sawTarget = nullptr;
    Marker* sawMarker = nullptr;
};

// The log is static and shared by the tests in the process, while the registry and resources are
// members that googletest builds anew for each test. Only the log therefore needs resetting by
// hand.
class PrefabTest : public ::testing::Test {
  protected:
    // Many tests compare the whole error list, so it has to start empty. The strings given to the
    // registry are what a component's "type" is matched against; a name not added here, such as
    // "Nope", is an unknown type.
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        registry_.add<Mover>("Mover");
        registry_.add<Marker>("Marker");
    }
    // Errors provoked on purpose must not be counted by a later test in the same process, and echo
    // goes back on so that real errors there are printed.
    void TearDown() override {
        Log::clear();
        Log::setEcho(true);
    }
    // Builds a prefab from inline text. The text has to be valid JSON, because parse throws on a
    // syntax error; the bad parts under test are well-formed values of the wrong shape. The name
    // shows up in messages with ".prefab" added, so "Odd" is reported as "Odd.prefab".
    static Prefab prefab(const char* name, const char* text) {
        return Prefab(name, engine::detail::JsonDocument{nlohmann::json::parse(text)});
    }
    // Sorts a copy and leaves the log as it is. It suits tests that fix which errors appear but
    // not their order, and the expected list must be sorted the same way.
    static std::vector<std::string> sortedErrors() {
        std::vector<std::string> errors = Log::errors();
        std::sort(errors.begin(), errors.end());
        return errors;
    }

    engine::Resources resources_{VANTRY_SOURCE_DIR "/tests/data/resources"};
    engine::ComponentRegistry registry_;
};

TEST_F(PrefabTest, BuildsTheTreeWithTransforms) {
    auto hole = resources_.load<Prefab>("Prefabs/Hole");
    ASSERT_NE(hole, nullptr);
    auto root = hole->instantiate(registry_);
    ASSERT_NE(root, nullptr);
    // Comparing with an empty list, instead of asking for empty(), makes a failure print the
    // messages themselves.
    EXPECT_EQ(Log::errors(), std::vector<std::string>{});

    EXPECT_EQ(root->name(), "Hole");
    EXPECT_EQ(root->tag(), "course");
    // A new instance belongs to no scene and has no parent; the caller holds the root and decides
    // where it goes.
    EXPECT_EQ(root->scene(), nullptr);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(root->transform().localPosition(), Vec3(10, 20, 0));
    // Angles may be off by 1e-4, whereas positions and scales have to match exactly.
    EXPECT_NEAR(root->transform().localAngleZ(), 90.0f, 1e-4f);
    EXPECT_EQ(root->transform().localScale(), Vec3(2, 2, 2));

    ASSERT_EQ(root->childCount(), 2u);
    SceneObject* tee = root->child(0);
    SceneObject* green = root->child(1);
    EXPECT_EQ(tee->name(), "Tee");
    EXPECT_FALSE(tee->activeSelf());
    EXPECT_TRUE(green->activeSelf());
    EXPECT_EQ(tee->transform().localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(tee->transform().localScale(), Vec3(2, 3, 1));
    EXPECT_EQ(green->transform().localScale(), Vec3(1, 1, 1));
    ASSERT_EQ(green->childCount(), 2u);
    SceneObject* flag = green->child(0);
    SceneObject* cup = green->child(1);
    EXPECT_EQ(flag->name(), "Flag");
    EXPECT_EQ(flag->tag(), "flag");
    EXPECT_EQ(flag->parent(), green);
    EXPECT_NEAR(flag->transform().localAngleZ(), -45.0f, 1e-4f);
    EXPECT_EQ(cup->name(), "Cup");

    // Components in file order, with their fields; absent fields keep the type's defaults.
    ASSERT_EQ(root->components().size(), 2u);
    auto* mover = root->getComponent<Mover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_FLOAT_EQ(mover->speed, 4.5f);
    EXPECT_EQ(mover->direction, Vec2(1, 0));
    EXPECT_EQ(mover->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(mover->label, "boss");
    EXPECT_EQ(root->getComponent<Marker>()->value, 1);
    // Two Markers come first and the Mover third. The reference test below relies on this order
    // when it picks components by position.
    ASSERT_EQ(cup->components().size(), 3u);
    auto* cupMover = cup->getComponent<Mover>();
    EXPECT_FLOAT_EQ(cupMover->speed, 1.0f);
    EXPECT_EQ(cupMover->label, "unnamed");
    EXPECT_TRUE(cup->components()[0]->enabled());
    EXPECT_FALSE(cup->components()[1]->enabled());

    // Nothing woken yet.
    EXPECT_EQ(mover->awakeCount, 0);
    EXPECT_EQ(cupMover->awakeCount, 0);
}

TEST_F(PrefabTest, ReferencesByIdPathAndIndex) {
    auto root = resources_.load<Prefab>("Prefabs/Hole")->instantiate(registry_);
    ASSERT_NE(root, nullptr);
    // The path starts below the object it is called on, so the root's own name "Hole" is not part
    // of it.
    SceneObject* flag = root->find("Green/Flag");
    SceneObject* cup = root->find("Green/Cup");
    ASSERT_NE(cup, nullptr);
    // The casts are unchecked and hold only while the file lists the cup's two Markers before its
    // Mover. The values 7 and 8 confirm that the right entries were picked before they serve as
    // expected targets.
    auto* seven = static_cast<Marker*>(cup->components()[0].get());
    auto* eight = static_cast<Marker*>(cup->components()[1].get());
    ASSERT_EQ(seven->value, 7);
    ASSERT_EQ(eight->value, 8);

    auto* mover = root->getComponent<Mover>();
    EXPECT_EQ(mover->target.get(), flag);
    // "cup" is defined later in the file than the component that points at it.
    EXPECT_EQ(mover->marker.get(), seven);
    ASSERT_EQ(mover->markers.size(), 3u);
    // The list keeps the order written in the file: the cup's second Marker comes before its
    // first, and the root's comes last.
    EXPECT_EQ(mover->markers[0].get(), eight);
    EXPECT_EQ(mover->markers[1].get(), seven);
    EXPECT_EQ(mover->markers[2].get(), root->getComponent<Marker>());

    auto* cupMover = cup->getComponent<Mover>();
    EXPECT_EQ(cupMover->target.get(), root.get());  // the empty path is the root
    // The Mover on the root is bound to the cup's first Marker and this one to the second, so a
    // reference can choose between components of one type on the same object.
    EXPECT_EQ(cupMover->marker.get(), eight);
}

TEST_F(PrefabTest, FieldsAndReferencesAreSetBeforeAwake) {
    auto hole = resources_.load<Prefab>("Prefabs/Hole");
    engine::Scene scene;
    auto root = hole->instantiate(registry_);
    // Entering the scene is what wakes the tree. The references must be bound by now, inside
    // instantiate(), or the saw... copies checked below would hold null.
    scene.add(root);
    auto* mover = root->getComponent<Mover>();
    EXPECT_EQ(mover->awakeCount, 1);
    EXPECT_FLOAT_EQ(mover->sawSpeed, 4.5f);
    EXPECT_EQ(mover->sawLabel, "boss");
    EXPECT_EQ(mover->sawTarget, root->find("Green/Flag"));
    EXPECT_EQ(mover->sawMarker, root->find("Green/Cup")->components()[0].get());
    EXPECT_FALSE(root->find("Green/Cup")->components()[1]->isActiveAndEnabled());

    // Or under an object already in a scene: it wakes on arrival.
    auto holder = scene.createObject("Holder");
    // One loaded prefab can be instantiated repeatedly. The second tree is complete but asleep
    // until setParent() brings it into the scene through the holder.
    auto second = hole->instantiate(registry_);
    auto* secondMover = second->getComponent<Mover>();
    EXPECT_EQ(secondMover->awakeCount, 0);
    second->setParent(holder.get());
    EXPECT_EQ(secondMover->awakeCount, 1);
    // Each instance points into itself, not at the first copy.
    EXPECT_EQ(secondMover->sawTarget, second->find("Green/Flag"));
    // Both trees have a Green/Flag, so ids must be looked up per instance; a table shared between
    // instances would bind the second Mover to the first tree.
    EXPECT_NE(secondMover->sawTarget, mover->sawTarget);
    EXPECT_TRUE(Log::errors().empty());
}

TEST_F(PrefabTest, SceneFileAddsEveryRoot) {
    auto practice = resources_.load<Prefab>("Scenes/Practice");
    ASSERT_NE(practice, nullptr);
    EXPECT_TRUE(practice->isScene());
    engine::Scene scene;
    // Returns true when the file's list of objects could be used. The roots go straight into the
    // scene in file order, so they are awake when the call returns.
    EXPECT_TRUE(practice->instantiateInto(scene, registry_));
    EXPECT_TRUE(Log::errors().empty());
    ASSERT_EQ(scene.roots().size(), 4u);
    EXPECT_EQ(scene.roots()[0]->name(), "Course");
    EXPECT_EQ(scene.roots()[1]->name(), "Ball");
    EXPECT_EQ(scene.roots()[2]->name(), "Camera");
    EXPECT_EQ(scene.roots()[3]->name(), "Late");
    SceneObject* hole1 = scene.roots()[0]->find("Hole1");
    SceneObject* ball = scene.roots()[1].get();
    EXPECT_EQ(ball->transform().localPosition(), Vec3(0, 1, 0));

    auto* ballMover = ball->getComponent<Mover>();
    EXPECT_EQ(ballMover->awakeCount, 1);
    // The target is a child inside another root, so the lookup spans the whole file and not just
    // the tree that holds the component.
    EXPECT_EQ(ballMover->sawTarget, hole1);
    EXPECT_EQ(ballMover->sawMarker, hole1->getComponent<Marker>());
    // A reference across roots to an object later in the file is bound before anything wakes.
    auto* cameraMover = scene.roots()[2]->getComponent<Mover>();
    EXPECT_EQ(cameraMover->sawTarget, ball);
    // Camera is root 2 and Late is root 3. Binding and waking one root at a time would leave this
    // null.
    EXPECT_EQ(cameraMover->sawMarker, scene.roots()[3]->getComponent<Marker>());

    // A scene file is no single tree.
    EXPECT_EQ(practice->instantiate(registry_), nullptr);
    EXPECT_EQ(
        Log::errors(),
        std::vector<std::string>{
            "Scenes/Practice.prefab is a scene file; use instantiateInto to load its objects"});
}

// The "objects" key holds an object where a list is needed. The call reports this through its
// return value and one logged error, and the scene stays untouched.
TEST_F(PrefabTest, SceneFileWithoutAListAddsNothing) {
    engine::Scene scene;
    EXPECT_FALSE(
        prefab("Broken", R"({"objects": {"name": "A"}})").instantiateInto(scene, registry_));
    EXPECT_TRUE(scene.roots().empty());
    EXPECT_EQ(Log::errors(),
              std::vector<std::string>{R"(Broken.prefab: key "objects" should be an array)"});
}

// Only the bad entry is dropped; its siblings and the rest of the tree are built. The path in the
// message counts entries as written in the file, so the Marker, entry 1 there, ends up as the only
// component of A.
TEST_F(PrefabTest, UnknownComponentTypeIsSkipped) {
    auto p = prefab("Odd", R"({"name": "Root", "children": [
        {"name": "A", "components": [{"type": "Nope", "value": 3}, {"type": "Marker", "value": 2}]},
        {"name": "B"}]})");
    auto root = p.instantiate(registry_);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(
        Log::errors(),
        std::vector<std::string>{
            R"(Odd.prefab: unknown component type "Nope" at key "children[0].components[0]")"});
    SceneObject* a = root->find("A");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->components().size(), 1u);
    EXPECT_EQ(a->getComponent<Marker>()->value, 2);
    EXPECT_NE(root->find("B"), nullptr);
}

TEST_F(PrefabTest, BadReferencesAreErrorsAndStayEmpty) {
    struct Case {
        const char* field;
        const char* value;
        std::string error;  // empty: no error expected
    };
    // Ends just after the opening quote of the key, so each case continues with the rest of it:
    // adding target" gives key "components[0].target".
    const std::string key = R"(Bad.prefab: key "components[0].)";
    const std::string shape =
        R"(should be {"ref": "<id>"} or {"path": "<path>"}, optionally with "index")";
    // Read these against the tree built in the loop: "self" is the root, with the Mover as
    // component 0 and a Marker as component 1, and "plain" is a child without components. Index 0
    // of "self" thus exists but is a Mover, and index 5 is past the end; both give the same
    // message. An explicit null is a valid way to leave a reference empty.
    const std::vector<Case> cases = {
        {"target", R"({"ref": "nope"})", key + R"(target" refers to an unknown id "nope")"},
        {"target", R"({"path": "Plain/Deeper"})",
         key + R"(target" refers to an unknown path "Plain/Deeper")"},
        {"marker", R"({"ref": "plain"})",
         key + R"(marker" refers to id "plain", which has no component of the wanted type)"},
        {"marker", R"({"ref": "self", "index": 0})",
         key +
             R"(marker" refers to component 0 of id "self", which is missing or of another type)"},
        {"marker", R"({"path": "", "index": 5})",
         key + R"(marker" refers to component 5 of path "", which is missing or of another type)"},
        {"target", R"("Plain")", key + "target\" " + shape},
        {"target", R"({"ref": "plain", "path": "Plain"})", key + "target\" " + shape},
        {"target", R"({"ref": 4})", key + "target\" " + shape},
        {"target", R"({"ref": "plain", "index": -1})",
         key + R"(target.index" should be an integer from 0)"},
        {"markers", R"([{"ref": "self", "index": 1}, {"ref": "ghost"}])",
         key + R"(markers[1]" refers to an unknown id "ghost")"},
        {"target", "null", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + ": " + c.value);
        // Each case compares the whole log, so errors from the case before must go first.
        Log::clear();
        // The value is pasted in as raw JSON, which is why a string value brings its own quotes.
        // For field target and value null, the Mover's entry becomes {"type": "Mover", "target":
        // null}.
        std::string text = std::string(R"({"name": "Root", "id": "self", "components": [
            {"type": "Mover", ")") +
                           c.field + "\": " + c.value + R"(}, {"type": "Marker"}],
            "children": [{"name": "Plain", "id": "plain"}]})";
        auto root = prefab("Bad", text.c_str()).instantiate(registry_);
        // A reference that cannot be bound costs only that field; the component, its object and
        // the children are still built.
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->find("Plain"), nullptr);
        EXPECT_EQ(Log::errors(),
                  c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        auto* mover = root->getComponent<Mover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_EQ(mover->target.get(), nullptr);
        EXPECT_EQ(mover->marker.get(), nullptr);
        // A bad element keeps its slot as an empty reference. The list still has two entries, and
        // the positions match those in the file.
        if (std::string(c.field) == "markers") {
            ASSERT_EQ(mover->markers.size(), 2u);
            EXPECT_EQ(mover->markers[0].get(), root->getComponent<Marker>());
            EXPECT_EQ(mover->markers[1].get(), nullptr);
        }
    }
}

// Puts many faults in one document to show that each is reported on its own and that none stops
// the reading of what follows.
TEST_F(PrefabTest, MalformedPartsAreSkippedWithTheirPath) {
    auto p = prefab("Messy", R"({
        "name": "Root", "position": "here", "scale": [1], "rotation": "left", "tag": 5,
        "active": "yes", "id": 3,
        "components": [7, {"speed": 2}, {"type": "Marker", "value": "high", "enabled": false}],
        "children": [
            "oops",
            {"name": "Kept", "id": "twin", "children": {"name": "NotAList"}},
            {"name": 12, "id": "twin", "components": {"type": "Marker"}, "scale": [2, 3, 4]}
        ]})");
    auto root = p.instantiate(registry_);
    ASSERT_NE(root, nullptr);
    const std::string file = "Messy.prefab: key ";
    // One message for each bad part, fourteen in all. Paths use positions in the file, so the
    // skipped "oops" still counts as children[0].
    std::vector<std::string> expected = {
        file + R"("position" should be {"x", "y", "z"} or [x, y(, z)])",
        file + R"("scale" should be a number, [x, y] or [x, y, z])",
        file + R"("rotation" should be a number)",
        file + R"("tag" should be a string)",
        file + R"("active" should be true or false)",
        file + R"("id" should be a string)",
        file + R"("components[0]" should be an object)",
        file + R"("components[1].type" should be a string naming a component type)",
        file + R"("components[2].value" should be an integer)",
        file + R"("children[0]" should be an object)",
        file + R"("children[1].children" should be an array)",
        file + R"("children[2].name" should be a string)",
        file + R"("children[2].id" repeats the id "twin"; ids must be unique in a file)",
        file + R"("children[2].components" should be an array)",
    };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedErrors(), expected);

    // The rest is there, with defaults where values were bad.
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(root->tag(), "");
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(root->transform().localPosition(), Vec3{});
    EXPECT_EQ(root->transform().localScale(), Vec3(1, 1, 1));
    // Of the three entries, 7 is no object and the second names no type, so only the Marker is
    // built. Its bad value leaves the default 0, while "enabled": false from the same entry still
    // applies.
    ASSERT_EQ(root->components().size(), 1u);
    EXPECT_EQ(root->getComponent<Marker>()->value, 0);
    EXPECT_FALSE(root->getComponent<Marker>()->enabled());
    // With "oops" skipped, children[1] of the file becomes child(0) and children[2] becomes
    // child(1).
    ASSERT_EQ(root->childCount(), 2u);
    EXPECT_EQ(root->child(0)->name(), "Kept");
    EXPECT_EQ(root->child(0)->childCount(), 0u);
    // A name that is not a string falls back to "Object". The repeated id does not cost this child
    // its place in the tree either, and its valid scale is applied.
    EXPECT_EQ(root->child(1)->name(), "Object");
    EXPECT_EQ(root->child(1)->transform().localScale(), Vec3(2, 3, 4));
}

TEST_F(PrefabTest, DuplicateIdKeepsTheFirst) {
    auto root =
        prefab("Twins",
               R"({"name": "Root", "components": [{"type": "Mover", "target": {"ref": "t"}}],
        "children": [{"name": "First", "id": "t"}, {"name": "Second", "id": "t"}]})")
            .instantiate(registry_);
    ASSERT_NE(root, nullptr);
    // The Mover comes before both children in the file, yet the first holder of the id wins; the
    // later one does not replace it.
    EXPECT_EQ(root->getComponent<Mover>()->target.get(), root->find("First"));
    // The single error is for the repeated id. The reference itself still resolves, so it adds
    // none.
    EXPECT_EQ(Log::errors().size(), 1u);
}

TEST_F(PrefabTest, DocumentThatIsNotAnObjectBuildsNothing) {
    // With no object at the top there is nothing to build, so the result is null and the message
    // names the file without a key path.
    EXPECT_EQ(prefab("List", "[1, 2]").instantiate(registry_), nullptr);
    EXPECT_EQ(Log::errors(), std::vector<std::string>{"List.prefab: should be a JSON object"});
}

}  // namespace
