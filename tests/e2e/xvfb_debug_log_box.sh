#!/usr/bin/env bash
# The debug window's log box and save button on a virtual X server, as a
# person uses them with the mouse: while the game window has the keyboard,
# the first click on "Save log" saves "DebugLog.txt" (the click that
# activates the window is not lost); once the notice in the game window is
# dismissed the keyboard is with the game again; a drag over the log selects
# its text (the capture changes and shows the selection's colour) and Ctrl+C
# puts it on the desktop's clipboard, where another program reads it.
#
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game and
# VIZU_SDL_PROBE the probe that reads the clipboard. Exits 77 (skipped) when
# Xvfb, xdotool, a window manager (openbox) or imagemagick is missing.
set -u
. "$(cd "$(dirname "$0")" && pwd)/lib/xvfb.sh"
vizu="$1"

begin_vizu_window_run Xvfb xdotool openbox import compare convert
[ -x "${VIZU_SDL_PROBE:-}" ] || fail "no probe in VIZU_SDL_PROBE"
start_xvfb 291 340
start_window_manager

unset WAYLAND_DISPLAY
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$vizu" "$work/game" Test_Of_Main >"$work/vizu.out" 2>"$work/vizu.err" &
vizu_pid=$!

windows() { xdotool search --onlyvisible --pid "$vizu_pid" 2>/dev/null; }
one_window() { game=$(windows | head -1); [ -n "$game" ]; }
wait_for "the game window" one_window
activate() { xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" >/dev/null 2>&1; }
activate "$game"
sleep 1
xdotool key F3
two_windows() {
  tool=$(windows | grep -v "^$game\$" | head -1)
  [ -n "$tool" ]
}
wait_for "the debug window" two_windows
focus_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
wait_for "the keyboard to stay with the game" focus_on "$game"
sleep 0.5

# One click on the save button (window pixels 140..198 x 454..478), the
# game window holding the keyboard.
xdotool mousemove --window "$tool" 168 466 click 1
saved() { [ -f "$work/game/DebugLog.txt" ]; }
wait_for "DebugLog.txt after the first click" saved
echo "the first click on the button saved the log"

# The notice waits in the game window; a click there dismisses it. The
# keyboard goes back to the debug window and then on to the game.
sleep 1
xdotool mousemove --window "$game" 40 40 click 1
wait_for "the keyboard back with the game" focus_on "$game"
sleep 1
kill -0 "$vizu_pid" 2>/dev/null || fail "the game ended"
echo "after the save the keyboard is with the game"

# The log now holds the save's notice. Drag from the first line's start to
# below the last line: the whole log is selected.
import -window "$tool" "$work/before.png" 2>/dev/null || fail "no capture of the debug window"
xdotool mousemove --window "$tool" 2 8 mousedown 1
sleep 0.2
for y in 60 120 200 300; do
  xdotool mousemove --window "$tool" 100 "$y"
  sleep 0.1
done
xdotool mouseup 1
sleep 0.5
import -window "$tool" "$work/after.png" 2>/dev/null || fail "no capture of the debug window"
difference=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
[ "${difference%% *}" != 0 ] || fail "the drag changed nothing in the debug window"
highlighted=$(convert "$work/after.png" txt:- 2>/dev/null | grep -ci "#ADD6FF")
((highlighted > 50)) || fail "the selection's colour is not in the debug window ($highlighted pixels)"
echo "the drag selected the log ($difference pixels changed, $highlighted in the selection's colour)"

# The click of the drag gave the debug window the keyboard: Ctrl+C copies.
wait_for "the keyboard with the debug window" focus_on "$tool"
xdotool key ctrl+c
copied() {
  clipboard=$(SDL_VIDEODRIVER=x11 "$VIZU_SDL_PROBE" --clipboard 2>/dev/null)
  case "$clipboard" in *DebugLog.txt*) return 0 ;; *) return 1 ;; esac
}
wait_for "the log's text on the clipboard" copied
echo "Ctrl+C copied: ${clipboard#clipboard }"

activate "$game"
xdotool key alt+F4
gone() { ! kill -0 "$vizu_pid" 2>/dev/null; }
wait_for "vizu to end" gone
wait "$vizu_pid"
status=$?
vizu_pid=""
[ $status = 0 ] || fail "vizu ended with $status"
echo "debug log box: all good"
