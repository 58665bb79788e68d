#!/usr/bin/env bash
# The demo's sign scene as the whole program plays it, headless with
# scripted keys and a trace: the hero walks to the sign and checks it; the
# greeting shows with its two choices ("Stay", "Cross"); Down and the action
# key choose "Cross": the bridge lies over the stream, a third follower
# joins, and the party fades to the orchard (a mid-fade frame differs from
# both ends); there the gardener walks his round all the while, the view
# scrolls five tiles east once the fade is over, rests there and comes back
# to the hero (seconds, not a blink), and "Press any key" holds the scene
# (the gardener still walking) until the scripted key sends the party back
# to the town, where the bridge is laid again. A short second run ends
# while the greeting is open: the program still ends cleanly. No
# "Vizu_ErrorLog.txt" is left.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
export LC_ALL=C LANG=C
here="$(cd "$(dirname "$0")" && pwd)"
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"

# Script frames, counted from the start of play. The hero starts on tile
# (10, 7): three tiles down, nine right, then down until the sign on
# (19, 14) stops him, facing it. Steps are half tiles; the walk keeps clear
# of the houses, the shop's counter and the tree.
greeting=$(demo_at 320)     # the greeting and its choices
crossed=$(demo_at 360)      # the bridge and the new follower, before the fade
mid_fade=$(demo_at 383)
arrived=$(demo_at 418)      # the orchard once the fade is over
scrolled=$(demo_at 560)     # the view five tiles east, at the pond
prompt=$(demo_at 760)       # "Press any key", shown since about frame 715
key=$(demo_at 780)
back=$(demo_at 910)         # the town again
frames=$(demo_at 920)
{
  demo_new_game_keys
  cat <<SCRIPT
$(demo_at 10) key down Down
$(demo_at 58) key up Down
$(demo_at 60) key down Right
$(demo_at 204) key up Right
$(demo_at 206) key down Down
$(demo_at 262) key up Down
$(demo_at 270) key press Space
$(demo_at 330) key press Down
$(demo_at 340) key press Space
$key key press A
SCRIPT
} >"$tmp/input.txt"

cp -r "$VIZU_DEMO_GAME" "$tmp/game"
shots=()
for name in greeting crossed mid_fade arrived scrolled prompt back; do shots+=(--screenshot "${!name}:$tmp/$name.png"); done
"$vizu" "$tmp/game" --headless --frames "$frames" --input "$tmp/input.txt" --trace "$tmp/trace.txt" "${shots[@]}" \
  2>"$tmp/run.err" || fail "the scene's run exited with $?: $(cat "$tmp/run.err")"

# The trace has a line a frame: frame N is trace line N.
line() { sed -n "${1}p" "$tmp/trace.txt"; }
map_of() { line "$1" | cut -d' ' -f4; }
player() { line "$1" | grep -oE " -2:[-0-9]+,[-0-9]+" | cut -c5-; }
origin() { line "$1" | grep -oE "origin [-0-9]+,[-0-9]+" | cut -d' ' -f2; }
event() { line "$1" | sed 's/.* events //' | tr ' ' '\n' | grep "^$2:" | cut -d, -f1-2; }
expect() { [ "$2" = "$3" ] || fail "$1: expected $3, found $2"; }

# Half-tile positions: the sign stops the hero a whole tile above it, on
# (19, 13), and he checks it from there.
expect "the hero before the sign" "$(player "$greeting")" "38,26"
expect "still in the town before the fade" "$(map_of "$crossed")" "0"
expect "the orchard after the fade" "$(map_of "$arrived")" "2"
expect "the hero arrives on (14, 10)" "$(player "$arrived")" "28,20"
# The view scrolled 5 tiles east (origin in quarter pixels: 5 x 32 x 4) and
# came back to the hero before the prompt; it left the hero only after the
# fade, and stayed away for three seconds at least.
expect "the origin on arrival" "$(origin "$arrived")" "576,384"
expect "the scrolled origin" "$(origin "$scrolled")" "1216,384"
expect "the origin back at the hero" "$(origin "$prompt")" "576,384"
first_away=$(awk -v home="576,384" '$4 == 2 && $6 != home { print NR; exit }' "$tmp/trace.txt")
[ -n "$first_away" ] && [ "$first_away" -gt "$arrived" ] || fail "the view left the hero at frame ${first_away:-never}, before the fade was over ($arrived)"
away=$(awk -v home="576,384" '$4 == 2 && $6 != home' "$tmp/trace.txt" | wc -l)
[ "$away" -ge 180 ] || fail "the view was away from the hero for $away frames only"
# The gardener walks his round from arrival until the party leaves, also
# while the prompt holds the scene.
visited=$(for f in $(seq "$arrived" 10 "$key"); do event "$f" 0; done | sort -u | wc -l)
[ "$visited" -ge 8 ] || fail "the gardener stood on $visited cells only during the scene"
moving=$(for f in $(seq "$prompt" 4 "$key"); do event "$f" 0; done | sort -u | wc -l)
[ "$moving" -ge 2 ] || fail "the gardener stood still while the prompt waited"
# The prompt holds the scene: the orchard until the key, the town after it,
# the hero by the bridge on (15, 16).
expect "held until the key" "$(map_of "$key")" "2"
expect "the key ends the wait at once" "$(map_of $((key + 10)))" "0"
expect "back in the town" "$(map_of "$back")" "0"
expect "the hero by the bridge" "$(player "$back")" "30,32"

for name in greeting crossed arrived scrolled prompt back; do
  why=$(matches_golden "$tmp/$name.png" "demo_events_$name.png") || fail "$name: $why"
done
# A mid-fade frame is neither the town nor the orchard.
if command -v compare >/dev/null 2>&1; then
  for end in crossed arrived; do
    differing=$(compare -metric AE -fuzz 2% "$tmp/mid_fade.png" "$tmp/$end.png" null: 2>&1)
    [ "${differing%%.*}" -gt 50000 ] 2>/dev/null || fail "the mid-fade frame is too close to the $end frame ($differing pixels differ)"
  done
fi
[ -e "$tmp/game/Vizu_ErrorLog.txt" ] && fail "an error log was left: $(head -5 "$tmp/game/Vizu_ErrorLog.txt")"

# The run ends while the greeting is open: the window's owner closes it as
# the program ends, cleanly.
short=$(demo_at 300)
"$vizu" "$tmp/game" --headless --frames "$short" --input "$tmp/input.txt" 2>"$tmp/short.err" ||
  fail "a run ending with the greeting open exited with $?: $(cat "$tmp/short.err")"

[ "$failures" -eq 0 ] || exit 1
echo "demo events runs: all good"
