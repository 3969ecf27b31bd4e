#pragma once

// The course solver's sweeps over the real game (GameBench): for each hole and each wind
// speed, the widest window of aim angles that holes the ball, for both shot controls.
//
// Rotate-and-power: at every power step, the aim angles of the rotate state's swing; the best
// window is the widest run of holing angles at any one power.
// Pull: throw angles (the direction the ball is thrown, 0 along +x, 90 straight up) at pull
// lengths; the best window is the widest run of holing angles at any one length (the best pull
// length).
//
// Angles are tried coarse first, and every run of holing coarse angles is then tried again at
// the fine step out to the missing coarse angles on either side, so the windows found are
// those a full sweep at the fine step finds (all but windows narrower than the coarse step,
// which hold no coarse angle and are never the best of a hole that has a usable one).
#include <functional>
#include <string>
#include <vector>

#include "game/flow/autoplay/course_windows.h"
#include "game_bench.h"

namespace course_solver {

// The angles tried: start, start + fine, ..., end; coarse is a whole multiple of fine.
struct AngleGrid {
    float start = 0.0f;
    float end = 0.0f;
    float fine = 0.25f;
    float coarse = 1.0f;

    int count() const;  // fine angles
    int ratio() const;  // fine steps per coarse step
    float at(int index) const { return start + fine * static_cast<float>(index); }
};

// A run of holing angles, first and last, and its width: (to - from) + one fine step, so a
// single holing angle is one step wide. Empty when to < from.
struct Run {
    float from = 0.0f;
    float to = -1.0f;
    float width = 0.0f;
    bool empty() const { return to < from; }
};

struct AngleSweep {
    Run best;
    int coarseShots = 0;
    int coarseHoled = 0;
    int shots = 0;  // every shot played, refinement included
};

// Sweeps `grid` with `holes(angle)` (true when the shot at that angle is holed).
AngleSweep sweepAngles(const AngleGrid& grid, const std::function<bool(float)>& holes);

// The records of the windows file are the game's own (the autoplay reads the same file): the
// best window of one control under one wind (power or pull length 0 when nothing holes there;
// `holed`, the share of the coarse grid's shots that hole) and a hole's windows, one per wind in
// the plan's order.
using Window = Vantry::ShotWindow;
using HoleWindows = Vantry::HoleShotWindows;

// What a sweep tries.
struct SweepPlan {
    std::vector<int> winds;
    AngleGrid aim;     // rotate-and-power aim angles
    AngleGrid throw_;  // pull throw angles
    // Pull lengths: a coarse grid from lengthStart to the longest pull, then the best two
    // coarse lengths again at +-lengthFine, +-2 lengthFine, ... up to half a coarse step.
    float lengthStart = 0.0f;
    float lengthEnd = 0.0f;
    float lengthCoarse = 0.1f;
    float lengthFine = 0.025f;
    bool rotateAndPower = true;
    bool pull = true;

    // The full sweep: every wind speed the generator can roll, aim angles over the swing,
    // throw angles 0..90, at the fine step of a quarter degree.
    static SweepPlan full(const GameBench& bench);
};

// Measures one hole (made current on the bench) under every wind of the plan.
HoleWindows measureHole(GameBench& bench, const std::string& hole, const SweepPlan& plan,
                        bool verbose);

// The best window of rotate-and-power at one wind; of pull at one wind.
Window measureRotateAndPower(GameBench& bench, const SweepPlan& plan, int wind);
Window measurePull(GameBench& bench, const SweepPlan& plan, int wind);

// The windows file: the plan's resolution and every hole's windows.
using CourseWindows = Vantry::CourseWindows;
// The windows of the hole of that name; nullptr when the file has none.
const HoleWindows* findHole(const CourseWindows& windows, const std::string& name);

std::string toJson(const CourseWindows& windows);
// Reads the windows file through the engine's record reader, as the game reads its assets.
bool fromJson(const std::string& text, CourseWindows& out);

// The tables of docs/course.md: the calm air table and the windows per wind, both controls.
std::string docsTables(const CourseWindows& windows);

// The narrowest of a hole's best windows over the winds (the first such on a tie); nullptr
// when the list is empty.
const Window* narrowest(const std::vector<Window>& windows);
// A theme's table in docs/course.md: per hole, each control's narrowest best window over every
// wind, with its power step or pull length and the wind it is narrowest in.
std::string themeTable(const CourseWindows& windows);

}  // namespace course_solver
