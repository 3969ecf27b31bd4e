#!/usr/bin/env bash
# Renders the SVG sources under art/ to the PNGs the game ships. The PNGs are committed, so a
# build needs no converter; run this after changing a drawing.
# Needs Debian's librsvg2-bin (rsvg-convert) and zopfli (zopflipng).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || {
    echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2
    exit 1
}
command -v zopflipng >/dev/null || {
    echo "zopflipng is missing: apt-get install zopfli" >&2
    exit 1
}
res=Assets/Vantry/Resources

# Recompresses a shipped PNG losslessly (the game decodes every picture to RGBA, so the smaller
# colour type zopflipng may choose gives the same pixels): about a quarter smaller.
shrink() {
    zopflipng -y -m "$1" "$1" >/dev/null
}

# source, output, width in pixels
while read -r source output width; do
    [ -z "$source" ] && continue
    mkdir -p "$(dirname "$res/$output")"
    rsvg-convert --width "$width" --keep-aspect-ratio "art/$source" -o "$res/$output"
    shrink "$res/$output"
    echo "$res/$output"
done <<'LIST'
icon.svg Icons/AppIcon.png 256
grass_up.svg Textures/grass_up.png 256
grass_middle.svg Textures/grass_middle.png 256
shadow.svg Textures/shadow.png 256
ground.svg Textures/ground.png 256
dot.svg Textures/dot.png 64
arrow.svg Textures/arrow.png 64
dot_outline.svg Textures/dot_outline.png 64
arrow_outline.svg Textures/arrow_outline.png 64
coin.svg Textures/coin.png 128
coins_extra.svg Textures/coins_extra.png 128
wind_particle.svg Textures/wind_particle.png 64
hurt_frame0.svg Textures/hurt_frame0.png 200
hurt_frame1.svg Textures/hurt_frame1.png 200
hurt_frame2.svg Textures/hurt_frame2.png 200
hurt_frame3.svg Textures/hurt_frame3.png 200
hurt_frame4.svg Textures/hurt_frame4.png 200
hurt_frame5.svg Textures/hurt_frame5.png 200
ui/btn_round.svg UI/btn_round.png 192
ui/btn_wide.svg UI/btn_wide.png 480
ui/panel.svg UI/panel.png 640
ui/panel_wide.svg UI/panel_wide.png 640
ui/hud_pill.svg UI/hud_pill.png 256
ui/banner.svg UI/banner.png 768
ui/pixel.svg UI/pixel.png 4
ui/icon_sound_on.svg UI/icon_sound_on.png 128
ui/icon_sound_off.svg UI/icon_sound_off.png 128
ui/icon_like.svg UI/icon_like.png 128
ui/icon_share.svg UI/icon_share.png 128
ui/icon_leaderboard.svg UI/icon_leaderboard.png 128
ui/icon_achievements.svg UI/icon_achievements.png 128
ui/icon_exit.svg UI/icon_exit.png 128
ui/icon_restart.svg UI/icon_restart.png 128
ui/icon_themes.svg UI/icon_themes.png 128
ui/icon_close.svg UI/icon_close.png 128
ui/icon_back.svg UI/icon_back.png 128
ui/icon_video.svg UI/icon_video.png 128
ui/gift.svg UI/gift.png 256
ui/gift_box.svg UI/gift_box.png 256
ui/gift_lid.svg UI/gift_lid.png 256
ui/glow.svg UI/glow.png 512
ui/clock.svg UI/clock.png 192
ui/clock_fill.svg UI/clock_fill.png 192
ui/wind_arrow.svg UI/wind_arrow.png 128
ui/hand_tap.svg UI/hand_tap.png 192
ui/hand_pull.svg UI/hand_pull.png 192
ui/tap_ring.svg UI/tap_ring.png 128
ui/sign_new.svg UI/sign_new.png 96
ui/star.svg UI/star.png 128
ui/spark.svg UI/spark.png 64
ui/pull_band.svg UI/pull_band.png 64
ui/pull_handle.svg UI/pull_handle.png 96
ui/traj_dot.svg UI/traj_dot.png 64
ui/nav_corner.svg UI/nav_corner.png 96
LIST

# The desktop icon's smaller sizes; the 256 px one is Icons/AppIcon.png above. `cmake --install`
# puts them in the hicolor icon theme.
for size in 64 128; do
    rsvg-convert --width "$size" --keep-aspect-ratio art/icon.svg -o "dist/linux/icons/icon-$size.png"
    echo "dist/linux/icons/icon-$size.png"
done

# Every theme's pictures: art/themes/<Name>/<picture>.svg becomes Themes/<Name>/<picture>.png.
# A theme swaps these into shared materials whose sprites take their size from the texture, so
# each picture has one width (and drawing frame) in every theme.
theme_width() {
    case "$1" in
        back) echo 1024 ;;
        theme_obj | environ | logo) echo 256 ;;
        flag | hole_above | hole_under) echo 128 ;;
        ball) echo 100 ;;
        trail) echo 32 ;;
        *) echo "art/themes: no width for a picture named $1" >&2; return 1 ;;
    esac
}
for dir in art/themes/*/; do
    theme=$(basename "$dir")
    mkdir -p "$res/Themes/$theme"
    for source in "$dir"*.svg; do
        picture=$(basename "$source" .svg)
        width=$(theme_width "$picture")
        rsvg-convert --width "$width" --keep-aspect-ratio "$source" -o "$res/Themes/$theme/$picture.png"
        shrink "$res/Themes/$theme/$picture.png"
        echo "$res/Themes/$theme/$picture.png"
    done
done
