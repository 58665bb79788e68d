#!/usr/bin/env bash
# The vizu program under the headless backend on a game whose auto-start
# common event 1 calls 2, which calls 3, which shows a "MessageBox:" text and
# runs the removed voice command: the box is echoed, the error log holds the
# voice report with its location and call chain, the error box is
# acknowledged with the action button, and the run ends normally. The demo's own
# 600-frame run stays silent. $1 is the vizu program.
set -uo pipefail
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
[ -d "${VIZU_INTERPRETER_GAMES:-}" ] || { echo "no games in VIZU_INTERPRETER_GAMES"; exit 1; }
cp -r "$VIZU_INTERPRETER_GAMES/calls" "$tmp/calls"
cp -r "$VIZU_DEMO_GAME" "$tmp/demo"

# The error box waits for the action button; its loop presents no game
# frames, so the presses come at clock times after the first frames.
cat >"$tmp/input.txt" <<'SCRIPT'
1+1000ms key press Z
2+1000ms key press Z
3+1000ms key press Z
SCRIPT
export LANG=ja_JP.UTF-8
"$vizu" "$tmp/calls" --headless --frames 120 --input "$tmp/input.txt" --screenshot "20:$tmp/box.png" \
  >"$tmp/calls.out" 2>"$tmp/calls.err"
status=$?
[ "$status" -eq 0 ] || fail "the run exited with $status: $(cat "$tmp/calls.err")"
grep -q "message box \[Message\] Hello from event 3" "$tmp/calls.err" ||
  fail "the MessageBox text was not echoed: $(cat "$tmp/calls.err")"
log="$tmp/calls/Vizu_ErrorLog.txt"
[ -f "$log" ] || fail "no error log"
location_ja='処理地点:【コモンEv 3 行 1 】       <=[ Common2 line4 <- Common1 line2 ]'
location_en='Process mark:[CommonEv 3 Line 1]        <=[ Common2 line4 <- Common1 line2 ]'
if ! grep -qF "$location_ja" "$log" && ! grep -qF "$location_en" "$log"; then
  fail "the voice report's location is missing: $(cat "$log" 2>/dev/null)"
fi
[ -s "$tmp/box.png" ] || fail "no screenshot of frame 20"

"$vizu" "$tmp/demo" --headless --frames 600 >"$tmp/demo.out" 2>"$tmp/demo.err"
status=$?
[ "$status" -eq 0 ] || fail "the demo's run exited with $status"
[ ! -s "$tmp/demo.err" ] || fail "the demo's run was not silent: $(cat "$tmp/demo.err")"
[ ! -s "$tmp/demo/Vizu_ErrorLog.txt" ] || fail "the demo's run logged errors: $(cat "$tmp/demo/Vizu_ErrorLog.txt")"

[ "$failures" -eq 0 ] || exit 1
