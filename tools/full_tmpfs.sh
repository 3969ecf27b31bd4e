#!/usr/bin/env bash
# A real full disk under a running game (needs root, to mount a small tmpfs): the game saves
# coins, waits at a report written into a named pipe while the disk is filled to the last
# byte, then tries to save more. Checks: one error line, the coins saved before kept, the
# run played to its end with status 1; with the filler gone the next launch saves again.
#
#   tools/full_tmpfs.sh [GAME]        (default build/debug/vantry-golf)
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/vantry-golf}
[ "$(id -u)" = 0 ] || { echo "full_tmpfs: needs root to mount a tmpfs; skipped"; exit 0; }
[ -x "$game" ] || { echo "full_tmpfs: build $game first" >&2; exit 1; }
tmp=$(mktemp -d)
disk="$tmp/disk"
mkdir -p "$disk"
mount -t tmpfs -o size=4m tmpfs "$disk"
trap 'umount "$disk" 2>/dev/null; rm -rf "$tmp"' EXIT
mkfifo "$tmp/before.pipe" "$tmp/held.pipe" "$tmp/end.pipe"
cat > "$tmp/play.txt" <<SCRIPT
5 trigger MenuTestEvent.EarnCoins 7
6 relay MenuEvent.BtnGetCoins
10 report $tmp/before.pipe
11 report $tmp/held.pipe
20 trigger MenuTestEvent.EarnCoins 11
21 relay MenuEvent.BtnGetCoins
25 press
26 release
SCRIPT
"$game" --headless --no-draw --data-dir "$disk/data" --frames 90 --play-input "$tmp/play.txt" \
    --report "$tmp/end.pipe" > /dev/null 2> "$tmp/stderr" &
pid=$!
# Once the first pipe is read the game waits at frame 11 to open the second: fill the disk.
cat "$tmp/before.pipe" > /dev/null
dd if=/dev/zero of="$disk/filler" bs=4k 2> /dev/null || true
cat "$tmp/held.pipe" > /dev/null
cat "$tmp/end.pipe" > "$tmp/end.json"
status=0
wait "$pid" || status=$?
failures=0
fail() { echo "full_tmpfs: $*"; failures=$((failures + 1)); }
[ "$status" = 1 ] || fail "status $status, not 1"
errors=$(grep -c error "$tmp/stderr" || true)
[ "$errors" = 1 ] || fail "$errors error lines:"$'\n'"$(grep error "$tmp/stderr")"
[ "$(jq .prefs.CoinsCount "$tmp/end.json")" = 7 ] || fail "coins $(jq .prefs.CoinsCount "$tmp/end.json"), not 7"
[ "$(jq .frame "$tmp/end.json")" = 90 ] || fail "ended at frame $(jq .frame "$tmp/end.json")"
echo "full_tmpfs: full disk: status $status; $(grep error "$tmp/stderr")"
rm -f "$disk/filler"
printf '5 trigger MenuTestEvent.EarnCoins 3\n6 relay MenuEvent.BtnGetCoins\n' > "$tmp/more.txt"
"$game" --headless --no-draw --data-dir "$disk/data" --frames 10 --play-input "$tmp/more.txt" \
    --report "$tmp/next.json" > /dev/null 2>&1 || fail "the launch after freeing space failed"
[ "$(jq .prefs.CoinsCount "$tmp/next.json")" = 10 ] || fail "after freeing space coins $(jq .prefs.CoinsCount "$tmp/next.json"), not 10"
[ "$failures" = 0 ] && echo "full_tmpfs: the next launch, with room again, saved: coins 10"
exit "$failures"
