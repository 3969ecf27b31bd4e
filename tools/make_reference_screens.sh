#!/usr/bin/env bash
# The reference screenshots that tests/reference_screens_test.cpp compares the game against:
# every screen at 960x640 and 1920x1080, made by the game itself from input scripts (headless,
# seed 7, a fresh data folder each, past the tutorial except for the tutorial's own screens).
# Only the screenshot frames are drawn (--no-draw), so a run takes a fraction of a second.
#
#   tools/make_reference_screens.sh                 remakes every reference in tests/data/screens
#   tools/make_reference_screens.sh NAME...         only those screens, at both sizes
#
# GAME=<binary> plays another build (default build/release/vantry-golf); OUT=<folder> writes
# somewhere else; SIZES="WxH ..." takes other sizes; EVERY_FRAME=1 draws every frame, as a
# player's run does (the frames before a screenshot then shape how it is drawn, not what it
# shows). Files are named NAME_WxH.png.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game=${GAME:-$root/build/release/vantry-golf}
[ -x "$game" ] || { echo "build the game first (make release), or set GAME" >&2; exit 1; }
out=${OUT:-$root/tests/data/screens}
sizes=${SIZES:-960x640 1920x1080}
draw=--no-draw
[ "${EVERY_FRAME:-0}" = 1 ] && draw=
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

tap='5 press\n6 release\n'
# NAME|SCRIPT LINES (frame command; the screenshot is added at the last frame given)|GAME ARGS
screens=(
    "tap_to_start|30|"
    "aim|${tap}150 press\n172|"
    "flight|${tap}150 press\n190 release\n230|"
    "hud|${tap}150 trigger MenuTestEvent.InGameTimer\n200|"
    "message|${tap}185 trigger GameTestEvent.LevelComplete true\n200|"
    "game_over|${tap}100 trigger GameTestEvent.GameOverWithGift\n200|"
    "gift_open|${tap}60 trigger GameTestEvent.GameOverWithGift\n80 relay MenuEventGameOver.BtnGift\n100 relay MenuEvent.GiftOpen\n175|"
    "earned_coins|${tap}60 trigger GameTestEvent.GameOverWithGift\n80 relay MenuEventGameOver.BtnGift\n100 relay MenuEvent.GiftOpen\n200|"
    "rate_us|${tap}100 trigger MenuTestEvent.RateUs\n200|"
    "revive|${tap}100 trigger MenuTestEvent.RewardedVideo\n200|"
    "shop|${tap}60 trigger GameTestEvent.GameOver\n80 relay MenuEventGameOver.BtnThemeshow\n100 key Right down\n101 key Right up\n200|--pref CoinsCount=200"
    "leaderboard|${tap}100 trigger GameTestEvent.GameOver\n120 relay MenuEventGameOver.BtnLeadeBoards\n200|--pref BestLevelScore=12"
    "achievements|${tap}100 trigger GameTestEvent.GameOver\n110 relay MenuEventGameOver.BtnLeadeBoards\n120 relay SocialViewEvent.BtnClose\n130 relay MenuEventGameOver.BtnAchievsShow\n200|--pref BestLevelScore=34"
    "tutorial_rotate|${tap}60|--pref IsTutorialPassed=0 --control rotate"
    "tutorial_pull|${tap}60|--pref IsTutorialPassed=0 --control pull"
)

wanted=" $* "
found=0
for entry in "${screens[@]}"; do
    IFS='|' read -r name lines args <<< "$entry"
    [ $# -eq 0 ] || [[ "$wanted" == *" $name "* ]] || continue
    found=$((found + 1))
    last=${lines##*\\n}
    for size in $sizes; do
        file="$out/${name}_$size.png"
        printf '%b screenshot %s\n%d quit\n' "$lines" "$file" "$((last + 1))" > "$tmp/s.txt"
        rm -rf "$tmp/data"
        # shellcheck disable=SC2086  # the arguments are words; $draw may be none
        "$game" --headless $draw --size "$size" --seed 7 --data-dir "$tmp/data" \
            --pref IsTutorialPassed=1 $args --play-input "$tmp/s.txt" > "$tmp/log" 2>&1 ||
            { cat "$tmp/log" >&2; echo "the game failed on screen $name at $size" >&2; exit 1; }
        [ -f "$file" ] || { cat "$tmp/log" >&2; echo "no screenshot of $name at $size" >&2; exit 1; }
        echo "wrote $file"
    done
done
if [ $# -gt 0 ] && [ "$found" -ne $# ]; then
    echo "unknown screen among: $* (known: ${screens[*]%%|*})" >&2
    exit 1
fi
