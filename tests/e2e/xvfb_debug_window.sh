#!/usr/bin/env bash
# The debug window of a test play on a virtual X server: F3 opens a second
# top-level window of the same program to the right of the game window, the
# keyboard stays with the game, closing the debug window through the window
# manager leaves the game running, and closing the game window ends the
# program with 0.
#
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game. Exits 77
# (skipped) when Xvfb, xdotool or a window manager (openbox) is missing.
set -u
. "$(cd "$(dirname "$0")" && pwd)/lib/xvfb.sh"
vizu="$1"

begin_vizu_window_run Xvfb xdotool openbox
start_xvfb 191 240
start_window_manager

unset WAYLAND_DISPLAY
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$vizu" "$work/game" Test_Of_Main >"$work/vizu.out" 2>"$work/vizu.err" &
vizu_pid=$!

windows() { xdotool search --onlyvisible --pid "$vizu_pid" 2>/dev/null; }
one_window() { game=$(windows | head -1); [ -n "$game" ]; }
wait_for "the game window" one_window
xdotool windowactivate --sync "$game" >/dev/null 2>&1 || xdotool windowfocus --sync "$game" >/dev/null 2>&1
sleep 1
xdotool key F3

two_windows() {
  tool=$(windows | grep -v "^$game\$" | head -1)
  [ -n "$tool" ]
}
wait_for "the debug window" two_windows
eval "$(xdotool getwindowgeometry --shell "$game")"
game_x=$X game_w=$WIDTH
eval "$(xdotool getwindowgeometry --shell "$tool")"
tool_x=$X
# Two pixels right of the game window, but at most 200 pixels left of the
# screen's right edge (1024 on this server); the frame may shift it a little.
want=$((game_x + game_w + 2))
((want > 1024 - 200)) && want=$((1024 - 200))
((tool_x > game_x && tool_x >= want - 16 && tool_x <= want + 16)) ||
  fail "the debug window is at x $tool_x, not beside the game window (x $game_x, width $game_w; wanted about $want)"
echo "debug window $tool at x $tool_x, right of the game window at x $game_x (wanted $want)"

focus_on_game() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$game" ]; }
wait_for "the keyboard to stay with the game" focus_on_game
echo "the keyboard stays with the game"

# The window manager's close of the debug window: the game runs on.
xdotool windowactivate --sync "$tool" >/dev/null 2>&1 || xdotool windowfocus --sync "$tool" >/dev/null 2>&1
xdotool key alt+F4
tool_gone() { ! windows | grep -q "^$tool\$"; }
wait_for "the debug window to close" tool_gone
sleep 1
kill -0 "$vizu_pid" 2>/dev/null || fail "closing the debug window ended the game"
echo "the debug window closed, the game runs on"

# F3 opens it again; closing the game window while it is open ends the program.
xdotool windowactivate --sync "$game" >/dev/null 2>&1 || xdotool windowfocus --sync "$game" >/dev/null 2>&1
sleep 0.5
xdotool key F3
wait_for "the debug window again" two_windows
xdotool windowactivate --sync "$game" >/dev/null 2>&1 || xdotool windowfocus --sync "$game" >/dev/null 2>&1
xdotool key alt+F4
gone() { ! kill -0 "$vizu_pid" 2>/dev/null; }
wait_for "vizu to end" gone
wait "$vizu_pid"
status=$?
vizu_pid=""
[ $status = 0 ] || fail "vizu ended with $status"
echo "closing the game window with the debug window open ended the program with 0"
