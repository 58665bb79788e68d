#!/usr/bin/env bash
# Termination signals in a window, on a virtual X server with a window
# manager when one is installed. The refusal box of a folder with no game
# (a box SDL shows in a process of its own): SIGINT and SIGTERM end the
# program soon, by that signal, and take the box with it; so does timeout.
# The demo game playing: SIGTERM ends it in order (Vizu.ini written after
# the signal came) and by that signal, with the sound device working and
# with one that does not answer (SDL's disk driver pulling once in 1,000 s,
# as a hung sound server does): the close of that device is given up, the
# program says so, and the end is the orderly one, not the backstop's. A
# run that reaches its frame limit with that device ends in order as well.
#
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game. Exits 77
# (skipped) when Xvfb, xdotool or xwininfo is missing.
set -u
. "$(cd "$(dirname "$0")" && pwd)/lib/xvfb.sh"
vizu="$1"

begin_vizu_window_run Xvfb xdotool xwininfo
trap 'kill -KILL $vizu_pid 2>/dev/null; end_vizu_window_run' EXIT
mkdir "$work/no_game"
start_xvfb 391 440
start_window_manager
unset WAYLAND_DISPLAY
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8

# Generous: the orderly end, the window and the X connection closed, takes
# a quarter to a half of that on an idle machine.
bound_ms=2000

# The refusal's box: a window titled with its caption, shown.
box_shown() {
  local wid
  wid=$(xwininfo -root -tree 2>/dev/null | awk '/"Error!"/ { print $1; exit }')
  [ -n "$wid" ] && xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable
}
box_gone() { ! box_shown; }
# Processes left of a run in FOLDER (the box's own process among them).
left_of() { pgrep -f -- "$1" >/dev/null; }

# ends_by SIGNAL WHAT: vizu_pid ends within the bound after SIGNAL, by it.
ends_by() {
  local signal=$1 what=$2 start took
  start=$(date +%s%N)
  kill -"$signal" "$vizu_pid"
  while kill -0 "$vizu_pid" 2>/dev/null && (( ($(date +%s%N) - start) / 1000000 < bound_ms )); do sleep 0.02; done
  took=$(( ($(date +%s%N) - start) / 1000000 ))
  kill -0 "$vizu_pid" 2>/dev/null && fail "$what, $signal: still running $bound_ms ms after the signal"
  wait "$vizu_pid" 2>/dev/null
  status=$?
  vizu_pid=""
  [ $status = $((128 + $(kill -l "$signal"))) ] || fail "$what, $signal: vizu ended with $status"
  echo "$what, $signal: ended in $took ms"
}

for signal in INT TERM; do
  # Started as from a terminal: a job in the background of a script would
  # ignore SIGINT (and a program started ignoring a signal keeps it so).
  env --default-signal=INT,TERM,HUP "$vizu" "$work/no_game" >"$work/vizu.out" 2>"$work/vizu.err" &
  vizu_pid=$!
  wait_for "the refusal's box" box_shown
  ends_by "$signal" "the refusal box"
  wait_for "the box to go" box_gone
  left_of "$work/no_game" && fail "a process of the run is left: $(pgrep -af -- "$work/no_game")"
done

# What a user does: timeout ends the program in its box.
start=$SECONDS
timeout 4 "$vizu" "$work/no_game" >"$work/vizu.out" 2>"$work/vizu.err"
status=$?
[ $status = 124 ] || fail "timeout 4 vizu NO_GAME ended with $status"
((SECONDS - start <= 6)) || fail "timeout 4 vizu NO_GAME took $((SECONDS - start)) s"
wait_for "the box to go" box_gone
left_of "$work/no_game" && fail "a process of the timed run is left"
echo "timeout 4 vizu NO_GAME: ended with 124"

# The sound device of SDL's disk driver, writing nowhere and waiting
# 1,000 s between two pulls.
stalled_audio=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null SDL_DISKAUDIODELAY=1000000)
stalled_said="the sound device did not close within"

# The demo in play, the sound device given as `env` takes it (NAME=VALUE...).
window() { [ -n "$(xdotool search --onlyvisible --pid "$vizu_pid" 2>/dev/null | head -1)" ]; }
demo_ends_by_term() {
  local what=$1
  shift
  rm -f "$work/game/Vizu.ini"
  env --default-signal=INT,TERM,HUP "$@" "$vizu" "$work/game" >"$work/vizu.out" 2>"$work/vizu.err" &
  vizu_pid=$!
  wait_for "vizu's window" window
  sleep 1
  touch "$work/signalled"
  ends_by TERM "$what"
  [ "$work/game/Vizu.ini" -nt "$work/signalled" ] || fail "$what, TERM: Vizu.ini was not written after the signal"
  grep -q "did not stop in time" "$work/vizu.err" && fail "$what, TERM: the backstop ended it"
}
demo_ends_by_term "the demo"
demo_ends_by_term "the demo, its sound device stalled" "${stalled_audio[@]}"
grep -q "$stalled_said" "$work/vizu.err" || fail "the demo, its sound device stalled: the close was not given up"

# The frame limit with the device stalled: the end is orderly, by itself.
env "${stalled_audio[@]}" "$vizu" "$work/game" --frames 60 >"$work/vizu.out" 2>"$work/vizu.err" &
vizu_pid=$!
gone() { ! kill -0 "$vizu_pid" 2>/dev/null; }
wait_for "the run of 60 frames to end" gone
wait "$vizu_pid"
status=$?
vizu_pid=""
[ $status = 0 ] || fail "the run of 60 frames, its sound device stalled, ended with $status"
grep -q "$stalled_said" "$work/vizu.err" || fail "the run of 60 frames: the close of the stalled device was not given up"
echo "the run of 60 frames, its sound device stalled: ended with 0"
echo "1 passed, 0 failed"
