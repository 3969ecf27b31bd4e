#!/usr/bin/env bash
# Runs the fuzz targets of a VANTRY_FUZZ build, each for SECONDS on its corpus
# (tests/fuzz/corpus/<target>/, seeded from the shipped files), at most JOBS at a time.
# Logs go to <build>/fuzz-logs/<target>.log; crashes to <build>/fuzz-findings/<target>/.
# Usage: run_fuzz.sh BUILD_DIR SECONDS JOBS [TARGET...]   (no target: all of them)
# With "merge" for SECONDS, each corpus is instead minimised for committing: merged into a
# fresh folder (libFuzzer's -merge=1), keeping inputs of at most 4 KB (the shipped files come
# back as seeds on every run).
set -eu
build=$1 seconds=$2 jobs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
res=$here/../../Assets/Vantry/Resources
targets=${*:-"prefab segment mesh tuning theme init_data input_script command_line social prefs"}

# The longest input worth trying: a little over the largest shipped file of the format.
max_len() {
    case $1 in
        prefab) echo 131072 ;; tuning) echo 98304 ;; segment) echo 16384 ;;
        mesh | theme) echo 8192 ;; command_line) echo 1024 ;; *) echo 4096 ;;
    esac
}

# Shipped files for a target, copied into a seed folder (the tuning target's first byte picks
# the file kind: 0 game settings, 1 menu settings, 2 course windows, 3 a theme's windows,
# 4 a physics material).
seed() {
    dir=$build/fuzz-seeds/$1
    rm -rf "$dir" && mkdir -p "$dir"
    case $1 in
        prefab) cp "$res"/Scenes/*.prefab "$res"/Prefabs/*.prefab "$res"/Levels/Hole02.prefab "$dir" ;;
        segment) cp "$res"/Levels/*.prefab "$res"/BtwLevels/*.prefab "$dir" ;;
        mesh) cp "$res"/Meshes/*.mesh "$res"/Meshes/Course/*.mesh "$dir" ;;
        theme) cp "$res"/Settings/Themes/*.json "$dir" ;;
        init_data) cp "$res"/Settings/RateData.json "$res"/Settings/AdsData.json "$dir" ;;
        tuning)
            prefixed() { { printf "\\$(printf %03o "$1")"; cat "$2"; } > "$dir/$1-$(basename "$2")"; }
            prefixed 0 "$res"/Settings/VantrySettings.json
            prefixed 1 "$res"/Settings/MenuSettings.json
            prefixed 2 "$res"/Settings/CourseWindows.json
            for f in "$res"/Settings/ThemeWindows/*.json; do prefixed 3 "$f"; done
            for f in "$res"/Physics/*.physmat; do prefixed 4 "$f"; done ;;
    esac
    echo "$dir"
}

# The JSON keys and short strings of the shipped files of the target's format, if it has some.
dict() {
    case $1 in
        prefab | segment) echo "-dict=$here/dict/prefab.dict" ;;
        theme | tuning) echo "-dict=$here/dict/$1.dict" ;;
    esac
}

run() {
    t=$1 bin=$build/tests/fuzz/fuzz_$1
    corpus=$here/corpus/$t findings=$build/fuzz-findings/$t
    mkdir -p "$corpus" "$findings" "$build/fuzz-logs"
    seeds=$(seed "$t")
    # shellcheck disable=SC2046 # no dictionary is no argument
    "$bin" "$corpus" "$seeds" $(dict "$t") -max_total_time="$seconds" -max_len="$(max_len "$t")" \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        > "$build/fuzz-logs/$t.log" 2>&1 && status=ok || status="FAILED (see $build/fuzz-logs/$t.log)"
    echo "fuzz_$t: $status; $(grep -E '^#[0-9]+.*(DONE|cov:)' "$build/fuzz-logs/$t.log" | tail -1)"
}

merge() {
    t=$1 bin=$build/tests/fuzz/fuzz_$1 corpus=$here/corpus/$1
    fresh=$build/fuzz-merged/$t
    rm -rf "$fresh" && mkdir -p "$fresh" "$corpus" "$build/fuzz-logs"
    seeds=$(seed "$t")
    "$bin" -merge=1 -max_len="$(max_len "$t")" -timeout=10 -rss_limit_mb=2048 "$fresh" "$corpus" \
        "$seeds" > "$build/fuzz-logs/$t.merge.log" 2>&1
    find "$fresh" -type f -size +4096c -delete
    rm -rf "$corpus" && mv "$fresh" "$corpus"
    echo "fuzz_$t: corpus of $(ls "$corpus" | wc -l) inputs, $(cat "$corpus"/* 2>/dev/null | wc -c) bytes"
}
job=run
[ "$seconds" = merge ] && job=merge

running=0
for t in $targets; do
    "$job" "$t" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n 2>/dev/null || wait
        running=$((running - 1))
    fi
done
wait
