#!/usr/bin/env bash
# The layering check fails on includes against the layering, naming the file,
# the line and the two layers, and passes a tree that keeps to it.
# Usage: check_layers_catches.sh CHECK_SCRIPT
set -euo pipefail
check="$1"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{platform,data,state,map,text,sound,shell}
touch "$tree"/src/platform/kit.h "$tree"/src/state/run_state.h "$tree"/src/shell/startup.h \
  "$tree"/src/text/font_cache.h "$tree"/src/sound/sound_manager.h "$tree"/src/map/vizu_map.h
mkdir -p "$tree"/src/platform/backend/sdl && touch "$tree"/src/platform/backend/sdl/sdl_backend.h

expect_fails() {  # FILE CONTENT EXPECTED-MESSAGE
  printf '%s\n' "// a file" "$2" >"$tree/$1"
  if output="$(python3 "$check" "$tree" "$1")"; then
    echo "FAIL: $1 passed with: $2"; exit 1
  fi
  grep -qF "$1:2:" <<<"$output" || { echo "FAIL: no file and line in: $output"; exit 1; }
  grep -qF "$3" <<<"$output" || { echo "FAIL: expected '$3' in: $output"; exit 1; }
  rm "$tree/$1"
}
expect_passes() {  # FILE CONTENT
  printf '%s\n' "// a file" "$2" >"$tree/$1"
  python3 "$check" "$tree" "$1" || { echo "FAIL: $1 refused: $2"; exit 1; }
  rm "$tree/$1"
}

expect_fails src/data/reader.cpp '#include "state/run_state.h"' "layer data includes layer state above it"
expect_fails src/map/vizu_map.cpp '#include "shell/startup.h"' "layer subsystems includes layer shell above it"
expect_fails src/platform/files.cpp '  #  include "map/vizu_map.h"' "layer platform includes layer subsystems above it"
expect_fails src/text/font_cache.cpp '#include "map/vizu_map.h"' "subsystem text includes subsystem map"
expect_fails src/state/input.cpp '#include "platform/backend/sdl/sdl_backend.h"' "includes a backend of the kit"
expect_passes src/map/vizu_map.cpp '#include "sound/sound_manager.h"'
expect_passes src/shell/startup.cpp '#include "map/vizu_map.h"'
expect_passes src/state/run_state.cpp '#include "platform/kit.h"'
expect_passes src/state/run_state.cpp '#include <vector>'
echo "check-layers catches includes against the layering"
