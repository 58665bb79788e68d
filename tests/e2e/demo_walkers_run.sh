#!/usr/bin/env bash
# The town's walkers in the whole program: "New game" on the title menu,
# then 3,000 frames headless with a trace; the two villagers, the dog and the cat all leave their first cell,
# and no two of them (nor one of them and the player) ever stand on
# overlapping cells of one row (columns less than two half tiles apart). The
# generator starts from the clock, so two runs walk differently: each run is
# checked on its own.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
export LC_ALL=C LANG=C
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"

demo_new_game_keys >"$tmp/input.txt"
for run in 1 2; do
  rm -rf "$tmp/game"
  cp -r "$VIZU_DEMO_GAME" "$tmp/game"
  "$vizu" "$tmp/game" --headless --frames 3000 --input "$tmp/input.txt" --trace "$tmp/trace$run.txt" 2>"$tmp/run.err" ||
    fail "run $run exited with $?: $(cat "$tmp/run.err")"
done
[ "$(wc -l <"$tmp/trace1.txt")" -eq 3000 ] || fail "the trace holds $(wc -l <"$tmp/trace1.txt") lines"

# Walkers: villager A 2, villager B 3, the dog 4, the cat 6.
awk '
  {
    for (i = 1; i <= NF; ++i) {
      if ($i ~ /^-2:/) { split(substr($i, 4), p, ","); cell["p"] = p[1] " " p[2] }
      if ($i ~ /^(2|3|4|6):/) {
        split($i, kv, ":"); split(kv[2], p, ",")
        cell[kv[1]] = p[1] " " p[2]
        if (!(kv[1] in first)) first[kv[1]] = cell[kv[1]]
        else if (first[kv[1]] != cell[kv[1]]) moved[kv[1]] = 1
      }
    }
    n = 0
    for (k in cell) keys[++n] = k
    for (a = 1; a <= n; ++a) for (b = a + 1; b <= n; ++b) {
      split(cell[keys[a]], u, " "); split(cell[keys[b]], v, " ")
      dx = u[1] - v[1]; if (dx < 0) dx = -dx
      if (u[2] == v[2] && dx < 2) { print "overlap in frame " NR ": " keys[a] " and " keys[b]; bad = 1 }
    }
    delete keys
  }
  END {
    split("2 3 4 6", walkers, " ")
    for (w in walkers) if (!(walkers[w] in moved)) { print "walker " walkers[w] " never moved"; bad = 1 }
    exit bad
  }' "$tmp/trace1.txt" "$tmp/trace2.txt" >"$tmp/check.txt" || fail "$(head -n 5 "$tmp/check.txt")"

[ "$failures" -eq 0 ] || exit 1
echo "the town's walkers move and keep apart"
