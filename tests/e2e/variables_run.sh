#!/usr/bin/env bash
# The vizu program under the headless backend on a game whose auto-start
# common event computes the sum 1..100 in a counted loop, a large
# product and the angle of (10, -1), and writes each to an address that
# names nothing: the error log holds the three values with the location of
# each line, the boxes are acknowledged by scripted presses and the run
# ends normally. The same game with a "ValWatch:" text in a test play (the
# pre-compiler off) logs the same values. $1 is the vizu program.
set -uo pipefail
vizu="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
[ -d "${VIZU_INTERPRETER_GAMES:-}" ] || { echo "no games in VIZU_INTERPRETER_GAMES"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Each error box shows the screen on every pass, so the frames go on while
# it waits: one press every ten frames acknowledges the three boxes, and in
# the test play also the two boxes of the demo town's title calls, whose
# common events these games replace.
: >"$tmp/input.txt"
for frame in 5 15 25 35 45; do
  printf '%s key down Z\n%s key up Z\n' "$frame" "$((frame + 2))" >>"$tmp/input.txt"
done

# check NAME FIRST_LINE PRODUCT: the three values in the log of $tmp/NAME,
# the lines of the writes counted from FIRST_LINE. The product is the
# prepared form's when the pre-compiler runs (it wraps around in 32 bits:
# 10^10 gives 1410065408) and the general command's in the test play with a
# watch (it saturates at 2000000000).
check() {
  local log="$tmp/$1/Vizu_ErrorLog.txt" line="$2"
  [ -f "$log" ] || { fail "$1: no error log"; return; }
  for value in 5050 "$3" 3543; do
    grep -q "1250000000 .* $value " "$log" || fail "$1: the value $value is not in the log: $(cat "$log")"
    grep -Eq "(CommonEv 1 Line $line\]|コモンEv 1 行 $line )" "$log" ||
      fail "$1: no location of line $line for $value: $(cat "$log")"
    line=$((line + 2))
  done
}

cp -r "$VIZU_INTERPRETER_GAMES/arithmetic" "$tmp/arithmetic"
"$vizu" "$tmp/arithmetic" --headless --frames 60 --input "$tmp/input.txt" >"$tmp/run.out" 2>"$tmp/run.err"
status=$?
[ "$status" -eq 0 ] || fail "the run exited with $status: $(cat "$tmp/run.err")"
check arithmetic 5 1410065408

cp -r "$VIZU_INTERPRETER_GAMES/arithmetic_watch" "$tmp/arithmetic_watch"
"$vizu" "$tmp/arithmetic_watch" Test_Of_Main --headless --frames 60 --input "$tmp/input.txt" \
  >"$tmp/watch.out" 2>"$tmp/watch.err"
status=$?
[ "$status" -eq 0 ] || fail "the test play exited with $status: $(cat "$tmp/watch.err")"
check arithmetic_watch 6 2000000000

[ "$failures" -eq 0 ] || exit 1
