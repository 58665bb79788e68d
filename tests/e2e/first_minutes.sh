#!/usr/bin/env bash
# A new user's first minutes, as a table: damaged and missing games, wrong
# command lines, a box left open in a headless run, no display, a packing
# that cannot write, and the three tools' --help and --version. Each case
# names its setup, the command, the exit status it must end with, and a
# pattern its output must hold; some cases check files afterwards. Then each
# tool on a game folder named relative to the current directory, and the
# README's tool commands as they are written there.
# $1 is the vizu program; VIZU_DEMO_GAME is the built demo game. The tools
# and the demo builder are found in the build tree beside the program.
set -uo pipefail
vizu="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
build="$(cd "$(dirname "$vizu")/.." && pwd)"
dump="$build/tools/vizu-dump"
pack="$build/tools/vizu-pack"
demo_builder="$build/demo/vizu-demo-builder"
tmp="$(mktemp -d)"
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ -d "${VIZU_DEMO_GAME:-}" ] || { echo "no demo game in VIZU_DEMO_GAME"; exit 1; }
for tool in "$dump" "$pack" "$demo_builder"; do [ -x "$tool" ] || { echo "no $tool"; exit 1; }; done
# Messages in English, whatever the machine's locale.
export LC_ALL=C.UTF-8

demo() { rm -rf "$tmp/$1"; cp -r "$VIZU_DEMO_GAME" "$tmp/$1"; rm -f "$tmp/$1/Vizu.ini"; }

# ---- the games the cases play ----------------------------------------------
# A scrambled common-events file with one byte flipped: its check fails.
"$demo_builder" --scrambled "$tmp/scrambled" >/dev/null || fail "the demo builder did not write a scrambled game"
python3 - "$tmp/scrambled/Data/BasicData/CommonEvent.dat" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[20] ^= 0xFF
open(path, 'wb').write(data)
PY
# A system database of random bytes.
demo random_db
head -c 442 /dev/urandom >"$tmp/random_db/Data/BasicData/SysDataBase.dat"
# A readable system database without the start position: an error box at the
# first frame.
demo error_box
for ext in dat project; do cp "$tmp/error_box/Data/BasicData/DataBase.$ext" "$tmp/error_box/Data/BasicData/SysDataBase.$ext"; done
# A truncated basic settings file.
demo truncated
head -c 40 "$VIZU_DEMO_GAME/Data/BasicData/Vizu.dat" >"$tmp/truncated/Data/BasicData/Vizu.dat"
# "Vizu.ini" cannot be written: a folder stands in its place (a read-only
# folder does not stop root).
demo unwritable_ini
mkdir "$tmp/unwritable_ini/Vizu.ini"
# An empty folder, and a game whose only data is a random "Data.tesk".
mkdir "$tmp/empty" "$tmp/random_archive" "$tmp/nowhere"
echo "a note, not a game" >"$tmp/notes.txt"
head -c 5000 /dev/urandom >"$tmp/random_archive/Data.tesk"
# Boxes open at the last frame of a headless run: the screenshot's notice
# (the program's, waiting for a key), and the game's own message window (the
# notebook's party line), which is no box of the program's.
demo notice_box
echo "20 key press Pause" >"$tmp/notice_keys.txt"
demo game_message
printf '13 key press Down\n15 key press Down\n17 key press Z\n30 key press Z\n' >"$tmp/message_keys.txt"
# A game whose archive cannot be written: a folder stands where it must go.
demo unpackable
mkdir "$tmp/unpackable/Data.tesk"

# A packed game, and a copy of the program without its keys file beside it.
demo packed
"$pack" "$tmp/packed" >/dev/null || fail "the demo did not pack"
rm -rf "$tmp/packed/Data"
# The programs as installed in PREFIX/bin, but without the keys file that
# the install puts in PREFIX/share/vizu.
mkdir -p "$tmp/prefix/bin"
cp "$vizu" "$dump" "$pack" "$tmp/prefix/bin/"
looked_for="no vizu-keys.conf \(the file of built-in keys\) was found: the program looks for it beside itself, at $tmp/prefix/bin/vizu-keys.conf \(where a build puts it\), then at $tmp/prefix/share/vizu/vizu-keys.conf \(where the install puts it\)"

# ---- the table ---------------------------------------------------------------
# name | status | pattern on stderr (or stdout for "out:"; "-" for none) | command...
# The command runs in $tmp/nowhere, or in $in_folder when that is set.
run_case() {
  local name="$1" want="$2" pattern="$3"
  shift 3
  local stream=err
  if [[ "$pattern" == out:* ]]; then stream=out; pattern="${pattern#out:}"; fi
  (cd "${in_folder:-$tmp/nowhere}" && timeout 60 "$@" >"$tmp/$name.out" 2>"$tmp/$name.err")
  local status=$?
  [ "$status" -eq "$want" ] || fail "$name: exit $status, wanted $want: $(head -c 600 "$tmp/$name.err")"
  [ "$pattern" = "-" ] || grep -qE -- "$pattern" "$tmp/$name.$stream" || fail "$name: no \"$pattern\" in std$stream: $(head -c 600 "$tmp/$name.$stream")"
}

run_case damaged_common_events 1 "CommonEvent.dat.*(corrupted|damaged)" "$vizu" "$tmp/scrambled" --headless --frames 30
run_case random_system_db 1 "SysDataBase.dat.*corrupted" "$vizu" "$tmp/random_db" --headless --frames 30
run_case error_box_at_frame_limit 1 "waiting box .*Type" "$vizu" "$tmp/error_box" --headless --frames 30
run_case notice_at_frame_limit 1 "frame limit while a box still waited for the player: \[Screenshot taken\] ScreenShot_.*\.png" \
  "$vizu" "$tmp/notice_box" --headless --frames 40 --input "$tmp/notice_keys.txt"
run_case game_message_at_frame_limit 0 - "$vizu" "$tmp/game_message" --headless --frames 90 --input "$tmp/message_keys.txt"
run_case no_game_anywhere 1 "no game found in .*vizu GAME_FOLDER" "$vizu" --headless --frames 5
run_case missing_folder 2 "no such game folder: /no/such" "$vizu" /no/such --headless --frames 5
run_case file_for_a_folder 2 "^vizu: not a folder: $tmp/notes.txt" "$vizu" "$tmp/notes.txt" --headless --frames 5
run_case data_option_without_value 2 "-f needs" "$vizu" "$tmp/empty" -f
run_case empty_folder 1 "Data/" "$vizu" "$tmp/empty" --headless --frames 5
run_case random_archive 1 "Data.tesk" "$vizu" "$tmp/random_archive" --headless --frames 5
run_case data_option_names_nothing 1 "Nope/" "$vizu" "$tmp/scrambled" -f Nope --headless --frames 5
run_case truncated_basic_settings 1 "Vizu.dat is corrupted" "$vizu" "$tmp/truncated" --headless --frames 5
run_case unwritable_vizu_ini 0 "Vizu.ini" "$vizu" "$tmp/unwritable_ini" --headless --frames 5
run_case packed_game_plays 0 - "$vizu" "$tmp/packed" --headless --frames 5
run_case keys_file_missing 1 "$looked_for" "$tmp/prefix/bin/vizu" "$tmp/packed" --headless --frames 5
run_case dump_keys_file_missing 1 "$looked_for" "$tmp/prefix/bin/vizu-dump" "$tmp/packed"
run_case pack_keys_file_missing 1 "$looked_for" "$tmp/prefix/bin/vizu-pack" "$tmp/notice_box"
run_case pack_cannot_write 1 "Data.tesk.*(directory|denied)" "$pack" "$tmp/unpackable"
run_case pack_file_for_a_folder 2 "^vizu-pack: not a folder: $tmp/notes.txt \(give the folder that holds the game\)" \
  "$pack" "$tmp/notes.txt"
run_case pack_missing_folder 2 "^vizu-pack: no such game folder: /no/such" "$pack" /no/such
run_case pack_bad_extension 2 "archive extension must be" "$pack" --extension tesk "$tmp/notice_box"
run_case dump_bad_number 2 "--charcode needs" "$dump" --charcode abc "$tmp/truncated/Data/BasicData/Vizu.dat"
run_case dump_no_such_file 2 "^vizu-dump: no such file or game folder: $tmp/none.dat" "$dump" "$tmp/none.dat"
for tool in "$vizu" "$dump" "$pack"; do
  base="$(basename "$tool")"
  run_case "${base}_help" 0 "out:usage: $base" "$tool" --help
  # Packed games are read with the keys file: each program's help names it.
  grep -q "vizu-keys.conf" "$tmp/${base}_help.out" || fail "$base --help does not name the keys file"
  run_case "${base}_h" 0 "out:usage: $base" "$tool" -h
  run_case "${base}_version" 0 "out:^$base [0-9]+\.[0-9]+" "$tool" --version
  run_case "${base}_unknown_option" 2 "--no-such-option" "$tool" --no-such-option
done

grep -q "^3 when it could not get the memory it needs" "$tmp/vizu_help.out" || fail "vizu --help leaves out exit status 3"
# A data folder of one file: its count in the singular.
mkdir -p "$tmp/one_file/Data/BasicData"
cp "$VIZU_DEMO_GAME/Data/BasicData/Vizu.dat" "$tmp/one_file/Data/BasicData/"
run_case pack_one_file 0 "out:^1 file packed$" "$pack" "$tmp/one_file"

# ---- what the cases leave behind ----------------------------------------------
[ -f "$tmp/scrambled/Data/BasicData/CommonEvent.dat.broken" ] || fail "the damaged common events were not renamed"
grep -q "CommonEvent.dat" "$tmp/scrambled/Vizu_ErrorLog.txt" 2>/dev/null || fail "the damage is not in the error log"
[ "$(grep -c "CommonEvent.dat" "$tmp/damaged_common_events.err")" -eq 1 ] || fail "the damage was not told once"
grep -q "frame limit while a box still waited for the player: \[Error\] .*Type" "$tmp/error_box_at_frame_limit.err" ||
  fail "the open box at the frame limit was not told with its text: $(cat "$tmp/error_box_at_frame_limit.err")"
[ -s "$tmp/game_message_at_frame_limit.err" ] &&
  fail "the game's message window at the frame limit was told as a box: $(cat "$tmp/game_message_at_frame_limit.err")"
[ "$(grep -c "could not be found" "$tmp/empty_folder.err")" -eq 1 ] || fail "empty folder: the refusal was not told once: $(cat "$tmp/empty_folder.err")"
[ "$(wc -l <"$tmp/no_game_anywhere.err")" -eq 1 ] || fail "no game: more than one line: $(cat "$tmp/no_game_anywhere.err")"
[ -z "$(ls -A "$tmp/nowhere")" ] || fail "no game: files were written: $(ls -A "$tmp/nowhere")"
[ ! -e "$(dirname "$vizu")/Vizu.ini" ] || fail "a Vizu.ini was written beside the program"
[ "$(grep -c "Vizu.ini" "$tmp/unwritable_vizu_ini.err")" -eq 1 ] || fail "Vizu.ini: not one message: $(cat "$tmp/unwritable_vizu_ini.err")"
grep -q "truncated/\|Data/BasicData/Vizu.dat" "$tmp/truncated_basic_settings.err" || fail "the truncated Vizu.dat is not named"
grep -q "Cannot locate" "$tmp/truncated_basic_settings.err" && fail "the truncated Vizu.dat was reported missing"
LC_ALL= LANG=C grep -qP '[^\x00-\x7F]' "$tmp/unwritable_vizu_ini.err" && fail "messages are not in English under the C locale"
[ -s "$tmp/packed_game_plays.err" ] && fail "the packed game printed: $(cat "$tmp/packed_game_plays.err")"
left=$(find "$tmp/unpackable" -maxdepth 1 \( -type f -name '*.tesk' -o -name '.*.writing' \))
[ -z "$left" ] || fail "a failed packing left files: $left"

# ---- a game folder named relative to the current directory --------------------
# Each tool takes it exactly as its absolute path: the same archive, the same
# text, the same frame, for the loose game and the packed one.
mkdir -p "$tmp/here/games"
for copy in loose packed packed_absolute; do demo "here/games/$copy"; done
in_folder="$tmp/here" run_case pack_relative 0 - "$pack" games/packed
run_case pack_absolute 0 - "$pack" "$tmp/here/games/packed_absolute"
cmp -s "$tmp/here/games/packed/Data.tesk" "$tmp/here/games/packed_absolute/Data.tesk" ||
  fail "vizu-pack: the archive of a relative folder differs from the absolute one's"
rm -rf "$tmp/here/games/packed/Data"
for form in loose packed; do
  for way in relative absolute; do
    folder="games/$form"
    [ "$way" = relative ] || folder="$tmp/here/$folder"
    in_folder="$tmp/here" run_case "dump_${way}_$form" 0 - "$dump" "$folder"
    in_folder="$tmp/here" run_case "prepared_${way}_$form" 0 - "$dump" --prepared "$folder"
    rm -f "$tmp/here/games/$form/Vizu.ini"
    in_folder="$tmp/here" run_case "vizu_${way}_$form" 0 - "$vizu" "$folder" --headless --frames 10 \
      --screenshot "8:$tmp/vizu_${way}_$form.png"
    [ -s "$tmp/vizu_${way}_$form.err" ] && fail "vizu, $way $form folder: $(head -c 600 "$tmp/vizu_${way}_$form.err")"
  done
  for run in dump prepared; do
    [ -s "$tmp/${run}_absolute_$form.out" ] || fail "$run of the $form game printed nothing"
    cmp -s "$tmp/${run}_relative_$form.out" "$tmp/${run}_absolute_$form.out" ||
      fail "$run: a relative $form folder gives other text than its absolute path: $(diff "$tmp/${run}_relative_$form.out" "$tmp/${run}_absolute_$form.out" | head -5)"
  done
  cmp -s "$tmp/vizu_relative_$form.png" "$tmp/vizu_absolute_$form.png" ||
    fail "vizu: a relative $form folder shows another frame than its absolute path"
done
cmp -s "$tmp/dump_absolute_loose.out" "$tmp/dump_absolute_packed.out" || fail "the packed game dumps other text than the loose one"

# ---- the README's tool commands, as written -------------------------------------
# Every line of the README's shell blocks that run the tools, run as it stands
# in a checkout whose build/release is the build under test, one after the
# other: each must end well and print nothing on stderr.
readme="$(cd "$(dirname "$0")/../.." && pwd)/README.md"
checkout="$tmp/checkout"
mkdir -p "$checkout/build/release/demo"
ln -s "$build/src" "$checkout/build/release/src"
ln -s "$build/tools" "$checkout/build/release/tools"
cp -r "$VIZU_DEMO_GAME" "$checkout/build/release/demo/game"
rm -f "$checkout/build/release/demo/game/Vizu.ini"
readme_tool_lines() {
  awk '/^```sh$/ { inside = 1; block = ""; tools = 0; next }
       /^```$/ && inside { inside = 0; if (tools) printf "%s", block; next }
       inside { block = block $0 "\n"; if ($0 ~ /^build\/release\/tools\//) tools = 1 }' "$readme"
}
count=0
while IFS= read -r line; do
  count=$((count + 1))
  (cd "$checkout" && timeout 60 bash -c "$line" </dev/null) >"$tmp/readme_$count.out" 2>"$tmp/readme_$count.err"
  status=$?
  [ "$status" -eq 0 ] || fail "README: \"$line\" exited with $status: $(head -c 600 "$tmp/readme_$count.err")"
  [ -s "$tmp/readme_$count.err" ] && fail "README: \"$line\" printed: $(head -c 600 "$tmp/readme_$count.err")"
  # A whole game's dump: the same text, loose or packed.
  if [[ "$line" =~ ^build/release/tools/vizu-dump\ build/release/[^\ ]+\ *(#|$) ]]; then
    [ -s "$tmp/readme_$count.out" ] || fail "README: \"$line\" printed nothing"
    [ -z "${first_dump:-}" ] && first_dump="$tmp/readme_$count.out"
    cmp -s "$first_dump" "$tmp/readme_$count.out" || fail "README: \"$line\" gives other text than the first dump"
  fi
done < <(readme_tool_lines)
[ "$count" -ge 4 ] || fail "the README shows too few tool commands: $count"
ls "$checkout"/build/release/*/Data.tesk >/dev/null 2>&1 || fail "README: no game was packed"

# ---- no display: a message and exit 1 at once --------------------------------
# At once: no window system is tried. The bound leaves room for a sanitizer
# build's start on a busy machine; a release build takes a few milliseconds.
start=$(date +%s%N)
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$vizu" "$tmp/truncated" >"$tmp/nodisplay.out" 2>"$tmp/nodisplay.err"
status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -eq 1 ] || fail "no display: exit $status"
grep -q "cannot open a window: no display (use --headless" "$tmp/nodisplay.err" || fail "no display: $(cat "$tmp/nodisplay.err")"
[ "$elapsed_ms" -lt 3000 ] || fail "no display: took $elapsed_ms ms"

[ "$failures" -eq 0 ] || exit 1
echo "first minutes: all good"
