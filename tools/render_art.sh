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
LIST
