// The course under each shipped theme's ball physics (its ball material and gravity scale):
// every hole must stay makeable with both controls under every wind the generator can roll.
//
// `make solve-themes` runs the full sweep per theme (CourseSolverThemesFull, skipped
// otherwise) and rewrites each theme's windows file (the game's data the autoplay aims from:
// Settings/ThemeWindows/<Theme>.json, and for the default theme Settings/CourseWindows.json)
// and its table in docs/course.md; it fails when any window is narrower than kMinWindow. The suite
// checks those files against the themes as they are now: the tables are the files', and every
// hole under each theme holes at the committed windows' edges and centre, in calm air and the
// strongest wind each way.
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

#include "engine/physics/physics_material.h"
#include "game/themes/theme_list.h"
#include "solver/course_sweep.h"
#include "solver/sweep_jobs.h"
#include "solver/game_bench.h"
#include "solver/theme_physics.h"

namespace {

namespace fs = std::filesystem;
using course_solver::CourseWindows;
using course_solver::GameBench;
using course_solver::HoleWindows;
using course_solver::Outcome;
using course_solver::SweepPlan;
using course_solver::ThemePhysics;
using course_solver::Window;
using course_solver::readText;
using course_solver::windowAt;
using course_solver::writeText;

// As for the shipped ball: a theme must never leave a hole without a shot that can be played.
constexpr float kMinWindow = 2.0f;

const fs::path kSettingsDir = fs::path(VANTRY_SOURCE_DIR) / "Assets/Vantry/Resources/Settings";
const fs::path kThemeWindowsDir = kSettingsDir / "ThemeWindows";
const fs::path kDocsFile = fs::path(VANTRY_SOURCE_DIR) / "docs/course.md";

// The default theme plays with the shipped ball, so its windows are the course's own file.
fs::path windowsFileOf(const std::string& theme) {
    if (theme == Vantry::ThemesTypeName(Vantry::ThemesType::Normal))
        return kSettingsDir / "CourseWindows.json";
    return kThemeWindowsDir / (theme + ".json");
}

std::string tableBegin(const std::string& theme) {
    return "<!-- " + theme + " theme table: written by `make solve-themes` -->\n";
}
std::string tableEnd(const std::string& theme) {
    return "<!-- end of the " + theme + " theme table -->\n";
}

// A theme's table in the docs: what lies between its two markers.
bool themeTableIn(const std::string& docs, const std::string& theme, std::size_t& begin,
                  std::size_t& end) {
    begin = docs.find(tableBegin(theme));
    end = docs.find(tableEnd(theme));
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return false;
    begin += tableBegin(theme).size();
    return true;
}

std::string describe(const std::string& theme, const std::string& hole, bool pull,
                     const Window& w) {
    char text[200];
    std::snprintf(text, sizeof text, "%s %s %s wind %+d: %.2f deg at %s %.3f (%.2f..%.2f)",
                  theme.c_str(), hole.c_str(), pull ? "pull" : "rotateAndPower", w.wind, w.width,
                  pull ? "length" : "power", pull ? w.length : static_cast<float>(w.power),
                  w.from, w.to);
    return text;
}

// Every window of the file at least kMinWindow wide; the narrow ones, one line each.
std::vector<std::string> narrowWindows(const std::string& theme, const CourseWindows& windows) {
    std::vector<std::string> out;
    for (const HoleWindows& hole : windows.holes)
        for (bool pull : {false, true})
            for (const Window& w : pull ? hole.pull : hole.rotateAndPower)
                if (w.width < kMinWindow)
                    out.push_back(describe(theme, hole.name, pull, w));
    return out;
}

const ThemePhysics* themeNamed(const std::vector<ThemePhysics>& themes, const std::string& name) {
    for (const ThemePhysics& t : themes)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Each windows file ships as the solver writes it (compactly), so `make solve` and `make
// solve-themes` change a file only where a window changed, and a hand edit shows here.
TEST(CourseSolverThemes, EveryWindowsFileIsExactlyWhatTheSolverWrites) {
    std::vector<fs::path> files = {kSettingsDir / "CourseWindows.json"};
    for (const fs::directory_entry& entry : fs::directory_iterator(kThemeWindowsDir))
        files.push_back(entry.path());
    EXPECT_EQ(files.size(), static_cast<std::size_t>(Vantry::kThemesTypeCount));
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const std::string text = readText(file);
        CourseWindows windows;
        ASSERT_TRUE(course_solver::fromJson(text, windows));
        EXPECT_FALSE(windows.holes.empty());
        EXPECT_EQ(course_solver::toJson(windows), text);
    }
}

// The theme files are the game's: each of the six it knows loads, with its ball material.
TEST(CourseSolverThemes, EveryThemeHasWindowsOfAtLeastTwoDegreesAndTheDocsShowThem) {
    const std::vector<ThemePhysics> themes = course_solver::shippedThemePhysics();
    ASSERT_EQ(themes.size(), static_cast<std::size_t>(Vantry::kThemesTypeCount));
    std::vector<std::string> holeNames;
    SweepPlan plan;
    {
        GameBench bench;
        ASSERT_TRUE(bench.started());
        holeNames = bench.holeNames();
        plan = SweepPlan::full(bench);
    }
    const std::string docs = readText(kDocsFile);
    for (const ThemePhysics& theme : themes) {
        SCOPED_TRACE(theme.name);
        EXPECT_NE(theme.physics.material, nullptr) << theme.material;
        CourseWindows windows;
        ASSERT_TRUE(course_solver::fromJson(readText(windowsFileOf(theme.name)), windows))
            << windowsFileOf(theme.name) << " is missing or unreadable; run `make solve-themes`";
        EXPECT_FLOAT_EQ(windows.aimStep, plan.aim.fine);
        EXPECT_FLOAT_EQ(windows.throwStep, plan.throw_.fine);
        EXPECT_FLOAT_EQ(windows.lengthStep, plan.lengthFine);
        EXPECT_EQ(windows.winds, plan.winds) << "the wind generator's speeds changed";
        EXPECT_EQ(windows.holes.size(), holeNames.size());
        for (const std::string& name : holeNames) {
            const HoleWindows* hole = course_solver::findHole(windows, name);
            ASSERT_NE(hole, nullptr) << name << " has no windows";
            for (int wind : plan.winds)
                EXPECT_TRUE(windowAt(hole->rotateAndPower, wind) && windowAt(hole->pull, wind))
                    << name << " wind " << wind;
        }
        for (const std::string& narrow : narrowWindows(theme.name, windows))
            ADD_FAILURE() << narrow << " is narrower than " << kMinWindow << " degrees";
        std::size_t begin = 0;
        std::size_t end = 0;
        ASSERT_TRUE(themeTableIn(docs, theme.name, begin, end))
            << "docs/course.md has no markers for the " << theme.name << " table";
        EXPECT_EQ(docs.substr(begin, end - begin), course_solver::themeTable(windows))
            << "docs/course.md's " << theme.name
            << " table differs from its windows file; run `make solve-themes`";
    }
}

// One test per theme, so that they run side by side: every hole in calm air and the strongest
// wind each way, both controls, holes at the committed window's first, middle and last angles
// with the theme's ball (a theme file changed since its sweep shows here).
class CourseSolverThemeShots : public ::testing::TestWithParam<int> {};

TEST_P(CourseSolverThemeShots, EveryHoleHolesAtTheCommittedWindows) {
    const std::string name = Vantry::ThemesTypeName(static_cast<Vantry::ThemesType>(GetParam()));
    const std::vector<ThemePhysics> themes = course_solver::shippedThemePhysics();
    const ThemePhysics* theme = themeNamed(themes, name);
    ASSERT_NE(theme, nullptr) << "no theme file names " << name;
    ASSERT_NE(theme->physics.material, nullptr) << theme->material;
    CourseWindows windows;
    ASSERT_TRUE(course_solver::fromJson(readText(windowsFileOf(name)), windows))
        << windowsFileOf(name) << "; run `make solve-themes`";
    ASSERT_FALSE(windows.winds.empty());
    const std::vector<int> winds = {windows.winds.front(), 0, windows.winds.back()};
    ASSERT_FALSE(windows.holes.empty());
    for (const HoleWindows& committedHole : windows.holes) {
        const HoleWindows* hole = &committedHole;
        const char* holeName = hole->name.c_str();
        // One hole per bench, as the sweep measures it.
        GameBench bench(theme->physics);
        ASSERT_TRUE(bench.started());
        ASSERT_TRUE(bench.playHole(holeName));
        const SweepPlan plan = SweepPlan::full(bench);
        for (int wind : winds) {
            bench.setWind(wind);
            for (bool pull : {false, true}) {
                const Window* w = windowAt(pull ? hole->pull : hole->rotateAndPower, wind);
                ASSERT_NE(w, nullptr) << holeName << " wind " << wind;
                const course_solver::AngleGrid& grid = pull ? plan.throw_ : plan.aim;
                const std::string what = describe(name, holeName, pull, *w);
                for (float t : {0.0f, 0.5f, 1.0f}) {
                    const float angle = grid.at(static_cast<int>(
                        std::lround((w->from + (w->to - w->from) * t - grid.start) / grid.fine)));
                    const Outcome outcome =
                        pull ? bench.pull(angle, w->length) : bench.strike(angle, w->power);
                    EXPECT_EQ(outcome, Outcome::Holed) << what << ": missed at " << angle;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Themes, CourseSolverThemeShots, ::testing::Range(0, Vantry::kThemesTypeCount),
    [](const ::testing::TestParamInfo<int>& param) {
        return std::string(Vantry::ThemesTypeName(static_cast<Vantry::ThemesType>(param.param)));
    });

// `make solve-themes`: every theme, every hole, every wind the generator can roll, both
// controls, at the fine step; VANTRY_SOLVER_JOBS (theme, hole) pairs at a time in child
// processes, each with a game of its own. VANTRY_SOLVER_THEME=<name>[,<name>...] measures those themes only.
class CourseSolverThemesFull : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("VANTRY_SOLVER_THEMES"))
            GTEST_SKIP() << "the per-theme sweep runs with `make solve-themes`";
    }
};

TEST_F(CourseSolverThemesFull, MeasuresEveryHoleUnderEveryThemeAndRewritesItsTables) {
    std::vector<std::string> names;
    SweepPlan plan;
    {
        GameBench bench;
        ASSERT_TRUE(bench.started());
        names = bench.holeNames();
        plan = SweepPlan::full(bench);
    }
    // A comma-separated list of theme names; every theme when unset or empty.
    const std::string only =
        std::getenv("VANTRY_SOLVER_THEME") ? std::getenv("VANTRY_SOLVER_THEME") : "";
    std::vector<ThemePhysics> themes;
    for (ThemePhysics& t : course_solver::shippedThemePhysics())
        if (only.empty() || ("," + only + ",").find("," + t.name + ",") != std::string::npos)
            themes.push_back(std::move(t));
    ASSERT_FALSE(themes.empty()) << "no theme named " << only;
    for (const ThemePhysics& t : themes)
        ASSERT_NE(t.physics.material, nullptr) << t.name << ": " << t.material;
    const fs::path work =
        fs::temp_directory_path() / ("vantry_theme_solver_" + std::to_string(::getpid()));
    fs::create_directories(work);

    struct Job {
        const ThemePhysics* theme;
        std::string hole;
        fs::path result() const { return theme->name + "_" + hole + ".json"; }
    };
    std::vector<Job> todo;
    for (const ThemePhysics& t : themes)
        for (const std::string& hole : names)
            todo.push_back({&t, hole});
    const bool swept =
        course_solver::runInChildren(todo.size(), course_solver::sweepJobs(), [&](std::size_t i) {
            const Job& job = todo[i];
            GameBench bench(job.theme->physics);
            CourseWindows one;
            one.holes.push_back(course_solver::measureHole(bench, job.hole, plan, false));
            const HoleWindows& h = one.holes[0];
            const bool ok = bench.started() && h.rotateAndPower.size() == plan.winds.size() &&
                            writeText(work / job.result(), course_solver::toJson(one));
            const Window* aim = course_solver::narrowest(h.rotateAndPower);
            const Window* pull = course_solver::narrowest(h.pull);
            if (aim && pull)
                std::printf("[themes] %-7s %-8s narrowest aim %5.2f (wind %+d), pull %5.2f "
                            "(wind %+d)\n",
                            job.theme->name.c_str(), job.hole.c_str(), aim->width, aim->wind,
                            pull->width, pull->wind);
            return ok;
        });
    ASSERT_TRUE(swept) << "a hole's sweep failed";

    fs::create_directories(kThemeWindowsDir);
    std::string docs = readText(kDocsFile);
    std::vector<std::string> narrow;
    for (const ThemePhysics& t : themes) {
        CourseWindows windows;
        windows.aimStep = plan.aim.fine;
        windows.throwStep = plan.throw_.fine;
        windows.lengthStep = plan.lengthFine;
        windows.winds = plan.winds;
        for (const std::string& hole : names) {
            CourseWindows one;
            ASSERT_TRUE(
                course_solver::fromJson(readText(work / Job{&t, hole}.result()), one));
            ASSERT_EQ(one.holes.size(), 1u);
            windows.holes.push_back(one.holes[0]);
        }
        ASSERT_TRUE(writeText(windowsFileOf(t.name), course_solver::toJson(windows)));
        std::size_t begin = 0;
        std::size_t end = 0;
        ASSERT_TRUE(themeTableIn(docs, t.name, begin, end))
            << "docs/course.md has no markers for the " << t.name << " table";
        docs.replace(begin, end - begin, course_solver::themeTable(windows));
        for (std::string& line : narrowWindows(t.name, windows))
            narrow.push_back(std::move(line));
    }
    fs::remove_all(work);
    ASSERT_TRUE(writeText(kDocsFile, docs));
    std::printf("[themes] wrote %s and the theme tables of %s\n", kThemeWindowsDir.c_str(),
                kDocsFile.c_str());
    // The files and tables are written either way, so the narrow holes can be read there.
    for (const std::string& line : narrow)
        ADD_FAILURE() << line << " is narrower than " << kMinWindow << " degrees";
}

}  // namespace
