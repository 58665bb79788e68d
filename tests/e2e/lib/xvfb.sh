# Sourced by the window-level e2e scripts: a virtual X server on a free
# display, a window manager when one is installed, and waits that may take
# what is left of the test entry's time. The caller defines fail and $work
# (or takes them from begin_vizu_window_run below), and kills $xvfb_pid and
# $wm_pid when it ends.

# The time the test entry allows the script (VIZU_E2E_TIMEOUT, from the
# entry's timeout), and what is kept of it to end the run and say why.
entry_seconds=${VIZU_E2E_TIMEOUT:-120}
entry_margin=15

# set_entry_deadline: $deadline is the last second of the script's run
# (counted as $SECONDS, from the script's start) that a wait may reach, so
# that on a slow machine a wait fails with its own message before the
# entry's timeout kills the script.
set_entry_deadline() {
  deadline=$((entry_seconds - entry_margin))
  ((deadline > 30)) || deadline=30
}

# wait_for WHAT COMMAND...: polls COMMAND until it succeeds, up to
# $deadline; $waited is then how many seconds it took. A wait that runs out
# says how long it waited and how far into the run it got, so a slow
# machine is told from a fault.
wait_for() {
  local what=$1 started=$SECONDS
  shift
  until "$@"; do
    if ((SECONDS >= deadline)); then
      fail "timed out waiting for $what after $((SECONDS - started)) s ($SECONDS s into the run, of the $entry_seconds s the test entry allows)"
    fi
    sleep 0.1
  done
  waited=$((SECONDS - started))
}

# start_xvfb FIRST LAST: Xvfb on the first free display of FIRST..LAST (each
# script its own range, so scripts never race for one), DISPLAY set to it.
# Another server may take a display between the check and the start: the
# next one is tried.
start_xvfb() {
  xvfb_pid=""
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    local started=0
    for _ in $(seq 50); do
      if xdotool getmouselocation >/dev/null 2>&1; then started=1; break; fi
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ $started = 1 ] && break
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  [ -n "$xvfb_pid" ] || fail "Xvfb did not start"
}

# start_window_manager: openbox when installed (real full screen needs one);
# have_wm says whether it runs.
start_window_manager() {
  have_wm=0
  if command -v openbox >/dev/null 2>&1; then
    openbox --sm-disable >"$work/wm.log" 2>&1 &
    wm_pid=$!
    have_wm=1
    sleep 1
  fi
}

# begin_vizu_window_run TOOL...: the common start of a script that plays the
# demo in a window: exits 77 (skipped) when a TOOL is missing, fails without
# the demo game, and defines $work (removed at the end, with $vizu_pid,
# $wm_pid and $xvfb_pid killed), the entry's $deadline and fail (which shows
# vizu's messages from $work/vizu.err); the demo is copied to $work/game.
begin_vizu_window_run() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  [ -d "${VIZU_DEMO_GAME:-}" ] || { echo "FAIL: no demo game in VIZU_DEMO_GAME"; exit 1; }
  work=$(mktemp -d)
  xvfb_pid="" wm_pid="" vizu_pid=""
  set_entry_deadline
  trap end_vizu_window_run EXIT
  cp -r "$VIZU_DEMO_GAME" "$work/game"
}

end_vizu_window_run() {
  for pid in $vizu_pid $wm_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}

fail() {
  echo "FAIL: $*"
  [ -f "$work/vizu.err" ] && { echo "--- vizu's messages"; cat "$work/vizu.err"; }
  exit 1
}

