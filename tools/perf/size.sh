#!/usr/bin/env bash
# The package's size: the stripped game binary plus the data it installs (Assets/), in KiB, and
# what dominates it: the data by kind of file, the largest files and the binary's sections. The
# package is set against its goal of 4 MiB with all six themes; over it, the status is 1.
#
#   tools/perf/size.sh BUILD_DIR        (make size runs it on build/release)
#
# ASSETS=<folder> measures other data than the worktree's Assets/.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build=${1:?usage: size.sh BUILD_DIR}
game="$build/vantry-golf"
[ -x "$game" ] || { echo "no game binary in $build: make release" >&2; exit 1; }
assets=${ASSETS:-$root/Assets}
goal_kib=4096
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
strip -o "$tmp/vantry-golf" "$game"

kib() { echo $(( ($1 + 1023) / 1024 )); }
binary=$(stat -c %s "$tmp/vantry-golf")
data=$(find "$assets" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
package=$(kib $((binary + data)))
printf 'package %s KiB: stripped binary %s KiB, data %s KiB (%s files)\n' \
    "$package" "$(kib "$binary")" "$(kib "$data")" "$(find "$assets" -type f | wc -l)"
if [ "$package" -le "$goal_kib" ]; then
    printf 'goal %s KiB (4 MiB): %s KiB to spare\n' "$goal_kib" $((goal_kib - package))
else
    printf 'goal %s KiB (4 MiB): %s KiB over\n' "$goal_kib" $((package - goal_kib))
fi

echo
echo "data by kind (KiB, files):"
find "$assets" -type f -printf '%s %f\n' |
    awk '{ n = split($2, part, "."); kind = n > 1 ? part[n] : "(none)"; size[kind] += $1; count[kind]++ }
         END { for (k in size) printf "%8d KiB %5d  .%s\n", (size[k] + 1023) / 1024, count[k], k }' |
    sort -rn
echo
echo "largest data files (KiB):"
find "$assets" -type f -printf '%s %P\n' | sort -rn | head -12 |
    awk '{ printf "%8d  %s\n", ($1 + 1023) / 1024, $2 }'
echo
echo "binary sections (KiB):"
size -A "$tmp/vantry-golf" | awk 'NR > 2 && $2 > 16384 { printf "%8d  %s\n", ($2 + 1023) / 1024, $1 }'
[ "$package" -le "$goal_kib" ]
