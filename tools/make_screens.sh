#!/usr/bin/env bash
# Screenshots of the menu panels for docs/screens/, made by the game itself from input scripts
# (headless, 960x640, a fresh data folder each, past the tutorial so the first hole has wind,
# except the tutorial's own two; the aim and the shop are also shot at 1920x1080 and 2400x1080).
# Build the game first (make release).
#
#   tools/make_screens.sh [SIZE]      (default 960x640)
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/vantry-golf
[ -x "$game" ] || { echo "build the game first: make release" >&2; exit 1; }
size=${1:-960x640}
out=docs/screens
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# shot NAME SCRIPT-LINES [GAME-ARGS...]: the lines run after a tap to start; the screenshot is
# taken at frame 200.
shot() {
    printf '5 press\n6 release\n%b\n200 screenshot %s\n201 quit\n' "$2" "$out/$1.png" > "$tmp/s.txt"
    rm -rf "$tmp/data"
    "$game" --headless --size "$size" --seed 7 --data-dir "$tmp/data" \
        --pref IsTutorialPassed=1 "${@:3}" --play-input "$tmp/s.txt" > /dev/null
    echo "wrote $out/$1.png"
}

printf '30 screenshot %s\n31 quit\n' "$out/tap_to_start.png" > "$tmp/s.txt"
rm -rf "$tmp/data"
"$game" --headless --size "$size" --seed 7 --data-dir "$tmp/data" --pref IsTutorialPassed=1 \
    --play-input "$tmp/s.txt" > /dev/null
echo "wrote $out/tap_to_start.png"
shot hud "150 trigger MenuTestEvent.InGameTimer"
shot message "185 trigger GameTestEvent.LevelComplete true"
shot game_over "100 trigger GameTestEvent.GameOverWithGift"
shot earned_coins "60 trigger GameTestEvent.GameOverWithGift\n80 relay MenuEventGameOver.BtnGift\n100 relay MenuEvent.GiftOpen\n175 screenshot docs/screens/gift_open.png"
shot rate_us "100 trigger MenuTestEvent.RateUs"
shot toast "150 trigger MenuTestEvent.InGameTimer\n190 relay BackExit.ExitGame"
shot revive "100 trigger MenuTestEvent.RewardedVideo"

# The first-run tutorial needs a fresh player: tutorial_rotate and tutorial_pull, mid-gesture.
for control in rotate pull; do
    printf '5 press\n6 release\n60 screenshot %s\n61 quit\n' "$out/tutorial_$control.png" > "$tmp/s.txt"
    rm -rf "$tmp/data"
    "$game" --headless --size "$size" --seed 7 --data-dir "$tmp/data" --control "$control" \
        --play-input "$tmp/s.txt" > /dev/null
    echo "wrote $out/tutorial_$control.png"
done
# The social overlay over the game-over screen, with a best level that unlocks one or two
# achievements when the button reports them.
shot leaderboard "100 trigger GameTestEvent.GameOver\n120 relay MenuEventGameOver.BtnLeadeBoards" \
    --pref BestLevelScore=12
shot achievements "100 trigger GameTestEvent.GameOver\n110 relay MenuEventGameOver.BtnLeadeBoards\n120 relay SocialViewEvent.BtnClose\n130 relay MenuEventGameOver.BtnAchievsShow" \
    --pref BestLevelScore=34

# The theme shop with coins for the next theme, browsed one card to the right by the remote.
printf '5 press\n6 release\n60 trigger GameTestEvent.GameOver\n80 relay MenuEventGameOver.BtnThemeshow\n100 key Right down\n101 key Right up\n200 screenshot %s\n201 quit\n' \
    "$out/shop.png" > "$tmp/s.txt"
rm -rf "$tmp/data"
"$game" --headless --size "$size" --seed 7 --data-dir "$tmp/data" --pref IsTutorialPassed=1 \
    --pref CoinsCount=200 --play-input "$tmp/s.txt" > /dev/null
echo "wrote $out/shop.png"

# A chip-in: with seed 3 the autoplay hits the fourth hole's flag before any landing (about
# frame 1240); the "+N" label has just started to rise and fade.
rm -rf "$tmp/data"
"$game" --headless --no-draw --size "$size" --seed 3 --data-dir "$tmp/data" \
    --pref IsTutorialPassed=1 --autoplay --frames 1246 --screenshot "$out/chip_in.png" > /dev/null
echo "wrote $out/chip_in.png"

# Two looks at the shapes where they matter most, whatever SIZE is: the aim on a 1920x1080
# television with the gauge part way up (pressed at frame 150, four dots lit by 172), and the
# shop on a 2400x1080 (20:9) phone, one card to the right.
printf '5 press\n6 release\n150 press\n172 screenshot %s\n173 quit\n' "$out/aim_1920x1080.png" > "$tmp/s.txt"
rm -rf "$tmp/data"
"$game" --headless --size 1920x1080 --seed 7 --data-dir "$tmp/data" --pref IsTutorialPassed=1 \
    --play-input "$tmp/s.txt" > /dev/null
echo "wrote $out/aim_1920x1080.png"
printf '5 press\n6 release\n60 trigger GameTestEvent.GameOver\n80 relay MenuEventGameOver.BtnThemeshow\n100 key Right down\n101 key Right up\n200 screenshot %s\n201 quit\n' \
    "$out/shop_2400x1080.png" > "$tmp/s.txt"
rm -rf "$tmp/data"
"$game" --headless --size 2400x1080 --seed 7 --data-dir "$tmp/data" --pref IsTutorialPassed=1 \
    --pref CoinsCount=200 --play-input "$tmp/s.txt" > /dev/null
echo "wrote $out/shop_2400x1080.png"

# Each shipped theme in play, on the same hole and wind.
for theme in normal desert winter space maya harbor; do
    printf '5 press\n6 release\n150 trigger MenuTestEvent.InGameTimer\n200 screenshot %s\n201 quit\n' \
        "$out/theme_$theme.png" > "$tmp/s.txt"
    rm -rf "$tmp/data"
    "$game" --headless --size "$size" --seed 7 --data-dir "$tmp/data" --pref IsTutorialPassed=1 \
        --pref CurrentTheme=$theme --play-input "$tmp/s.txt" > /dev/null
    echo "wrote $out/theme_$theme.png"
done
