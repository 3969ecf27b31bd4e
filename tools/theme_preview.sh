#!/usr/bin/env bash
# Shows every shipped theme in the running game: for each theme file it runs the game headless
# with that theme stored as the player's current one (so the themes controller applies it at
# start, as it does for a player who chose it) and lays the screenshots out on one sheet per
# screen size. Nothing under Assets/ is changed. Needs a release build (make release), python3
# and Debian's imagemagick.
#
#   tools/theme_preview.sh [OUT_DIR] [SIZE...]   (default /tmp/vantry_themes, 960x640 1080x2160)
#
# Writes OUT_DIR/themes_<SIZE>.png: one row per theme in shop order, with its shop card, the
# tap-to-start screen, the aim on the first hole and a shot in flight (the trail).
# VANTRY_GAME names another game binary (default build/release/vantry-golf); VANTRY_THEMES
# limits the rows to the themes it names (file names, e.g. "Normal Desert").
set -euo pipefail
cd "$(dirname "$0")/.."
game=${VANTRY_GAME:-build/release/vantry-golf}
[ -x "$game" ] || { echo "build the game first: make release" >&2; exit 1; }
for tool in montage convert python3; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: apt-get install imagemagick python3" >&2
        exit 1
    }
done
out=${1:-/tmp/vantry_themes}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(960x640 1080x2160)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
font=Assets/Vantry/Resources/Fonts/WenQuanYiMicroHei.ttf

# The theme names in shop order (orderInMenu, then file order).
themes=$(VANTRY_THEMES=${VANTRY_THEMES:-} python3 - <<'PY'
import json, os, pathlib
files = sorted(pathlib.Path("Assets/Vantry/Resources/Settings/Themes").glob("*.json"))
wanted = os.environ["VANTRY_THEMES"].split()
themes = [json.loads(f.read_text()) for f in files if not wanted or f.stem in wanted]
for t in sorted(themes, key=lambda t: t["menuSettings"]["orderInMenu"]):
    print(t["name"])
PY
)
[ -n "$themes" ] || { echo "no theme to preview" >&2; exit 1; }

# shoot THEME SIZE SCRIPT-LINES: runs the game past the tutorial with THEME as the player's
# current theme (stored in lower case, as the shop stores it), frames as given. A fresh data
# folder each time, so nothing of a previous run (or of the player's own game) carries over.
shoot() {
    printf '%b\n' "$3" > "$work/script.txt"
    rm -rf "$work/data"
    "$game" --headless --size "$2" --seed 7 --data-dir "$work/data" --pref IsTutorialPassed=1 \
        --pref "CurrentTheme=${1,,}" --play-input "$work/script.txt" > /dev/null
}

for theme in $themes; do
    for size in "${sizes[@]}"; do
        shots="$work/shots_$size"
        mkdir -p "$shots"
        shoot "$theme" "$size" "30 screenshot $shots/${theme}_1.png\n31 quit"
        shoot "$theme" "$size" "5 press\n6 release\n150 trigger MenuTestEvent.InGameTimer\n200 screenshot $shots/${theme}_2.png\n201 quit"
        shoot "$theme" "$size" "5 press\n6 release\n120 press\n150 release\n178 screenshot $shots/${theme}_3.png\n179 quit"
    done
done

for size in "${sizes[@]}"; do
    shots="$work/shots_$size"
    height=${size#*x}
    row=$((height < 700 ? 320 : 540))
    rows=()
    for theme in $themes; do
        card=Assets/Vantry/Resources/Themes/$theme/logo.png
        convert -background '#2b2b2b' -fill '#f0f0f0' -font "$font" -pointsize 22 \
            \( "$card" -resize "$((row * 6 / 10))x" \) label:"$theme" -gravity center -append \
            -gravity center -extent "$((row * 7 / 10))x$row" "$work/card.png"
        convert "$work/card.png" \
            "$shots/${theme}_1.png" "$shots/${theme}_2.png" "$shots/${theme}_3.png" \
            -resize "x$row" -background '#2b2b2b' -splice 8x0 +append "$work/row_$theme.png"
        rows+=("$work/row_$theme.png")
    done
    convert "${rows[@]}" -background '#2b2b2b' -splice 0x8 -append -depth 8 "$out/themes_$size.png"
    echo "$out/themes_$size.png"
done
