#!/usr/bin/env bash
# The vizu program under the headless backend on copies of the demo game with
# one data file missing or damaged, each kind once: every such run ends with
# exit status 1, and "Vizu_ErrorLog.txt" holds the report the player was
# shown. A missing "Vizu.dat" is said once, by the path where it belongs, and
# the game plays on its defaults to the frame limit, then exits 1. A folder
# that holds no game gets no "Vizu.ini".
# $1 is the vizu program; vizu-pack is in tools/ of the same build;
# VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
# Messages in English, whatever the machine's locale.
export LC_ALL=C.UTF-8 LANG=C.UTF-8
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
pack="$(cd "$(dirname "$vizu")/.." && pwd)/tools/vizu-pack"
[ -x "$pack" ] || { echo "FAIL: no program at $pack"; exit 1; }

demo() { cp -r "$VIZU_DEMO_GAME" "$tmp/$1"; rm -f "$tmp/$1/Vizu.ini" "$tmp/$1/Vizu_ErrorLog.txt"; }
# cut FILE BYTES: keeps the first BYTES bytes of FILE.
cut_to() { head -c "$2" "$1" >"$1.cut" && mv "$1.cut" "$1"; }
# flip FILE OFFSET: inverts one byte.
flip() {
  python3 - "$1" "$2" <<'PY'
import sys
path, offset = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, 'rb').read())
data[offset] ^= 0xFF
open(path, 'wb').write(data)
PY
}

basic="Data/BasicData"
demo common_events_missing
rm "$tmp/common_events_missing/$basic/CommonEvent.dat"
demo common_events_cut
cut_to "$tmp/common_events_cut/$basic/CommonEvent.dat" 200
demo common_events_version
flip "$tmp/common_events_version/$basic/CommonEvent.dat" 10
demo tileset_cut
cut_to "$tmp/tileset_cut/$basic/TileSetData.dat" 120
demo tileset_version
flip "$tmp/tileset_version/$basic/TileSetData.dat" 10
demo map_missing
rm "$tmp/map_missing/Data/MapData/Town.mps"
demo map_cut
cut_to "$tmp/map_cut/Data/MapData/Town.mps" 300
demo system_database_missing
rm "$tmp/system_database_missing/$basic/SysDataBase.dat"
demo basic_settings_missing
rm "$tmp/basic_settings_missing/$basic/Vizu.dat"
# The maps packed into their own archive, whose last bytes (a map's packed
# data) are cut away.
demo map_archive
"$pack" --per-folder "$tmp/map_archive" >"$tmp/map_archive.pack" 2>&1 || fail "the demo did not pack: $(cat "$tmp/map_archive.pack")"
for archive in "$tmp/map_archive"/Data/*.tesk; do [ -e "$archive" ] && rm -rf "${archive%.tesk}"; done
size=$(stat -c %s "$tmp/map_archive/Data/MapData.tesk" 2>/dev/null || echo 0)
cut_to "$tmp/map_archive/Data/MapData.tesk" $((size * 2 / 3))

# name | pattern of the report in the error log
while IFS='|' read -r name pattern; do
  [ -n "$name" ] || continue
  timeout 60 "$vizu" "$tmp/$name" --headless --frames 60 >"$tmp/$name.out" 2>"$tmp/$name.err"
  status=$?
  expect "$name: exit status" "$status" 1
  log="$tmp/$name/Vizu_ErrorLog.txt"
  if [ ! -f "$log" ]; then
    fail "$name: no Vizu_ErrorLog.txt ($(head -c 300 "$tmp/$name.err"))"
  elif ! grep -qE -- "$pattern" "$log"; then
    fail "$name: no \"$pattern\" in the error log: $(head -c 300 "$log")"
  fi
  [ -f "$tmp/$name/Vizu.ini" ] || fail "$name: the game started, yet no Vizu.ini was written"
done <<'TABLE'
common_events_missing|Failed to read the common event data
common_events_cut|CommonEvent.dat.* is broken
common_events_version|CommonEvent.dat.* is broken
tileset_cut|^Data/BasicData/TileSetData.dat
tileset_version|^Data/BasicData/TileSetData.dat
map_missing|Map file name .*Town.mps not present
map_cut|Map Data .*Town.mps is corrupted
map_archive|Town.mps
system_database_missing|Failed to read database file
basic_settings_missing|basic info data Data/BasicData/Vizu.dat
TABLE

# A missing "Vizu.dat": one report, naming where the file belongs, and the
# game plays on to the frame limit.
boxes=$(grep -c "basic info data" "$tmp/basic_settings_missing.err")
expect "boxes for the missing Vizu.dat" "$boxes" 1
grep -q "Data/BasicData/Vizu.dat" "$tmp/basic_settings_missing.err" ||
  fail "the missing Vizu.dat was not named by its path: $(cat "$tmp/basic_settings_missing.err")"
if grep -qi "corrupted" "$tmp/basic_settings_missing.err"; then
  fail "a missing Vizu.dat was called corrupted: $(cat "$tmp/basic_settings_missing.err")"
fi

# A folder that holds no game: exit 1, and nothing written into it.
mkdir "$tmp/no_game"
timeout 60 "$vizu" "$tmp/no_game" --headless --frames 5 >/dev/null 2>"$tmp/no_game.err"
expect "a folder without a game: exit status" "$?" 1
[ -z "$(ls -A "$tmp/no_game")" ] || fail "files were written into a folder without a game: $(ls -A "$tmp/no_game")"

[ "$failures" -eq 0 ] || exit 1
echo "damaged data runs: all good"
