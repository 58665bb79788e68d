#!/usr/bin/env bash
# The whole program on the demo game: a new game picked from the title
# menu, then 600 frames of play headless, a clean exit,
# the window captioned with the game's title, and "Vizu.ini" written with the
# start mark cleared, the last frame equal to its golden image in
# tests/golden pixel for pixel. Then the refusals of start-up: a game folder without
# its data, and a start mark left behind by a start that failed.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
cp -r "$VIZU_DEMO_GAME" "$tmp/game"

demo_new_game_keys >"$tmp/input.txt"
"$vizu" "$tmp/game" --headless --frames "$(demo_at 610)" --input "$tmp/input.txt" \
  --screenshot "$(demo_at 600):$tmp/last.png" 2>"$tmp/run.err"
status=$?
[ "$status" -eq 0 ] || fail "600 frames of the demo exited with $status: $(cat "$tmp/run.err")"
[ -s "$tmp/last.png" ] || fail "the 600th frame was never presented"
why=$(matches_golden "$tmp/last.png" demo_frame_600.png) || fail "frame 600: $why"
[ -f "$tmp/game/Vizu.ini" ] || fail "no Vizu.ini was written"
grep -q $'^Start=0\r$' "$tmp/game/Vizu.ini" || fail "Vizu.ini does not hold Start=0 with a CR LF line end"
[ ! -s "$tmp/run.err" ] || fail "the run printed messages: $(cat "$tmp/run.err")"
ls "$tmp/game"/Vizu.ini.* >/dev/null 2>&1 && fail "a temporary Vizu.ini was left behind"

# A start mark left at 1 by a failed start: the game starts anyway (in a
# window) after telling the player, and clears the mark.
sed -i 's/^Start=0/Start=1/' "$tmp/game/Vizu.ini"
"$vizu" "$tmp/game" --headless --frames 5 2>"$tmp/mark.err"
[ $? -eq 0 ] || fail "the run after a failed start did not exit cleanly"
[ -s "$tmp/mark.err" ] || fail "the failed start was not reported"
grep -q $'^Start=0\r$' "$tmp/game/Vizu.ini" || fail "the start mark was not cleared"

# No data folder: the message names the folder, and nothing runs.
mkdir "$tmp/empty"
"$vizu" "$tmp/empty" --headless --frames 5 2>"$tmp/empty.err"
grep -q "$tmp/empty/Data/" "$tmp/empty.err" || fail "a missing data folder was not named: $(cat "$tmp/empty.err")"

# "-f" names another data folder.
mv "$tmp/game/Data" "$tmp/game/Other"
"$vizu" "$tmp/game" -f Other --headless --frames 5 2>"$tmp/other.err"
[ $? -eq 0 ] && [ ! -s "$tmp/other.err" ] || fail "the data folder given with -f was not used: $(cat "$tmp/other.err")"

[ "$failures" -eq 0 ] || exit 1
echo "demo game runs: all good"
