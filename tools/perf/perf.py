#!/usr/bin/env python3
"""What the game costs, side by side with a bare SDL program (make perf).

Start-up: wall time (median of RUNS alternating runs of each), instructions (callgrind) and
peak memory of `--headless --frames 1` for a new player, beside vantry-bare-sdl. Then, on each
screen at each size: instructions per frame (callgrind, the difference between a run that
stops just before the screen's measured frames and one that draws them, divided by their
number, after WARM_UP drawn frames in both: no start-up, no first-use loading, no undrawn frame and
no screenshot writing in it), and from a drawn run of the same screen with --stats-from: the
draw median, heap calls and allocations per frame and the screens filled and blended per frame. Instruction counts do not depend on the machine's
load; times do.

    tools/perf/perf.py BUILD_DIR        (make perf runs it on build/release)

Environment: RUNS (start-up runs of each, default 20), JOBS (callgrind runs at once, default
6), SCREENS and SIZES (space-separated subsets), FRAMES (drawn frames timed per screen, 120),
JSON=<file> (every figure, for docs/performance.md). SCREENS=none measures start-up alone.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT = os.path.join(ROOT, "Assets/Vantry/Resources/Fonts/WenQuanYiMicroHei.ttf")
BUDGET_MS = 1000.0 / 60.0
TAP = "5 press\n6 release\n"

# name: (script lines before the screen is steady, first measured frame, game arguments)
SCREENS = {
    "tap_to_start": ("", 30, []),
    "play": (TAP, 200, []),
    "game_over": (TAP + "100 trigger GameTestEvent.GameOverWithGift\n", 200, []),
    "shop": (TAP + "60 trigger GameTestEvent.GameOver\n80 relay MenuEventGameOver.BtnThemeshow\n",
             200, ["--pref", "CoinsCount=200"]),
    "social": (TAP + "100 trigger GameTestEvent.GameOver\n"
               "120 relay MenuEventGameOver.BtnLeadeBoards\n", 200, ["--pref", "BestLevelScore=12"]),
}
SIZES = ["960x640", "1280x720", "1920x1080"]
CALLGRIND_FRAMES = 3
# Drawn frames before the measured ones: the first draws load pictures and rasterise text,
# and the still layer takes four frames to see what is still and draw it once.
WARM_UP = 6


def callgrind_total(out_file):
    with open(out_file) as f:
        for line in f:
            if line.startswith("summary:") or line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError("no total in " + out_file)


def callgrind(command, work, toggle=None):
    out = tempfile.mktemp(prefix="cg-", dir=work)
    args = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out]
    if toggle:
        args.append("--toggle-collect=" + toggle)
    subprocess.run(args + command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return callgrind_total(out)


def timed_run(command):
    """Wall seconds and peak resident memory (MiB) of one run."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("failed: " + " ".join(command))
    return wall, usage.ru_maxrss / 1024.0


class Game:
    def __init__(self, build, work):
        self.binary = os.path.join(build, "vantry-golf")
        self.work = work

    def fresh_data(self):
        """An empty data folder: a new player."""
        return tempfile.mkdtemp(prefix="data-", dir=self.work)

    def command(self, *args):
        return [self.binary, "--headless", "--seed", "7", "--data-dir", self.fresh_data(),
                "--pref", "IsTutorialPassed=1", *args]

    def script(self, text):
        handle, path = tempfile.mkstemp(prefix="script-", suffix=".txt", dir=self.work)
        with os.fdopen(handle, "w") as f:
            f.write(text)
        return path


def startup(game, bare, runs, work):
    first_run = lambda: [game.binary, "--headless", "--frames", "1", "--data-dir",
                         game.fresh_data()]
    bare_run = [bare, FONT]
    walls = {"game": [], "bare": []}
    peaks = {"game": [], "bare": []}
    for _ in range(runs):
        for who, command in (("game", first_run()), ("bare", bare_run)):
            wall, peak = timed_run(command)
            walls[who].append(wall * 1000.0)
            peaks[who].append(peak)
    with ThreadPoolExecutor(2) as pool:
        game_instr = pool.submit(callgrind, first_run(), work)
        bare_instr = pool.submit(callgrind, bare_run, work)
        instructions = {"game": game_instr.result(), "bare": bare_instr.result()}
    return {who: {"wall_ms": statistics.median(walls[who]), "instructions": instructions[who],
                  "peak_mib": max(peaks[who])} for who in ("game", "bare")}


def screen_instructions(game, name, size):
    lines, first, args = SCREENS[name]
    # Under --no-draw a screenshot at frame f draws frame f - 1. Both runs draw the WARM_UP
    # frames before the measured ones, so that loading pictures and rasterising text on first
    # use, and drawing the still layer, stay out of the difference.
    def shots(frames):
        return "".join("%d screenshot %s\n" % (f + 1, os.path.join(game.work, "%s-%s-%d.png"
                                                                    % (name, size, f)))
                       for f in frames)
    warm_up = range(first - WARM_UP, first)
    measured = range(first, first + CALLGRIND_FRAMES)
    drawn = game.script(lines + shots(warm_up) + shots(measured) +
                        "%d quit\n" % (first + CALLGRIND_FRAMES))
    before = game.script(lines + shots(warm_up) + "%d quit\n" % first)
    toggle = "*FrameLoop::runFrame*"
    common = ["--no-draw", "--size", size, *args]
    a = callgrind(game.command(*common, "--play-input", drawn), game.work, toggle)
    c = callgrind(game.command(*common, "--play-input", before), game.work, toggle)
    return (a - c) / CALLGRIND_FRAMES


def screen_stats(game, name, size, frames):
    lines, first, args = SCREENS[name]
    stats = os.path.join(game.work, "stats-%s-%s.json" % (name, size))
    script = game.script(lines + "%d quit\n" % (first + frames))
    subprocess.run(game.command("--size", size, *args, "--play-input", script, "--stats", stats,
                                "--stats-from", str(first)),
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(stats) as f:
        return json.load(f)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    bare = os.path.join(build, "vantry-bare-sdl")
    runs = int(os.environ.get("RUNS", "20"))
    jobs = int(os.environ.get("JOBS", "6"))
    frames = int(os.environ.get("FRAMES", "120"))
    screens = [n for n in os.environ.get("SCREENS", " ".join(SCREENS)).split() if n != "none"]
    sizes = os.environ.get("SIZES", " ".join(SIZES)).split()
    work = tempfile.mkdtemp(prefix="vantry-perf-")
    try:
        game = Game(build, work)
        figures = {"startup": startup(game, bare, runs, work), "screens": {}}
        s = figures["startup"]
        print("Start-up (--headless --frames 1, a new player; bare: SDL video, the font, one "
              "960x640 frame)")
        print("%-22s %12s %12s %8s" % ("", "game", "bare", "ratio"))
        for key, label, scale, unit in (("wall_ms", "wall (median of %d)" % runs, 1, "ms"),
                                        ("instructions", "instructions", 1e6, "M"),
                                        ("peak_mib", "peak memory", 1, "MiB")):
            g, b = s["game"][key] / scale, s["bare"][key] / scale
            print("%-22s %9.1f %-2s %9.1f %-2s %7.2fx" % (label, g, unit, b, unit, g / b))

        # Instruction counts first, many at once; then the timed runs one by one.
        pairs = [(n, z) for n in screens for z in sizes]
        with ThreadPoolExecutor(jobs) as pool:
            counted = dict(zip(pairs, pool.map(lambda p: screen_instructions(game, *p), pairs)))
        if pairs:
            print()
            print("Per frame on each screen (steady frames; draw median of %d drawn frames)" % frames)
            print("%-13s %-10s %11s %17s %11s %12s %14s" % (
            "screen", "size", "instr (M)", "draw median ms", "heap calls", "allocations",
            "filled/blended"))
        for name, size in pairs:
            st = screen_stats(game, name, size, frames)
            row = {"instructions": counted[(name, size)], "draw_ms": st["draw_ms"]["median"],
                   "heap_calls": st["heap_calls_per_frame"]["median"],
                   "allocations": st["allocations_per_frame"]["median"],
                   "screens_filled": st["screens_filled_per_frame"]["median"],
                   "screens_blended": st["screens_blended_per_frame"]["median"]}
            figures["screens"].setdefault(name, {})[size] = row
            print("%-13s %-10s %11.1f %8.2f (%4.0f %%) %11d %12d %7.2f/%.2f" % (
                name, size, row["instructions"] / 1e6, row["draw_ms"],
                100.0 * row["draw_ms"] / BUDGET_MS, row["heap_calls"], row["allocations"],
                row["screens_filled"], row["screens_blended"]))
        if os.environ.get("JSON"):
            with open(os.environ["JSON"], "w") as f:
                json.dump(figures, f, indent=2, sort_keys=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
