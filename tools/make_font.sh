#!/bin/sh
# Makes the game's font: a subset of WenQuanYi Micro Hei (Debian's fonts-wqy-microhei) holding
# ASCII, Latin-1, general and CJK punctuation, full-width forms, and every character of the
# game's text data (the strings of Assets/Vantry/Resources/**/*.json and *.prefab, the text of
# *.txt), the strings of the menus' authored texts (tools/scene/menu_texts.json) and
# tools/font_extra_chars.txt. The result is committed, so a build needs neither the face nor the
# subsetter; run this again after adding text.
#
# Usage: tools/make_font.sh            (from anywhere in the repository)
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
resources="$repo/Assets/Vantry/Resources"
out_dir="$resources/Fonts"
out="$out_dir/WenQuanYiMicroHei.ttf"
licence="$out_dir/WenQuanYiMicroHei-LICENSE"
face=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
python=/usr/bin/python3  # Debian's fontTools is installed for the system interpreter

missing=""
for package in fonts-wqy-microhei python3-fonttools; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
if [ -n "$missing" ]; then
    echo "make_font.sh: missing packages:$missing" >&2
    echo "install them with: sudo apt-get install$missing" >&2
    exit 1
fi
if [ ! -f "$face" ]; then
    echo "make_font.sh: $face not found" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The characters of the game's text, walked the same way tests/text_coverage_test.cpp walks it.
"$python" - "$resources" "$repo/tools/font_extra_chars.txt" "$repo/tools/scene/menu_texts.json" \
    "$work/text.txt" <<'PY'
import json, os, sys

resources, extra, menu_texts, output = sys.argv[1:5]
chars = set()

def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for item in value:
            yield from strings(item)
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings(item)

for folder, dirs, files in os.walk(resources):
    dirs.sort()
    for name in sorted(files):
        ext = os.path.splitext(name)[1]
        if ext not in (".json", ".prefab", ".txt"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
            text = f.read()
        if ext == ".txt":
            chars.update(text)
            continue
        try:
            for s in strings(json.loads(text)):
                chars.update(s)
        except ValueError:
            chars.update(text)  # malformed: keep everything it might show

# The menus' texts must parse: a broken file would silently drop glyphs from the font.
with open(menu_texts, encoding="utf-8") as f:
    for s in strings(json.load(f)):
        chars.update(s)

with open(extra, encoding="utf-8") as f:
    for line in f.read().splitlines():
        if not line.startswith("#"):
            chars.update(line)

chars = sorted(c for c in chars if ord(c) >= 0x20)
with open(output, "w", encoding="utf-8") as f:
    f.write("".join(chars))
print("make_font.sh: %d characters from the game's text" % len(chars))
PY

# ASCII, Latin-1, general punctuation, CJK symbols and punctuation, half- and full-width forms.
ranges="U+0020-007E,U+00A0-00FF,U+2000-206F,U+3000-303F,U+FF00-FFEF"

mkdir -p "$out_dir"
"$python" -m fontTools.subset "$face" --font-number=0 \
    --unicodes="$ranges" --text-file="$work/text.txt" \
    --layout-features='*' --name-IDs='*' --name-languages='*' \
    --notdef-outline --output-file="$out"

{
    echo "The font WenQuanYiMicroHei.ttf in this folder is a subset of WenQuanYi Micro Hei"
    echo "0.2.0-beta as packaged by Debian (fonts-wqy-microhei), cut down to the characters this"
    echo "game uses by tools/make_font.sh with fontTools' subsetter. No glyph was changed."
    echo "It is used under the Apache License, Version 2.0 (one of the two licences the font is"
    echo "offered under; the other is GPL-3+ with a font exception)."
    echo
    echo "Copyright and licence of the original face (from Debian's copyright file):"
    echo
    sed -n '/^Files: \*/,/^Files: debian/p' /usr/share/doc/fonts-wqy-microhei/copyright | sed '$d'
    echo
    echo "-------------------------------------------------------------------------------"
    echo
    cat /usr/share/common-licenses/Apache-2.0
} > "$licence"

echo "make_font.sh: wrote $out ($(wc -c < "$out") bytes) and $(basename "$licence")"
