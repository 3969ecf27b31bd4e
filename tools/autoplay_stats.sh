#!/usr/bin/env bash
# How the course plays under the autoplay: 10 seeded runs of 20,000 frames each (headless, not
# drawn, a fresh player each), for both shot controls at 0, 40 and 80 ms of timing error. Prints
# per setting the shots, the share holed, the finished runs and the median run length (holes
# per finished run, over the runs of all seeds). Build the game first (make release).
# THEME=<name> plays under that theme (--pref CurrentTheme=<name>); unset, a fresh player's.
#
#   tools/autoplay_stats.sh [SEEDS] [FRAMES] [JOBS]     (default 10 20000 3)
#   THEME=space tools/autoplay_stats.sh 10 20000 10
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/vantry-golf
[ -x "$game" ] || { echo "build the game first: make release" >&2; exit 1; }
seeds=${1:-10}
frames=${2:-20000}
jobs=${3:-3}
theme=${THEME:-}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# One run: CONTROL JITTER SEED -> its report.
run_one() {
    local name="$1-$2-$3"
    "$game" --headless --no-draw --frames "$frames" --seed "$3" --autoplay \
        --autoplay-jitter "$2" --control "$1" --data-dir "$tmp/data-$name" \
        ${theme:+--pref "CurrentTheme=$theme"} --report "$tmp/$name.json" > /dev/null 2>&1
    rm -rf "$tmp/data-$name"
}
export -f run_one
export game frames tmp theme

for control in rotate pull; do
    for jitter in 0 40 80; do
        for seed in $(seq 1 "$seeds"); do echo "$control $jitter $seed"; done
    done
done | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _

python3 - "$tmp" "$seeds" "$frames" "$theme" <<'PY'
import json, statistics, sys
tmp, seeds, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
theme = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else "the fresh player's"
print(f"autoplay over {seeds} seeds x {frames} frames (--headless --no-draw --autoplay), theme {theme}")
print("control  jitter  shots  holed  share   runs  median holes/run")
for control in ("rotate", "pull"):
    for jitter in (0, 40, 80):
        shots = holed = 0
        runs = []
        errors = 0
        for seed in range(1, seeds + 1):
            report = json.load(open(f"{tmp}/{control}-{jitter}-{seed}.json"))
            a = report["autoplay"]
            shots += a["shots"]
            holed += a["holed"]
            runs += a["holesPerRun"]
            errors += len(report["log"]["errors"])
        share = 100.0 * holed / shots if shots else 0.0
        median = f"{statistics.median(runs):g}" if runs else "no run ended"
        line = f"{control:<8} {jitter:>4} ms {shots:>6} {holed:>6} {share:5.1f}% {len(runs):>6}  {median}"
        if errors:
            line += f"  ({errors} error lines)"
        print(line)
PY
