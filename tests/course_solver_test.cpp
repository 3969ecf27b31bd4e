// The course solver over the real game (tests/solver/): every hole of the shipped course, laid
// in a run's chain by the level manager, played from its tee by the game's own ball, flight
// state, contact rules and shipped settings, under the wind speeds the wind generator can roll.
//
// The full sweep (every wind speed, both controls) takes minutes in a release build; `make
// solve` runs it (CourseSolverFull, skipped otherwise) and rewrites the windows file
// Settings/CourseWindows.json and the tables of docs/course.md. The suite checks that file
// against the game as it is now: a small sweep measures the strongest winds each way and calm
// air again at the committed power or pull length, and a sample of the other speeds plays the
// committed windows' edges and inside.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/physics/physics_material.h"
#include "solver/course_sweep.h"
#include "solver/sweep_jobs.h"
#include "solver/game_bench.h"

namespace {

namespace fs = std::filesystem;
using course_solver::CourseWindows;
using course_solver::GameBench;
using course_solver::HoleWindows;
using course_solver::Outcome;
using course_solver::SweepPlan;
using course_solver::Window;
using course_solver::readText;
using course_solver::windowAt;
using course_solver::writeText;

// Every hole keeps at least this wide a window under every wind, with both controls: a run
// must never end for want of a shot that can be played.
constexpr float kMinWindow = 2.0f;

const fs::path kWindowsFile =
    fs::path(VANTRY_SOURCE_DIR) / "Assets/Vantry/Resources/Settings/CourseWindows.json";
const fs::path kDocsFile = fs::path(VANTRY_SOURCE_DIR) / "docs/course.md";
const char* const kTablesBegin = "<!-- course solver tables: written by `make solve` -->\n";
const char* const kTablesEnd = "<!-- end of the course solver tables -->\n";

// The docs' solver tables: what lies between the two markers.
bool docsTablesIn(const std::string& docs, std::size_t& begin, std::size_t& end) {
    begin = docs.find(kTablesBegin);
    end = docs.find(kTablesEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return false;
    begin += std::string(kTablesBegin).size();
    return true;
}

CourseWindows committed() {
    CourseWindows windows;
    EXPECT_TRUE(course_solver::fromJson(readText(kWindowsFile), windows))
        << kWindowsFile << " is missing or unreadable; run `make solve`";
    return windows;
}

std::string describe(const std::string& hole, const char* control, const Window& w) {
    char text[160];
    std::snprintf(
        text, sizeof text, "%s %s wind %+d: %.2f deg at %s %.3f (%.2f..%.2f)", hole.c_str(),
        control, w.wind, w.width, std::string(control) == "pull" ? "length" : "power",
        std::string(control) == "pull" ? w.length : static_cast<float>(w.power), w.from, w.to);
    return text;
}

class CourseSolver : public ::testing::Test {
  protected:
    void SetUp() override {
        bench_ = std::make_unique<GameBench>();
        ASSERT_TRUE(bench_->started());
        plan_ = SweepPlan::full(*bench_);
        windows_ = committed();
    }
    void TearDown() override { bench_.reset(); }

    // A fresh game on `hole`, as the full sweep measures each hole (one hole per bench).
    void playHole(const std::string& hole) {
        bench_.reset();
        bench_ = std::make_unique<GameBench>();
        ASSERT_TRUE(bench_->started());
        ASSERT_TRUE(bench_->playHole(hole));
    }

    // The wind is the window's (set it first).
    bool holes(bool pull, const Window& w, float angle) {
        return (pull ? bench_->pull(angle, w.length) : bench_->strike(angle, w.power)) ==
               Outcome::Holed;
    }

    std::vector<int> strongestAndCalm() const {
        return {plan_.winds.front(), 0, plan_.winds.back()};
    }

    std::unique_ptr<GameBench> bench_;
    SweepPlan plan_;
    CourseWindows windows_;
};

TEST_F(CourseSolver, TheWindowsFileHasAUsableWindowForEveryHoleWindAndControl) {
    EXPECT_FLOAT_EQ(windows_.aimStep, plan_.aim.fine);
    EXPECT_FLOAT_EQ(windows_.throwStep, plan_.throw_.fine);
    EXPECT_FLOAT_EQ(windows_.lengthStep, plan_.lengthFine);
    EXPECT_EQ(windows_.winds, plan_.winds) << "the wind generator's speeds changed";
    EXPECT_EQ(windows_.holes.size(), bench_->holeNames().size());
    for (const std::string& name : bench_->holeNames()) {
        const HoleWindows* hole = course_solver::findHole(windows_, name);
        ASSERT_NE(hole, nullptr) << name << " has no windows";
        for (int wind : plan_.winds) {
            const Window* aim = windowAt(hole->rotateAndPower, wind);
            const Window* pull = windowAt(hole->pull, wind);
            ASSERT_TRUE(aim && pull) << name << " wind " << wind;
            EXPECT_GE(aim->width, kMinWindow) << describe(name, "rotateAndPower", *aim);
            EXPECT_GE(pull->width, kMinWindow) << describe(name, "pull", *pull);
            EXPECT_GE(aim->power, 1);
            EXPECT_LE(aim->power, bench_->powerSteps());
            EXPECT_GE(pull->length, bench_->pullMin());
            EXPECT_LE(pull->length, bench_->pullMax());
        }
    }
    // The docs show the file's numbers.
    const std::string docs = readText(kDocsFile);
    std::size_t begin = 0;
    std::size_t end = 0;
    ASSERT_TRUE(docsTablesIn(docs, begin, end)) << "docs/course.md lost its table markers";
    EXPECT_EQ(docs.substr(begin, end - begin), course_solver::docsTables(windows_))
        << "docs/course.md's tables differ from the windows file; run `make solve`";
}

// The ball's physics are the bench's inputs (a theme changes them): unset, the shipped
// material and gravity scale; given, every shot plays with them, whatever the shot before it
// left on the ball (a holed shot puts the in-hole material on).
TEST(CourseSolverBench, PlaysWithTheBallPhysicsItIsGivenAndTheShippedOnesByDefault) {
    const CourseWindows windows = committed();
    const HoleWindows* tutorial = course_solver::findHole(windows, "Tutorial");
    ASSERT_NE(tutorial, nullptr);
    const Window* calm = windowAt(tutorial->rotateAndPower, 0);
    ASSERT_NE(calm, nullptr);
    const float middle = 0.5f * (calm->from + calm->to);
    struct Shot {
        Outcome outcome;
        engine::Vec2 end;
    };
    auto play = [&](GameBench& bench) {
        std::vector<Shot> shots;
        EXPECT_TRUE(bench.playHole("Tutorial"));
        bench.setWind(0);
        for (float angle : {calm->from - 3.0f, middle, calm->from - 3.0f, calm->to + 3.0f}) {
            const Outcome outcome = bench.strike(angle, calm->power);
            shots.push_back({outcome, bench.lastEnd()});
        }
        return shots;
    };
    const auto fromFile = std::dynamic_pointer_cast<engine::PhysicsMaterial>(
        engine::loadPhysicsMaterial(fs::path(VANTRY_SOURCE_DIR) /
                                        "Assets/Vantry/Resources/Physics/Ball.physmat",
                                    "Physics/Ball"));
    ASSERT_NE(fromFile, nullptr);

    std::vector<Shot> shipped;
    {
        GameBench bench;
        ASSERT_TRUE(bench.started());
        EXPECT_EQ(bench.ballMaterial()->friction(), fromFile->friction());
        EXPECT_EQ(bench.ballMaterial()->bounciness(), fromFile->bounciness());
        EXPECT_EQ(bench.ballGravityScale(), 1.0f);
        shipped = play(bench);
        // A second hole would lie where the first run left the segments, not where a fresh
        // game lays it.
        EXPECT_FALSE(bench.playHole("Hole02"));
    }
    ASSERT_EQ(shipped.size(), 4u);
    // A miss that lands and rolls, a holed shot, the miss again.
    EXPECT_NE(shipped[0].outcome, Outcome::Holed);
    EXPECT_EQ(shipped[1].outcome, Outcome::Holed);
    EXPECT_EQ(shipped[2].end, shipped[0].end);

    // The shipped values given explicitly play the same shots.
    {
        GameBench bench({fromFile, 1.0f});
        ASSERT_TRUE(bench.started());
        EXPECT_EQ(bench.ballMaterial(), fromFile);
        const std::vector<Shot> same = play(bench);
        for (std::size_t i = 0; i < shipped.size(); ++i) {
            EXPECT_EQ(same[i].outcome, shipped[i].outcome) << "shot " << i;
            EXPECT_EQ(same[i].end, shipped[i].end) << "shot " << i;
        }
    }

    struct Case {
        const char* what;
        course_solver::BallPhysics physics;
    };
    const std::vector<Case> cases = {
        {"half the gravity", {nullptr, 0.5f}},
        {"a bouncy ball", {std::make_shared<engine::PhysicsMaterial>("bouncy", 0.5f, 0.9f), {}}},
        {"a sticky ball", {std::make_shared<engine::PhysicsMaterial>("sticky", 1.0f, 0.0f), {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameBench bench(c.physics);
        ASSERT_TRUE(bench.started());
        if (c.physics.material) {
            EXPECT_EQ(bench.ballMaterial(), c.physics.material);
        }
        EXPECT_EQ(bench.ballGravityScale(), c.physics.gravityScale.value_or(1.0f));
        const std::vector<Shot> shots = play(bench);
        EXPECT_GT((shots[0].end - shipped[0].end).length(), 0.05f)
            << "the miss ends where the shipped ball's does";
        EXPECT_EQ(shots[2].outcome, shots[0].outcome);
        EXPECT_EQ(shots[2].end, shots[0].end) << "the miss after a holed shot ends elsewhere";
    }
}

// The small sweep: the strongest wind each way and calm air, at the committed power step or
// pull length. Rotate-and-power is swept again as the full sweep sweeps it (every aim angle,
// coarse then fine), and finds the committed window as the widest; one test per wind, so that
// they run side by side.
enum class SmallSweepWind { StrongestHeadwind, Calm, StrongestTailwind };

class CourseSolverAim : public CourseSolver,
                        public ::testing::WithParamInterface<SmallSweepWind> {};

TEST_P(CourseSolverAim, ASmallSweepMeasuresTheCommittedWindows) {
    const int wind = strongestAndCalm()[static_cast<std::size_t>(GetParam())];
    for (const HoleWindows& hole : windows_.holes) {
        ASSERT_NO_FATAL_FAILURE(playHole(hole.name));
        bench_->setWind(wind);
        const Window* aim = windowAt(hole.rotateAndPower, wind);
        ASSERT_NE(aim, nullptr);
        course_solver::AngleSweep s = course_solver::sweepAngles(
            plan_.aim, [&](float angle) { return holes(false, *aim, angle); });
        const std::string what = describe(hole.name, "rotateAndPower", *aim);
        EXPECT_NEAR(s.best.from, aim->from, 1e-3f) << what;
        EXPECT_NEAR(s.best.to, aim->to, 1e-3f) << what;
    }
}

std::string windName(const ::testing::TestParamInfo<SmallSweepWind>& param) {
    switch (param.param) {
        case SmallSweepWind::StrongestHeadwind:
            return "StrongestHeadwind";
        case SmallSweepWind::Calm:
            return "Calm";
        case SmallSweepWind::StrongestTailwind:
            break;
    }
    return "StrongestTailwind";
}

INSTANTIATE_TEST_SUITE_P(Winds, CourseSolverAim,
                         ::testing::Values(SmallSweepWind::StrongestHeadwind, SmallSweepWind::Calm,
                                           SmallSweepWind::StrongestTailwind),
                         windName);

// Pull windows are wide and slow to sweep at the fine step: every coarse throw angle inside the
// committed window holes, its first and last angles hole and the fine steps outside them miss.
TEST_F(CourseSolver, ASmallSweepMeasuresTheCommittedPullWindows) {
    const course_solver::AngleGrid& grid = plan_.throw_;
    for (const HoleWindows& hole : windows_.holes) {
        ASSERT_NO_FATAL_FAILURE(playHole(hole.name));
        for (int wind : strongestAndCalm()) {
            bench_->setWind(wind);
            const Window* pull = windowAt(hole.pull, wind);
            ASSERT_NE(pull, nullptr);
            const std::string what = describe(hole.name, "pull", *pull);
            for (int i = 0; i < grid.count(); i += grid.ratio()) {
                const float angle = grid.at(i);
                if (angle >= pull->from - 1e-3f && angle <= pull->to + 1e-3f) {
                    EXPECT_TRUE(holes(true, *pull, angle)) << what << ": missed at " << angle;
                }
            }
            EXPECT_TRUE(holes(true, *pull, pull->from)) << what;
            EXPECT_TRUE(holes(true, *pull, pull->to)) << what;
            if (pull->from - grid.fine >= grid.start - 1e-3f) {
                EXPECT_FALSE(holes(true, *pull, pull->from - grid.fine)) << what;
            }
            if (pull->to + grid.fine <= grid.end + 1e-3f) {
                EXPECT_FALSE(holes(true, *pull, pull->to + grid.fine)) << what;
            }
        }
    }
}

// Every fourth of the other wind speeds: the committed window's first and last angles hole,
// so do three angles inside, and the fine steps just outside it miss.
TEST_F(CourseSolver, TheCommittedWindowsHoldAtASampleOfTheOtherWinds) {
    std::vector<int> winds;
    for (std::size_t i = 2; i + 1 < plan_.winds.size(); i += 4)
        if (plan_.winds[i] != 0)
            winds.push_back(plan_.winds[i]);
    for (const HoleWindows& hole : windows_.holes) {
        ASSERT_NO_FATAL_FAILURE(playHole(hole.name));
        for (int wind : winds) {
            for (bool pull : {false, true}) {
                const Window* w = windowAt(pull ? hole.pull : hole.rotateAndPower, wind);
                ASSERT_NE(w, nullptr);
                bench_->setWind(wind);
                const course_solver::AngleGrid& grid = pull ? plan_.throw_ : plan_.aim;
                const std::string what = describe(hole.name, pull ? "pull" : "rotateAndPower", *w);
                for (float t : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
                    // On the fine grid.
                    const float angle = grid.at(static_cast<int>(
                        std::lround((w->from + (w->to - w->from) * t - grid.start) / grid.fine)));
                    EXPECT_TRUE(holes(pull, *w, angle)) << what << ": missed at " << angle;
                }
                if (w->from - grid.fine >= grid.start - 1e-3f) {
                    EXPECT_FALSE(holes(pull, *w, w->from - grid.fine))
                        << what << ": holed below it";
                }
                if (w->to + grid.fine <= grid.end + 1e-3f) {
                    EXPECT_FALSE(holes(pull, *w, w->to + grid.fine)) << what << ": holed above it";
                }
            }
        }
    }
}

// `make solve`: every hole under every wind the generator can roll, both controls, at the fine
// step; VANTRY_SOLVER_JOBS holes at a time in child processes (each with a game of its own).
// VANTRY_SOLVER_HOLE=<name> measures that hole only and rewrites its part of the file.
class CourseSolverFull : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("VANTRY_SOLVER_FULL"))
            GTEST_SKIP() << "the full sweep runs with `make solve` (VANTRY_SOLVER_FULL=1)";
    }
};

TEST_F(CourseSolverFull, MeasuresEveryHoleAndRewritesTheWindowsAndTheDocs) {
    std::vector<std::string> names;
    SweepPlan plan;
    {
        GameBench bench;
        ASSERT_TRUE(bench.started());
        names = bench.holeNames();
        plan = SweepPlan::full(bench);
    }
    const char* only = std::getenv("VANTRY_SOLVER_HOLE");
    const fs::path work =
        fs::temp_directory_path() / ("vantry_course_solver_" + std::to_string(::getpid()));
    fs::create_directories(work);

    std::vector<std::string> todo;
    for (const std::string& name : names)
        if (!only || !*only || name == only)
            todo.push_back(name);
    ASSERT_FALSE(todo.empty()) << "no hole named " << (only ? only : "");
    const bool swept =
        course_solver::runInChildren(todo.size(), course_solver::sweepJobs(), [&](std::size_t i) {
            const std::string& name = todo[i];
            GameBench bench;
            CourseWindows one;
            one.holes.push_back(course_solver::measureHole(bench, name, plan, true));
            return bench.started() && one.holes[0].rotateAndPower.size() == plan.winds.size() &&
                   writeText(work / (name + ".json"), course_solver::toJson(one));
        });
    ASSERT_TRUE(swept) << "a hole's sweep failed";

    CourseWindows windows;
    if (only && *only)
        windows = committed();
    windows.aimStep = plan.aim.fine;
    windows.throwStep = plan.throw_.fine;
    windows.lengthStep = plan.lengthFine;
    windows.winds = plan.winds;
    std::vector<HoleWindows> holes;
    for (const std::string& name : names) {
        CourseWindows one;
        if (std::find(todo.begin(), todo.end(), name) != todo.end()) {
            ASSERT_TRUE(course_solver::fromJson(readText(work / (name + ".json")), one));
            ASSERT_EQ(one.holes.size(), 1u);
            holes.push_back(one.holes[0]);
        } else if (const HoleWindows* kept = course_solver::findHole(windows, name)) {
            holes.push_back(*kept);
        }
    }
    windows.holes = holes;
    fs::remove_all(work);
    ASSERT_TRUE(writeText(kWindowsFile, course_solver::toJson(windows)));

    std::string docs = readText(kDocsFile);
    std::size_t begin = 0;
    std::size_t end = 0;
    ASSERT_TRUE(docsTablesIn(docs, begin, end)) << "docs/course.md lost its table markers";
    docs.replace(begin, end - begin, course_solver::docsTables(windows));
    ASSERT_TRUE(writeText(kDocsFile, docs));
    std::printf("[course] wrote %s and the tables of %s\n", kWindowsFile.c_str(),
                kDocsFile.c_str());
}

}  // namespace
