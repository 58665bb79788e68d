#!/usr/bin/env bash
# The hero and its party in the demo town, as the whole program plays them
# after "New game" on the title menu: 1,000 frames of play headless with
# scripted keys (right into the shop wall, up to the sky that closes the
# map's top rows, down to the garden fence, left to the chest, open it and
# close its message, right and down onto the pressure plate, whose message
# is closed too) and a trace of
# every frame. The trace shows the hero walking at the speed table's rate,
# stopping at the wall and at the sky, the followers two steps behind, the
# chest changing page, the gate closed until the plate and open from then
# on, and the display origin following the hero and held at the map's edge.
# Two runs of the same script give the same trace.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
export LC_ALL=C LANG=C
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"

# Key frames are counted from the start of play, after "New game".
{
  demo_new_game_keys
  while read -r when rest; do
    case "$when" in "#"*|"") echo "$when $rest" ;; *) echo "$(demo_at "$when") $rest" ;; esac
  done <<'SCRIPT'
40 key down Right
70 key up Right
70 key down Up
180 key up Up
181 key down Down
420 key up Down
425 key down Left
550 key up Left
# the action key facing the chest, then again to close its message
570 key press Space
600 key press Space
# Right is let go halfway through the step onto column 40, Down halfway
# through the step onto row 36: the hero ends on the plate.
610 key down Right
860 key up Right
870 key down Down
898 key up Down
# Half a tile before it, the plate opens the gate and says so: close its
# message and take the last half step onto it.
910 key press Z
920 key down Down
926 key up Down
SCRIPT
} >"$tmp/input.txt"

run() {
  rm -rf "$tmp/game"
  cp -r "$VIZU_DEMO_GAME" "$tmp/game"
  "$vizu" "$tmp/game" --headless --frames "$(demo_at 1000)" --input "$tmp/input.txt" --trace "$tmp/$1" 2>"$tmp/$1.err" ||
    fail "the run exited with $?: $(cat "$tmp/$1.err")"
}
run first.txt
run second.txt
cmp -s "$tmp/first.txt" "$tmp/second.txt" || fail "two runs with the same input gave different traces"

# frame N: the trace line N frames into play; field NAME: the player's or an
# event's entry.
frame() { sed -n "$(demo_at "$1")p" "$tmp/first.txt"; }
player() { frame "$1" | grep -oE " -2:[-0-9,]+" | cut -c2-; }
follower() { frame "$1" | grep -oE " $2:[-0-9,]+" | cut -c2-; }
event() { frame "$1" | grep -oE " $2:[-0-9,]+,p-?[0-9]+" | cut -c2-; }
origin() { frame "$1" | grep -oE "origin [-0-9]+,[-0-9]+" | cut -d' ' -f2; }
expect() { [ "$2" = "$3" ] || fail "$1: expected $3, found $2"; }

# The script, the frame limit and the trace count the same frames: a line a
# frame.
[ "$(wc -l <"$tmp/first.txt")" -eq "$(demo_at 1000)" ] || fail "the trace holds $(wc -l <"$tmp/first.txt") lines, not $(demo_at 1000)"
# Speed 3 of the default table: 8 quarter pixels a frame, a half tile (64) in 8 frames.
expect "walking right, frame 44" "$(player 44)" "-2:21,14,1296,896,6,1"
expect "walking right, frame 45" "$(player 45)" "-2:21,14,1304,896,6,1"
expect "the next half tile after 8 frames" "$(player 50 | cut -d, -f1-3)" "-2:22,14,1344"
# The shop's wall stops the hero while Right is still held.
expect "against the wall, frame 58" "$(player 58 | cut -d, -f1-3)" "-2:22,14,1408"
expect "against the wall, frame 69" "$(player 69 | cut -d, -f1-3)" "-2:22,14,1408"
# Up to the sky: the top two rows (half tiles 0 to 3) are closed, so the
# hero stops on row 4, facing up, while Up is still held; the origin stays
# at the map's edge.
expect "under the sky, frame 152" "$(player 152 | cut -d, -f1-5)" "-2:22,4,1408,256,8"
expect "under the sky, frame 180" "$(player 180 | cut -d, -f1-5)" "-2:22,4,1408,256,8"
expect "the origin at the top edge" "$(origin 180)" "192,0"
# The origin follows the hero down (to the garden fence) and right.
expect "the origin followed down" "$(origin 430 | cut -d, -f2)" "1152"
expect "the origin followed right" "$(origin 997)" "1344,1408"
# The chest opens: page 1 after the action key.
expect "the hero beside the chest" "$(player 570 | cut -d, -f1-5)" "-2:8,32,512,2048,4"
expect "the chest before" "$(event 570 0)" "0:6,32,384,2048,2,1,p0"
expect "the chest after" "$(event 600 0)" "0:6,32,384,2048,2,1,p1"
# On the plate the gate opens and stays open: closed on every frame until
# the hero steps onto the plate, open on every frame from then on.
gate_pages() {
  sed -n "$(demo_at "$1"),$(demo_at "$2")p" "$tmp/first.txt" | grep -oE " 8:[-0-9,]+,p-?[0-9]+" | grep -oE "p-?[0-9]+$" | sort -u | xargs
}
expect "the hero on the plate" "$(player 997 | cut -d, -f1-2)" "-2:40,36"
expect "the gate before the plate" "$(gate_pages 0 889)" "p0"
expect "the gate from the plate on" "$(gate_pages 890 997)" "p1"
# The followers trail two steps apart (spacing 2).
expect "follower 1" "$(follower 868 -3 | cut -d, -f1-3)" "-3:38,32,2432"
expect "follower 2" "$(follower 868 -4 | cut -d, -f1-3)" "-4:36,32,2304"
expect "follower 1 on arrival" "$(follower 997 -3 | cut -d, -f1-3)" "-3:40,34,2560"
expect "follower 2 on arrival" "$(follower 997 -4 | cut -d, -f1-3)" "-4:40,32,2560"

[ "$failures" -eq 0 ] || exit 1
echo "demo party runs: all good"
