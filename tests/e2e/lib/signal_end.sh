# Sourced by the e2e scripts that end a run by a signal.

# end_by_signal PID SIGNAL HANG_MS: sends SIGNAL to the background job PID
# and waits for its end, HANG_MS at the most (only a hang guard: how long it
# took is reported, not judged). Sets end_ms to the milliseconds it took and
# end_status to the job's exit status, or to "running" when it had not ended
# by then (it is then killed).
end_by_signal() {
  local pid=$1 signal=$2 hang_ms=$3 start
  start=$(date +%s%N)
  kill -"$signal" "$pid"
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
