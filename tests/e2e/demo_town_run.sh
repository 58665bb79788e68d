#!/usr/bin/env bash
# The demo's town as the whole program sees it: "New game" on the title
# menu and 600 frames of play headless with a trace of where everything
# stands, the player at the start position and
# each event on the page it should take; the dump's map-model grids against
# tests/e2e/demo_town_grids.txt; and a copy of the demo without its town map,
# which ends cleanly after saying which file is missing.
# $1 is the vizu program; vizu-dump is in tools/ of the same build;
# VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
export LC_ALL=C LANG=C
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
build="$(cd "$(dirname "$vizu")/.." && pwd)"
dump="$build/tools/vizu-dump"
here="$(cd "$(dirname "$0")" && pwd)"
[ -x "$dump" ] || { echo "FAIL: no program at $dump"; exit 1; }
cp -r "$VIZU_DEMO_GAME" "$tmp/game"

demo_new_game_keys >"$tmp/input.txt"
frames=$(demo_at 600)
"$vizu" "$tmp/game" --headless --frames "$frames" --input "$tmp/input.txt" --trace "$tmp/trace.txt" 2>"$tmp/run.err"
status=$?
[ "$status" -eq 0 ] || fail "$frames frames of the town exited with $status: $(cat "$tmp/run.err")"
[ "$(wc -l <"$tmp/trace.txt")" -eq "$frames" ] || fail "the trace holds $(wc -l <"$tmp/trace.txt") lines, not $frames"
first="$(head -n 1 "$tmp/trace.txt")"
# The town is map 0; the player starts on tile (10, 7), half tiles (20, 14).
case "$first" in
  "frame 1 map 0 origin "*" player -2:20,14,1280,896,"*) ;;
  *) fail "frame 1 is not the town with the player at the start: $first" ;;
esac
# Events id:x,y,...,page: the chest on tile (3, 16) and the closed gate on
# page 0, the intro on its auto-start page 0, the fountain on its parallel page.
for event in "0:6,32,384,2048,[0-9]*,[0-9]*,p0" "8:40,42,[0-9,]*,p0" "11:0,58,[0-9,]*,p0" "12:44,24,[0-9,]*,p0"; do
  echo "$first" | grep -q " $event\( \|$\)" || fail "frame 1 lacks event $event: $first"
done
[ "$(grep -c " map 0 " "$tmp/trace.txt")" -eq "$frames" ] || fail "the player left the town"

"$dump" "$tmp/game" >"$tmp/dump.txt" 2>"$tmp/dump.err" || fail "vizu-dump exited with $?: $(cat "$tmp/dump.err")"
sed -n '/^-- map model of Data\/MapData\/Town.mps --$/,/^$/p' "$tmp/dump.txt" >"$tmp/grids.txt"
if ! diff -u "$here/demo_town_grids.txt" "$tmp/grids.txt" >"$tmp/grids.diff"; then
  fail "the town's grids differ from tests/e2e/demo_town_grids.txt:"
  head -40 "$tmp/grids.diff"
fi

# Without the town's map file the first transfer ends the game after its
# message, as a failed run.
rm "$tmp/game/Data/MapData/Town.mps"
"$vizu" "$tmp/game" --headless --frames 60 2>"$tmp/missing.err"
status=$?
[ "$status" -eq 1 ] || fail "a missing map file exited with $status: $(cat "$tmp/missing.err")"
grep -q "Town.mps" "$tmp/missing.err" || fail "the missing map file was not named: $(cat "$tmp/missing.err")"

[ "$failures" -eq 0 ] || exit 1
echo "demo town runs: all good"
