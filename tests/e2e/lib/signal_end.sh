# Sourced by the e2e scripts that end a run by a signal.

# send_ending_signal PID SIGNAL: sends SIGNAL to PID. XCPU is sent by the
# system, as a limit on CPU time sends it: the job's limit is lowered
# (prlimit, the soft limit at most a second of CPU time past what the job
# has used, the hard limit two seconds later), and the system sends SIGXCPU
# once the job has used that much.
send_ending_signal() {
  local pid=$1 signal=$2
  if [ "$signal" != XCPU ]; then
    kill -"$signal" "$pid"
    return
  fi
  local stat ticks used
  stat=$(cat "/proc/$pid/stat") || return
  # The fields after the command's name: utime and stime are the 12th and
  # the 13th of them, in clock ticks.
  set -- ${stat##*) }
  ticks=$(getconf CLK_TCK)
  used=$(( (${12} + ${13}) / ticks ))
  prlimit --pid "$pid" --cpu=$((used + 1)):$((used + 3))
}

# end_by_signal PID SIGNAL HANG_MS: sends SIGNAL to the background job PID
# (see send_ending_signal) and waits for its end, HANG_MS at the most (only
# a hang guard: how long it took is reported, not judged). Sets end_ms to
# the milliseconds it took and end_status to the job's exit status, or to
# "running" when it had not ended by then (it is then killed).
end_by_signal() {
  local pid=$1 signal=$2 hang_ms=$3 start
  start=$(date +%s%N)
  send_ending_signal "$pid" "$signal"
  while kill -0 "$pid" 2>/dev/null && (( ($(date +%s%N) - start) / 1000000 < hang_ms )); do sleep 0.02; done
  end_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    end_status=running
    return
  fi
  wait "$pid" 2>/dev/null
  end_status=$?
}
