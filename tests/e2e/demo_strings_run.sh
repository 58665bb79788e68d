#!/usr/bin/env bash
# The demo's notebook (the title menu's third row) in the whole program,
# headless, with typed text: two journal lines typed onto one page, a new
# quest, an export; then a second run that restores an edited export and
# exports it again (the progress then holds the file's rows, no more), and
# types the page name "../outside". The page file
# holds both lines with CR LF ends and one byte-order mark; the export
# parses as CSV with the expected rows, and the restore brought the edited
# rows in; the notebook's menu matches its golden image; the outside name is
# refused and nothing is written outside the game folder (nor for it inside);
# the normal path leaves no error log.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
export LC_ALL=C LANG=C
here="$(cd "$(dirname "$0")" && pwd)"
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
mkdir "$tmp/run"
cp -r "$VIZU_DEMO_GAME" "$tmp/run/game"
game="$tmp/run/game"

# The notebook's rows: Party 0, Journal 1, Export 2, Restore 3, New quest 4;
# its cursor starts on the first row each time it opens.
at=0
pick() {  # pick ROW: moves down ROW rows and picks it, from frame $at
  local k
  for ((k = 0; k < $1; ++k)); do echo "$((at + 2 * k)) key press Down"; done
  echo "$((at + 2 * $1 + 2)) key press Z"
  at=$((at + 2 * $1 + 12))
}
type_line() {  # type_line TEXT: types TEXT into the open field and confirms it
  echo "$at text $1"
  echo "$((at + 4)) key press Return"
  at=$((at + 12))
}
close_message() { echo "$((at + 8)) key press Z"; at=$((at + 20)); }

# Run 1: two lines onto page "diary", a new quest, an export, the menu shot.
{
  demo_notebook_keys
  at=$DEMO_NOTEBOOK_FRAME
  pick 1; type_line diary; type_line "First line"; close_message
  pick 1; type_line diary; type_line "Second line"; close_message
  pick 4; close_message
  pick 2; close_message
} >"$tmp/first.txt"
menu_frame=$((at + 10))
"$vizu" "$game" --headless --frames $((menu_frame + 5)) --input "$tmp/first.txt" \
  --screenshot "$menu_frame:$tmp/menu.png" 2>"$tmp/first.err" || fail "the first run exited with $?: $(cat "$tmp/first.err")"

page="$game/Journal/diary.txt"
[ -f "$page" ] || fail "no Journal/diary.txt"
expected=$(printf '\xef\xbb\xbfFirst line\r\nSecond line\r\n' | od -An -tx1)
[ "$(od -An -tx1 <"$page")" = "$expected" ] || fail "the page is not one BOM and two CR LF lines: $(od -c "$page")"

csv_rows() {  # the rows of the export, one a line, fields joined by "|"
  python3 -c 'import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8-sig") as f:
    for row in csv.reader(f): print("|".join(row))' "$game/Export/progress.csv"
}
expected_rows=$'Step|Quest|\n0|Find the old key|\n0|Quest 1|'
[ "$(csv_rows)" = "$expected_rows" ] || fail "the export holds: $(csv_rows)"
why=$(matches_golden "$tmp/menu.png" demo_notebook_menu.png) || fail "the notebook's menu: $why"

# Run 2: the export edited outside the game (a row renamed, one added);
# three new quests make the progress longer than the file; the restore
# leaves the file's rows only, and they are exported again; then the page
# name "../outside".
python3 - "$game/Export/progress.csv" <<'PY'
import sys
path = sys.argv[1]
with open(path, encoding="utf-8-sig", newline="") as f:
    text = f.read()
text = text.replace('"Quest 1"', '"Cross the bridge"') + '7,"Sail the lake",\r\n'
with open(path, "w", encoding="utf-8-sig", newline="") as f:
    f.write(text)
PY
{
  demo_notebook_keys
  at=$DEMO_NOTEBOOK_FRAME
  pick 4; close_message
  pick 4; close_message
  pick 4; close_message
  pick 3; close_message
  pick 2; close_message
  pick 1; type_line ../outside; type_line "Not here"; close_message
} >"$tmp/second.txt"
"$vizu" "$game" --headless --frames $((at + 5)) --input "$tmp/second.txt" 2>"$tmp/second.err" ||
  fail "the second run exited with $?: $(cat "$tmp/second.err")"
expected_rows=$'Step|Quest|\n0|Find the old key|\n0|Cross the bridge|\n7|Sail the lake|'
[ "$(csv_rows)" = "$expected_rows" ] || fail "the restored export holds: $(csv_rows)"
outside=$(find "$tmp" -iname '*outside*')
[ -z "$outside" ] || fail "the page \"../outside\" was written: $outside"
[ "$(ls "$game/Journal")" = "diary.txt" ] || fail "Journal holds: $(ls "$game/Journal")"
[ ! -e "$game/Vizu_ErrorLog.txt" ] || fail "an error log was left: $(cat "$game/Vizu_ErrorLog.txt")"

[ "$failures" -eq 0 ] || exit 1
echo "demo strings run: all good"
