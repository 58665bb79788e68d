#!/usr/bin/env bash
# A game whose town holds a cell value that names no tile (-5 in layer 0 at
# (10, 8), in view from the first frame): drawing it reports the value, the
# layer and the place in an error box and in "Vizu_ErrorLog.txt", and once
# the box is closed the program ends with exit code 1, long before its frame
# limit. $1 is the vizu program; VIZU_INTERPRETER_GAMES holds the game.
set -uo pipefail
export LC_ALL=C.UTF-8
vizu="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
[ -d "${VIZU_INTERPRETER_GAMES:-}/negative_cell" ] || { echo "no negative_cell game in VIZU_INTERPRETER_GAMES"; exit 1; }
cp -r "$VIZU_INTERPRETER_GAMES/negative_cell" "$tmp/game"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf '1+500ms key press Z\n' >"$tmp/input.txt"
timeout 60 "$vizu" "$tmp/game" --headless --frames 600 --input "$tmp/input.txt" --trace "$tmp/trace.txt" \
  >"$tmp/run.out" 2>"$tmp/run.err"
status=$?
[ "$status" -eq 1 ] || fail "the run exited with $status, not 1: $(cat "$tmp/run.err")"
grep -q "frame limit" "$tmp/run.err" && fail "the run went on to its frame limit: $(cat "$tmp/run.err")"
frames=$(wc -l <"$tmp/trace.txt" 2>/dev/null || echo 0)
[ "$frames" -lt 100 ] || fail "the game ran $frames frames after the fatal cell"
report="Coordinate(Layer 1 X:10 Y:8)"
grep -qF -- "-5" "$tmp/run.err" && grep -qF "$report" "$tmp/run.err" || fail "the box did not name the cell: $(cat "$tmp/run.err")"
log="$tmp/game/Vizu_ErrorLog.txt"
grep -qF "$report" "$log" 2>/dev/null || fail "the error log does not name the cell: $(cat "$log" 2>/dev/null)"
grep -qF "does not exist" "$log" 2>/dev/null || fail "the error log lacks the message: $(cat "$log" 2>/dev/null)"

[ "$failures" -eq 0 ] || exit 1
echo "negative cell run: ends with 1 after its report"
