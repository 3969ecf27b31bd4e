#!/usr/bin/env bash
# Shows every shipped theme in the running game, without the themes controller: for each theme
# file it copies the game's resources to a scratch folder, writes the theme's colours, pictures
# and ball settings into the shared materials and the scene there (what applying the theme
# restyles), runs the game headless on that copy and lays the screenshots out on one sheet per
# screen size. Nothing under Assets/ is changed. Needs a release build (make release),
# python3 and Debian's imagemagick.
#
#   tools/theme_preview.sh [OUT_DIR] [SIZE...]   (default /tmp/vantry_themes, 960x640 1080x2160)
#
# Writes OUT_DIR/themes_<SIZE>.png: one row per theme in shop order, with its shop card, the
# tap-to-start screen, the aim on the first hole and a shot in flight (the trail).
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/release/vantry-golf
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
themes=$(python3 - <<'PY'
import json, pathlib
files = sorted(pathlib.Path("Assets/Vantry/Resources/Settings/Themes").glob("*.json"))
themes = [json.loads(f.read_text()) for f in files]
for t in sorted(themes, key=lambda t: t["menuSettings"]["orderInMenu"]):
    print(t["name"])
PY
)

# restyle THEME ROOT: writes the theme into the copy of the resources under ROOT.
restyle() {
    python3 - "$1" "$2" <<'PY'
import json, pathlib, sys
name, root = sys.argv[1], pathlib.Path(sys.argv[2]) / "Assets/Vantry/Resources"
theme = json.loads((root / "Settings/Themes" / (name + ".json")).read_text())
prefix = "Assets/Vantry/Resources/"

def resource(path):
    return path[len(prefix):path.rindex(".")]

def rgba(c):
    return [c["r"], c["g"], c["b"], c["a"]]

def material(mat, colour=None, texture=None, keep_alpha=False):
    f = root / "Materials" / (mat + ".mat")
    m = json.loads(f.read_text())
    if colour is not None:
        alpha = m["color"]["a"]
        m["color"] = dict(colour)
        if keep_alpha:
            m["color"]["a"] = alpha
    if texture is not None:
        m["texture"] = resource(texture)
    f.write_text(json.dumps(m))

fields, textures, ball = theme["fieldsColors"], theme["textures"], theme["ballSettings"]
material("GrassUp", fields["colUp"])
material("GrassMiddle", fields["colMiddle"])
material("Shadow", fields["colShadow"])
material("Ground", fields["colGround"])
for key, mat in [("backG", "BackG"), ("themeObj", "ThemeObj"), ("environ", "Environ"),
                 ("flag", "Flag"), ("holeAbove", "HoleAbove"), ("holeUnder", "HoleUnder")]:
    material(mat, textures[key]["color"], textures[key]["pathTexture"])
material("Ball", ball["ballPic"]["color"], ball["ballPic"]["pathTexture"], keep_alpha=True)
material("Trail", texture=ball["trailPicPath"])
physics = root / "Physics/Ball.physmat"
physics.write_text((root / ball["pathBallPh2dMat"][len(prefix):]).read_text())

scene_file = root / "Scenes/Main.prefab"
scene = json.loads(scene_file.read_text())
menu = theme["menuSettings"]
ui_colours = {"txtGameState": menu["colTxtGameState"], "txtLevelNumb": menu["colTxtLevelHUD"],
              "txtLevel": menu["colTxtLevelHUD"], "indicator": menu["colClockHUD"],
              "clock": menu["colClockHUD"], "txtTapToStart": menu["colTapToStart"]}

def walk(o, in_cursor=False):
    ident = o.get("id")
    in_cursor = in_cursor or ident == "punchDirHolder"
    for c in o.get("components", []):
        if ident in ui_colours and c["type"] in ("UiText", "UiImage"):
            c["color"] = rgba(ui_colours[ident])
        if in_cursor and c["type"] == "SpriteRenderer":
            c["color"] = rgba(ball["colDotsPunchCursor"])[:3] + [c.get("color", [1, 1, 1, 1])[3]]
        if ident == "pullTrajectory" and c["type"] == "LineRenderer":
            c["startColor"] = rgba(ball["colPullTrajectStartColor"])
            c["endColor"] = rgba(ball["colPullTrajectEndColor"])
        if ident == "ball" and c["type"] == "Rigidbody":
            c["gravityScale"] = ball["Gravity"]
    for child in o.get("children", []):
        walk(child, in_cursor)

for o in scene["objects"]:
    walk(o)
scene_file.write_text(json.dumps(scene))
PY
}

# shoot ROOT SIZE OUT SCRIPT-LINES: runs the game of ROOT past the tutorial, frames as given.
shoot() {
    printf '%b\n' "$4" > "$work/script.txt"
    rm -rf "$work/data"
    "$1/vantry-golf" --headless --size "$2" --seed 7 --data-dir "$work/data" \
        --pref IsTutorialPassed=1 --play-input "$work/script.txt" > /dev/null
}

for theme in $themes; do
    root="$work/$theme"
    mkdir -p "$root"
    cp -r Assets "$root/Assets"
    cp "$game" "$root/vantry-golf"
    restyle "$theme" "$root"
    for size in "${sizes[@]}"; do
        shots="$work/shots_$size"
        mkdir -p "$shots"
        shoot "$root" "$size" "" "30 screenshot $shots/${theme}_1.png\n31 quit"
        shoot "$root" "$size" "" "5 press\n6 release\n150 trigger MenuTestEvent.InGameTimer\n200 screenshot $shots/${theme}_2.png\n201 quit"
        shoot "$root" "$size" "" "5 press\n6 release\n120 press\n150 release\n178 screenshot $shots/${theme}_3.png\n179 quit"
    done
    rm -rf "$root"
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
