#!/usr/bin/env bash
# Lays the menu pictures and texts out for a look before committing them (nothing it writes is
# committed). Needs Debian's imagemagick.
#
#   tools/contact_sheet.sh [OUT_DIR]        (default /tmp/vantry_contact)
#
# Writes:
#   ui_dark.png, ui_light.png  every PNG of Assets/Vantry/Resources/UI, labelled with its name
#                              and size, on a dark and on a light background;
#   ui_tinted.png              the tintable bases (buttons, pill, panels) multiplied by a few
#                              button colours, with icons on the round button, as the game
#                              draws them;
#   mock.png                   a few pieces put together on the sky picture: HUD pills with
#                              their texts, the message ribbon, a small panel with two buttons;
#   slingshot.png              the pull control's pieces over the course at 1080p sizes: the
#                              ball, the band to the handle, the hand, a dotted trajectory;
#   texts.png                  every text of tools/scene/menu_texts.json in the shipped font at
#                              48 px, dark on the panel's cream and white on the dimming layer,
#                              so a missing glyph shows (as a gap or a box).
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in montage convert python3; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: apt-get install imagemagick python3" >&2
        exit 1
    }
done
out=${1:-/tmp/vantry_contact}
ui=Assets/Vantry/Resources/UI
font=Assets/Vantry/Resources/Fonts/WenQuanYiMicroHei.ttf
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every picture on two backgrounds; small ones are shown at their own size, none is enlarged.
sheet() { # background output
    montage -background "$1" -fill "$3" -font "$font" -pointsize 14 \
        -label '%t %wx%h' "$ui"/*.png -geometry '256x256>+12+12' -tile 6x "$2"
    echo "$2"
}
sheet '#1e1e1e' "$out/ui_dark.png" '#e0e0e0'
sheet '#f4f4f4' "$out/ui_light.png" '#202020'

# tint IN COLOUR OUT: the picture times a colour, alpha kept (what UiGraphic's colour does).
tint() {
    convert "$1" \( +clone -alpha off -fill "$2" -colorize 100 \) \
        -compose Multiply -composite "$1" -compose CopyOpacity -composite "$3"
}
# over BASE ICON OUT: an icon centred on the face of a round button (the face centre is 6 px
# above the picture's centre).
over() {
    convert "$1" "$2" -gravity center -geometry +0-6 -compose Over -composite "$3"
}
i=0
for colour in '#5cc85a' '#2f9e44' '#d9480f' '#1971c2'; do
    for base in btn_round btn_wide; do
        tint "$ui/$base.png" "$colour" "$work/$(printf %03d $i)_${base}.png"
        i=$((i + 1))
    done
done
tint "$ui/btn_round.png" '#5cc85a' "$work/green_round.png"
tint "$ui/btn_round.png" '#3a9bf0' "$work/blue_round.png"
for icon in "$ui"/icon_*.png "$ui/star.png"; do
    over "$work/green_round.png" "$icon" "$work/$(printf %03d $i)_on_green.png"
    i=$((i + 1))
done
over "$work/blue_round.png" "$ui/gift.png[128x128]" "$work/$(printf %03d $i)_gift_on_blue.png"
i=$((i + 1))
convert "$ui/clock.png" "$ui/clock_fill.png" -compose Over -composite \
    "$work/$(printf %03d $i)_clock_full.png"
montage -background '#6fb3e8' "$work"/[0-9]*.png -geometry '+10+10' -tile 6x "$out/ui_tinted.png"
echo "$out/ui_tinted.png"

# text KEY: a value of the menus' texts.
text() { python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' \
    tools/scene/menu_texts.json "$1"; }
# label OUT SIZE COLOUR TEXT: one line in the shipped font on clear.
label() { convert -background none -fill "$3" -font "$font" -pointsize "$2" label:"$4" "$1"; }

# Pieces put together at the size a 1080p screen shows them (the reference 960x640 canvas
# times 1.6875), over the sky, on a dimming layer where the game dims.
sky=Assets/Vantry/Resources/Themes/Normal/back.png
label "$work/l_level.png" 56 '#ffffff' "关卡 12"
label "$work/l_wind.png" 48 '#ffffff' "-3 米/秒"
label "$work/l_msg.png" 84 '#ffe06a' "$(text holeInOne)"
label "$work/l_q.png" 60 '#1d3557' "$(text rateUsQuestion)"
label "$work/l_yes.png" 56 '#ffffff' "$(text rateUsYes)"
label "$work/l_no.png" 56 '#ffffff' "$(text rateUsNo)"
tint "$ui/btn_wide.png" '#2f9e44' "$work/b_yes.png"
tint "$ui/btn_wide.png" '#d9480f' "$work/b_no.png"
convert "$ui/hud_pill.png" -resize 150% "$work/l_level.png" -gravity center -compose Over \
    -composite "$work/p_level.png"
convert "$ui/hud_pill.png" -resize 150% \( "$ui/wind_arrow.png" -resize 75% \) -gravity west \
    -geometry +22+0 -compose Over -composite "$work/l_wind.png" -gravity east -geometry +26+0 \
    -composite "$work/p_wind.png"
convert "$ui/banner.png" -resize 140% "$work/l_msg.png" -gravity center -geometry +0-16 \
    -compose Over -composite "$work/p_msg.png"
convert "$work/b_yes.png" -resize 80% "$work/l_yes.png" -gravity center -geometry +0-6 \
    -compose Over -composite "$work/p_yes.png"
convert "$work/b_no.png" -resize 80% "$work/l_no.png" -gravity center -geometry +0-6 \
    -compose Over -composite "$work/p_no.png"
convert "$ui/panel_wide.png" -resize 160% \
    "$work/l_q.png" -gravity north -geometry +0+90 -compose Over -composite \
    "$work/p_yes.png" -gravity south -geometry -190+80 -composite \
    "$work/p_no.png" -gravity south -geometry +190+80 -composite "$work/p_panel.png"
convert "$sky" -resize 1920x1080^ -gravity center -extent 1920x1080 \
    "$work/p_level.png" -gravity northwest -geometry +40+30 -compose Over -composite \
    "$work/p_wind.png" -gravity northeast -geometry +40+30 -composite \
    "$ui/clock.png" -gravity north -geometry +0+20 -composite \
    "$ui/clock_fill.png" -gravity north -geometry +0+20 -composite \
    "$work/p_msg.png" -gravity north -geometry +0+250 -composite \
    \( -size 1920x560 xc:'rgba(0,0,0,0.6)' \) -gravity south -geometry +0+0 -composite \
    "$work/p_panel.png" -gravity south -geometry +0+20 -composite "$out/mock.png"
echo "$out/mock.png"

# The slingshot: ball (0.32 units = 54 px at 1080p), band and handle pulled down-left, the
# fist on the handle, and the trajectory's dots (tiles of traj_dot, 28 px wide, tinted) going
# up-right.
convert "$ui/pull_band.png" -resize 170x18! "$work/band.png"
convert "$ui/traj_dot.png" -resize 28x28 "$work/dot28.png"
convert $(for _ in $(seq 20); do echo "$work/dot28.png"; done) -background none +append \
    "$work/dots.png"
tint "$work/dots.png" '#fff3b0' "$work/dots_tinted.png"
convert "$sky" -resize 1920x1080^ -gravity center -extent 1920x1080 -crop 960x540+0+180 +repage \
    \( "$work/dots_tinted.png" -background none -rotate -35 \) -gravity northwest \
    -geometry +425-40 -compose Over -composite \
    \( "$work/band.png" -background none -rotate -35 \) -geometry +255+300 -composite \
    \( "$ui/pull_handle.png" -resize 64x64 \) -geometry +225+360 -composite \
    \( Assets/Vantry/Resources/Themes/Normal/ball.png -resize 54x54 \) -geometry +380+280 \
    -composite \( "$ui/hand_pull.png" -resize 128x128 \) -geometry +175+315 -composite \
    "$out/slingshot.png"
echo "$out/slingshot.png"

# The texts, one per row, with their keys.
python3 - "tools/scene/menu_texts.json" "$work/texts.tsv" <<'PY'
import json, sys
texts = json.load(open(sys.argv[1], encoding="utf-8"))
with open(sys.argv[2], "w", encoding="utf-8") as f:
    for key, value in texts.items():
        f.write("%s\t%s\n" % (key, value))
PY
rows=()
n=0
while IFS=$'\t' read -r key value; do
    convert -background '#fffaf0' -fill '#1d3557' -font "$font" -pointsize 48 label:"$value" \
        -bordercolor '#fffaf0' -border 10 "$work/t${n}_a.png"
    convert -background '#333333' -fill '#ffffff' -font "$font" -pointsize 48 label:"$value" \
        -bordercolor '#333333' -border 10 "$work/t${n}_b.png"
    convert -background '#ffffff' -fill '#808080' -font "$font" -pointsize 18 label:"$key" \
        -gravity west -extent 220x "$work/t${n}_k.png"
    convert "$work/t${n}_k.png" "$work/t${n}_a.png" "$work/t${n}_b.png" -background '#ffffff' \
        -gravity west +append "$work/row_$(printf %03d $n).png"
    rows+=("$work/row_$(printf %03d $n).png")
    n=$((n + 1))
done < "$work/texts.tsv"
convert "${rows[@]}" -background '#ffffff' -gravity west -append +repage "$out/texts.png"
echo "$out/texts.png"
