/*
 * Builds small object trees inside a scene and checks what they do: transform maths, re-parenting,
 * look-ups, copying, deferred destruction, the frame passes and moves between scenes. Probe
 * components report each hook to a shared journal, so a test can compare both the number of calls
 * and their exact order across objects. The fixture owns the journal and the scene, and its frame
 * helper runs the passes in a fixed order and flushes destroyed objects last. Tests often clear
 * the journal after set-up, because adding a component to a scene already produces lines. The
 * shared pointers kept by a test let it inspect an object or component after the tree has dropped
 * it.
 */
#include "engine/scene/scene_object.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "alloc/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene.h"

namespace {

using engine::Component;
using engine::ComponentOf;
using engine::Quat;
using engine::Ref;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;
using Lines = std::vector<std::string>;

// What the probes did, as "object.hook" lines in call order.
struct Journal {
    Lines lines;
    void note(const SceneObject* object, const char* hook, const std::string& label) {
        // A probe that is on no object yields "?" in place of the name. Otherwise name and label
        // are joined directly: object "c" with label "#2" gives "c#2.update".
        lines.push_back((object ? object->name() : std::string("?")) + label + "." + hook);
    }
    // The lines ending in ".hook", in order.
    Lines only(const std::string& hook) const {
        Lines out;
        // The dot is part of the suffix, so a hook matches as a whole word and not as the tail of
        // a longer hook name.
        const std::string suffix = "." + hook;
        // The size test has to come first: for a line shorter than the suffix the subtraction
        // would wrap around and compare would throw. It also drops a line that is nothing but the
        // suffix.
        for (const std::string& line : lines)
            if (line.size() > suffix.size() &&
                line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(line);
        return out;
    }
};

// A component that counts and journals every hook. `label` tells several probes on one
// object apart; `onFirstUpdate` lets a test act from inside an update pass.
class Probe : public ComponentOf<Probe> {
  public:
    // Both arguments have defaults, so a probe can run without a journal; it then counts but
    // writes nothing.
    explicit Probe(Journal* j = nullptr, std::string l = "") : journal(j), label(std::move(l)) {}
    // A copy has the values but none of the history.
    Probe(const Probe& other)
        : ComponentOf<Probe>(other),
          journal(other.journal),
          label(other.label),
          value(other.value),
          onFirstUpdate(other.onFirstUpdate) {}

    const char* typeName() const override { return "Probe"; }
    void awake() override { hit(awakes, "awake"); }
    void start() override { hit(starts, "start"); }
    void update(float) override {
        // The count and the journal line come before the callback. The test for 1 therefore picks
        // out the first update, and whatever the callback causes is journalled after this probe's
        // own "update" line.
        hit(updates, "update");
        if (updates == 1 && onFirstUpdate)
            onFirstUpdate();
    }
    void lateUpdate(float) override { hit(lateUpdates, "late"); }
    void fixedUpdate(float) override { hit(fixedUpdates, "fixed"); }
    void onEnable() override { hit(enables, "enable"); }
    void onDisable() override { hit(disables, "disable"); }
    void onDestroy() override { hit(destroys, "destroy"); }

    // Not owned, may be null. The journal has to outlive the probes that write to it, and a copied
    // probe writes to the same one.
    Journal* journal;
    std::string label;
    int value = 0;
    // Copied along with the values, so a clone of a probe with a callback would run it again in
    // its own first update.
    std::function<void()> onFirstUpdate;
    // The copy constructor leaves these counters out, so the initialisers here start a copy at
    // zero even if the original has been awake for a while.
    int awakes = 0, starts = 0, updates = 0, lateUpdates = 0, fixedUpdates = 0;
    int enables = 0, disables = 0, destroys = 0;

  private:
    // Takes the counter by reference so that one function serves all the hooks. The object is
    // looked up at the time of the call, so the line shows the owner the probe has while the hook
    // runs.
    void hit(int& counter, const char* hook) {
        ++counter;
        if (journal)
            journal->note(object(), hook, label);
    }
};

// Holds references of every kind that copying has to handle.
class Pointer : public ComponentOf<Pointer> {
  public:
    const char* typeName() const override { return "Pointer"; }
    // Names the fields in declaration order. A field added to this class must be listed here too,
    // or a visitor will not see it.
    void visitFields(engine::FieldVisitor& v) override {
        v.field("target", target);
        v.field("probe", probe);
        v.field("self", self);
        v.field("outside", outside);
        v.field("outsideProbe", outsideProbe);
        v.field("list", list);
        v.field("weight", weight);
    }
    Ref<SceneObject> target;
    Ref<Probe> probe;
    // The clone fixture sets this to the object that holds the component, the case where a
    // reference leads back to the top of the copied tree.
    Ref<SceneObject> self;
    Ref<SceneObject> outside;
    Ref<Probe> outsideProbe;
    // Covers references stored inside a container; the clone fixture mixes one from inside the
    // copied tree with one from outside.
    std::vector<Ref<SceneObject>> list;
    float weight = 0.0f;
};

// A common base for two component types, so that look-ups can be made by base type as well as by
// exact type. The id tells the instances apart in the expected lists.
class Shape : public Component {
  public:
    int id = 0;
};
// Shape is passed as the second argument to become the base in place of plain Component. The
// inherited id cannot go in the initialiser list, so the constructor body sets it.
class Circle : public ComponentOf<Circle, Shape> {
  public:
    explicit Circle(int i) { id = i; }
    const char* typeName() const override { return "Circle"; }
};
class Square : public ComponentOf<Square, Shape> {
  public:
    explicit Square(int i) { id = i; }
    const char* typeName() const override { return "Square"; }
};

// A component whose update allocates nothing.
class Ticker : public ComponentOf<Ticker> {
  public:
    const char* typeName() const override { return "Ticker"; }
    void update(float) override { ++ticks; }
    void lateUpdate(float) override { ++ticks; }
    void fixedUpdate(float) override { ++ticks; }
    // One counter shared by the three passes, so one full frame adds 3.
    int ticks = 0;
};

std::string show(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           ")";
}

// A macro keeps the failure on the line of the test that used it. The tolerance absorbs float
// rounding from the rotations. On failure the arguments are evaluated a second time for the
// message, so they should have no side effects.
#define EXPECT_VEC_NEAR(actual, expected)                         \
    EXPECT_TRUE(Vec3::approximately((actual), (expected), 1e-3f)) \
        << show(actual) << " vs " << show(expected)

// Base fixture with an empty scene and journal for every test. The helpers reduce the tree to
// lists of names, which makes order and membership comparable in one expectation.
class SceneTest : public testing::Test {
  protected:
    void SetUp() override {
        // The log is shared by the whole process. Without this, errors logged by an earlier test
        // would be counted in those that check errorCount.
        engine::Log::clear();
        engine::Log::setEcho(false);
    }
    // Echo is switched back on for whatever runs next in the same process.
    void TearDown() override { engine::Log::setEcho(true); }

    // Names of every object in walk order.
    Lines walkNames() const {
        Lines out;
        scene.walk([&out](SceneObject& o) { out.push_back(o.name()); });
        return out;
    }
    Lines rootNames() const {
        Lines out;
        for (const auto& r : scene.roots())
            out.push_back(r->name());
        return out;
    }
    // One whole frame. The flush comes last, so an object destroyed in any of the passes stays in
    // the tree until they have all finished.
    void frame() {
        scene.fixedUpdate(0.02f);
        scene.update(0.016f);
        scene.lateUpdate(0.016f);
        scene.flushDestroyed();
    }

    // Declared before the scene and so destroyed after it: a hook that runs while the scene is
    // torn down still has a journal to write to.
    Journal journal;
    Scene scene;
};

// --- Transform ---

TEST_F(SceneTest, ChildOfRotatedScaledParentSitsWhereExpected) {
    auto parent = scene.createObject("parent");
    parent->transform().setLocalPosition({5, 1, 0});
    parent->transform().setLocalAngleZ(90.0f);
    parent->transform().setLocalScale({2, 2, 1});
    auto child = scene.createObject("child", parent.get());
    child->transform().setLocalPosition({1, 0, 0});

    // The local (1, 0, 0) is doubled to (2, 0, 0) and then turned by 90 degrees to (0, 2, 0).
    // Subtracting the parent's position leaves just that offset.
    EXPECT_VEC_NEAR(child->transform().position() - parent->transform().position(), Vec3(0, 2, 0));
    EXPECT_VEC_NEAR(child->transform().right(), Vec3(0, 1, 0));
    EXPECT_VEC_NEAR(child->transform().up(), Vec3(-1, 0, 0));
    EXPECT_VEC_NEAR(child->transform().lossyScale(), Vec3(2, 2, 1));
    child->transform().setLocalAngleZ(90.0f);
    // Rotations add up along the chain: 90 from the parent plus 90 of its own is 180.
    EXPECT_NEAR(child->transform().rotation().zDegrees(), 180.0f, 1e-3f);
    EXPECT_VEC_NEAR(child->transform().right(), Vec3(-1, 0, 0));

    // Setting a world position goes through the parent's inverse.
    child->transform().setPosition({5, -3, 0});
    // The offset from the parent is (5, -3) - (5, 1) = (0, -4). Turned back by 90 degrees it is
    // (-4, 0), and divided by the scale of 2 it is (-2, 0).
    EXPECT_VEC_NEAR(child->transform().localPosition(), Vec3(-2, 0, 0));
    EXPECT_VEC_NEAR(child->transform().position(), Vec3(5, -3, 0));
    child->transform().setRotation(Quat::fromZ(30.0f));
    // The wanted world angle minus the parent's: 30 - 90 = -60.
    EXPECT_NEAR(child->transform().localAngleZ(), -60.0f, 1e-3f);
}

TEST_F(SceneTest, TransformPointRoundTripsThroughAChain) {
    struct Level {
        Vec3 position;
        float degrees;
        Vec3 scale;
    };
    // Uneven and negative scales make this chain harder than a plain one: a rotated level below
    // the (0.5, 3) scale shears, which no single position, rotation and scale can express. The
    // second level's origin lands at world (1, 0): (1, 1) doubled is (2, 2), turned by 90 degrees
    // is (-2, 2), plus (3, -2).
    const Level levels[] = {{{3, -2, 0}, 90.0f, {2, 2, 1}},
                            {{1, 1, 0}, -35.0f, {0.5f, 3, 1}},
                            {{-4, 0.5f, 0}, 200.0f, {1.5f, -1, 1}}};
    // Null for the first level, which makes it a top-level object. The raw pointer stays valid
    // after each local shared pointer goes, because the scene holds the objects.
    SceneObject* at = nullptr;
    for (const Level& level : levels) {
        auto o = scene.createObject("level", at);
        o->transform().setLocalPosition(level.position);
        o->transform().setLocalAngleZ(level.degrees);
        o->transform().setLocalScale(level.scale);
        at = o.get();
    }
    const engine::Transform& deepest = at->transform();
    for (Vec3 local : {Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(-2.5f, 7, 0), Vec3(0.1f, -0.3f, 0)}) {
        Vec3 world = deepest.transformPoint(local);
        // The inverse has to undo the three levels in the opposite order, from the outermost
        // inwards, to get back to the starting point.
        EXPECT_VEC_NEAR(deepest.inverseTransformPoint(world), local);
    }
    // The world position is the parent's transform of the local position.
    const engine::Transform* parent = deepest.parent();
    ASSERT_NE(parent, nullptr);
    EXPECT_VEC_NEAR(deepest.position(), parent->transformPoint(deepest.localPosition()));
    // One known value: the middle level's origin seen from the world.
    EXPECT_VEC_NEAR(parent->position(), Vec3(3 - 2, -2 + 2, 0));
}

// Runs one test body for both values of the keep-world switch.
class SceneSetParentTest : public SceneTest, public testing::WithParamInterface<bool> {};

TEST_P(SceneSetParentTest, KeepWorldOrKeepLocal) {
    const bool keepWorld = GetParam();
    auto parent = scene.createObject("parent");
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalAngleZ(90.0f);
    parent->transform().setLocalScale({2, 2, 1});
    auto mover = scene.createObject("mover");
    mover->transform().setLocalPosition({10, 4, 0});
    mover->transform().setLocalAngleZ(45.0f);
    mover->transform().setLocalScale({3, 3, 1});

    // The mover starts at the top level, so its local values are also its world values. The two
    // modes differ in which set survives the move.
    mover->setParent(parent.get(), keepWorld);
    ASSERT_EQ(mover->parent(), parent.get());
    EXPECT_EQ(rootNames(), (Lines{"parent"}));
    const engine::Transform& t = mover->transform();
    if (keepWorld) {
        EXPECT_VEC_NEAR(t.position(), Vec3(10, 4, 0));
        EXPECT_NEAR(t.rotation().zDegrees(), 45.0f, 1e-3f);
        EXPECT_VEC_NEAR(t.lossyScale(), Vec3(3, 3, 1));
        // The world offset from the parent is (0, 4); turned back by 90 degrees it is (4, 0), and
        // halved it is (2, 0). Likewise the angle is 45 - 90 = -45 and the scale 3 / 2 = 1.5.
        EXPECT_VEC_NEAR(t.localPosition(), Vec3(2, 0, 0));
        EXPECT_NEAR(t.localAngleZ(), -45.0f, 1e-3f);
        EXPECT_VEC_NEAR(t.localScale(), Vec3(1.5f, 1.5f, 1));
    } else {
        EXPECT_VEC_NEAR(t.localPosition(), Vec3(10, 4, 0));
        EXPECT_NEAR(t.localAngleZ(), 45.0f, 1e-3f);
        // Unchanged local values now mean a new place: (10, 4) doubled is (20, 8), turned by 90
        // degrees is (-8, 20), plus the parent's (10, 0) gives (2, 20). The angle becomes 45 + 90
        // = 135.
        EXPECT_VEC_NEAR(t.position(), Vec3(2, 20, 0));
        EXPECT_NEAR(t.rotation().zDegrees(), 135.0f, 1e-3f);
    }

    // And back to the top level.
    Vec3 worldBefore = t.position();
    // Copies are taken before the move because the reference t reads the live transform, which the
    // next call changes.
    Vec3 localBefore = t.localPosition();
    mover->setParent(nullptr, keepWorld);
    EXPECT_EQ(mover->parent(), nullptr);
    EXPECT_EQ(mover->scene(), &scene);
    // The mover was created second but left the list in between, so it comes back at the end as a
    // newly added root would.
    EXPECT_EQ(rootNames(), (Lines{"parent", "mover"}));
    // At the top level local and world position are the same thing, so keeping the local one means
    // that it becomes the world position.
    EXPECT_VEC_NEAR(t.position(), keepWorld ? worldBefore : localBefore);
}

// The lambda turns the bool into a readable test name. Such names must be unique and free of
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Scene, SceneSetParentTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? std::string("KeepWorld")
                                                : std::string("KeepLocal");
                         });

TEST_F(SceneTest, SetParentAppendsAndSameParentKeepsOrder) {
    auto a = scene.createObject("a");
    auto b = scene.createObject("b");
    auto c = scene.createObject("c");
    auto x = scene.createObject("x", a.get());
    auto y = scene.createObject("y", a.get());
    // The object leaves the top-level list and goes to the end of the parent's children, behind x
    // and y, which is why its index is 2.
    b->setParent(a.get());
    EXPECT_EQ(rootNames(), (Lines{"a", "c"}));
    EXPECT_EQ(walkNames(), (Lines{"a", "x", "y", "b", "c"}));
    EXPECT_EQ(b->siblingIndex(), 2u);
    // Re-parenting to the parent it already has moves nothing, at the top level too.
    x->setParent(a.get());
    a->setParent(nullptr);
    EXPECT_EQ(walkNames(), (Lines{"a", "x", "y", "b", "c"}));
    EXPECT_EQ(engine::Log::errorCount(), 0u);
}

TEST_F(SceneTest, ParentingUnderOwnDescendantIsRefusedWithAnError) {
    auto a = scene.createObject("a");
    auto b = scene.createObject("b", a.get());
    auto c = scene.createObject("c", b.get());
    // Accepting this would close a loop a-b-c-a that hangs from no root, so no walk of the scene
    // would reach it again.
    a->setParent(c.get());
    EXPECT_TRUE(engine::Log::contains("'a'")) << "the error names the object";
    EXPECT_EQ(engine::Log::errorCount(), 1u);
    // An object counts as its own descendant here, so this is the shortest possible loop and is
    // refused in the same way.
    b->setParent(b.get());
    EXPECT_EQ(engine::Log::errorCount(), 2u);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a.get());
    EXPECT_EQ(c->parent(), b.get());
    // A refused call must leave the tree as it was; a half-done move would show up as a missing or
    // repeated name.
    EXPECT_EQ(walkNames(), (Lines{"a", "b", "c"}));
}

// --- Look-ups ---

TEST_F(SceneTest, TypedComponentLookups) {
    auto root = scene.createObject("root");
    auto mid = scene.createObject("mid", root.get());
    auto deep = scene.createObject("deep", mid.get());
    auto off = scene.createObject("off", root.get());
    // Root carries both shapes, with the square first, so a look-up by base type and one by exact
    // type give different answers.
    root->addComponent<Square>(1);
    root->addComponent<Circle>(2);
    mid->addComponent<Square>(3);
    deep->addComponent<Circle>(4);
    off->addComponent<Circle>(5);
    off->setActive(false);

    auto ids = [](const std::vector<Shape*>& shapes) {
        std::vector<int> out;
        for (Shape* s : shapes)
            out.push_back(s->id);
        return out;
    };
    auto circleIds = [](const std::vector<Circle*>& shapes) {
        std::vector<int> out;
        for (Circle* s : shapes)
            out.push_back(s->id);
        return out;
    };
    EXPECT_EQ(root->getComponent<Shape>()->id, 1);  // the first by base type
    EXPECT_EQ(root->getComponent<Circle>()->id, 2);
    EXPECT_EQ(mid->getComponent<Circle>(), nullptr);
    EXPECT_EQ(root->getShared<Circle>().get(), root->getComponent<Circle>());
    // The object itself is searched first, then what lies below it. Mid has just a square, so the
    // search goes on to the circle on deep.
    EXPECT_EQ(mid->getComponentInChildren<Circle>()->id, 4);
    // Results come in walk order, with an object's own components before those of its children.
    // Number 5 is missing because its object is inactive.
    EXPECT_EQ(ids(root->getComponentsInChildren<Shape>()), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ids(root->getComponentsInChildren<Shape>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    // Neither root's own circle 2 nor the grandchild's circle 4 counts as a direct child's. The
    // one candidate, 5, sits on an inactive object and needs the flag.
    EXPECT_EQ(circleIds(root->getComponentsInDirectChildren<Circle>()), (std::vector<int>{}));
    EXPECT_EQ(circleIds(root->getComponentsInDirectChildren<Circle>(true)), (std::vector<int>{5}));
    EXPECT_EQ(ids(root->getComponentsInDirectChildren<Shape>()), (std::vector<int>{3}));
    // The activity rule covers the starting object too: its own circle stays hidden unless
    // inactive objects are asked for.
    EXPECT_EQ(off->getComponentInChildren<Circle>(), nullptr);
    EXPECT_EQ(off->getComponentInChildren<Circle>(true)->id, 5);
    // An inactive parent hides the whole branch.
    mid->setActive(false);
    EXPECT_EQ(root->getComponentInChildren<Circle>()->id, 2);
    EXPECT_EQ(ids(root->getComponentsInChildren<Shape>()), (std::vector<int>{1, 2}));
    EXPECT_EQ(mid->getComponentInChildren<Circle>(), nullptr);
    EXPECT_EQ(mid->getComponentInChildren<Circle>(true)->id, 4);
}

TEST_F(SceneTest, FindByNameAndRelativePath) {
    auto root = scene.createObject("root");
    auto a = scene.createObject("a", root.get());
    auto b = scene.createObject("b", a.get());
    auto c = scene.createObject("c", b.get());
    // A second child with the same name, so that the look-ups have to choose between two.
    auto a2 = scene.createObject("a", root.get());
    auto x = scene.createObject("x", a2.get());

    EXPECT_EQ(root->find("a"), a.get());
    EXPECT_EQ(root->find("a/b/c"), c.get());
    EXPECT_EQ(a->find("b/c"), c.get());
    EXPECT_EQ(root->find("c"), nullptr) << "a bare name looks at direct children only";
    // The first match for a step is final. There is no going back to try the second "a", although
    // that one has a child "x".
    EXPECT_EQ(root->find("a/x"), nullptr) << "the path follows the first 'a'";
    EXPECT_EQ(root->find("a/b/c/d"), nullptr);
    EXPECT_EQ(root->find(""), nullptr);
    EXPECT_EQ(c->find("b"), nullptr);
    // A destroyed child is no longer found, even before it leaves the tree.
    a->destroy();
    // With the first "a" marked as destroyed, the name and every path through it resolve to the
    // second one.
    EXPECT_EQ(root->find("a"), a2.get());
    EXPECT_EQ(root->find("a/x"), x.get());
}

TEST_F(SceneTest, FindActiveSkipsInactiveAndFindWithTagDoesNot) {
    auto sleeper = scene.createObject("ball");
    sleeper->setActive(false);
    sleeper->setTag("round");
    auto hidden = scene.createObject("hidden");
    hidden->setActive(false);
    auto flag = scene.createObject("flag", hidden.get());
    flag->setTag("round");
    auto holder = scene.createObject("holder");
    auto ball = scene.createObject("ball", holder.get());
    ball->setTag("round");
    auto gone = scene.createObject("gone");
    gone->setTag("round");

    // The inactive object of the same name comes earlier in the scene and is passed over, so the
    // search goes on to the nested one.
    EXPECT_EQ(scene.findActive("ball"), ball.get());
    EXPECT_EQ(scene.findActive("flag"), nullptr) << "inactive parent";
    EXPECT_EQ(scene.findActive("holder"), holder.get());
    EXPECT_EQ(scene.findActive("nothing"), nullptr);
    // Tag search returns matches in walk order and takes inactive objects, including the one
    // hidden by its parent.
    EXPECT_EQ(scene.findWithTag("round"),
              (std::vector<SceneObject*>{sleeper.get(), flag.get(), ball.get(), gone.get()}));
    // No flush follows, so the object is still in the tree; both searches have to leave it out by
    // its destroyed state.
    gone->destroy();
    EXPECT_EQ(scene.findActive("gone"), nullptr);
    EXPECT_EQ(scene.findWithTag("round"),
              (std::vector<SceneObject*>{sleeper.get(), flag.get(), ball.get()}));
    EXPECT_TRUE(scene.findWithTag("square").empty());
}

TEST_F(SceneTest, WalkIsDepthFirstAndIncludesSwitchedOff) {
    auto r1 = scene.createObject("r1");
    auto a = scene.createObject("a", r1.get());
    // The returned pointer can be dropped, because the scene's tree keeps the object alive.
    scene.createObject("a1", a.get());
    scene.createObject("a2", a.get());
    scene.createObject("b", r1.get());
    auto r2 = scene.createObject("r2");
    scene.createObject("c", r2.get());
    a->setActive(false);
    r2->setActive(false);
    EXPECT_EQ(walkNames(), (Lines{"r1", "a", "a1", "a2", "b", "r2", "c"}));
    Lines sub;
    // A walk from an object visits that object first and stays within its branch, even when the
    // object is switched off.
    a->walk([&sub](SceneObject& o) { sub.push_back(o.name()); });
    EXPECT_EQ(sub, (Lines{"a", "a1", "a2"}));
}

// --- Copying ---

class SceneCloneTest : public SceneTest {
  protected:
    void SetUp() override {
        // The override hides the base version, so the log has to be prepared by an explicit call.
        SceneTest::SetUp();
        world = scene.createObject("world");
        worldProbe = world->addComponent<Probe>(&journal, "");
        rig = scene.createObject("rig");
        rig->setTag("player");
        rig->transform().setLocalPosition({1, 2, 0});
        rig->transform().setLocalAngleZ(30.0f);
        rig->transform().setLocalScale({2, 2, 1});
        rigProbe = rig->addComponent<Probe>(&journal, "");
        rigProbe->value = 5;
        pointer = rig->addComponent<Pointer>();
        arm = scene.createObject("arm", rig.get());
        arm->transform().setLocalPosition({0, 3, 0});
        armProbe = arm->addComponent<Probe>(&journal, "");
        armProbe->value = 7;
        // Two different ways of being off: here the component is disabled on an active object,
        // below the object is inactive with an enabled component. Copies must keep them apart.
        armProbe->setEnabled(false);
        hand = scene.createObject("hand", arm.get());
        hand->setActive(false);
        handProbe = hand->addComponent<Probe>(&journal, "");
        handProbe->value = 9;

        // Target, probe, self and the first list entry lead inside the copied tree; the outside
        // pair and the second list entry lead out of it. The probe sits two levels down, so the
        // copy has to be matched across the whole tree.
        pointer->target = arm;
        pointer->probe = handProbe;
        pointer->self = rig;
        pointer->outside = world;
        pointer->outsideProbe = worldProbe;
        pointer->list = {Ref<SceneObject>(hand), Ref<SceneObject>(world)};
        pointer->weight = 2.5f;
        // Adding the probes to a live scene has already written lines. Clearing them lets a test
        // take an empty journal as proof that copying ran no hooks.
        journal.lines.clear();
    }

    // Held by the fixture so that tests can compare a copy against the original objects and
    // components by address.
    std::shared_ptr<SceneObject> world, rig, arm, hand;
    std::shared_ptr<Probe> worldProbe, rigProbe, armProbe, handProbe;
    std::shared_ptr<Pointer> pointer;
};

TEST_F(SceneCloneTest, CopiesTheSubtreeWithNameTagTransformAndSwitches) {
    auto same = rig->clone();
    auto renamed = rig->clone("rig (2)");
    EXPECT_EQ(same->name(), "rig");
    EXPECT_EQ(renamed->name(), "rig (2)");
    ASSERT_EQ(renamed->childCount(), 1u);
    EXPECT_EQ(renamed->child(0)->name(), "arm") << "only the top object is renamed";
    EXPECT_EQ(renamed->tag(), "player");
    EXPECT_VEC_NEAR(renamed->transform().localPosition(), Vec3(1, 2, 0));
    EXPECT_NEAR(renamed->transform().localAngleZ(), 30.0f, 1e-3f);
    EXPECT_VEC_NEAR(renamed->transform().localScale(), Vec3(2, 2, 1));
    // The path also passes through an inactive object, so the copied hand can be found although it
    // is switched off.
    SceneObject* handCopy = renamed->find("arm/hand");
    ASSERT_NE(handCopy, nullptr);
    EXPECT_FALSE(handCopy->activeSelf());
    EXPECT_VEC_NEAR(renamed->find("arm")->transform().localPosition(), Vec3(0, 3, 0));
    // Outside any scene until placed; the original is untouched.
    EXPECT_EQ(renamed->scene(), nullptr);
    EXPECT_EQ(renamed->parent(), nullptr);
    // The copies must not show up among the roots, and the last check makes sure that the arm was
    // duplicated and not moved.
    EXPECT_EQ(rootNames(), (Lines{"world", "rig"}));
    EXPECT_EQ(rig->find("arm"), arm.get());
}

TEST_F(SceneCloneTest, CopiesComponentValuesAndWakesThemOnlyInAScene) {
    auto copy = rig->clone();
    Probe* rigCopy = copy->getComponent<Probe>();
    Probe* armCopy = copy->find("arm")->getComponent<Probe>();
    Probe* handCopy = copy->find("arm/hand")->getComponent<Probe>();
    ASSERT_TRUE(rigCopy && armCopy && handCopy);
    EXPECT_NE(rigCopy, rigProbe.get());
    EXPECT_EQ(rigCopy->object(), copy.get());
    EXPECT_EQ(rigCopy->value, 5);
    EXPECT_EQ(armCopy->value, 7);
    EXPECT_EQ(handCopy->value, 9);
    EXPECT_FALSE(armCopy->enabled());
    EXPECT_EQ(copy->getComponent<Pointer>()->weight, 2.5f);
    // The probe and the pointer component, with nothing lost or doubled.
    EXPECT_EQ(copy->components().size(), 2u);
    EXPECT_EQ(rigCopy->awakes, 0);
    EXPECT_TRUE(journal.lines.empty()) << "a copy outside the scene runs no hooks";

    // Placing the copy is what wakes it. Awake reaches all three probes, disabled or inactive,
    // while enable is called just where both the component and its object are on.
    scene.add(copy);
    EXPECT_EQ(copy->scene(), &scene);
    EXPECT_EQ(rigCopy->awakes, 1);
    EXPECT_EQ(armCopy->awakes, 1);
    EXPECT_EQ(handCopy->awakes, 1);
    EXPECT_EQ(rigCopy->enables, 1);
    EXPECT_EQ(armCopy->enables, 0) << "disabled component";
    EXPECT_EQ(handCopy->enables, 0) << "inactive object";
    // Start is still outstanding after the add and comes with the first pass.
    frame();
    EXPECT_EQ(rigCopy->starts, 1);
    EXPECT_EQ(rigCopy->updates, 1);
    EXPECT_EQ(armCopy->updates, 0);
}

TEST_F(SceneCloneTest, InternalReferencesFollowTheCopyExternalOnesStay) {
    auto copy = rig->clone("copy");
    Pointer* p = copy->getComponent<Pointer>();
    ASSERT_NE(p, nullptr);
    SceneObject* armCopy = copy->find("arm");
    SceneObject* handCopy = copy->find("arm/hand");
    EXPECT_EQ(p->target.get(), armCopy);
    // A reference to a component has to lead to the copied object's own component, not merely to a
    // copied object.
    EXPECT_EQ(p->probe.get(), handCopy->getComponent<Probe>());
    EXPECT_EQ(p->self.get(), copy.get());
    EXPECT_EQ(p->outside.get(), world.get());
    EXPECT_EQ(p->outsideProbe.get(), worldProbe.get());
    // An assertion and not an expectation, because indexing a shorter list below would be
    // undefined behaviour.
    ASSERT_EQ(p->list.size(), 2u);
    EXPECT_EQ(p->list[0].get(), handCopy);
    EXPECT_EQ(p->list[1].get(), world.get());
    // The original still points at the originals.
    EXPECT_EQ(pointer->target.get(), arm.get());
    EXPECT_EQ(pointer->probe.get(), handProbe.get());
    EXPECT_EQ(pointer->list[0].get(), hand.get());
}

TEST_F(SceneCloneTest, ReferenceToAComponentKeepsItsPositionOnTheObject) {
    // A second probe on the hand: the copy must point at the copy's second probe, not its first.
    auto second = hand->addComponent<Probe>(&journal, "#2");
    pointer->probe = second;
    auto copy = rig->clone();
    const auto& copied = copy->find("arm/hand")->components();
    ASSERT_EQ(copied.size(), 2u);
    // Both probes have the same type, so matching by type would give the first one. Index 1 shows
    // that the position in the component list decides.
    EXPECT_EQ(copy->getComponent<Pointer>()->probe.get(), copied[1].get());
}

TEST_F(SceneCloneTest, DestroyedChildrenAreNotCopied) {
    // Not flushed, so the hand is still a child of the arm when the copy is made and has to be
    // skipped on purpose.
    hand->destroy();
    auto copy = rig->clone();
    EXPECT_EQ(copy->find("arm")->childCount(), 0u);
    // The reference led to a probe on the destroyed hand, which has no counterpart in the copy, so
    // it reads empty.
    EXPECT_EQ(copy->getComponent<Pointer>()->probe.get(), nullptr);
}

// --- Destruction ---

TEST_F(SceneTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto keep = scene.createObject("keep");
    auto doomed = scene.createObject("doomed");
    auto kid = scene.createObject("kid", doomed.get());
    auto probe = doomed->addComponent<Probe>(&journal, "");
    auto kidProbe = kid->addComponent<Probe>(&journal, "");
    keep->addComponent<Pointer>()->target = kid;
    // The two handles answer different questions: this one turns empty as soon as the object is
    // marked destroyed, while the weak pointer below shows when its memory is released.
    Ref<SceneObject> ref = doomed;
    std::weak_ptr<SceneObject> watch = doomed;
    journal.lines.clear();

    doomed->destroy();
    doomed->destroy();  // twice is harmless
    EXPECT_TRUE(doomed->destroyed());
    EXPECT_TRUE(kid->destroyed());
    EXPECT_FALSE(kid->activeInHierarchy());
    // Disable runs through the whole branch before the first destroy, parents before children. The
    // second destroy call adds no lines.
    EXPECT_EQ(journal.lines,
              (Lines{"doomed.disable", "kid.disable", "doomed.destroy", "kid.destroy"}));
    EXPECT_FALSE(ref) << "a reference to a destroyed object reads empty at once";
    EXPECT_EQ(keep->getComponent<Pointer>()->target.get(), nullptr);
    EXPECT_EQ(rootNames(), (Lines{"keep", "doomed"})) << "still in the tree until the flush";

    scene.flushDestroyed();
    EXPECT_EQ(rootNames(), (Lines{"keep"}));
    EXPECT_EQ(doomed->scene(), nullptr);
    EXPECT_EQ(probe->destroys, 1);
    // This drops the test's own pointer, which should now be the last. If the scene's tree or its
    // list of pending objects still held one, the weak pointer would not expire.
    doomed.reset();
    EXPECT_TRUE(watch.expired()) << "the tree let go of the destroyed subtree";
    // What outlives the freed object must not point at it.
    EXPECT_EQ(kid->parent(), nullptr);
    EXPECT_EQ(probe->object(), nullptr);
}

TEST_F(SceneTest, DestroyOutsideASceneDetachesAtOnce) {
    auto parent = SceneObject::create("loose");
    auto child = SceneObject::create("child");
    child->setParent(parent.get());
    // There is no scene here and so no flush to wait for; the parent's list has to be updated
    // within the call.
    child->destroy();
    EXPECT_EQ(parent->childCount(), 0u);
    EXPECT_EQ(child->parent(), nullptr);
}

TEST_F(SceneTest, RemoveComponentDisablesAndDestroysIt) {
    auto o = scene.createObject("o");
    auto probe = o->addComponent<Probe>(&journal, "");
    // Unlike destroying an object, this takes effect at once. The shared pointer keeps the
    // component alive so that its counters can still be read.
    o->removeComponent(*probe);
    EXPECT_EQ(probe->disables, 1);
    EXPECT_EQ(probe->destroys, 1);
    EXPECT_EQ(probe->object(), nullptr);
    EXPECT_TRUE(o->components().empty());
    // A full frame after the removal shows that no pass still holds on to the component.
    frame();
    EXPECT_EQ(probe->updates, 0);
}

// Builds the same small world twice: the passes must come out the same both times.
Lines runDestroyingFrames() {
    Journal journal;
    Scene scene;
    auto a = scene.createObject("a");
    auto b = scene.createObject("b");
    auto c = scene.createObject("c");
    auto cKid = scene.createObject("ckid", c.get());
    auto d = scene.createObject("d");
    auto aProbe = a->addComponent<Probe>(&journal, "");
    b->addComponent<Probe>(&journal, "");
    auto cProbe = c->addComponent<Probe>(&journal, "");
    c->addComponent<Probe>(&journal, "#2");
    cKid->addComponent<Probe>(&journal, "");
    d->addComponent<Probe>(&journal, "");
    // The callbacks capture raw pointers on purpose. A shared pointer to c inside c's own
    // component would keep both alive for ever, and one to b would hide whether the scene lets go
    // of it.
    Scene* at = &scene;
    SceneObject* bRaw = b.get();
    SceneObject* cRaw = c.get();
    Journal* notes = &journal;
    // a destroys a later sibling and spawns a new object; c destroys itself.
    aProbe->onFirstUpdate = [at, bRaw, notes]() {
        bRaw->destroy();
        at->createObject("spawned")->addComponent<Probe>(notes, "");
    };
    // The object is destroyed from inside its own component's update, so it has to stay alive
    // until that call has returned.
    cProbe->onFirstUpdate = [cRaw]() { cRaw->destroy(); };
    // Only the scene holds the objects from here on.
    b.reset();
    c.reset();
    cKid.reset();
    journal.lines.clear();
    // Two frames are needed: the first destroys and spawns, the second shows that the new object
    // starts and that the destroyed ones do not return. The callbacks do not fire again, as they
    // run in the first update.
    for (int i = 0; i < 2; ++i) {
        scene.update(0.016f);
        // A marker that separates what happened during a pass from what a flush might add.
        journal.lines.push_back("--flush");
        scene.flushDestroyed();
    }
    Lines roots;
    // The surviving roots go into the same list, so one comparison covers both the call order and
    // the final tree.
    for (const auto& r : scene.roots())
        roots.push_back(r->name());
    journal.lines.push_back("roots:");
    journal.lines.insert(journal.lines.end(), roots.begin(), roots.end());
    return journal.lines;
}

TEST_F(SceneTest, DestroyAndSpawnDuringAnUpdatePassAreSafeAndDeterministic) {
    Lines first = runDestroyingFrames();
    // What is absent matters as well: b never starts, and neither do c's second probe and its
    // child, because they are destroyed before their turn. The spawned object wakes at once, but
    // its start waits for the next pass.
    EXPECT_EQ(first, (Lines{// frame 1: a kills b (before its turn) and spawns; c kills itself
                            "a.start", "a.update",                       //
                            "b.disable", "b.destroy",                    //
                            "spawned.awake", "spawned.enable",           //
                            "c.start", "c.update",                       //
                            "c.disable", "c#2.disable", "ckid.disable",  //
                            "c.destroy", "c#2.destroy", "ckid.destroy",  //
                            "d.start", "d.update",                       //
                            "--flush",                                   //
                                        // frame 2: the spawned object starts, the dead stay gone
                            "a.update", "d.update", "spawned.start", "spawned.update",  //
                            "--flush", "roots:", "a", "d", "spawned"}));
    // A second run in fresh memory must give the same lines. An order that depended on object
    // addresses could differ here.
    EXPECT_EQ(runDestroyingFrames(), first);
}

TEST_F(SceneTest, ComponentsSwitchedOffOrRemovedDuringAPassAreSkipped) {
    auto o = scene.createObject("o");
    auto first = o->addComponent<Probe>(&journal, "#1");
    auto disabled = o->addComponent<Probe>(&journal, "#2");
    auto removed = o->addComponent<Probe>(&journal, "#3");
    auto other = scene.createObject("other");
    auto switchedOff = other->addComponent<Probe>(&journal, "");
    Ref<Probe> ref = removed;
    // This probe is the first in scene order, so all three changes are made before the pass
    // reaches the components they affect.
    first->onFirstUpdate = [&]() {
        disabled->setEnabled(false);
        o->removeComponent(*removed);
        other->setActive(false);
    };
    scene.update(0.016f);
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(disabled->updates, 0);
    EXPECT_EQ(removed->updates, 0);
    EXPECT_EQ(switchedOff->updates, 0);
    // The local shared pointer still keeps the component alive, so the reference must go empty
    // because of the removal and not because the memory is gone.
    EXPECT_FALSE(ref) << "a reference to a removed component reads empty";
    // A removed component leaves the list, a disabled one stays in it.
    EXPECT_EQ(o->components().size(), 2u);
}

// --- Frame passes ---

TEST_F(SceneTest, PassesRunInSceneOrder) {
    auto r1 = scene.createObject("r1");
    auto a = scene.createObject("a", r1.get());
    auto a1 = scene.createObject("a1", a.get());
    auto b = scene.createObject("b", r1.get());
    auto r2 = scene.createObject("r2");
    // Components added out of tree order: the order comes from the tree, not from adding.
    r2->addComponent<Probe>(&journal, "#1");
    b->addComponent<Probe>(&journal, "");
    a1->addComponent<Probe>(&journal, "");
    r2->addComponent<Probe>(&journal, "#2");
    a->addComponent<Probe>(&journal, "");
    r1->addComponent<Probe>(&journal, "");
    journal.lines.clear();
    frame();
    // Parents come before children, siblings in order, and components on one object in the order
    // they were added.
    const Lines order{"r1", "a", "a1", "b", "r2#1", "r2#2"};
    auto with = [&order](const std::string& hook) {
        Lines out;
        for (const std::string& name : order)
            out.push_back(name + "." + hook);
        return out;
    };
    // Lines are filtered by hook because start lines fall between those of the first pass.
    EXPECT_EQ(journal.only("fixed"), with("fixed"));
    EXPECT_EQ(journal.only("update"), with("update"));
    EXPECT_EQ(journal.only("late"), with("late"));
    // Moving a branch changes the order from the next pass on.
    r2->setParent(a.get());
    journal.lines.clear();
    scene.update(0.016f);
    // The moved object becomes the last child of a, so its two probes now run after a1 and before
    // b.
    EXPECT_EQ(journal.only("update"), (Lines{"r1.update", "a.update", "a1.update", "r2#1.update",
                                             "r2#2.update", "b.update"}));
}

TEST_F(SceneTest, StartRunsOnceBeforeTheFirstUpdate) {
    auto o = scene.createObject("o");
    auto probe = o->addComponent<Probe>(&journal, "");
    EXPECT_EQ(probe->starts, 0) << "start waits for the first pass";
    journal.lines.clear();
    scene.update(0.016f);
    scene.update(0.016f);
    scene.lateUpdate(0.016f);
    // Start comes directly before the first update and is not repeated by the second update or the
    // late pass.
    EXPECT_EQ(journal.lines, (Lines{"o.start", "o.update", "o.update", "o.late"}));

    // A component that starts switched off starts when it is first switched on.
    auto later = o->addComponent<Probe>(&journal, "#late");
    // Switched off before any pass has run, so the component is awake but has not started yet.
    later->setEnabled(false);
    scene.update(0.016f);
    EXPECT_EQ(later->starts, 0);
    later->setEnabled(true);
    // The fixed pass is the first to run after switching on. Start must come once across both
    // passes, not once for each kind of pass.
    scene.fixedUpdate(0.02f);
    scene.update(0.016f);
    EXPECT_EQ(later->starts, 1);
    EXPECT_EQ(later->fixedUpdates, 1);
    EXPECT_EQ(later->updates, 1);
    EXPECT_EQ(probe->starts, 1);
}

TEST_F(SceneTest, SwitchedOffObjectsAndDisabledComponentsDoNotUpdate) {
    auto parent = scene.createObject("parent");
    auto child = scene.createObject("child", parent.get());
    auto parentProbe = parent->addComponent<Probe>(&journal, "");
    auto offProbe = parent->addComponent<Probe>(&journal, "#off");
    auto childProbe = child->addComponent<Probe>(&journal, "");
    offProbe->setEnabled(false);
    frame();
    EXPECT_EQ(parentProbe->updates, 1);
    // The counters never go below zero, so a sum of 0 means that none of the three passes reached
    // the component.
    EXPECT_EQ(offProbe->updates + offProbe->lateUpdates + offProbe->fixedUpdates, 0);
    EXPECT_EQ(childProbe->updates, 1);

    parent->setActive(false);
    frame();
    EXPECT_EQ(parentProbe->updates, 1);
    // The 3 comes from the first frame, one call from each pass; the second frame must add
    // nothing.
    EXPECT_EQ(childProbe->updates + childProbe->lateUpdates + childProbe->fixedUpdates, 3)
        << "an inactive parent stops the child";
    parent->setActive(true);
    child->setActive(false);
    frame();
    // Frames one and three count for the parent, frame one alone for the child, which is now off
    // by its own switch.
    EXPECT_EQ(parentProbe->updates, 2);
    EXPECT_EQ(childProbe->updates, 1);
    EXPECT_FALSE(childProbe->isActiveAndEnabled());
    EXPECT_TRUE(parentProbe->isActiveAndEnabled());
    EXPECT_FALSE(offProbe->isActiveAndEnabled());
}

TEST_F(SceneTest, EnableAndDisableFollowActivationChanges) {
    auto parent = scene.createObject("parent");
    auto child = scene.createObject("child", parent.get());
    auto p = parent->addComponent<Probe>(&journal, "");
    auto c = child->addComponent<Probe>(&journal, "");
    // One action and the totals expected after it. The counts are running totals since the start
    // of the test, not changes made by the step.
    struct Step {
        const char* what;
        std::function<void()> act;
        int parentEnables, parentDisables, childEnables, childDisables;
    };
    // The steps build on each other, so their order matters. A hook is due when the combined state
    // of object, parents and component flips, not when a switch is set: turning the child off
    // under an inactive parent leaves its disables at 1.
    const Step steps[] = {
        {"added", [] {}, 1, 0, 1, 0},
        {"parent off", [&] { parent->setActive(false); }, 1, 1, 1, 1},
        {"parent off again", [&] { parent->setActive(false); }, 1, 1, 1, 1},
        {"child off under off parent", [&] { child->setActive(false); }, 1, 1, 1, 1},
        {"parent on, child still off", [&] { parent->setActive(true); }, 2, 1, 1, 1},
        {"child on", [&] { child->setActive(true); }, 2, 1, 2, 1},
        {"child component disabled", [&] { c->setEnabled(false); }, 2, 1, 2, 2},
        {"child component disabled again", [&] { c->setEnabled(false); }, 2, 1, 2, 2},
        {"parent off", [&] { parent->setActive(false); }, 2, 2, 2, 2},
        {"child component enabled under off parent", [&] { c->setEnabled(true); }, 2, 2, 2, 2},
        {"parent on", [&] { parent->setActive(true); }, 3, 2, 3, 2},
        {"child destroyed", [&] { child->destroy(); }, 3, 2, 3, 3},
        {"parent off after the child went", [&] { parent->setActive(false); }, 3, 3, 3, 3},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(p->enables, step.parentEnables) << step.what;
        EXPECT_EQ(p->disables, step.parentDisables) << step.what;
        EXPECT_EQ(c->enables, step.childEnables) << step.what;
        EXPECT_EQ(c->disables, step.childDisables) << step.what;
    }
    // Destroying the child ran its destroy hook once, and switching the parent off afterwards did
    // not reach it again.
    EXPECT_EQ(c->destroys, 1);
    // Awake belongs to joining the scene and is not repeated, although the probe has been enabled
    // three times.
    EXPECT_EQ(p->awakes, 1);
}

TEST_F(SceneTest, SteadyFramesOfAHundredObjectsAllocateNothing) {
    std::vector<std::shared_ptr<Ticker>> tickers;
    // Ten roots with nine children each give the 100 objects, so the passes cover nested objects
    // as well as top-level ones.
    for (int r = 0; r < 10; ++r) {
        auto root = scene.createObject("root");
        tickers.push_back(root->addComponent<Ticker>());
        for (int c = 0; c < 9; ++c) {
            auto child = scene.createObject("child", root.get());
            tickers.push_back(child->addComponent<Ticker>());
        }
    }
    ASSERT_EQ(tickers.size(), 100u);
    frame();  // warm-up: starts, buffer growth
    // Nothing but frames may run between the two readings, since any other allocation would be
    // counted too.
    std::uint64_t before = engine::allocationCount();
    for (int i = 0; i < 10; ++i)
        frame();
    std::uint64_t after = engine::allocationCount();
    EXPECT_EQ(after - before, 0u);
    // One warm-up frame plus ten measured ones, with three passes each: 11 * 3 = 33. This shows
    // that the frames did real work while allocating nothing.
    for (const auto& t : tickers)
        ASSERT_EQ(t->ticks, 33);
    // The counter is live: a new object allocates.
    scene.createObject("late");
    EXPECT_GT(engine::allocationCount(), after);
}

// --- Scene membership ---

TEST_F(SceneTest, AddingAnObjectFromAnotherSceneMovesIt) {
    Scene other;
    auto traveller = other.createObject("traveller");
    auto nested = other.createObject("nested", traveller.get());
    // The object is not taken out of its old scene first; adding it here has to do that, and its
    // child must follow with it.
    scene.add(traveller);
    EXPECT_EQ(traveller->scene(), &scene);
    EXPECT_EQ(nested->scene(), &scene);
    EXPECT_EQ(rootNames(), (Lines{"traveller"}));
    EXPECT_TRUE(other.roots().empty()) << "an object lives in one scene at a time";

    // A child of an object in another scene comes out at the top level, keeping its world place.
    auto host = other.createObject("host");
    host->transform().setLocalPosition({4, 0, 0});
    auto guest = other.createObject("guest", host.get());
    guest->transform().setLocalPosition({1, 0, 0});
    // The guest leaves its parent behind in the other scene. Its world position is kept, so the
    // local (1, 0, 0) becomes 4 + 1 = 5 along x.
    scene.add(guest);
    EXPECT_EQ(guest->parent(), nullptr);
    EXPECT_EQ(host->childCount(), 0u);
    EXPECT_EQ(rootNames(), (Lines{"traveller", "guest"}));
    ASSERT_EQ(other.roots().size(), 1u);
    EXPECT_EQ(other.roots()[0].get(), host.get());
    EXPECT_VEC_NEAR(guest->transform().position(), Vec3(5, 0, 0));
}

TEST_F(SceneTest, ClearDestroysEverything) {
    auto a = scene.createObject("a");
    auto probe = a->addComponent<Probe>(&journal, "");
    scene.createObject("b", a.get());
    scene.createObject("c");
    // No flush is needed afterwards: the roots are gone when the call returns. The test's own
    // pointers keep a and its probe readable.
    scene.clear();
    EXPECT_TRUE(scene.roots().empty());
    EXPECT_TRUE(a->destroyed());
    EXPECT_EQ(probe->destroys, 1);
}

}  // namespace
