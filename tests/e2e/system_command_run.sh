#!/usr/bin/env bash
# The vizu program under the headless backend on a game that restarts itself
# once: the first run writes "ending.common" (the marker) and restarts; the
# second run finds it, creates "SecondRun" and ends the game (175) with exit
# code 0. Both runs try to copy "../x" into the game folder: the error log
# holds the folder message with the path, and nothing is copied nor written
# outside the folder. $1 is the vizu program.
set -uo pipefail
vizu="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
[ -d "${VIZU_INTERPRETER_GAMES:-}" ] || { echo "no games in VIZU_INTERPRETER_GAMES"; exit 1; }
cp -r "$VIZU_INTERPRETER_GAMES/restart" "$tmp/restart"
echo "the user's own file" >"$tmp/x"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The refused copy's error box waits for the action button in each run.
cat >"$tmp/input.txt" <<'SCRIPT'
1+1000ms key press Z
2+1000ms key press Z
SCRIPT
export LANG=ja_JP.UTF-8
timeout 60 "$vizu" "$tmp/restart" --headless --frames 600 --input "$tmp/input.txt" \
  >"$tmp/run.out" 2>"$tmp/run.err"
status=$?
[ "$status" -eq 0 ] || fail "the run exited with $status: $(cat "$tmp/run.err")"
[ -f "$tmp/restart/ending.common" ] || fail "the first run wrote no marker"
[ -d "$tmp/restart/SecondRun" ] || fail "no second run saw the marker"
log="$tmp/restart/Vizu_ErrorLog.txt"
[ -f "$log" ] || fail "no error log"
message_ja='エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)'
if ! iconv -f CP932 -t UTF-8 "$log" 2>/dev/null | grep -qF "$message_ja" && ! grep -qF "$message_ja" "$log" &&
  ! grep -qi "outside the game folder" "$log"; then
  fail "the folder message is missing: $(cat "$log" 2>/dev/null)"
fi
grep -qF "../x" "$log" || fail "the refused path is not in the log"
[ ! -e "$tmp/restart/stolen.txt" ] || fail "a file from outside was copied in"
[ "$(ls "$tmp")" = "$(printf 'input.txt\nrestart\nrun.err\nrun.out\nx')" ] || fail "something was written outside: $(ls "$tmp")"
[ "$(cat "$tmp/x")" = "the user's own file" ] || fail "the user's file changed"

[ "$failures" -eq 0 ] || exit 1
