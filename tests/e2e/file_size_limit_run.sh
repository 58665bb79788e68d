#!/usr/bin/env bash
# The vizu program under a limit on the size of the files it may write
# (prlimit --fsize), on a game that saves once at its start: a write past
# the limit fails as on a full disk, and the program goes on to its frame
# limit and its orderly end, never ended by the signal such a write raises
# (exit status 153). Under a limit below the save's size the save is
# refused and reported in the error log, no save or temporary is left, and
# Vizu.ini is written. Under a limit of 0 no file can grow at all: the
# error log's loss is said once, and Vizu.ini's message is shown. The
# harness's own outputs, a screenshot and an audio capture, are results of
# the run: one that cannot be written whole says so and the run ends with 1.
# $1 is the vizu program; VIZU_INTERPRETER_GAMES holds the built game.
set -uo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
[ -d "${VIZU_INTERPRETER_GAMES:-}" ] || { echo "no games in VIZU_INTERPRETER_GAMES"; exit 1; }
command -v prlimit >/dev/null || { echo "no prlimit"; exit 77; }

# The save's report waits for the action button.
cat >"$tmp/input.txt" <<'SCRIPT'
1+1000ms key press Z
2+1000ms key press Z
3+1000ms key press Z
SCRIPT

# run NAME LIMIT: plays the game copied to NAME under the limit; its output
# (through a pipe, which no limit binds) in NAME.out, its status in status.
run() {
  cp -r "$VIZU_INTERPRETER_GAMES/saves_once" "$tmp/$1"
  rm -f "$tmp/$1/Vizu.ini" "$tmp/$1/Vizu_ErrorLog.txt"
  prlimit --fsize="$2" -- "$vizu" "$tmp/$1" --headless --frames 120 --input "$tmp/input.txt" 2>&1 | cat >"$tmp/$1.out"
  status=${PIPESTATUS[0]}
}

# saw_save_box NAME: the save's report was shown in its box.
saw_save_box() {
  grep -q "waiting box \[Error\] Error: Could not write the save data" "$tmp/$1.out" ||
    fail "$1: the save's box was not shown: $(head -c 600 "$tmp/$1.out")"
}

# A limit the save does not fit under, where every other file fits.
run small 4096
expect "small: exit status ($(head -c 300 "$tmp/small.out"))" "$status" 0
saw_save_box small
grep -q "Could not write the save data" "$tmp/small/Vizu_ErrorLog.txt" 2>/dev/null ||
  fail "small: the save's failure is not in the error log: $(cat "$tmp/small/Vizu_ErrorLog.txt" 2>/dev/null)"
leftovers=$(ls -A "$tmp/small/Save" 2>/dev/null)
[ -z "$leftovers" ] || fail "small: the refused save left files: $leftovers"
[ -s "$tmp/small/Vizu.ini" ] || fail "small: no Vizu.ini"

# No file may grow at all.
run none 0
expect "none: exit status ($(head -c 300 "$tmp/none.out"))" "$status" 0
saw_save_box none
said=$(grep -c "Vizu_ErrorLog.txt cannot be written" "$tmp/none.out")
expect "none: times the error log's loss was said" "$said" 1
grep -q "Cannot write to Vizu.ini" "$tmp/none.out" || fail "none: Vizu.ini's message was not shown: $(head -c 600 "$tmp/none.out")"
[ ! -s "$tmp/none/Vizu_ErrorLog.txt" ] || fail "none: the error log grew"
leftovers=$(ls -A "$tmp/none/Save" 2>/dev/null)
[ -z "$leftovers" ] || fail "none: the refused save left files: $leftovers"

# output NAME LIMIT OPTION STATUS SAID: the demo's first 30 frames under the
# limit, with the harness's OPTION writing NAME's output file; the run ends
# with STATUS, and its messages hold SAID when it is given.
output() {
  local name=$1 limit=$2 option=$3 wanted=$4 said=$5
  rm -rf "$tmp/$name"
  cp -r "$VIZU_DEMO_GAME" "$tmp/$name"
  local value="$tmp/$name-output.wav"
  [ "$option" = --screenshot ] && value="30:$tmp/$name-output.png"
  prlimit --fsize="$limit" -- "$vizu" "$tmp/$name" --headless --frames 30 "$option" "$value" 2>&1 |
    cat >"$tmp/$name.out"
  status=${PIPESTATUS[0]}
  expect "$name: exit status ($(head -c 300 "$tmp/$name.out"))" "$status" "$wanted"
  [ -z "$said" ] || grep -qF "$said" "$tmp/$name.out" || fail "$name: not said: $said: $(head -c 600 "$tmp/$name.out")"
}
# Half a second of sound is some 88,000 bytes, a screenshot of the title
# some thousands; the demo's own files take less.
output screenshot_whole unlimited --screenshot 0 ""
output screenshot_cut 1024 --screenshot 1 "screenshot of frame 30"
output capture_whole unlimited --audio-capture 0 ""
output capture_cut 1024 --audio-capture 1 "cannot write the audio capture $tmp/capture_cut-output.wav whole: File too large"

[ "$failures" -eq 0 ] || exit 1
