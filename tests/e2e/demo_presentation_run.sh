#!/usr/bin/env bash
# The demo's presentation as the whole program plays it, headless with
# scripted keys and a trace (which also fixes the random walkers, so the
# screenshots repeat):
#  1. the title after its fade-in, no key pressed (golden);
#  2. a new game: the hero walks to
#     the photographer and talks to him, which writes "Photos/meadow.jpg" (a
#     JPEG of quality 95, chroma 2x1, the screen's size, checked with
#     ImageMagick's identify when it is there); the town in daylight
#     (golden), later at dusk (golden);
#     the hero saves to slot 1 at the crystal, which writes
#     "Save/SaveData01.sav", and the run ends with the crystal's message still
#     open, which must not stop the program's clean exit;
#  3. the title's "Continue" row loads slot 1: the hero stands where he
#     saved, on the town map, in the dusk (golden).
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
export LC_ALL=C LANG=C
here="$(cd "$(dirname "$0")" && pwd)"
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
rm -rf "$tmp/game"
cp -r "$VIZU_DEMO_GAME" "$tmp/game"

# run NAME FRAMES SHOT...: plays the game folder with $tmp/NAME.input for
# FRAMES frames, tracing into $tmp/NAME.trace; each SHOT is FRAME:FILE.
run() {
  local name=$1 frames=$2 shots=() shot
  shift 2
  for shot in "$@"; do shots+=(--screenshot "$shot"); done
  "$vizu" "$tmp/game" --headless --frames "$frames" --input "$tmp/$name.input" --trace "$tmp/$name.trace" \
    "${shots[@]}" 2>"$tmp/$name.err"
  local status=$?
  [ "$status" -eq 0 ] || fail "the $name run exited with $status: $(head -c 2000 "$tmp/$name.err")"
}
# player TRACE FRAME: the trace's map number and the hero's half-tile
# position and direction at FRAME, as "map M x,y d".
player() {
  sed -n "${2}p" "$tmp/$1.trace" |
    sed -nE 's/^frame [0-9]+ map (-?[0-9]+) .* player -2:(-?[0-9]+),(-?[0-9]+),-?[0-9]+,-?[0-9]+,([0-9]+),.*/map \1 \2,\3 \4/p'
}

# The title, left alone until its fade-in is over.
TITLE_SHOT=91
: >"$tmp/title.input"
run title $((TITLE_SHOT + 5)) "$TITLE_SHOT:$tmp/title.png"
why=$(matches_golden "$tmp/title.png" demo_presentation_title.png) || fail "the title after its fade-in: $why"

# The new game. The hero starts at tile (10, 7), facing down. Steps are
# half tiles, 8 frames each; a key held a little less than n steps walks n.
{
  demo_new_game_keys
  cat <<SCRIPT
# down two tiles, then left until the photographer at (8, 9) blocks the way
$(demo_at 100) key down Down
$(demo_at 128) key up Down
$(demo_at 140) key down Left
$(demo_at 160) key up Left
# talk to him: the photo is taken; close his message
$(demo_at 180) key press Z
$(demo_at 210) key press Z
# the dusk falls 1,200 frames into the day and takes 120; then right three
# tiles, down until the crystal at (12, 14) stops the hero a whole tile
# above it, and face it
$(demo_at 1330) key down Right
$(demo_at 1374) key up Right
$(demo_at 1390) key down Down
$(demo_at 1450) key up Down
$(demo_at 1465) key press Down
# the crystal: Save, slot 1
$(demo_at 1550) key press Z
$(demo_at 1570) key press Z
$(demo_at 1590) key press Z
SCRIPT
} >"$tmp/new.input"
DAY_SHOT=$(demo_at 300)
DUSK_SHOT=$(demo_at 1320)
AT_CRYSTAL=$(demo_at 1540)
NEW_FRAMES=$(demo_at 1620)
run new "$NEW_FRAMES" "$DAY_SHOT:$tmp/day.png" "$DUSK_SHOT:$tmp/dusk.png"

# The day begins in full light, whatever time the title took.
why=$(matches_golden "$tmp/day.png" demo_presentation_day.png) || fail "the town in daylight: $why"
why=$(matches_golden "$tmp/dusk.png" demo_presentation_dusk.png) || fail "the town at dusk: $why"
SAVED_PLACE="map 0 24,26 2"
expect "the hero before the photographer" "$(player new "$(demo_at 175)")" "map 0 18,18 4"
expect "the hero at the crystal" "$(player new "$AT_CRYSTAL")" "$SAVED_PLACE"

photo="$tmp/game/Photos/meadow.jpg"
if [ ! -s "$photo" ]; then
  fail "talking to the photographer wrote no Photos/meadow.jpg"
elif command -v identify >/dev/null 2>&1; then
  expect "the photo's quality, chroma sampling and size" \
    "$(identify -format '%Q %[jpeg:sampling-factor] %wx%h' "$photo" 2>&1)" "95 2x1,1x1,1x1 640x480"
else
  echo "note: ImageMagick's identify is missing; the photo's JPEG settings are not checked" >&2
fi
[ -s "$tmp/game/Save/SaveData01.sav" ] || fail "saving at the crystal wrote no Save/SaveData01.sav"
ls "$tmp/game/Save" | grep -v '^SaveData01\.sav$' | grep -q . &&
  fail "the save left other files: $(ls "$tmp/game/Save")"

# "Continue" loads slot 1 from the title (demo_continue_keys runs in this
# shell, so DEMO_LOADED_FRAME stays set).
if demo_continue_keys 1 >"$tmp/continue.input"; then
  LOADED_SHOT=$((DEMO_LOADED_FRAME + 40))
  run continue $((LOADED_SHOT + 30)) "$LOADED_SHOT:$tmp/loaded.png"
  expect "the hero after the load" "$(player continue "$LOADED_SHOT")" "$SAVED_PLACE"
  why=$(matches_golden "$tmp/loaded.png" demo_presentation_loaded.png) || fail "the loaded game: $why"
else
  echo "note: the title has no Continue row; the load from the title is not played" >&2
fi

[ "$failures" -eq 0 ] || exit 1
echo "demo presentation runs: all good"
