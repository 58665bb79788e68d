#!/usr/bin/env bash
# scripts/build says something at least every quiet interval of wall time,
# even while the configuring prints only lines it leaves out: a stand-in for
# cmake prints a left-out progress line every fifth of a second for four
# intervals of a second, and the build must note, twice at least, that it
# is still at work and what it looked for last.
#   build_relay_notes.sh PATH-OF-scripts/build
set -euo pipefail
build="$1"
fake=$(mktemp -d)
trap 'rm -r -- "$fake"' EXIT
cat >"$fake/cmake" <<'FAKE'
#!/usr/bin/env bash
if [ "$1" = --preset ]; then
  end=$((SECONDS + 4))
  n=0
  while [ "$SECONDS" -lt "$end" ]; do
    echo "-- Looking for feature $n"
    n=$((n + 1))
    sleep 0.2
  done
fi
exit 0
FAKE
chmod +x "$fake/cmake"
output=$(PATH="$fake:$PATH" VIZU_BUILD_QUIET_SECONDS=1 bash "$build" "relay-check-$$")
printf '%s\n' "$output"
notes=$(printf '%s\n' "$output" | grep -c '^build: still at work after .*; last started: Looking for feature ' || true)
if [ "$notes" -lt 2 ]; then
  echo "FAILED: $notes notes of work going on while the configuring printed only left-out lines for 4 s" >&2
  exit 1
fi
if printf '%s\n' "$output" | grep -q '^-- '; then
  echo "FAILED: a left-out line was printed" >&2
  exit 1
fi
echo "passed: $notes notes"
