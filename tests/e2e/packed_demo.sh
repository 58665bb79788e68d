#!/usr/bin/env bash
# The demo game packed by the vizu-pack program in three ways (one archive
# for the whole data folder, one per folder, and variant 1000 with its key
# text told by "List.data"), its loose folders removed, then played by the
# vizu program with the keys file beside it and printed by the vizu-dump
# program: each packing shows the same frame as the loose game and dumps the
# same text. The loose demo's dump is compared with tests/e2e/demo_dump.txt,
# its frame with tests/golden/demo_frame_33.png.
# $1 is the vizu program; vizu-pack and vizu-dump are in tools/ of the same
# build; VIZU_DEMO_GAME is the built demo game.
set -uo pipefail
# The dump names things in the runtime's language, English under the C locale.
export LC_ALL=C LANG=C
. "$(cd "$(dirname "$0")" && pwd)/lib/demo_run.sh"
begin_demo_run "$1"
build="$(cd "$(dirname "$vizu")/.." && pwd)"
pack="$build/tools/vizu-pack"
dump="$build/tools/vizu-dump"
here="$(cd "$(dirname "$0")" && pwd)"
for program in "$pack" "$dump"; do [ -x "$program" ] || { echo "FAIL: no program at $program"; exit 1; }; done
[ -f "$(dirname "$vizu")/vizu-keys.conf" ] || { echo "FAIL: no keys file beside $vizu"; exit 1; }

# play NAME: 43 frames of $tmp/NAME, frame 33 (the title's thirtieth after
# its three frozen ones) as $tmp/NAME.png; its dump as $tmp/NAME.txt.
play() {
  "$vizu" "$tmp/$1" --headless --frames 43 --screenshot "33:$tmp/$1.png" 2>"$tmp/$1.err" ||
    fail "$1: vizu exited with $?: $(cat "$tmp/$1.err")"
  [ ! -s "$tmp/$1.err" ] || fail "$1: vizu printed messages: $(cat "$tmp/$1.err")"
  "$dump" "$tmp/$1" >"$tmp/$1.txt" 2>"$tmp/$1.dump.err" || fail "$1: vizu-dump exited with $?: $(cat "$tmp/$1.dump.err")"
}

cp -r "$VIZU_DEMO_GAME" "$tmp/loose"
play loose
[ -s "$tmp/loose.png" ] || fail "the loose demo showed no frame 33"
# Frame 33 pixel for pixel against its golden image (ImageMagick compares;
# a changed golden is committed saying why the new frame is right).
why=$(matches_golden "$tmp/loose.png" demo_frame_33.png) || fail "frame 33: $why"
if ! diff -u "$here/demo_dump.txt" "$tmp/loose.txt" >"$tmp/dump.diff"; then
  fail "the demo's dump differs from tests/e2e/demo_dump.txt (a changed demo: commit the new dump saying why):"
  head -40 "$tmp/dump.diff"
fi

# packing NAME OPTIONS...: packs a copy of the demo, removes the folders that
# went into archives, plays it and compares it with the loose game.
packing() {
  local name=$1
  shift
  cp -r "$VIZU_DEMO_GAME" "$tmp/$name"
  "$pack" "$@" "$tmp/$name" >"$tmp/$name.pack" 2>&1 || { fail "$name: vizu-pack exited with $?: $(cat "$tmp/$name.pack")"; return; }
  local archive
  for archive in "$tmp/$name"/*.tesk "$tmp/$name"/Data/*.tesk; do
    [ -e "$archive" ] && rm -rf "${archive%.tesk}"
  done
  [ ! -d "$tmp/$name/Data/BasicData" ] || fail "$name: the loose data was not packed away"
  play "$name"
  cmp -s "$tmp/loose.png" "$tmp/$name.png" || fail "$name: frame 33 differs from the loose game's"
  cmp -s "$tmp/loose.txt" "$tmp/$name.txt" || fail "$name: the dump differs from the loose game's: $(diff "$tmp/loose.txt" "$tmp/$name.txt" | head -10)"
}

packing whole
[ -f "$tmp/whole/Data.tesk" ] || fail "whole: no Data.tesk"
packing per_folder --per-folder
[ -f "$tmp/per_folder/Data/MapData.tesk" ] || fail "per_folder: no Data/MapData.tesk"
packing keyed --variant 1000 --key "a key of the e2e test"
[ -f "$tmp/keyed/List.data" ] || fail "keyed: no List.data telling the key"

[ "$failures" -eq 0 ] || exit 1
echo "packed demo runs: all good"
