#!/usr/bin/env bash
# The vizu program given a folder that holds no game, in a window on a
# virtual X server: the refusal's box waits for OK, and while it waits the
# same refusal is already on stderr, where a user who started vizu from a
# terminal looks; OK ends the program with 1.
#
# $1 is the vizu program. Exits 77 (skipped) when Xvfb, xdotool or xwininfo
# is missing.
set -u
. "$(cd "$(dirname "$0")" && pwd)/lib/xvfb.sh"
vizu="$1"

begin_vizu_window_run Xvfb xdotool xwininfo
# Whatever the run is doing when the script ends, it is killed outright.
trap 'kill -KILL $vizu_pid 2>/dev/null; end_vizu_window_run' EXIT
mkdir "$work/no_game"
start_xvfb 341 390

unset WAYLAND_DISPLAY
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LC_ALL=C.UTF-8 "$vizu" "$work/no_game" >"$work/vizu.out" 2>"$work/vizu.err" &
vizu_pid=$!

# The box: a window titled with the refusal's caption (a UTF-8 title, which
# xdotool's search does not read).
box() {
  wid=$(xwininfo -root -tree 2>/dev/null | awk '/"Error!"/ { print $1; exit }')
  [ -n "$wid" ] && xwininfo -id "$wid" 2>/dev/null | grep -q IsViewable
}
running() { kill -0 "$vizu_pid" 2>/dev/null; }
wait_for "the refusal's box" box
running || fail "vizu ended while its box was up"
refusal="could not be found, abort startup"
grep -q "^vizu: .*$refusal" "$work/vizu.err" || fail "the box waits, and stderr does not hold the refusal"
grep -q "^vizu:  $work/no_game/Data/\$" "$work/vizu.err" || fail "the refusal on stderr does not name the missing folder"
echo "the box waits; stderr: $(tr '\n' ' ' <"$work/vizu.err")"

# OK (the box's return key) ends the run as a refused start. The key is
# pressed again until it does: a box just shown may not have its focus yet.
ok_ends_it() {
  running || return 0
  xdotool windowfocus --sync "$wid" >/dev/null 2>&1
  xdotool key Return
  sleep 0.5
  ! running
}
wait_for "vizu to end after OK" ok_ends_it
wait "$vizu_pid"
status=$?
vizu_pid=""
[ $status = 1 ] || fail "vizu ended with $status after the refusal"
[ "$(grep -c "$refusal" "$work/vizu.err")" = 1 ] || fail "the refusal was not printed once"
echo "OK ends the refused start with 1"
