/*
 * Finds, for each wind, the angle window in which shots hole out, by firing simulated shots
 * through a GameBench, then writes the results as JSON and Markdown tables. The angle sweep tries
 * a coarse grid first and refines to the fine step only around hits. The aim measurement repeats
 * that sweep for every power step, the pull measurement for a series of lengths, and both keep the
 * widest window. A hole has to be started on the bench before its winds are measured. Window lists
 * follow the order of the plan's winds, which the per-wind tables rely on when they look results
 * up by position.
 */
#include "course_sweep.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "engine/resources/json_reader.h"

namespace course_solver {

namespace {

// The windows the coarse-then-fine sweep finds along a fine grid; -1 not tried, 0 miss, 1 in.
class Memo {
  public:
    // Every fine index starts at -1, so an outcome can be told apart from a shot not yet fired.
    Memo(const AngleGrid& grid, const std::function<bool(float)>& holes)
        : grid_(grid), holes_(holes), outcome_(static_cast<std::size_t>(grid.count()), -1) {}

    // Fires the shot on the first request for an index and answers from the table afterwards, so
    // the fine pass does not repeat the coarse shots. The index is not checked and must lie in
    // 0..count-1.
    bool at(int index) {
        std::int8_t& o = outcome_[static_cast<std::size_t>(index)];
        if (o < 0) {
            o = holes_(grid_.at(index)) ? 1 : 0;
            ++shots_;
        }
        return o == 1;
    }
    int shots() const { return shots_; }

  private:
    // Both are references, so the grid and the callable must outlive the memo.
    const AngleGrid& grid_;
    const std::function<bool(float)>& holes_;
    std::vector<std::int8_t> outcome_;
    int shots_ = 0;
};

// Both ends count: at a 0.25 step, indexes 4 to 7 are four angles and give a width of 1.00, and a
// single holed angle is one step wide rather than zero.
Run runOf(const AngleGrid& grid, int first, int last) {
    Run r;
    r.from = grid.at(first);
    r.to = grid.at(last);
    r.width = grid.fine * static_cast<float>(last - first + 1);
    return r;
}

std::string fixed(float value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

// Only positive winds need a sign added: 3 becomes "+3", while 0 and -3 stay as they are.
std::string windLabel(int wind) {
    return wind > 0 ? "+" + std::to_string(wind) : std::to_string(wind);
}

}  // namespace

// Rounds rather than truncates, since the float division can land just below a whole number. The
// extra one counts both ends: 0 to 90 at 0.25 gives 361 angles.
int AngleGrid::count() const {
    return static_cast<int>(std::lround((end - start) / fine)) + 1;
}

// Fine steps per coarse step, 4 for 1.0 over 0.25. The floor of 1 keeps the loop that advances by
// it from standing still.
int AngleGrid::ratio() const {
    return std::max(1, static_cast<int>(std::lround(coarse / fine)));
}

// The grid must hold at least one angle. A window lying wholly between two missed coarse angles is
// not found, so the coarse step sets the narrowest window sure to be noticed.
AngleSweep sweepAngles(const AngleGrid& grid, const std::function<bool(float)>& holes) {
    AngleSweep out;
    Memo memo(grid, holes);
    const int n = grid.count();
    const int r = grid.ratio();
    // The coarse angles, the last one of the grid included.
    std::vector<int> coarse;
    for (int i = 0; i < n; i += r)
        coarse.push_back(i);
    // The stride can jump over the end: 10 angles at a ratio of 4 give 0, 4 and 8, and 9 is added
    // here.
    if (coarse.back() != n - 1)
        coarse.push_back(n - 1);
    std::vector<bool> in(coarse.size());
    for (std::size_t c = 0; c < coarse.size(); ++c) {
        in[c] = memo.at(coarse[c]);
        // Coarse shots are tallied apart from the memo's total because the holed share needs
        // evenly spread shots; the fine ones cluster around hits.
        ++out.coarseShots;
        out.coarseHoled += in[c] ? 1 : 0;
    }
    for (std::size_t c = 0; c < coarse.size();) {
        if (!in[c]) {
            ++c;
            continue;
        }
        // Neighbouring coarse hits are refined as one stretch. With coarse indexes 0, 4, 8 and 12
        // and hits at 4 and 8, the fine scan covers 1 to 11, leaving out the two known misses.
        std::size_t last = c;
        while (last + 1 < coarse.size() && in[last + 1])
            ++last;
        // Between the missing coarse angles around the run, at the fine step.
        const int lo = c == 0 ? 0 : coarse[c - 1] + 1;
        const int hi = last + 1 == coarse.size() ? n - 1 : coarse[last + 1] - 1;
        int first = -1;
        for (int i = lo; i <= hi; ++i) {
            if (memo.at(i)) {
                if (first < 0)
                    first = i;
                // Measured again at every hit, so a window that reaches the end of the scan needs
                // no closing step. The strict comparison keeps the earlier of two equally wide
                // windows.
                Run run = runOf(grid, first, i);
                if (run.width > out.best.width)
                    out.best = run;
            } else {
                // A fine miss splits the stretch, even between two coarse hits.
                first = -1;
            }
        }
        c = last + 1;
    }
    out.shots = memo.shots();
    return out;
}

SweepPlan SweepPlan::full(const GameBench& bench) {
    SweepPlan plan;
    plan.winds = bench.windSpeeds();
    plan.aim = {bench.angleStart(), bench.angleEnd(), 0.25f, 1.0f};
    plan.throw_ = {0.0f, 90.0f, 0.25f, 1.0f};
    plan.lengthCoarse = 0.1f;
    plan.lengthFine = 0.025f;
    // Rounds the shortest pull up to a multiple of the coarse length, so a minimum of 0.23 would
    // start the sweep at 0.3.
    plan.lengthStart = std::ceil(bench.pullMin() / plan.lengthCoarse) * plan.lengthCoarse;
    plan.lengthEnd = bench.pullMax();
    return plan;
}

// Wind is set once and holds for all the shots below. Equal widths keep the lower power, and the
// holed share covers the coarse shots of all powers, not just the best one.
Window measureRotateAndPower(GameBench& bench, const SweepPlan& plan, int wind) {
    bench.setWind(wind);
    Window best;
    best.wind = wind;
    int shots = 0;
    int holed = 0;
    for (int power = 1; power <= bench.powerSteps(); ++power) {
        AngleSweep s = sweepAngles(
            plan.aim, [&](float angle) { return bench.strike(angle, power) == Outcome::Holed; });
        shots += s.coarseShots;
        holed += s.coarseHoled;
        if (s.best.width > best.width) {
            best.power = power;
            best.from = s.best.from;
            best.to = s.best.to;
            best.width = s.best.width;
        }
    }
    best.holed = shots > 0 ? static_cast<float>(holed) / static_cast<float>(shots) : 0.0f;
    return best;
}

Window measurePull(GameBench& bench, const SweepPlan& plan, int wind) {
    bench.setWind(wind);
    Window best;
    best.wind = wind;
    int shots = 0;
    // Doubles as the record of lengths already tried.
    int holed = 0;
    // Width found at each length tried, by length index on the fine length grid.
    std::map<int, float> widths;
    const float step = plan.lengthFine;
    auto lengthAt = [&](int k) { return plan.lengthStart + step * static_cast<float>(k); };
    // The small addition stops float error from dropping the last length: 0.3 to 1.0 at 0.025 is
    // 28 steps, but the quotient may come out as 27.9999.
    const int last =
        static_cast<int>(std::floor((plan.lengthEnd - plan.lengthStart) / step + 1e-3f));
    // Lengths out of range or already measured are skipped, so callers may ask freely. Only coarse
    // lengths count towards the share, as the refined ones sit around good lengths and would raise
    // it.
    auto tryLength = [&](int k, bool countShare) {
        if (k < 0 || k > last || widths.count(k))
            return;
        const float length = lengthAt(k);
        AngleSweep s = sweepAngles(
            plan.throw_, [&](float angle) { return bench.pull(angle, length) == Outcome::Holed; });
        widths[k] = s.best.width;
        if (countShare) {
            shots += s.coarseShots;
            holed += s.coarseHoled;
        }
        if (s.best.width > best.width) {
            best.length = length;
            best.from = s.best.from;
            best.to = s.best.to;
            best.width = s.best.width;
        }
    };
    const int every = std::max(1, static_cast<int>(std::lround(plan.lengthCoarse / step)));
    for (int k = 0; k <= last; k += every)
        tryLength(k, true);
    // Around the two best coarse lengths, at the fine length step.
    std::vector<std::pair<float, int>> ranked;
    // Widths are negated so that an ascending sort puts the widest first, with the shorter length
    // ahead on a tie. The copy is taken before refining, which adds entries to the map.
    for (const auto& [k, width] : widths)
        ranked.push_back({-width, k});
    std::sort(ranked.begin(), ranked.end());
    for (std::size_t i = 0; i < ranked.size() && i < 2; ++i) {
        // A width of zero means nothing holed at that length, and the sort puts only more of the
        // same after it.
        if (ranked[i].first >= 0.0f)
            break;
        // Reaches halfway to the next coarse length: with 4 fine steps per coarse one, offsets 1
        // and 2 on either side.
        for (int d = 1; d < every / 2 + 1; ++d) {
            tryLength(ranked[i].second - d, false);
            tryLength(ranked[i].second + d, false);
        }
    }
    best.holed = shots > 0 ? static_cast<float>(holed) / static_cast<float>(shots) : 0.0f;
    return best;
}

// If the hole cannot be played, the result carries its name and empty window lists.
HoleWindows measureHole(GameBench& bench, const std::string& hole, const SweepPlan& plan,
                        bool verbose) {
    HoleWindows out;
    out.name = hole;
    if (!bench.playHole(hole))
        return out;
    for (int wind : plan.winds) {
        if (plan.rotateAndPower) {
            out.rotateAndPower.push_back(measureRotateAndPower(bench, plan, wind));
            const Window& w = out.rotateAndPower.back();
            if (verbose)
                std::printf("[course] %-8s wind %+3d  aim   %5.2f deg at power %d (%.2f..%.2f)\n",
                            hole.c_str(), wind, w.width, w.power, w.from, w.to);
        }
        if (plan.pull) {
            out.pull.push_back(measurePull(bench, plan, wind));
            const Window& w = out.pull.back();
            if (verbose)
                std::printf(
                    "[course] %-8s wind %+3d  pull  %5.2f deg at length %.3f (%.2f..%.2f)\n",
                    hole.c_str(), wind, w.width, w.length, w.from, w.to);
        }
        // Shows progress after each wind even when the output is buffered, as it is when
        // redirected.
        std::fflush(stdout);
    }
    return out;
}

// The pointer leads into the given windows and is valid only while their hole list stays
// unchanged; null if no hole has that name.
const HoleWindows* findHole(const CourseWindows& windows, const std::string& name) {
    for (const HoleWindows& h : windows.holes)
        if (h.name == name)
            return &h;
    return nullptr;
}

// Compact, one window a line: the file ships with the game.
std::string toJson(const CourseWindows& windows) {
    // Values are rounded as they are written, so reading the text back gives the rounded numbers.
    // Steps and lengths get three decimals because two could not hold 0.025.
    std::string out = "{";
    out += "\"aimStep\":" + fixed(windows.aimStep, 3) + ",";
    out += "\"throwStep\":" + fixed(windows.throwStep, 3) + ",";
    out += "\"lengthStep\":" + fixed(windows.lengthStep, 3) + ",";
    out += "\"winds\":[";
    for (std::size_t i = 0; i < windows.winds.size(); ++i)
        out += (i ? "," : "") + std::to_string(windows.winds[i]);
    out += "],\"holes\":[\n";
    // Writes one named array, with a length for pull windows and a power for the others. The last
    // entry gets no comma, which JSON would reject.
    auto list = [&out](const char* key, const std::vector<Window>& ws, bool pull) {
        out += std::string("\"") + key + "\":[\n";
        for (std::size_t i = 0; i < ws.size(); ++i) {
            const Window& w = ws[i];
            out += "{\"wind\":" + std::to_string(w.wind);
            if (pull)
                out += ",\"length\":" + fixed(w.length, 3);
            else
                out += ",\"power\":" + std::to_string(w.power);
            out += ",\"from\":" + fixed(w.from, 2) + ",\"to\":" + fixed(w.to, 2) +
                   ",\"width\":" + fixed(w.width, 2) + ",\"holed\":" + fixed(w.holed, 4) + "}" +
                   (i + 1 < ws.size() ? ",\n" : "\n");
        }
        out += "]";
    };
    for (std::size_t h = 0; h < windows.holes.size(); ++h) {
        const HoleWindows& hole = windows.holes[h];
        out += "{\"name\":\"" + hole.name + "\",";
        list("rotateAndPower", hole.rotateAndPower, false);
        out += ",";
        list("pull", hole.pull, true);
        out += std::string("}") + (h + 1 < windows.holes.size() ? ",\n" : "\n");
    }
    out += "]}\n";
    return out;
}

bool fromJson(const std::string& text, CourseWindows& out) {
    return engine::readRecordText(text, out, "Settings/CourseWindows.json");
}

std::string docsTables(const CourseWindows& windows) {
    std::string out;
    const Window* calm = nullptr;
    out += "In calm air (the share is of the coarse grid's shots, every power):\n\n";
    out += "| Hole | Best window | Power | Angles | Holed |\n";
    out += "|---|---|---|---|---|\n";
    for (const HoleWindows& hole : windows.holes) {
        // Cleared for each hole so that one without a calm-air window is left out instead of
        // repeating the previous hole's row.
        calm = nullptr;
        for (const Window& w : hole.rotateAndPower)
            if (w.wind == 0)
                calm = &w;
        if (!calm)
            continue;
        out += "| " + hole.name + " | " + fixed(calm->width, 2) + " | " +
               std::to_string(calm->power) + " | " + fixed(calm->from, 2) + ".." +
               fixed(calm->to, 2) + " | " + fixed(100.0f * calm->holed, 1) + "% |\n";
    }
    // Row i takes entry i of each hole's list without comparing the wind stored in it, so the
    // lists must follow the order of the winds.
    auto grid = [&](bool pull) {
        out += "\n| Wind |";
        for (const HoleWindows& hole : windows.holes)
            out += " " + hole.name + " |";
        out += "\n|---|";
        for (std::size_t i = 0; i < windows.holes.size(); ++i)
            out += "---|";
        out += "\n";
        for (std::size_t i = 0; i < windows.winds.size(); ++i) {
            out += "| " + windLabel(windows.winds[i]) + " |";
            for (const HoleWindows& hole : windows.holes) {
                const std::vector<Window>& ws = pull ? hole.pull : hole.rotateAndPower;
                // A hole with too few entries gets an empty cell, which keeps later columns under
                // their headings.
                if (i >= ws.size()) {
                    out += " |";
                    continue;
                }
                const Window& w = ws[i];
                out += " " + fixed(w.width, 2) + " @" +
                       (pull ? fixed(w.length, 3) : std::to_string(w.power)) + " |";
            }
            out += "\n";
        }
    };
    out += "\nRotate-and-power, every wind speed: the best window in degrees @ its power step.\n";
    grid(false);
    out +=
        "\nPull, every wind speed: the best window of throw angles in degrees @ the pull "
        "length.\n";
    grid(true);
    return out;
}

// Null for an empty list, and the first of equals otherwise. A wind in which nothing holed has
// zero width and so counts as the narrowest.
const Window* narrowest(const std::vector<Window>& windows) {
    const Window* out = nullptr;
    for (const Window& w : windows)
        if (!out || w.width < out->width)
            out = &w;
    return out;
}

std::string themeTable(const CourseWindows& windows) {
    std::string out =
        "| Hole | Rotate-and-power | Wind | Pull | Wind |\n"
        "|---|---|---|---|---|\n";
    // Fills two columns, window and wind, such as "1.50 @3" and "-2". Without a window both are
    // left empty, so the row still has five columns.
    auto cell = [&out](const Window* w, bool pull) {
        if (!w) {
            out += " | |";
            return;
        }
        out += " " + fixed(w->width, 2) + " @" +
               (pull ? fixed(w->length, 3) : std::to_string(w->power)) + " | " +
               windLabel(w->wind) + " |";
    };
    for (const HoleWindows& hole : windows.holes) {
        out += "| " + hole.name + " |";
        cell(narrowest(hole.rotateAndPower), false);
        cell(narrowest(hole.pull), true);
        out += "\n";
    }
    return out;
}

}  // namespace course_solver
