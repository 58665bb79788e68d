#!/usr/bin/env bash
# The demo's town drawn by the whole program under the headless backend,
# after "New game" on the title menu: frames 60 and 280 of play against their golden images (the town with its roofs,
# trees, lake, villagers, shadows, the sky over the north edge and the
# drifting fog), a second run giving the same frames byte for byte, and the
# hero walked behind a tree by scripted keys.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
cp -r "$VIZU_DEMO_GAME" "$tmp/game"

demo_new_game_keys >"$tmp/new_game.txt"
run() {
  "$vizu" "$tmp/game" --headless --frames "$(demo_at 300)" --input "$tmp/new_game.txt" \
    --screenshot "$(demo_at 60):$tmp/$1-60.png" --screenshot "$(demo_at 280):$tmp/$1-280.png" 2>"$tmp/$1.err"
  local status=$?
  [ "$status" -eq 0 ] || fail "run $1 exited with $status: $(cat "$tmp/$1.err")"
}
run first
run second
for frame in 60 280; do
  why=$(matches_golden "$tmp/first-$frame.png" "demo_map_$frame.png") || fail "frame $frame: $why"
  cmp -s "$tmp/first-$frame.png" "$tmp/second-$frame.png" || fail "frame $frame differs between two runs"
done
# The hero walks down four tiles and stands behind the tree: the crown,
# drawn in the row pass, covers the hero standing on its row, not the
# follower a row above; two runs of the same keys give the same frame.
{ demo_new_game_keys; echo "$(demo_at 30) key down Down"; echo "$(demo_at 94) key up Down"; } >"$tmp/walk.txt"
for walk in a b; do
  "$vizu" "$tmp/game" --headless --frames "$(demo_at 140)" --input "$tmp/walk.txt" \
    --screenshot "$(demo_at 130):$tmp/walk-$walk.png" \
    2>"$tmp/walk.err" || fail "the walk exited with $?: $(cat "$tmp/walk.err")"
done
why=$(matches_golden "$tmp/walk-a.png" demo_map_walk_130.png) || fail "behind the tree: $why"
cmp -s "$tmp/walk-a.png" "$tmp/walk-b.png" || fail "the walk differs between two runs"
# The town is not blank: the frame holds many colours.
if command -v identify >/dev/null 2>&1; then
  colours=$(identify -format '%k' "$tmp/first-280.png")
  [ "${colours:-0}" -gt 50 ] || fail "frame 280 has only ${colours:-0} colours"
fi
[ "$failures" -eq 0 ] || exit 1
echo "demo map run: ok"
