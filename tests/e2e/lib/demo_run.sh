# Sourced by the e2e scripts that play the demo game: the golden-image
# comparison, how the demo goes from its title into play, and the start
# every such script shares.
lib_folder="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
. "$lib_folder/golden.sh"
. "$lib_folder/demo_start.sh"

# begin_demo_run VIZU: sets vizu to the program and tmp to a scratch folder
# removed at exit, counts failures through fail, and checks that
# VIZU_DEMO_GAME names the built demo game.
begin_demo_run() {
  vizu="$1"
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  failures=0
  [ -d "${VIZU_DEMO_GAME:-}" ] || { echo "no demo game in VIZU_DEMO_GAME"; exit 1; }
}

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# expect WHAT FOUND WANTED: a failure naming WHAT unless FOUND is WANTED.
expect() { [ "$2" = "$3" ] || fail "$1: expected $3, found $2"; }
