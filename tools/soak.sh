#!/usr/bin/env bash
# The long soak: autoplay runs in one process each, restarting after every game over.
#   1. release, headless, not drawn: HOLES holes (default 10,000);
#   2. release, headless, drawn at 1280x720: DRAWN_HOLES holes (default 1,000);
#   3. the address-sanitizer build, not drawn: ASAN_HOLES holes (default 1,000).
# Each writes a note every 100 holes (--soak-log); the checks: status 0, no error line, the
# scene's objects at every note and the fewest and most tweens and routines of every 100 holes
# the same from hole 100 on,
# the peak memory at the end within 5 % of its level after 100 holes (not under ASan, whose
# quarantine keeps freed memory resident), and the median update time of every 1,000 holes
# within 25 % of the first 1,000's. Prints the figures for docs/reliability.md.
# Needs build/release (make release) and build/asan (make asan) built.
#
#   tools/soak.sh                       # all three, side by side
#   HOLES=2000 DRAWN_HOLES=200 ASAN_HOLES=200 tools/soak.sh
set -euo pipefail
cd "$(dirname "$0")/.."
holes=${HOLES:-10000}
drawn_holes=${DRAWN_HOLES:-1000}
asan_holes=${ASAN_HOLES:-1000}
jitter=${JITTER:-60}
for game in build/release/vantry-golf build/asan/vantry-golf; do
    [ -x "$game" ] || { echo "soak: build $game first (make release, make asan)" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# NAME BINARY HOLES [extra options...]: one run, its notes, report, stderr and status.
soak_run() {
    local name=$1 game=$2 count=$3
    shift 3
    local status=0
    "$game" --headless --autoplay --autoplay-jitter "$jitter" --autoplay-holes "$count" \
        --seed 1 --data-dir "$tmp/data-$name" --soak-log "$tmp/$name.jsonl" \
        --report "$tmp/$name.report.json" --stats "$tmp/$name.stats.json" "$@" \
        > /dev/null 2> "$tmp/$name.stderr" || status=$?
    echo "$status" > "$tmp/$name.status"
}

start=$(date +%s)
soak_run undrawn build/release/vantry-golf "$holes" --no-draw &
soak_run drawn build/release/vantry-golf "$drawn_holes" --size 1280x720 &
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:strict_string_checks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    soak_run asan build/asan/vantry-golf "$asan_holes" --no-draw &
wait
echo "soak: the three runs took $(( $(date +%s) - start )) s"

python3 - "$tmp" <<'PY'
import json, statistics, sys
tmp = sys.argv[1]
failed = []

def check(name, compare_memory):
    status = int(open(f"{tmp}/{name}.status").read())
    stderr = open(f"{tmp}/{name}.stderr", errors="replace").read()
    notes = [json.loads(l) for l in open(f"{tmp}/{name}.jsonl") if l.strip()]
    report = json.load(open(f"{tmp}/{name}.report.json"))
    stats = json.load(open(f"{tmp}/{name}.stats.json"))
    problems = []
    if status != 0:
        problems.append(f"status {status}")
    error_lines = [l for l in stderr.splitlines() if "error" in l.lower() or "Sanitizer" in l]
    if error_lines or report["log"]["errors"]:
        problems.append(f"error lines: {(error_lines or report['log']['errors'])[:3]}")
    if not notes:
        problems.append("no notes")
        failed.append((name, problems))
        print(f"{name}: FAILED {problems}")
        return
    first, last = notes[0], notes[-1]
    for key in ("objects", "tweens_least", "tweens_most", "routines_least", "routines_most"):
        values = sorted({n[key] for n in notes})
        if len(values) != 1:
            problems.append(f"{key} changed: {values}")
    if any(n["errors"] for n in notes):
        problems.append("errors counted in the notes")
    growth = last["vm_hwm_kb"] / first["vm_hwm_kb"] - 1
    if compare_memory and growth > 0.05:
        problems.append(f"peak memory grew {growth:.1%}")
    # Medians per 1,000 holes: the median of the ten 100-hole medians of each block.
    blocks = {}
    for n in notes:
        blocks.setdefault((n["holes"] - 1) // 1000, []).append(n["update_ms_median"])
    medians = [statistics.median(v) for _, v in sorted(blocks.items())]
    drift = max(abs(m / medians[0] - 1) for m in medians)
    if drift > 0.25:
        problems.append(f"update medians drift {drift:.0%}: {medians}")
    draw = statistics.median(n["draw_ms_median"] for n in notes)
    print(f"{name}: {last['holes']} holes, {last['frame'] + 1} frames, "
          f"{report['autoplay']['runs']} game overs; objects {first['objects']}; "
          f"tweens {first['tweens_least']}..{first['tweens_most']}, routines "
          f"{first['routines_least']}..{first['routines_most']} in every 100 holes; "
          f"peak memory {first['vm_hwm_kb'] / 1024:.1f} MB after 100 holes, "
          f"{last['vm_hwm_kb'] / 1024:.1f} MB at the end ({growth:+.1%}); "
          f"update median per 1,000 holes {', '.join(f'{m:.4f}' for m in medians)} ms "
          f"(drift {drift:.0%}); draw median {draw:.3f} ms; "
          f"update p99 {stats['update_ms']['p99']:.3f} ms, max {stats['update_ms']['max']:.3f} ms; "
          f"allocations per frame median {stats['allocations_per_frame']['median']}")
    if problems:
        failed.append((name, problems))
        print(f"{name}: FAILED {problems}")

check("undrawn", True)
check("drawn", True)
check("asan", False)
sys.exit(1 if failed else 0)
PY
