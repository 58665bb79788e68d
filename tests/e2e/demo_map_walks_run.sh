#!/usr/bin/env bash
# The hero walked through the demo town by scripted keys, as the whole
# program draws it under the headless backend: down into the tall grass,
# whose blades hide its feet; up and along the lake's shore under the
# cliffs; on to the map's right edge, where the camera stops and the hero
# walks on off the screen's centre until the cliff stops it. Each stop is a
# screenshot against its golden image, and a second run of the same keys
# gives the same frames byte for byte. The trace shows the camera held at the
# edge while the hero still moves.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
export LC_ALL=C LANG=C
here="$(cd "$(dirname "$0")" && pwd)"
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"

# The hero starts on tile (10, 7). It steps half a tile every 8 frames: a key
# held 16 n - 6 frames walks n tiles. Right 1 and down 8 to the path, right 15
# and down 3 into the tall grass at (26, 18). From there each key is held
# until something stops the hero, so a villager in the way only delays it:
# right to the tree at (33, 18), up to the lake's shore at (32, 9), right
# along the shore to the cliff at column 37.
{
  demo_new_game_keys
  cat <<SCRIPT
$(demo_at 30) key down Right
$(demo_at 40) key up Right
$(demo_at 50) key down Down
$(demo_at 172) key up Down
$(demo_at 180) key down Right
$(demo_at 414) key up Right
$(demo_at 420) key down Down
$(demo_at 462) key up Down
$(demo_at 480) key down Right
$(demo_at 600) key up Right
$(demo_at 606) key down Up
$(demo_at 790) key up Up
$(demo_at 796) key down Right
$(demo_at 880) key up Right
SCRIPT
} >"$tmp/walk.txt"
shots=("tall_grass:474" "lake:786" "edge:885")
frames=$(demo_at 890)

run() {
  rm -rf "$tmp/game"
  cp -r "$VIZU_DEMO_GAME" "$tmp/game"
  local arguments=() shot
  for shot in "${shots[@]}"; do
    arguments+=(--screenshot "$(demo_at "${shot#*:}"):$tmp/$1-${shot%%:*}.png")
  done
  "$vizu" "$tmp/game" --headless --frames "$frames" --input "$tmp/walk.txt" --trace "$tmp/$1.txt" "${arguments[@]}" \
    2>"$tmp/$1.err" || fail "run $1 exited with $?: $(cat "$tmp/$1.err")"
}
run first
run second
for shot in "${shots[@]}"; do
  name=${shot%%:*}
  why=$(matches_golden "$tmp/first-$name.png" "demo_walk_$name.png") || fail "$name: $why"
  cmp -s "$tmp/first-$name.png" "$tmp/second-$name.png" || fail "$name differs between two runs"
done

# The trace: the player as "-2:X,Y,..." in half tiles, the display origin in
# quarter pixels. The hero reached the tall grass (half tiles 52, 36), the
# shore (64, 18) and the foot of the cliff (72, 18): the hero's body is a
# whole tile tall, so the lake stops it at the shore row; from column 62 on the
# shore the origin stays at the right edge (40 tiles of 32 pixels less one
# 640-pixel screen: 2560).
player_at() { grep -c " -2:$1,$2," "$tmp/first.txt"; }
[ "$(player_at 52 36)" -gt 0 ] || fail "the hero never stood in the tall grass at (52, 36)"
[ "$(player_at 64 18)" -gt 0 ] || fail "the hero never reached the lake's shore at (64, 18)"
tail -n 1 "$tmp/first.txt" | grep -q " -2:72,18," || fail "the hero did not end at the cliff: $(tail -n 1 "$tmp/first.txt")"
held=$(awk '{
    if (match($0, / -2:[0-9]+,18,/)) {
      split(substr($0, RSTART + 4), p, ",")
      if (p[1] + 0 >= 62) { n++; if (!match($0, /origin 2560,/)) bad++ }
    }
  } END { print n + 0, bad + 0 }' "$tmp/first.txt")
[ "${held% *}" -gt 50 ] || fail "the hero walked only ${held% *} frames on the shore past column 62"
[ "${held#* }" -eq 0 ] || fail "the camera moved on in ${held#* } frames while the hero walked along the edge"

[ "$failures" -eq 0 ] || exit 1
echo "demo map walks: ok"
