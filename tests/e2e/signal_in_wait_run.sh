#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end the vizu program while a box waits for the
# player, headless: the screenshot notice, a debug page and the error box;
# so does SIGXCPU, sent by the system once a limit on CPU time lowered
# during the run is reached, in a box and in play (the run says so).
# Each wait is first seen to hold the run (a run with a frame limit ends in
# it, and says so); then, in a run without a limit, once the wait has begun,
# a signal ends the program in order (Vizu.ini written after the signal
# came), and by that signal. Every step waits on what the run does, never on
# a time: a loaded machine is slower, not wrong. $1 is the vizu program; VIZU_DEMO_GAME
# is the built demo game and VIZU_INTERPRETER_GAMES holds the negative_cell
# game, whose first frame shows an error box.
set -uo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
. "$(cd "$(dirname "$0")" && pwd)/lib/signal_end.sh"
begin_demo_run "$1"
[ -d "${VIZU_INTERPRETER_GAMES:-}/negative_cell" ] || { echo "FAIL: no negative_cell game in VIZU_INTERPRETER_GAMES"; exit 1; }

# The frame by which each wait has begun.
in_wait=60
printf '20 key press Pause\n' >"$tmp/pause.txt"
printf '20 key press F7\n' >"$tmp/f7.txt"
: >"$tmp/none.txt"

# Only a hang guard: the orderly end takes about 200 ms on an idle machine.
# How long it takes is reported, not judged (timing goals live in bench/).
hang_ms=60000

# row NAME GAME SCRIPT SIGNAL [GAME OPTION...]
row() {
  local name=$1 game=$2 script=$3 signal=$4
  shift 4
  if [ "$signal" = XCPU ] && ! command -v prlimit >/dev/null; then
    echo "$name, $signal: skipped (no prlimit)"
    return
  fi
  local copy="$tmp/$name-$signal"
  rm -rf "$copy"
  cp -r "$game" "$copy"
  rm -f "$tmp/shot.png"

  # Started as from a terminal: a job in the background of a script would
  # ignore SIGINT (and a program started ignoring a signal keeps it so).
  env --default-signal=INT,TERM,HUP,XCPU "$vizu" "$copy" "$@" --headless --input "$script" \
    --screenshot "$in_wait:$tmp/shot.png" >"$tmp/run.out" 2>"$tmp/run.err" &
  local pid=$! waited=0
  until [ -s "$tmp/shot.png" ] || ! kill -0 "$pid" 2>/dev/null || [ $waited -ge 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if ! [ -s "$tmp/shot.png" ]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    fail "$name, $signal: the run never reached frame $in_wait: $(head -c 300 "$tmp/run.err")"
    return
  fi
  # The start wrote Vizu.ini and nothing writes it while the box waits: it
  # goes now, so that it is there afterwards only if the end wrote it (file
  # times are too coarse to tell one write from another).
  [ -f "$copy/Vizu.ini" ] || fail "$name, $signal: the start wrote no Vizu.ini"
  rm -f "$copy/Vizu.ini"
  end_by_signal "$pid" "$signal" "$hang_ms"
  if [ "$end_status" = running ]; then
    fail "$name, $signal: still running $hang_ms ms after the signal"
    return
  fi
  expect "$name, $signal: exit status" "$end_status" $((128 + $(kill -l "$signal")))
  [ -f "$copy/Vizu.ini" ] || fail "$name, $signal: Vizu.ini was not written after the signal"
  # Said only by the orderly end (the backstop says it did not stop in time).
  if [ "$signal" = XCPU ]; then
    grep -q "vizu: the limit on CPU time was reached (SIGXCPU): the game closed in order" "$tmp/run.err" ||
      fail "$name, $signal: the run did not say what ended it: $(head -c 300 "$tmp/run.err")"
  fi
  echo "$name, $signal: ended in $end_ms ms"
}

# wait_holds NAME GAME SCRIPT [GAME OPTION...]: a run of $in_wait frames ends
# in the box.
wait_holds() {
  local name=$1 game=$2 script=$3
  shift 3
  rm -rf "$tmp/check"
  cp -r "$game" "$tmp/check"
  "$vizu" "$tmp/check" "$@" --headless --frames "$in_wait" --input "$script" >/dev/null 2>"$tmp/check.err"
  grep -q "while a box still waited" "$tmp/check.err" ||
    fail "$name: no box waits at frame $in_wait: $(head -c 300 "$tmp/check.err")"
}

wait_holds notice "$VIZU_DEMO_GAME" "$tmp/pause.txt"
wait_holds debug_page "$VIZU_DEMO_GAME" "$tmp/f7.txt" Test_Of_Main
wait_holds error_box "$VIZU_INTERPRETER_GAMES/negative_cell" "$tmp/none.txt"
for signal in INT TERM; do
  row notice "$VIZU_DEMO_GAME" "$tmp/pause.txt" "$signal"
  row debug_page "$VIZU_DEMO_GAME" "$tmp/f7.txt" "$signal" Test_Of_Main
  row error_box "$VIZU_INTERPRETER_GAMES/negative_cell" "$tmp/none.txt" "$signal"
done
row notice "$VIZU_DEMO_GAME" "$tmp/pause.txt" HUP
for signal in TERM XCPU; do
  row play "$VIZU_DEMO_GAME" "$tmp/none.txt" "$signal"
done
row notice "$VIZU_DEMO_GAME" "$tmp/pause.txt" XCPU

[ "$failures" -eq 0 ] || exit 1
echo "signals in waits: each ends the run in order"
