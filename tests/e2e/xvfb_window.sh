#!/usr/bin/env bash
# The SDL window on a virtual X server: keys typed on the X server reach the
# kit's input record with the right scan codes, the picture scales into a
# resized window with black bars, F4 goes to desktop full screen and back,
# and closing the window ends the program with 0.
#
# $1 is the vizu program; the probe program is $VIZU_SDL_PROBE, or found in
# the build tree beside vizu. Exits 77 (skipped) when Xvfb or the X tools are
# missing. With a window manager installed (openbox) the full-screen
# geometry and the close button are checked on the real window; without one
# full screen is checked as SDL reports it and the probe is closed by signal.
set -u
. "$(cd "$(dirname "$0")" && pwd)/lib/xvfb.sh"

for tool in Xvfb xdotool import convert; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "skipped: $tool is not installed"
    exit 77
  fi
done

probe=${VIZU_SDL_PROBE:-$(dirname "${1:-.}")/../tests/e2e/vizu_sdl_probe}
if [ ! -x "$probe" ]; then
  echo "FAIL: no probe program at $probe"
  exit 1
fi

work=$(mktemp -d)
out=$work/probe.out
xvfb_pid="" wm_pid="" probe_pid=""
set_entry_deadline

cleanup() {
  for pid in $probe_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  if [ -f "$out" ]; then
    echo "--- probe output"
    cat "$out"
    echo "--- probe errors"
    cat "$work/probe.err"
  fi
  exit 1
}

printed() { grep -qx "$1" "$out"; }
probe_running() { kill -0 "$probe_pid" 2>/dev/null; }
probe_gone() { ! probe_running; }

start_xvfb 90 140
start_window_manager

unset WAYLAND_DISPLAY
# The probe lives as long as the waits may last.
SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$probe" --seconds $((deadline - SECONDS + 5)) >"$out" 2>"$work/probe.err" &
probe_pid=$!

wait_for "the probe's window" printed ready
echo "the probe's window opened after $waited s"
wid=$(xdotool search --name '^vizu probe$' | head -1)
[ -n "$wid" ] || fail "no window named 'vizu probe'"

# geometry: sets X Y WIDTH HEIGHT of the window's client area on the screen.
geometry() { eval "$(xdotool getwindowgeometry --shell "$wid")"; }

focus() {
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus --sync "$wid" >/dev/null 2>&1
}

# picture_is CX CY CW CH: the game picture 4:3 fitted into the client area of
# CW x CH at CX,CY shows its quadrants where they belong and black bars beside.
picture_is() {
  local cx=$1 cy=$2 cw=$3 ch=$4
  local pw=$cw ph=$((cw * 3 / 4))
  if ((ph > ch)); then ph=$ch pw=$((ch * 4 / 3)); fi
  local px=$((cx + (cw - pw) / 2)) py=$((cy + (ch - ph) / 2))
  import -window root "$work/shot.png" 2>/dev/null || return 1
  local -a checks=(
    "$((px + pw / 4)) $((py + ph / 4)) #FF0000"
    "$((px + pw * 3 / 4)) $((py + ph / 4)) #00FF00"
    "$((px + pw / 4)) $((py + ph * 3 / 4)) #0000FF"
    "$((px + pw * 3 / 4)) $((py + ph * 3 / 4)) #FFFFFF"
  )
  if ((pw < cw - 8)); then
    checks+=("$((cx + (cw - pw) / 4)) $((cy + ch / 2)) #000000")
    checks+=("$((cx + cw - (cw - pw) / 4 - 1)) $((cy + ch / 2)) #000000")
  fi
  local check x y want got
  for check in "${checks[@]}"; do
    read -r x y want <<<"$check"
    got=$(convert "$work/shot.png" -crop "1x1+$x+$y" -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -1)
    if [ "${got^^}" != "$want" ]; then
      last_mismatch="at $x,$y: $got, expected $want"
      return 1
    fi
  done
}

# wait_for_picture: polls until the window's current geometry shows the picture.
wait_for_picture() {
  last_mismatch=""
  until geometry && picture_is "$X" "$Y" "$WIDTH" "$HEIGHT"; do
    if ((SECONDS >= deadline)); then fail "picture in $1 wrong: $last_mismatch"; fi
    sleep 0.2
  done
}

size_is() { geometry && [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; }

# 1. Keys typed on the X server under the kit's scan codes. Keys that land in
# one frame are listed by code, so the order is not checked.
focus
xdotool key --delay 50 z Return Up
wait_for "key Up" printed "key 200"
keys=$(grep '^key ' "$out" | sort -k2n | tr '\n' ' ')
[ "$keys" = "key 28 key 44 key 200 " ] || fail "keys seen: '$keys', expected Return 28, Z 44, Up 200"
echo "keys: $keys"

# 2. The picture doubled at first, then fitted into a wide window.
wait_for "the window at 640x480" size_is 640 480
wait_for_picture "the 640x480 window"
xdotool windowsize "$wid" 800 400
wait_for "the window at 800x400" size_is 800 400
wait_for "the probe to see 800x400" printed "size 800 400"
wait_for_picture "the 800x400 window"
echo "picture scaled with bars in 800x400"

# 3. F4: desktop full screen, and back to the window.
focus
xdotool key F4
wait_for "full screen" printed "mode fullscreen"
wait_for "SDL's full-screen size" printed "size 1024 768"
if [ $have_wm = 1 ]; then
  wait_for "the window to cover the screen" size_is 1024 768
  geometry
  [ "$X" = 0 ] && [ "$Y" = 0 ] || fail "full-screen window at $X,$Y"
  wait_for_picture "full screen"
  echo "full screen covers 1024x768"
else
  echo "no window manager: full screen checked as SDL reports it only"
fi
focus
xdotool key F4
wait_for "windowed mode" printed "mode windowed"
wait_for "the window back at 800x400" size_is 800 400
wait_for_picture "the window after full screen"
echo "back in a 800x400 window"

# 4. Closing the window ends the program with 0.
closed_by="signal"
if [ $have_wm = 1 ]; then
  focus
  xdotool key alt+F4
  close_deadline=$((SECONDS + 10))
  while probe_running && ((SECONDS < close_deadline)); do sleep 0.1; done
  probe_gone || fail "the window manager's close did not end the probe"
  closed_by="the window manager's close"
else
  # The kit reports the termination signal as a close.
  kill -TERM "$probe_pid"
fi
wait_for "the probe to end" probe_gone
wait "$probe_pid"
status=$?
probe_pid=""
[ $status = 0 ] || fail "probe ended with $status"
printed closed || fail "probe did not report the close"
echo "closed by $closed_by, exit 0"
echo "1 passed, 0 failed"
