#!/usr/bin/env bash
# Renders the SVG sources under art/ to the PNGs the game ships. The PNGs are committed, so a
# build needs no converter; run this after changing a drawing.
# Needs Debian's librsvg2-bin (rsvg-convert).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || {
    echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
    exit 1
}
res=Assets/Vantry/Resources

# source, output, width in pixels
while read -r source output width; do
    [ -z "$source" ] && continue
    mkdir -p "$(dirname "$res/$output")"
    rsvg-convert --width "$width" --keep-aspect-ratio "art/$source" -o "$res/$output"
    echo "$res/$output"
done <<'LIST'
icon.svg Icons/AppIcon.png 256
back.svg Themes/Normal/back.png 1024
theme_obj.svg Themes/Normal/theme_obj.png 256
environ.svg Themes/Normal/environ.png 256
flag.svg Themes/Normal/flag.png 128
hole_above.svg Themes/Normal/hole_above.png 128
hole_under.svg Themes/Normal/hole_under.png 128
ball.svg Themes/Normal/ball.png 100
trail.svg Themes/Normal/trail.png 32
grass_up.svg Textures/grass_up.png 256
grass_middle.svg Textures/grass_middle.png 256
shadow.svg Textures/shadow.png 256
ground.svg Textures/ground.png 256
dot.svg Textures/dot.png 64
arrow.svg Textures/arrow.png 64
coin.svg Textures/coin.png 128
coins_extra.svg Textures/coins_extra.png 128
wind_particle.svg Textures/wind_particle.png 64
hurt_frame0.svg Textures/hurt_frame0.png 200
hurt_frame1.svg Textures/hurt_frame1.png 200
hurt_frame2.svg Textures/hurt_frame2.png 200
hurt_frame3.svg Textures/hurt_frame3.png 200
hurt_frame4.svg Textures/hurt_frame4.png 200
hurt_frame5.svg Textures/hurt_frame5.png 200
LIST
