#!/usr/bin/env bash
# The vizu program itself in a window on a virtual X server, playing the
# demo game: the window opens at the game's size (640 x 480), "New game" is
# picked on the title menu with the Z key, a capture of the window shows the
# drawn town (many colours) and changes as the fog drifts and the villagers
# walk, and closing the window ends the program with 0. A windowed run
# whose frame limit comes while the error box waits ends in order all the
# same, with the failure status 1 and the box's text.
#
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game. Exits 77
# (skipped) when Xvfb or the X tools are missing. With a window manager
# (openbox) the window is closed by its close key; without one, by the
# termination signal, which ends the program in the same order and then by
# that signal.
set -u
. "$(cd "$(dirname "$0")" && pwd)/lib/xvfb.sh"
vizu="$1"

begin_vizu_window_run Xvfb xdotool import compare identify

# The headless frame to compare with: the demo's title after its fade and
# tone (two seconds).
"$vizu" "$work/game" --headless --frames 130 --screenshot "120:$work/headless.png" 2>"$work/headless.err" ||
  fail "the headless run failed: $(cat "$work/headless.err")"

start_xvfb 141 190
start_window_manager

unset WAYLAND_DISPLAY
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$vizu" "$work/game" >"$work/vizu.out" 2>"$work/vizu.err" &
vizu_pid=$!

window() { wid=$(xdotool search --onlyvisible --pid "$vizu_pid" 2>/dev/null | head -1); [ -n "$wid" ]; }
wait_for "vizu's window" window
echo "vizu's window opened after $waited s"
geometry() { eval "$(xdotool getwindowgeometry --shell "$wid")"; }
size_is() { geometry && [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; }
wait_for "the window at 640x480" size_is 640 480
echo "window $wid open at 640x480"

# "New game" on the title menu (its first row), so the town is shown.
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid" >/dev/null 2>&1
sleep 1
xdotool key z

# The window shows the town (not a blank screen: many colours), and the
# picture moves on by itself (the fog drifts, the villagers walk).
colours_shown() {
  import -window "$wid" "$work/window.png" 2>/dev/null || return 1
  colours=$(identify -format '%k' "$work/window.png" 2>/dev/null)
  [ "${colours:-0}" -gt 50 ]
}
sleep 1
colours="no capture"
until colours_shown; do
  ((SECONDS < deadline)) || fail "the window never showed the town (last: ${colours:-0} colours)"
  sleep 0.2
done
cp "$work/window.png" "$work/first.png"
moved() {
  import -window "$wid" "$work/later.png" 2>/dev/null || return 1
  difference=$(compare -metric AE "$work/first.png" "$work/later.png" null: 2>&1)
  [ "${difference:-0}" != "0" ]
}
until moved; do
  ((SECONDS < deadline)) || fail "the window's picture never changed"
  sleep 0.5
done
echo "the window shows the town, and it moves"

if [ $have_wm = 1 ]; then
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid" >/dev/null 2>&1
  xdotool key alt+F4
  closed_by="the window manager's close"
else
  kill -TERM "$vizu_pid"
  closed_by="signal"
fi
expected=0
[ "$closed_by" = signal ] && expected=$((128 + 15))
gone() { ! kill -0 "$vizu_pid" 2>/dev/null; }
wait_for "vizu to end" gone
wait "$vizu_pid"
status=$?
vizu_pid=""
[ $status = $expected ] || fail "vizu ended with $status"
echo "closed by $closed_by, exit $status"

# A game whose system database is the user database: an error box opens at
# once and waits; the frame limit comes while it waits.
cp -r "$VIZU_DEMO_GAME" "$work/error_box"
for ext in dat project; do cp "$work/error_box/Data/BasicData/DataBase.$ext" "$work/error_box/Data/BasicData/SysDataBase.$ext"; done
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$vizu" "$work/error_box" --frames 30 >"$work/vizu.out" 2>"$work/vizu.err" &
vizu_pid=$!
wait_for "the windowed run with the box to end" gone
wait "$vizu_pid"
status=$?
vizu_pid=""
[ $status = 1 ] || fail "the windowed run that ended while a box waited exited with $status"
grep -q "frame limit while a box still waited for the player: \[Error\]" "$work/vizu.err" ||
  fail "the box open at the frame limit was not told"
echo "a windowed run ended at its frame limit with a box open: exit $status"
