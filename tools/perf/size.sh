#!/usr/bin/env bash
# The package's size: the stripped game binary plus the data it installs (Assets/), in KiB, and
# what dominates it: the data by kind of file, the largest files and the binary's sections.
#
#   tools/perf/size.sh BUILD_DIR        (make size runs it on build/release)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${1:?usage: size.sh BUILD_DIR}
game="$build/vantry-golf"
[ -x "$game" ] || { echo "no game binary in $build: make release" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip -o "$tmp/vantry-golf" "$game"

kib() { echo $(( ($1 + 1023) / 1024 )); }
binary=$(stat -c %s "$tmp/vantry-golf")
data=$(find "$root/Assets" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
printf 'package %s KiB: stripped binary %s KiB, data %s KiB (%s files)\n' \
    "$(kib $((binary + data)))" "$(kib "$binary")" "$(kib "$data")" \
    "$(find "$root/Assets" -type f | wc -l)"

echo
echo "data by kind (KiB, files):"
find "$root/Assets" -type f -printf '%s %f\n' |
    awk '{ n = split($2, part, "."); kind = n > 1 ? part[n] : "(none)"; size[kind] += $1; count[kind]++ }
         END { for (k in size) printf "%8d KiB %5d  .%s\n", (size[k] + 1023) / 1024, count[k], k }' |
    sort -rn
echo
echo "largest data files (KiB):"
find "$root/Assets" -type f -printf '%s %P\n' | sort -rn | head -12 |
    awk '{ printf "%8d  %s\n", ($1 + 1023) / 1024, $2 }'
echo
echo "binary sections (KiB):"
size -A "$tmp/vantry-golf" | awk 'NR > 2 && $2 > 16384 { printf "%8d  %s\n", ($2 + 1023) / 1024, $1 }'
