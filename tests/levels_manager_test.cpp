// The endless course: pools built from the templates, chains joined on their joining vertices
// inside the view, the next hole, switching off far-behind segments, bounded searches, new runs,
// the tutorial hole, coin values and the test mode. Small segments written in code cover the
// exact rules; the real templates cover the shipped course.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/text_mesh.h"
#include "engine/resources/json_reader.h"
#include "game/ball/ball.h"
#include "game/course/levels_manager.h"
#include "game/flow/vantry_game.h"
#include "game/services/prefs_center.h"
#include "game_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;
using engine::SceneObject;
using engine::Vec3;
using Vantry::Level;
using Vantry::LevelsManager;
using LevelPtr = LevelsManager::LevelPtr;

// Binds a record's scene references (and bools) by field name, as the scene file would.
class SceneBinder final : public engine::RefVisitor {
  public:
    // Raw pointers that own nothing. A name listed with a null pointer counts as not listed, so
    // start() can pass testLevel on unconditionally and a null one simply leaves the reference
    // unbound.
    std::map<std::string, SceneObject*> objects;
    std::map<std::string, bool> flags;
    using engine::RefVisitor::field;
    // A null key is looked up as the empty string, because building a std::string from a null
    // pointer is undefined. References that are not listed keep the state the record gave them.
    void field(const char* key, engine::RefBase& ref) override {
        auto it = objects.find(key ? key : "");
        if (it != objects.end() && it->second)
            ref.bindFirst(it->second);
    }
    // Without the using-declaration above, these two overrides would hide the other field
    // overloads of the base when called on a SceneBinder.
    void field(const char* key, bool& value) override {
        auto it = flags.find(key ? key : "");
        if (it != flags.end())
            value = it->second;
    }
};

// A segment: left joining point at the root, right joining point at (width, rightY); markers
// `below` under the lowest joining point and `above` over the highest.
struct Seg {
    // Tests fill this struct by position, as in {"Pit", false, 5, -1.5f, 20, 2}, so changing the
    // order of the fields silently changes the meaning of those lists.
    std::string name;
    // Decides both the content, since only holes get a ball position, a flag and coins, and the
    // folder that write() puts the template in.
    bool hole = true;
    float width = 10.0f;
    // Height change from the left joining point to the right one: positive climbs, negative goes
    // down.
    float rightY = 0.0f;
    // Distance, not a coordinate. With rightY -1 and below 1 the bottom marker is at y -2, because
    // the lowest joining point is then the right one.
    float below = 1.0f;
    float above = 2.0f;
    // Ignored for strips, which are written without coins.
    int coins = 2;
};

// One triangle whose vertex order matters: vertex 1 is the piece's own origin and vertex 0 lies
// one unit to its right. leftJoin reads vertex 1 of the left piece and rightJoin reads vertex 0 of
// the right piece.
std::string pieceJson(const std::string& name, float x, float y) {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) +
           R"(], "components": [{"type": "MeshRenderer", "mesh": {"vertices": [[1, 0, 0],
           [0, 0, 0], [0, -0.2, 0]], "triangles": [0, 1, 2]}}]})";
}

// The right piece is placed at width - 1 because its joining vertex is one unit further right. For
// {"HoleB", true, 8, 1.5f} the piece is at (7, 1.5), the right joint at (8, 1.5), the top marker
// at y 3.5 and the bottom marker at y -1, so the segment is 4.5 high.
std::string segmentJson(const Seg& s) {
    const float low = std::min(0.0f, s.rightY);
    const float high = std::max(0.0f, s.rightY);
    std::string j = R"({"name": ")" + s.name + R"(", "children": [
        {"name": "FieldPartsHolder", "children": [)" +
                    pieceJson("FieldPtL", 0, 0) + "," +
                    pieceJson("FieldPtR", s.width - 1, s.rightY) +
                    R"(]},
        {"name": "TopObj", "position": [1, )" +
                    std::to_string(high + s.above) + R"(]},
        {"name": "ButtomObj", "position": [1, )" +
                    std::to_string(low - s.below) + "]}";
    if (s.hole) {
        j += R"(, {"name": "BallPos", "position": [1, 0]},
            {"name": "Flag", "position": [5, 1], "components": [{"type": "BoxCollider"}]})";
        // The first coin is named plainly Coin and the following ones Coin (1), Coin (2) and so
        // on.
        for (int i = 0; i < s.coins; ++i)
            j += R"(, {"name": "Coin)" + (i ? " (" + std::to_string(i) + ")" : std::string()) +
                 R"(", "position": [4, 2], "children": [{"name": "Text", "components":
                 [{"type": "TextMesh"}]}]})";
    }
    return j + "]}";
}

// Each test writes its templates to a folder of its own, calls start() to build an engine and a
// manager on them, then drives the manager and reads the pools back. Templates must be on disk
// before start(), since Initialize fills the pools there.
class LevelsManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fixed seed makes the random draws repeat from one execution to the next, so tests that
        // count outcomes of many draws do not pass or fail by luck.
        engine::Random::seed(7);
        Log::clear();
        Log::setEcho(false);
        // The test name in the folder name keeps tests apart when they run at the same time in
        // separate processes.
        root_ =
            fs::path(testing::TempDir()) /
            ("vantry_course_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left templates here, and those would add to the pool
        // sizes the tests count.
        fs::remove_all(root_);
        fs::create_directories(root_ / "Levels");
        fs::create_directories(root_ / "BtwLevels");
    }
    void TearDown() override {
        // The manager borrows the scene, resources and components of the engine, so it is released
        // first. PrefsCenter is detached while the store it was attached to in makeEngine() still
        // exists.
        manager_.reset();
        ball_.reset();
        Vantry::PrefsCenter::Detach();
        engine_.reset();
        fs::remove_all(root_);
        Log::setEcho(true);
    }

    // The temporary stream is closed at the end of the statement, so the file is complete by the
    // time start() loads it.
    void write(const Seg& s) {
        std::ofstream(root_ / (s.hole ? "Levels" : "BtwLevels") / (s.name + ".prefab"))
            << segmentJson(s);
    }
    // Rising holes (one of them the tutorial) and strips that bring the course down, so that
    // from any height some strip fits the view and ends below the point.
    void writeStandardCourse() {
        // The pool sizes expected in the tests, 5 holes and 9 strips, come from this list and
        // writeStrips(); a template added to either changes them.
        write({"Tutorial", true, 10, 1});
        write({"HoleA", true, 12, 0.5f});
        write({"HoleB", true, 8, 1.5f});
        write({"HoleC", true, 9, 0.8f});
        write({"HoleD", true, 11, 0});
        writeStrips();
    }
    // Without the wide ones six strips remain, all 5 wide, which makes the position of a strip
    // predictable whichever one is drawn.
    void writeStrips(bool withWide = true) {
        write({"StripUp", false, 5, 1.5f});
        write({"StripRise", false, 5, 0.8f});
        write({"StripLevel", false, 5, 0});
        write({"StripFlat", false, 5, -0.5f});
        write({"StripDown", false, 5, -1.5f});
        write({"StripDeep", false, 5, -2.5f});
        if (!withWide)
            return;
        write({"StripFlat2", false, 6, -0.5f});
        write({"StripDown2", false, 6, -1.5f});
        write({"StripDeep2", false, 6, -2.5f});
    }

    // The engine, a camera at y 0 seeing 13 units high, the scene objects and the records.
    void start(const std::string& settingsJson = R"({"tutorialLevel": "Levels/Tutorial",
               "useInGame": false, "distInactive": 40})",
               float pointToDownY = 0.0f, bool testMode = false, SceneObject* testLevel = nullptr,
               bool build = true) {
        // A test that has to change the camera or add scene objects before the course is built
        // calls makeEngine() itself first; the others get a fresh engine here.
        if (!engine_)
            makeEngine();
        // Sets the height that a strip in the forward chain must end below. At y 0 this is the
        // middle of the view, so a strip ending at 0.1 is turned down.
        auto pointToDown = engine_->scene().createObject("PointToDown");
        pointToDown->transform().setPosition({0, pointToDownY, 0});
        SceneBinder binder;
        binder.objects = {{"allLevels", allLevels_.get()},
                          {"pointToDown", pointToDown.get()},
                          {"testLevel", testLevel}};
        binder.flags = {{"isLevelTest", testMode}};
        auto scSettings = std::make_shared<LevelsManager::SceneObjSettings>();
        scSettings->visitFields(static_cast<engine::FieldVisitor&>(binder));
        auto settings = std::make_shared<LevelsManager::Settings>();
        // Keys left out of the text keep the record's defaults; without "copies", for instance,
        // the pools hold one copy of each template.
        ASSERT_TRUE(engine::readRecordText(settingsJson, *settings, "test settings"));
        manager_ = std::make_shared<LevelsManager>(
            settings, scSettings, Vantry::Borrowed(engine_->scene()),
            Vantry::Borrowed(engine_->resources()), Vantry::Borrowed(engine_->components()));
        // Set before Initialize, because the flags are placed in depth relative to the ball and
        // tests read that depth straight after start().
        manager_->ball = ball_;
        if (build)
            manager_->Initialize();
    }
    // Rebuilds the scene objects and the ball along with the engine, since the old ones belong to
    // the previous scene. Preferences live in memory only, so with each new engine the tutorial
    // counts as not passed.
    void makeEngine() {
        engine_ = std::make_unique<engine::Engine>(root_, engine::PrefStore::inMemory());
        Vantry::PrefsCenter::Attach(engine_->prefs());
        auto cam = engine_->scene().createObject("Main Camera");
        cam->transform().setPosition({0, 0, -10});
        camera_ = cam->addComponent<engine::Camera>().get();
        // Half the view height: with the camera at y 0 the view runs from -6.5 to 6.5. The view is
        // 1.5 times as wide as high, so it shows 19.5 units across here and 39 at size 13.
        camera_->setOrthographicSize(6.5f);
        allLevels_ = engine_->scene().createObject("AllLevels");
        ballObj_ = engine_->scene().createObject("Ball");
        ballObj_->transform().setPosition({0, 0, 1.0f});
        SceneBinder binder;
        binder.objects = {{"ballObj", ballObj_.get()}};
        auto ballSettings = std::make_shared<Vantry::Ball::SceneObjSettings>();
        ballSettings->visitFields(static_cast<engine::FieldVisitor&>(binder));
        ball_ = std::make_shared<Vantry::Ball>(ballSettings, nullptr);
    }

    // Gives the segments in use from left to right. Pool order says nothing about position, so
    // they are sorted by root x, which for the segments written here is the left joining point.
    // The single segment of the test mode is in neither pool and does not show up.
    std::vector<LevelPtr> active() const {
        std::vector<LevelPtr> out;
        for (const auto* pool : {&manager_->PlayLevels(), &manager_->BtwLevels()})
            for (const auto& l : *pool)
                if (l->IsActive())
                    out.push_back(l);
        std::sort(out.begin(), out.end(), [](const LevelPtr& a, const LevelPtr& b) {
            return a->GetPos().x < b->GetPos().x;
        });
        return out;
    }
    // Goes through the piece's transform to get world coordinates, so the result follows the
    // segment wherever the manager has moved it.
    static Vec3 leftJoin(const Level& l) {
        return l.FieldL()->transformPoint(l.MeshLVertices()[1]);
    }
    static Vec3 rightJoin(const Level& l) {
        return l.FieldR()->transformPoint(l.MeshRVertices()[0]);
    }
    // The comparison is strict, so the given segment does not count itself, and strips are left
    // out.
    static int holesRightOf(const std::vector<LevelPtr>& segs, const Level& of) {
        return static_cast<int>(std::count_if(segs.begin(), segs.end(), [&](const LevelPtr& l) {
            return l->Type() == Level::LevelTypes::ForPlay && l->GetPos().x > of.GetPos().x;
        }));
    }
    // Follows the game: the hole is done, the next becomes current, the camera glides there.
    void completeHole() {
        // LevelNext runs while the camera still stands at the hole just finished, so the distance
        // for switching off is measured from there. Only then does the camera move, to 6 right of
        // the new ball position, which is 7 right of the hole's root.
        manager_->LevelNext();
        camera_->transform().setPosition({manager_->CurrentCheckPoint().x + 6.0f, 0, -10});
    }
    // Counts log lines equal to the whole text; a line that merely contains it does not count.
    static std::size_t countLines(const std::string& text) {
        const auto errors = Log::errors();
        return static_cast<std::size_t>(std::count(errors.begin(), errors.end(), text));
    }
    // Every active segment touches the next one on their joining points.
    void expectJoined(const std::vector<LevelPtr>& segs) {
        // Takes the list sorted by active(), so a gap as well as an overlap between neighbours
        // shows up. Lists of zero or one segment pass.
        for (std::size_t i = 1; i < segs.size(); ++i) {
            const Vec3 a = rightJoin(*segs[i - 1]);
            const Vec3 b = leftJoin(*segs[i]);
            EXPECT_NEAR(a.x, b.x, 1e-4) << segs[i - 1]->Name() << " | " << segs[i]->Name();
            EXPECT_NEAR(a.y, b.y, 1e-4) << segs[i - 1]->Name() << " | " << segs[i]->Name();
        }
    }

    fs::path root_;
    std::unique_ptr<engine::Engine> engine_;
    // Points into the camera object of the current engine and dangles after engine_.reset() until
    // makeEngine() sets it again.
    engine::Camera* camera_ = nullptr;
    std::shared_ptr<SceneObject> allLevels_;
    std::shared_ptr<SceneObject> ballObj_;
    std::shared_ptr<Vantry::Ball> ball_;
    std::shared_ptr<LevelsManager> manager_;
};

TEST_F(LevelsManagerTest, FirstChainStartsOnTheTutorialAndJoinsEdgeToEdge) {
    writeStandardCourse();
    start();
    EXPECT_EQ(manager_->PlayLevels().size(), 5u);
    EXPECT_EQ(manager_->BtwLevels().size(), 9u);
    ASSERT_EQ(allLevels_->childCount(), 2u);
    EXPECT_EQ(allLevels_->child(0)->name(), "LevelsHolder");
    EXPECT_EQ(allLevels_->child(1)->name(), "BtwLvlsHolder");
    ASSERT_NE(manager_->TutorialCopy(), nullptr);
    EXPECT_EQ(manager_->TutorialCopy()->Name(), "Tutorial");

    // The tutorial's root is at x 0 with its bottom marker on -6.5. That marker is 1 below the
    // root, so the root is at y -5.5 and the right joint at -4.5, where the chain goes on.
    auto segs = active();
    ASSERT_EQ(segs.size(), 5u);  // the left strip and the chain of four
    EXPECT_EQ(manager_->CurrentLevel(), segs[1]);
    EXPECT_EQ(manager_->CurrentLevel()->Name(), "Tutorial");
    EXPECT_FLOAT_EQ(manager_->CurrentLevel()->ButtomY(), -6.5f);
    EXPECT_EQ(manager_->CurrentCheckPoint(), manager_->CurrentLevel()->BallPos());
    const std::vector<Level::LevelTypes> kinds{
        Level::LevelTypes::BetweenLevels, Level::LevelTypes::ForPlay,
        Level::LevelTypes::BetweenLevels, Level::LevelTypes::ForPlay,
        Level::LevelTypes::BetweenLevels};
    for (std::size_t i = 0; i < segs.size(); ++i)
        EXPECT_EQ(segs[i]->Type(), kinds[i]) << i;
    EXPECT_EQ(manager_->LastActive(), segs[4]);
    expectJoined(segs);
    // Appended segments were accepted only inside the view, strips only below the point.
    for (std::size_t i = 2; i < segs.size(); ++i) {
        EXPECT_GT(segs[i]->ButtomY(), -6.5f);
        EXPECT_LT(segs[i]->TopY(), 6.5f);
    }
    EXPECT_LT(segs[2]->FieldR()->position().y, 0.0f);
    EXPECT_LT(segs[4]->FieldR()->position().y, 0.0f);
    // Flags stand just behind the ball; every hole was re-armed.
    for (const auto& l : manager_->PlayLevels()) {
        // The ball was put at z 1 in makeEngine(), and the flag goes 0.2 further from the camera,
        // which looks from z -10.
        EXPECT_FLOAT_EQ(l->Flag()->transform().position().z, 1.2f);
        EXPECT_TRUE(l->Flag()->enabled());
    }
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

TEST_F(LevelsManagerTest, CompletingTheFirstHoleAppendsFourAndMovesToTheSecond) {
    writeStandardCourse();
    start();
    const auto before = active();
    // Of the five segments, index 0 is the left strip, 1 the first hole, 2 a strip and 3 the
    // second hole.
    const LevelPtr second = before[3];
    completeHole();

    EXPECT_EQ(manager_->CurrentLevel(), second);
    const auto after = active();
    // Five from the start plus the four appended; at distance 40 nothing has been switched off
    // yet. The first hole had only one hole ahead of it, which is what triggers the append, while
    // the second now has two.
    EXPECT_EQ(after.size(), 9u);
    EXPECT_EQ(holesRightOf(after, *second), 2);
    expectJoined(after);
    // With two holes ahead nothing is appended.
    completeHole();
    EXPECT_EQ(active().size(), 9u);
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

TEST_F(LevelsManagerTest, SegmentsExactlyAtTheDistanceStayOnAndFartherOnesGoOff) {
    // Equal widths: the strip left of the first hole always has its root at x -5.
    write({"Tutorial", true, 10, 1});
    write({"HoleA", true, 10, 0.5f});
    writeStrips(false);
    struct Case {
        float cameraX;
        bool leftStripOn;
    };
    // The strip's root is at -5, so a camera at 5 is exactly 10 away, equal to distInactive, and
    // one at 5.01 is 10.01 away. The limit itself still counts as near. These values subtract
    // exactly in float, so the equal case is a true tie.
    for (Case c : {Case{5.0f, true}, Case{5.01f, false}}) {
        engine_.reset();
        manager_.reset();
        start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 10})");
        const LevelPtr leftStrip = active().front();
        ASSERT_FLOAT_EQ(leftStrip->GetPos().x, -5.0f);
        camera_->transform().setPosition({c.cameraX, 0, -10});
        manager_->LevelNext();
        EXPECT_EQ(leftStrip->IsActive(), c.leftStripOn) << c.cameraX;
        EXPECT_TRUE(manager_->CurrentLevel()->IsActive());
    }
}

TEST_F(LevelsManagerTest, OnlySegmentsThatFitTheViewAreAccepted) {
    writeStandardCourse();
    // Tower is 31 units from bottom to top and Pit 23.5, both more than the 13 units of the view,
    // so no height exists at which they fit.
    write({"Tower", true, 10, 0, 1, 30});    // reaches far above the view
    write({"Pit", false, 5, -1.5f, 20, 2});  // reaches far below the view
    // An accepted segment's bottom is above -6.5 and its joints are at least 1 higher, so Climb
    // can start no lower than about -5.5. Rising 5.6 from there it ends near 0.1, above the point
    // at y 0.
    write({"Climb", false, 5, 5.6f});        // always ends above the point
    start(R"({"tutorialLevel": "Levels/Tutorial", "useInGame": false, "distInactive": 15})");
    // The strip left of the first hole is any free strip; the chain itself is checked.
    const LevelPtr leftStrip = active().front();
    // Only four holes can be drawn here, as Tower never fits and the tutorial is not allowed
    // later. Forty holes can be completed only if segments left behind are drawn again.
    for (int i = 0; i < 40; ++i) {
        completeHole();
        for (const auto& l : active()) {
            if (l == leftStrip)
                continue;
            EXPECT_NE(l->Name(), "Tower");
            EXPECT_NE(l->Name(), "Pit");
            EXPECT_NE(l->Name(), "Climb");
        }
        EXPECT_NE(manager_->CurrentLevel()->Name(), "Tutorial");  // it only opens a run

        ASSERT_EQ(manager_->CurrentLevel()->Type(), Level::LevelTypes::ForPlay);
        EXPECT_GE(holesRightOf(active(), *manager_->CurrentLevel()), 1);
        expectJoined(active());
    }
    // Far-behind segments went back to the pools: in use stays bounded.
    EXPECT_LE(active().size(), 12u);
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

TEST_F(LevelsManagerTest, TutorialHoleOpensEveryRunUntilItIsPassed) {
    writeStandardCourse();
    start();
    completeHole();
    completeHole();
    // Repeated runs show that starting a run does not itself mark the tutorial as passed.
    for (int run = 0; run < 3; ++run) {
        manager_->RestartNewGame();
        EXPECT_EQ(manager_->CurrentLevel()->Name(), "Tutorial");
        EXPECT_FLOAT_EQ(manager_->CurrentLevel()->ButtomY(), -6.5f);
        EXPECT_EQ(active().size(), 5u);
        expectJoined(active());
    }
    Vantry::PrefsCenter::SetIsTutorialPassed(true);
    int tutorialFirst = 0;
    for (int run = 0; run < 30; ++run) {
        manager_->RestartNewGame();
        tutorialFirst += manager_->CurrentLevel()->Name() == "Tutorial";
        EXPECT_FLOAT_EQ(manager_->CurrentLevel()->ButtomY(), -6.5f);
        expectJoined(active());
    }
    // Drawn at random among the holes, the tutorial included.
    EXPECT_GT(tutorialFirst, 0);
    EXPECT_LT(tutorialFirst, 30);
}

TEST_F(LevelsManagerTest, TutorialHoleComesUpLaterOnlyWhenAllowed) {
    writeStandardCourse();
    // There is one tutorial copy and it opens the run, so it can return only after being switched
    // off behind the camera; the short distance of 15 lets that happen within the 40 holes.
    start(R"({"tutorialLevel": "Levels/Tutorial", "useInGame": true, "distInactive": 15})");
    int later = 0;
    for (int i = 0; i < 40; ++i) {
        completeHole();
        later += manager_->CurrentLevel()->Name() == "Tutorial";
    }
    EXPECT_GT(later, 0);
}

TEST_F(LevelsManagerTest, NoFittingHoleLetsAStripFillTheHoleSlot) {
    write({"Tutorial", true, 10, 1});
    // The only other hole is 31 units high in a view of 13, so the search for the second hole
    // cannot succeed.
    write({"Tower", true, 10, 0, 1, 30});
    writeStrips();
    start();
    const auto segs = active();
    ASSERT_EQ(segs.size(), 5u);
    EXPECT_EQ(segs[1]->Name(), "Tutorial");
    EXPECT_EQ(segs[3]->Type(), Level::LevelTypes::BetweenLevels);  // the second "hole"
    expectJoined(segs);
}

TEST_F(LevelsManagerTest, BoundedSearchesLogAndHandBackTheirLastDraw) {
    write({"Tutorial", true, 10, 1});
    write({"HoleA", true, 10, 0.5f});
    // Three places ask for a strip: two in the chain and one left of the first hole. With a single
    // copy, two of the searches must run into their limits.
    write({"OnlyStrip", false, 5, 0});
    start();
    // The one strip serves slot 1; slot 3 and the strip left of the first hole find it in use.
    EXPECT_EQ(countLines("Recycle more than 60 times in FindRightLvl: HoleA"), 1u);
    EXPECT_EQ(countLines("Recycle more than 50 times to find Active level type: BetweenLevels"),
              1u);
    // A search that gives up still returns the strip it drew last, even one in use. Joints are not
    // checked here, as one strip cannot stand in several places.
    EXPECT_EQ(manager_->LastActive()->Name(), "OnlyStrip");
}

// Only the two copies of one strip fit after the opening hole, among 60: a search that draws
// copies it has already turned down gives up now and then although a fitting one is free.
TEST_F(LevelsManagerTest, SearchFindsTheFewFreeCopiesThatFit) {
    // The tutorial is level, so the chain goes on at y -5.5. Fit reaches 0.5 below that, to -6,
    // and is accepted; with the default of 1 it would reach exactly -6.5 and be refused. Tall
    // reaches up to 14.5, far over the view's top at 6.5.
    write({"Tutorial", true, 10, 0});
    write({"HoleA", true, 10, 0, 0.5f});
    write({"Fit", false, 5, 0, 0.5f});
    for (int i = 0; i < 29; ++i)
        write({"Tall" + std::to_string(i), false, 5, 0, 0.5f, 20});
    start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 40, "copies": 2})");
    ASSERT_EQ(manager_->BtwLevels().size(), 60u);
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        Log::clear();
        manager_->RestartNewGame();
        ASSERT_TRUE(Log::errors().empty()) << Log::errors().front();
        const auto segs = active();
        std::vector<std::string> names;
        // Index 0 is the strip left of the first hole, which may be a Tall one because it is not
        // tested against the view.
        for (std::size_t i = 1; i < segs.size(); ++i)
            names.push_back(segs[i]->Name());
        ASSERT_EQ(names, (std::vector<std::string>{"Tutorial", "Fit", "HoleA", "Fit"}));
        expectJoined(segs);
    }
}

// Left of the first hole on a wide view: 6 of 60 strip copies fit and the chain to the right
// holds two of them, so the strips laid to the left come from the few still free.
TEST_F(LevelsManagerTest, LeftSearchFindsTheFewFreeCopiesThatFit) {
    // Tutorial, strip, HoleA and strip span 50 units, more than the view width of 39, so the chain
    // to the right stops after four segments and uses exactly two of the six fitting strips.
    write({"Tutorial", true, 20, 0});
    write({"HoleA", true, 20, 0, 0.5f});
    for (const char* name : {"FitA", "FitB", "FitC"})
        write({name, false, 5, 0, 0.5f});
    for (int i = 0; i < 27; ++i)
        write({"Tall" + std::to_string(i), false, 5, 0, 0.5f, 30});
    makeEngine();
    // Set before start(), because Initialize lays the chain as far as the view width asks for.
    camera_->setOrthographicSize(13.0f);
    start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 40, "copies": 2})");
    for (int run = 0; run < 40; ++run) {
        SCOPED_TRACE(run);
        Log::clear();
        // The new run is laid with the camera back at the start, and only then does the camera
        // move to the ball, as at the beginning of play.
        camera_->transform().setPosition({0, 0, -10});
        manager_->RestartNewGame();
        camera_->transform().setPosition({manager_->CurrentCheckPoint().x + 6.0f, 0, -10});
        manager_->CoverViewLeft();
        ASSERT_TRUE(Log::errors().empty()) << Log::errors().front();
        const auto segs = active();
        EXPECT_LE(leftJoin(*segs.front()).x, camera_->leftX());
        // The strip right before the first hole is any free one; every other one fits.
        const auto first = std::find(segs.begin(), segs.end(), manager_->CurrentLevel());
        // The camera is 7 right of the hole's root and sees 19.5 to its left, so the view begins
        // 12.5 left of the hole. Strips 5 wide cover that with three: two end at 10, the third at
        // 15.
        ASSERT_EQ(first - segs.begin(), 3);
        for (auto it = segs.begin(); it != segs.end(); ++it)
            if (it != first - 1) {
                EXPECT_LT((*it)->TopY(), 13.0f) << (*it)->Name();
            }
        expectJoined(segs);
    }
}

TEST_F(LevelsManagerTest, LevelNextRetriesFourTimesThenWaitsForASuccess) {
    write({"Tutorial", true, 10, 1});
    write({"Tower", true, 10, 0, 1, 30});
    writeStrips();
    start();
    Log::clear();
    // Must match the logged line to the character, line break and spaces included, because
    // countLines compares whole texts.
    const std::string line = "lvlNearest is NUll: \n Current Level: Tutorial";
    manager_->LevelNext();
    // One line for the first attempt and four for the retries. The current hole stays as it was,
    // since there is nothing to move to.
    EXPECT_EQ(countLines(line), 5u);
    EXPECT_EQ(manager_->CurrentLevel()->Name(), "Tutorial");
    Log::clear();
    manager_->LevelNext();
    // The retries are used up and are not granted again until a next hole is found, so a further
    // call tries just once and cannot loop.
    EXPECT_EQ(countLines(line), 1u);
}

TEST_F(LevelsManagerTest, NewRunClearsTheCourseAndRearmsHoles) {
    writeStandardCourse();
    start();
    completeHole();
    completeHole();
    const LevelPtr played = manager_->CurrentLevel();
    // Leaves the hole as a played one, with a coin taken and its flag off, so the checks below
    // would notice a hole that was not restored.
    played->Coins()[0].SetActive(false);
    played->Flag()->setEnabled(false);
    const auto wasOn = active();
    camera_->transform().setPosition({0, 0, -10});
    manager_->RestartNewGame();
    const auto now = active();
    ASSERT_EQ(now.size(), 5u);
    EXPECT_EQ(manager_->CurrentLevel(), now[1]);
    expectJoined(now);
    // Goes over the whole pool and not just the new course, since a hole that is off now may be
    // appended later in the run.
    for (const auto& l : manager_->PlayLevels()) {
        EXPECT_TRUE(l->Flag()->enabled()) << l->Name();
        for (const auto& c : l->Coins())
            EXPECT_TRUE(c.CoinTrans()->object().activeSelf()) << l->Name();
    }
    // Segments of the old course may be drawn again for the new one; only those that were not must
    // be off.
    for (const auto& l : wasOn) {
        if (std::find(now.begin(), now.end(), l) == now.end()) {
            EXPECT_FALSE(l->IsActive());
        }
    }
}

TEST_F(LevelsManagerTest, CoinValuesComeFromTheRangeOnePerHole) {
    writeStandardCourse();
    start();
    for (const auto& l : manager_->PlayLevels())
        for (const auto& c : l->Coins())
            EXPECT_EQ(c.Value(), 0);  // no range before the theme sets one
    // The range excludes its upper end, so 3 and 6 give the values 3, 4 or 5.
    manager_->SetCoinMin(3);
    manager_->SetCoinMax(6);
    manager_->CoinsSetUp();
    for (const auto& l : manager_->PlayLevels()) {
        const auto& coins = l->Coins();
        ASSERT_EQ(coins.size(), 2u);
        // Holes not in use keep 0 and get a value only when they are put into the course.
        if (!l->IsActive()) {
            EXPECT_EQ(coins[0].Value(), 0);
            continue;
        }
        EXPECT_GE(coins[0].Value(), 3);
        EXPECT_LT(coins[0].Value(), 6);
        // The value is drawn once for the hole and given to both coins, not drawn per coin.
        EXPECT_EQ(coins[1].Value(), coins[0].Value());
        EXPECT_EQ(coins[0].TextM()->text(), std::to_string(coins[0].Value()));
    }
    completeHole();  // appended holes draw their own value from the range
    for (const auto& l : active())
        for (const auto& c : l->Coins()) {
            EXPECT_GE(c.Value(), 3);
            EXPECT_LT(c.Value(), 6);
        }
}

TEST_F(LevelsManagerTest, TestModeShowsOneSegmentOnTheViewBottom) {
    writeStandardCourse();
    makeEngine();
    auto prefab = engine_->resources().load<engine::Prefab>("Levels/HoleA");
    auto authored = prefab->instantiate(engine_->components());
    // An inactive scene object makes the manager work on a copy; the active one in the second part
    // is used directly.
    authored->setActive(false);
    authored->transform().setPosition({3, 2, 0});
    engine_->scene().add(authored);
    start(R"({"distInactive": 40})", 0.0f, true, authored.get());
    ASSERT_NE(manager_->CurrentLevel(), nullptr);
    EXPECT_NE(&manager_->CurrentLevel()->LevelTrans()->object(), authored.get());  // a copy
    EXPECT_EQ(manager_->CurrentLevel()->Name(), "HoleA");
    EXPECT_TRUE(manager_->CurrentLevel()->IsActive());
    // Only the height is changed: the authored root at (3, 2) moves down to y -5.5, which puts the
    // bottom marker on the view's edge, while x stays 3.
    EXPECT_FLOAT_EQ(manager_->CurrentLevel()->ButtomY(), -6.5f);
    EXPECT_FLOAT_EQ(manager_->CurrentLevel()->GetPos().x, 3.0f);
    EXPECT_TRUE(manager_->PlayLevels().empty());
    manager_->CurrentLevel()->Flag()->setEnabled(false);
    manager_->RestartNewGame();
    EXPECT_TRUE(manager_->CurrentLevel()->Flag()->enabled());
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();

    // An active scene object is used itself.
    engine_.reset();
    manager_.reset();
    makeEngine();
    auto shown = engine_->resources()
                     .load<engine::Prefab>("Levels/HoleB")
                     ->instantiate(engine_->components());
    engine_->scene().add(shown);
    start(R"({})", 0.0f, true, shown.get());
    EXPECT_EQ(&manager_->CurrentLevel()->LevelTrans()->object(), shown.get());

    engine_.reset();
    manager_.reset();
    Log::clear();
    // start() builds a new engine here because the old one was reset. The null test level stays
    // unbound, so the manager reports it once and has no current level.
    start(R"({})", 0.0f, true, nullptr);
    EXPECT_EQ(Log::errors(), std::vector<std::string>{"TestLevel is null"});
    EXPECT_EQ(manager_->CurrentLevel(), nullptr);
}

TEST_F(LevelsManagerTest, AuthoringProblemsAreReportedAndPlayGoesOn) {
    writeStandardCourse();
    // A strip without field pieces cannot be joined: it stays out of the pool.
    std::ofstream(root_ / "BtwLevels" / "Bare.prefab")
        << R"({"name": "Bare", "children": [{"name": "TopObj"}, {"name": "ButtomObj"}]})";
    makeEngine();
    // The leftover has to be in AllLevels before start(), because the manager looks for such
    // children while it builds the pools.
    engine_->scene().createObject("Leftover", allLevels_.get());
    start();
    EXPECT_EQ(countLines("Please, remove unnecessary levels from 'AllLevels'"), 1u);
    EXPECT_EQ(countLines("Level Bare has no joining points; not used"), 1u);
    EXPECT_EQ(manager_->BtwLevels().size(), 9u);
    EXPECT_EQ(active().size(), 5u);

    Log::clear();
    // Both calls are refused with a log line and no crash. Comparing the whole list also shows
    // that nothing else was logged and that the order is kept.
    manager_->RestartLevel(nullptr, true);
    manager_->RestartLevel(manager_->BtwLevels()[0], true);
    EXPECT_EQ(Log::errors(),
              (std::vector<std::string>{
                  "Restart level is NULL",
                  "Restart level " + manager_->BtwLevels()[0]->Name() + " has NOT a flag"}));
}

TEST_F(LevelsManagerTest, MissingTutorialTemplateIsReported) {
    write({"HoleA", true, 12, 0.5f});
    writeStrips();
    start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 40})");
    EXPECT_GE(countLines("Restart level is NULL"), 1u);
    EXPECT_EQ(countLines("Tutorial level is NULL"), 1u);
    // HoleA is the only hole in the pool, so it opens the run in place of the missing tutorial.
    EXPECT_EQ(manager_->CurrentLevel()->Name(), "HoleA");
}

TEST_F(LevelsManagerTest, PoolsHoldTheAskedNumberOfCopiesOfEachTemplate) {
    writeStandardCourse();
    struct Case {
        int copies;
        std::size_t perTemplate;
        std::size_t errorLines;
    };
    // A count of 0 is raised to 1, so the pools are as large as in the first case, but two error
    // lines are logged; the text of the first is checked below.
    for (Case c : {Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 3, 0}, Case{0, 1, 2}}) {
        SCOPED_TRACE(c.copies);
        engine_.reset();
        manager_.reset();
        Log::clear();
        start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 40, "copies": )" +
              std::to_string(c.copies) + "}");
        EXPECT_EQ(manager_->PlayLevels().size(), 5u * c.perTemplate);
        EXPECT_EQ(manager_->BtwLevels().size(), 9u * c.perTemplate);
        std::map<std::string, std::size_t> named;
        std::vector<const SceneObject*> roots;
        for (const auto* pool : {&manager_->PlayLevels(), &manager_->BtwLevels()})
            for (const auto& l : *pool) {
                ++named[l->Name()];
                roots.push_back(&l->LevelTrans()->object());
            }
        for (const auto& [name, count] : named)
            EXPECT_EQ(count, c.perTemplate) << name;
        // Sorting puts equal pointers side by side, so std::unique returns the end only if no two
        // pool entries share a scene object.
        std::sort(roots.begin(), roots.end());
        EXPECT_EQ(std::unique(roots.begin(), roots.end()), roots.end()) << "each a copy of its own";
        // The first copy is the one that opens a run.
        ASSERT_NE(manager_->TutorialCopy(), nullptr);
        const auto& holes = manager_->PlayLevels();
        EXPECT_EQ(manager_->TutorialCopy(),
                  *std::find_if(holes.begin(), holes.end(),
                                [](const LevelPtr& l) { return l->Name() == "Tutorial"; }));
        EXPECT_EQ(manager_->CurrentLevel(), manager_->TutorialCopy());
        EXPECT_EQ(Log::errors().size(), c.errorLines);
        if (c.errorLines > 0) {
            EXPECT_EQ(Log::errors().front(),
                      "LevelsManager: copies 0 is below 1; each template is copied once");
        }
    }
}

TEST_F(LevelsManagerTest, AWideViewIsLaidOneViewWidthPastTheCurrentHole) {
    writeStandardCourse();
    makeEngine();
    // 39 units wide: more than the 26 that the narrowest hole, strip, hole and strip span.
    camera_->setOrthographicSize(13.0f);
    start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 40, "copies": 2})");
    const float width = camera_->visibleWidth();
    ASSERT_FLOAT_EQ(width, 39.0f);
    // Asks for the segments anew on each call, so it gives the course's right end at that moment,
    // also after completeHole() has appended some.
    auto reach = [&] { return rightJoin(*active().back()).x; };
    EXPECT_GE(reach(), manager_->CurrentLevel()->GetPos().x + width);
    EXPECT_EQ(manager_->LastActive(), active().back());
    for (int hole = 0; hole < 30; ++hole) {
        completeHole();
        SCOPED_TRACE(hole);
        const auto segs = active();
        EXPECT_GE(reach(), manager_->CurrentLevel()->GetPos().x + width);
        EXPECT_GE(holesRightOf(segs, *manager_->CurrentLevel()), 1);
        expectJoined(segs);
    }
    EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
}

TEST_F(LevelsManagerTest, TheCameraHasStripsLaidLeftToItsViewEdge) {
    writeStandardCourse();
    struct Case {
        float cameraSize;
        std::size_t leftStrips;  // beyond the one left of the first hole
    };
    // At size 6.5 the view begins 2.75 left of the hole, which the spare strip covers alone. At
    // size 13 it begins 12.5 left: the spare and one more reach 12 at most, the spare and two more
    // at least 15, so exactly two are added.
    for (Case c : {Case{6.5f, 0}, Case{13.0f, 2}}) {
        SCOPED_TRACE(c.cameraSize);
        engine_.reset();
        manager_.reset();
        makeEngine();
        camera_->setOrthographicSize(c.cameraSize);
        start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 40, "copies": 2})");
        const LevelPtr first = manager_->CurrentLevel();
        const LevelPtr spare = manager_->FirstActive();
        ASSERT_NE(spare, first);
        EXPECT_EQ(rightJoin(*spare).x, leftJoin(*first).x);
        const std::size_t before = active().size();
        camera_->transform().setPosition({manager_->CurrentCheckPoint().x + 6.0f, 0, -10});
        manager_->CoverViewLeft();
        const auto segs = active();
        // Every strip is 5 or 6 wide: the view's left edge, 12.5 left of the hole at size 13,
        // takes two more.
        EXPECT_EQ(segs.size(), before + c.leftStrips);
        EXPECT_EQ(segs.front(), manager_->FirstActive());
        EXPECT_LE(leftJoin(*segs.front()).x, camera_->leftX());
        expectJoined(segs);
        for (std::size_t i = 0; i < c.leftStrips; ++i) {
            EXPECT_EQ(segs[i]->Type(), Level::LevelTypes::BetweenLevels);
            EXPECT_LT(segs[i]->TopY(), c.cameraSize);
            // The marker lies at least 1 below the joint and must itself be above the view's
            // bottom, so a margin of 0.5 holds for whichever strip is drawn.
            EXPECT_GT(leftJoin(*segs[i]).y, -c.cameraSize + 0.5f);
        }
        manager_->CoverViewLeft();
        EXPECT_EQ(active().size(), segs.size()) << "covered already";
        EXPECT_TRUE(Log::errors().empty()) << Log::errors().front();
    }
}

TEST_F(LevelsManagerTest, ALeftEndSwitchedOffAndDrawnAgainIsNotBuiltOn) {
    writeStandardCourse();
    start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 15, "copies": 2})");
    const LevelPtr spare = manager_->FirstActive();
    ASSERT_TRUE(spare);
    // Plays on until the leftmost segment is switched off; the limit of 40 ends the loop if that
    // never happens, and the next check then fails.
    for (int hole = 0; hole < 40 && manager_->FirstActive(); ++hole)
        completeHole();
    EXPECT_EQ(manager_->FirstActive(), nullptr) << "the left end went off behind the camera";
    // A view wide enough to see far past the first hole finds nothing to extend on the left.
    camera_->setOrthographicSize(40.0f);
    const auto before = active();
    manager_->CoverViewLeft();
    EXPECT_EQ(active(), before);
}

TEST_F(LevelsManagerTest, NoStripFitsLeftOfTheFirstHoleSoTheSearchGivesUpAndLogs) {
    // Every strip climbs 1.5 to the right: laid left of the tutorial, whose left end is 1 above
    // the view's bottom edge, it would end under the view.
    write({"Tutorial", true, 10, 1});
    write({"HoleA", true, 10, -1});
    write({"HoleB", true, 10, -1});
    for (const char* name : {"ClimbA", "ClimbB", "ClimbC", "ClimbD", "ClimbE", "ClimbF"})
        write({name, false, 5, 1.5f});
    makeEngine();
    camera_->setOrthographicSize(13.0f);
    // The point to end below is raised to the view's top at 13, so strips that only climb are
    // accepted in the forward chain and start() logs nothing.
    start(R"({"tutorialLevel": "Levels/Tutorial", "distInactive": 40, "copies": 3})", 13.0f);
    ASSERT_TRUE(Log::errors().empty()) << Log::errors().front() << " of " << Log::errors().size();
    camera_->transform().setPosition({manager_->CurrentCheckPoint().x + 6.0f, 0, -10});
    manager_->CoverViewLeft();
    // Each strip still laid is the last one tried; the view stays covered while strips are free.
    EXPECT_GE(Log::errors().size(), 1u);
    // Finding the text at position 0 means the line starts with it; the segment name after it
    // varies with the draw.
    for (const auto& line : Log::errors())
        EXPECT_EQ(line.rfind("Recycle more than 60 times in FindLeftLvl: ", 0), 0u) << line;
    EXPECT_LE(leftJoin(*active().front()).x, camera_->leftX());
    expectJoined(active());
}

// The shipped course, with the tuning the game uses (pointToDown at y -0.5).
class ShippedCourse : public GameFixture {
  protected:
    void SetUp() override {
        // Runs first because engine() is used in the lines that follow.
        GameFixture::SetUp();
        engine::Log::setEcho(false);
        cam = engine().scene().createObject("Main Camera");
        cam->addComponent<engine::Camera>()->setOrthographicSize(6.5f);
        point = engine().scene().createObject("PointToDown");
        point->transform().setPosition({0, -0.5f, 0});
        ballObj = engine().scene().createObject("Ball");
        SceneBinder ballBinder;
        ballBinder.objects = {{"ballObj", ballObj.get()}};
        ballSettings = std::make_shared<Vantry::Ball::SceneObjSettings>();
        ballSettings->visitFields(static_cast<engine::FieldVisitor&>(ballBinder));
        settings = std::make_shared<LevelsManager::Settings>();
        ASSERT_TRUE(engine::readRecordText(
            R"({"tutorialLevel": "Levels/Tutorial", "useInGame": true, "distInactive": 25})",
            *settings, "settings"));
    }
    void TearDown() override {
        engine::Log::setEcho(true);
        GameFixture::TearDown();
    }
    // A manager laying the course under `all`; not initialised yet.
    std::unique_ptr<LevelsManager> makeManager(engine::SceneObject* all) {
        SceneBinder binder;
        binder.objects = {{"allLevels", all}, {"pointToDown", point.get()}};
        auto sc = std::make_shared<LevelsManager::SceneObjSettings>();
        sc->visitFields(static_cast<engine::FieldVisitor&>(binder));
        auto manager = std::make_unique<LevelsManager>(
            settings, sc, Vantry::Borrowed(engine().scene()), Vantry::Borrowed(engine().resources()),
            Vantry::Borrowed(engine().components()));
        manager->ball = std::make_shared<Vantry::Ball>(ballSettings, nullptr);
        return manager;
    }

    std::shared_ptr<engine::SceneObject> cam, point, ballObj;
    std::shared_ptr<Vantry::Ball::SceneObjSettings> ballSettings;
    std::shared_ptr<LevelsManager::Settings> settings;
};

TEST_F(ShippedCourse, ChainStaysJoinedInsideTheViewForALongRun) {
    // Four seeds with four runs of 40 holes each give 640 holes; the trace names the seed in a
    // failure so that the same course can be laid again.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        engine::Random::seed(seed);
        cam->transform().setPosition({0, 0, -10});
        auto all = engine().scene().createObject("AllLevels");
        std::unique_ptr<LevelsManager> owned = makeManager(all.get());
        LevelsManager& manager = *owned;
        Log::clear();
        manager.Initialize();
        EXPECT_EQ(manager.CurrentLevel()->Name(), "Tutorial");
        cam->transform().setPosition({manager.CurrentCheckPoint().x + 6.0f, 0, -10});
        // Play reuses the pooled copies: the scene never gains or loses an object.
        const auto objectCount = [this] {
            engine().scene().flushDestroyed();
            std::size_t n = 0;
            engine().scene().walk([&n](engine::SceneObject&) { ++n; });
            return n;
        };
        // Taken after Initialize, once the pools are full; from here on the count must stay the
        // same through holes and new runs.
        const std::size_t pooled = objectCount();
        for (int run = 0; run < 4; ++run) {
            for (int hole = 0; hole < 40; ++hole) {
                std::vector<LevelPtr> segs;
                for (const auto* pool : {&manager.PlayLevels(), &manager.BtwLevels()})
                    for (const auto& l : *pool)
                        if (l->IsActive())
                            segs.push_back(l);
                std::sort(segs.begin(), segs.end(), [](const LevelPtr& a, const LevelPtr& b) {
                    return a->GetPos().x < b->GetPos().x;
                });
                for (std::size_t i = 1; i < segs.size(); ++i) {
                    const Vec3 a =
                        segs[i - 1]->FieldR()->transformPoint(segs[i - 1]->MeshRVertices()[0]);
                    const Vec3 b = segs[i]->FieldL()->transformPoint(segs[i]->MeshLVertices()[1]);
                    // The allowance is ten times that of expectJoined. Float positions get coarser
                    // as the course runs to the right, with steps of about 6e-5 just below x 1000.
                    ASSERT_TRUE(std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f)
                        << segs[i - 1]->Name() << " | " << segs[i]->Name() << " after " << hole
                        << " holes; first error: "
                        << (Log::errors().empty() ? std::string() : Log::errors().front());
                }
                // Checked before LevelNext, which moves the current hole on.
                const LevelPtr& cur = manager.CurrentLevel();
                ASSERT_EQ(cur->Type(), Level::LevelTypes::ForPlay);
                // The opening hole rests on the view's bottom edge itself, so the comparison
                // allows equality and a small rounding error.
                EXPECT_GE(cur->ButtomY(), -6.5f - 1e-4f);
                EXPECT_LT(cur->TopY(), 6.5f);
                manager.LevelNext();
                cam->transform().setPosition({manager.CurrentCheckPoint().x + 6.0f, 0, -10});
                ASSERT_EQ(objectCount(), pooled) << "after " << hole << " holes";
            }
            // The camera goes back to the start before the new run, and to the ball after it, in
            // the same order as for the first run.
            cam->transform().setPosition({0, 0, -10});
            manager.RestartNewGame();
            ASSERT_EQ(objectCount(), pooled) << "after a new run";
            cam->transform().setPosition({manager.CurrentCheckPoint().x + 6.0f, 0, -10});
        }
        for (const auto& e : Log::errors())
            ADD_FAILURE() << e;
        // The object is removed from the scene only by the flush, so the next seed starts without
        // this course and its own object count is not mixed with it.
        all->destroy();
        engine().scene().flushDestroyed();
    }
}

// A player past the tutorial opens each run on any hole, laid on the view's bottom: the chain
// after every one of them must be found (a hole ending at its lowest point leaves room for only
// the steepest rising strip, and the search often gives up).
TEST_F(ShippedCourse, EveryHoleCanOpenARun) {
    // Set before Initialize, so the opening hole is drawn from the whole pool instead of being the
    // tutorial.
    Vantry::PrefsCenter::SetIsTutorialPassed(true);
    engine::Random::seed(7);
    cam->transform().setPosition({0, 0, -10});
    auto all = engine().scene().createObject("AllLevels");
    std::unique_ptr<LevelsManager> manager = makeManager(all.get());
    manager->Initialize();
    std::set<std::string> openers;
    // Enough draws for each hole in the pool to come up as an opener, which the comparison of the
    // two sets after the loop relies on.
    for (int run = 0; run < 400; ++run) {
        cam->transform().setPosition({0, 0, -10});
        manager->RestartNewGame();
        std::vector<LevelPtr> segs;
        for (const auto* pool : {&manager->PlayLevels(), &manager->BtwLevels()})
            for (const auto& l : *pool)
                if (l->IsActive())
                    segs.push_back(l);
        std::sort(segs.begin(), segs.end(), [](const LevelPtr& a, const LevelPtr& b) {
            return a->GetPos().x < b->GetPos().x;
        });
        const LevelPtr& first = manager->CurrentLevel();
        openers.insert(first->Name());
        // The first hole, then strip, hole, strip to its right, all inside the view.
        std::vector<Level::LevelTypes> kinds;
        for (const LevelPtr& l : segs) {
            // Leaves out the strip to the left of the opening hole, which is not held to the view
            // limits.
            if (l->GetPos().x < first->GetPos().x)
                continue;
            kinds.push_back(l->Type());
            EXPECT_GT(l->ButtomY(), -6.5f - 1e-3f) << first->Name() << " then " << l->Name();
        }
        const std::vector<Level::LevelTypes> expected = {
            Level::LevelTypes::ForPlay, Level::LevelTypes::BetweenLevels,
            Level::LevelTypes::ForPlay, Level::LevelTypes::BetweenLevels};
        // Fails as well when a strip had to stand in for the second hole, since the third kind
        // would then be BetweenLevels.
        ASSERT_EQ(kinds, expected) << "a run opening on " << first->Name();
        ASSERT_TRUE(Log::errors().empty()) << first->Name() << ": " << Log::errors().front();
    }
    // The names are collected into a set because the pool may hold several copies of one template,
    // and the openers are recorded by name too.
    std::set<std::string> holes;
    for (const LevelPtr& l : manager->PlayLevels())
        holes.insert(l->Name());
    EXPECT_EQ(openers, holes) << "every hole opened a run";
    // Names one hole outright, so the test also fails if that template disappears from the course,
    // which the comparison of sets would not notice.
    EXPECT_TRUE(openers.count("Hole03"));
    all->destroy();
    engine().scene().flushDestroyed();
}

}  // namespace
