#!/usr/bin/env bash
# The vizu program under the headless backend, playing a copy of the demo
# game: a screenshot of a given frame, scripted input that closes the window,
# and the refusal of bad options. The screenshots are compared with their
# golden images in tests/golden pixel for pixel. $1 is the vizu program;
# VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
cp -r "$VIZU_DEMO_GAME" "$tmp/game"
cd "$tmp/game"

# Prints "WIDTH HEIGHT" of a PNG file from its header, or nothing.
png_size() {
  local signature
  signature="$(od -An -tx1 -N8 "$1" 2>/dev/null | tr -d ' \n')"
  [ "$signature" = "89504e470d0a1a0a" ] || return 0
  od -An -tu1 -j16 -N8 "$1" |
    awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

# Thirty frames, the thirteenth written as a PNG file (the title's first
# three frames show its frozen black screen).
"$vizu" "$tmp/game" --headless --frames 30 --screenshot "13:$tmp/shot.png" 2>"$tmp/run1.err"
status=$?
[ "$status" -eq 0 ] || fail "a 30-frame run exited with $status: $(cat "$tmp/run1.err")"
[ "$(png_size "$tmp/shot.png")" = "640 480" ] || fail "the screenshot is not a 640 x 480 PNG file"
why=$(matches_golden "$tmp/shot.png" demo_frame_13.png) || fail "frame 13: $why"

# A script that holds a key and closes the window after the eighth frame.
cat >"$tmp/input.txt" <<'SCRIPT'
# hold Z from the sixth frame, then close
5 key down Z
8 close
SCRIPT
"$vizu" "$tmp/game" --headless --frames 30 --input "$tmp/input.txt" --screenshot "8:$tmp/eighth.png" 2>"$tmp/run2.err"
status=$?
[ "$status" -eq 0 ] || fail "the closed run exited with $status: $(cat "$tmp/run2.err")"
[ "$(png_size "$tmp/eighth.png")" = "640 480" ] || fail "no screenshot of the eighth frame"
why=$(matches_golden "$tmp/eighth.png" demo_frame_8_key_held.png) || fail "frame 8 with Z held: $why"

# The same script with a screenshot after the close: the run ends at frame 8,
# so that screenshot is missing and the run fails, saying why.
"$vizu" "$tmp/game" --headless --frames 30 --input "$tmp/input.txt" --screenshot "9:$tmp/ninth.png" 2>"$tmp/run3.err"
status=$?
[ "$status" -eq 1 ] || fail "a run missing its screenshot exited with $status"
grep -q "after 8 frames" "$tmp/run3.err" || fail "the missing screenshot was not explained: $(cat "$tmp/run3.err")"
[ ! -e "$tmp/ninth.png" ] || fail "a screenshot of a frame that never came was written"

# Bad options and a bad script stop the program before it starts.
"$vizu" --headless --frames 2>/dev/null
[ $? -eq 2 ] || fail "--frames without a number did not exit with 2"
"$vizu" --input "$tmp/input.txt" 2>/dev/null
[ $? -eq 2 ] || fail "--input without --headless did not exit with 2"
printf '0 key down Z\n3 key press NoSuchKey\n' >"$tmp/bad.txt"
"$vizu" --headless --frames 5 --input "$tmp/bad.txt" 2>"$tmp/bad.err"
[ $? -eq 2 ] || fail "a bad input script did not exit with 2"
grep -q "line 2" "$tmp/bad.err" || fail "the bad script's line was not named: $(cat "$tmp/bad.err")"

[ "$failures" -eq 0 ] || exit 1
echo "headless runs: all good"
