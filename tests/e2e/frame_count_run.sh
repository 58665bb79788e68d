#!/usr/bin/env bash
# One count of frames for the harness: in a run of N frames, frame N is the
# last, whether it is the frame limit (--frames), a screenshot (--screenshot),
# the trace's last line (--trace) or the frame after which scripted input
# closes the window (--input). The demo's title shows a frozen black screen
# for its first frames: they count like any other. $1 is the vizu program;
# VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
cp -r "$VIZU_DEMO_GAME" "$tmp/game"

# check HOW N STATUS TRACE: the run's exit status, its trace and its screenshot of frame N.
check() {
  local how=$1 n=$2 status=$3 trace=$4
  expect "$how $n: exit status ($(head -c 300 "$tmp/run.err"))" "$status" 0
  expect "$how $n: trace lines" "$(wc -l <"$trace")" "$n"
  expect "$how $n: the trace's last frame" "$(tail -n 1 "$trace" | cut -d' ' -f2)" "$n"
  [ -s "$tmp/shot$n.png" ] || fail "$how $n: no screenshot of frame $n"
  [ ! -e "$tmp/after$n.png" ] || fail "$how $n: a screenshot of frame $((n + 1)) was written"
}

for n in 1 2 3 100; do
  # The frame limit: a screenshot of the last frame comes.
  rm -f "$tmp"/shot*.png "$tmp"/after*.png
  "$vizu" "$tmp/game" --headless --frames "$n" --screenshot "$n:$tmp/shot$n.png" --trace "$tmp/limit.txt" \
    2>"$tmp/run.err"
  check limit "$n" $? "$tmp/limit.txt"

  # Scripted input: the window closes once frame N is shown; the run asks
  # for no frame after it.
  rm -f "$tmp"/shot*.png
  echo "$n close" >"$tmp/input.txt"
  "$vizu" "$tmp/game" --headless --frames $((n + 50)) --input "$tmp/input.txt" \
    --screenshot "$n:$tmp/shot$n.png" --trace "$tmp/closed.txt" 2>"$tmp/run.err"
  check input "$n" $? "$tmp/closed.txt"
  cmp -s "$tmp/limit.txt" "$tmp/closed.txt" || fail "input $n: the trace differs from the run of $n frames"

  # A screenshot after the last frame never comes, and the run says so.
  "$vizu" "$tmp/game" --headless --frames "$n" --screenshot "$((n + 1)):$tmp/after$n.png" 2>"$tmp/run.err"
  expect "a screenshot after frame $n: exit status" "$?" 1
  grep -q "the run ended after $n frames, before frame $((n + 1))" "$tmp/run.err" ||
    fail "a screenshot after frame $n: $(cat "$tmp/run.err")"
done

[ "$failures" -eq 0 ] || exit 1
echo "frame count runs: all good"
