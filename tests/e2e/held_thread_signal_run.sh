#!/usr/bin/env bash
# SIGTERM and SIGINT end the vizu program, as a user starts it, while its
# game thread is held in a call that never returns: here the read of its
# input script, a named pipe whose writer never writes. No loop of the
# program hears the signal there; the program's own backstop ends it by the
# signal shortly after, saying the game did not stop in time. Every step
# waits on what the run does: the signal goes once the program has opened
# the pipe (the writer's open returns only then), before any game is read:
# the game folder stays empty. $1 is the vizu program.
set -uo pipefail
export LC_ALL=C.UTF-8 LANG=C.UTF-8
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
. "$(cd "$(dirname "$0")" && pwd)/lib/signal_end.sh"
begin_demo_run "$1"
holder=""
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$tmp"' EXIT
mkdir "$tmp/game"

# Only hang guards: the backstop ends a held run some 1.5 s after the
# signal.
open_ms=60000
hang_ms=30000

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Ends the writer that holds the pipe.
let_go() {
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
  holder=""
}

# row SIGNAL
row() {
  local signal=$1
  local pipe="$tmp/input-$signal.txt"
  rm -f "$tmp/opened"
  mkfifo "$pipe"
  # Started as from a terminal: a job in the background of a script would
  # ignore SIGINT (and a program started ignoring a signal keeps it so).
  env --default-signal=INT,TERM,HUP "$vizu" "$tmp/game" --headless --input "$pipe" \
    >"$tmp/run.out" 2>"$tmp/run.err" &
  local pid=$!
  # The writer: its open returns once the program has opened the pipe to
  # read; it then holds the pipe open without writing, so the read waits.
  ( exec 3>"$pipe"; : >"$tmp/opened"; exec sleep 600 ) &
  holder=$!
  local start
  start=$(now_ms)
  until [ -e "$tmp/opened" ] || ! kill -0 "$pid" 2>/dev/null || (( $(now_ms) - start >= open_ms )); do sleep 0.02; done
  if ! [ -e "$tmp/opened" ]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    let_go
    fail "$signal: the program never opened its input script: $(head -c 300 "$tmp/run.err")"
    return
  fi
  end_by_signal "$pid" "$signal" "$hang_ms"
  let_go
  if [ "$end_status" = running ]; then
    fail "$signal: still running $hang_ms ms after the signal (no backstop ended it)"
    return
  fi
  expect "$signal: exit status" "$end_status" $((128 + $(kill -l "$signal")))
  grep -q "did not stop in time after SIG$signal" "$tmp/run.err" ||
    fail "$signal: no word of the backstop: $(head -c 300 "$tmp/run.err")"
  echo "$signal: ended in $end_ms ms"
}

row TERM
row INT

[ "$failures" -eq 0 ] || exit 1
echo "held thread: the backstop ends the run by the signal"
