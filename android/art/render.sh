#!/bin/sh
# Renders the launcher icons and the TV banner of the Android build from art/ (run from the
# repository root; needs rsvg-convert from librsvg2-bin and
# ImageMagick's convert). The PNGs are committed so that a
# Gradle build needs no drawing tools.
set -eu
res=android/app/src/main/res
for pair in mdpi:48 hdpi:72 xhdpi:96 xxhdpi:144 xxxhdpi:192; do
    dpi=${pair%%:*}; size=${pair##*:}
    mkdir -p "$res/mipmap-$dpi"
    rsvg-convert -w "$size" -h "$size" art/icon.svg -o "$res/mipmap-$dpi/ic_launcher.png"
done
# The TV launcher shows the banner at 320x180 dp; xhdpi is the density Android TV uses.
mkdir -p "$res/drawable-xhdpi"
# The name is drawn by banner.svg, the icon from art/ is laid on its left (needs ImageMagick).
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
rsvg-convert -w 320 -h 180 android/art/banner.svg -o "$tmp/name.png"
rsvg-convert -w 96 -h 96 art/icon.svg -o "$tmp/icon.png"
convert "$tmp/name.png" "$tmp/icon.png" -geometry +20+42 -composite -strip \
    "$res/drawable-xhdpi/banner.png"
