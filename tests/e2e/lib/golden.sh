# Sourced by the e2e scripts: compares a screenshot with a golden image of
# tests/golden pixel for pixel. A changed golden is a deliberate commit whose
# message says why the new frame is right; only VIZU_UPDATE_GOLDEN=1 rewrites one.

# The folder of the golden images.
golden_folder="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../golden" && pwd)"

# matches_golden ACTUAL NAME: silent when ACTUAL equals tests/golden/NAME in
# every pixel; otherwise prints why and returns 1. Needs ImageMagick's
# compare; without it, says so and passes (the PNG files may still differ
# in their bytes for the same pixels, so no byte comparison stands in).
matches_golden() {
  local actual=$1 golden="$golden_folder/$2" difference
  [ -f "$actual" ] || { echo "no screenshot $actual to compare with $2"; return 1; }
  if [ ! -f "$golden" ]; then
    echo "no golden image $golden"
    if [ "${VIZU_UPDATE_GOLDEN:-0}" = 1 ]; then cp "$actual" "$golden" && echo "wrote tests/golden/$2"; fi
    return 1
  fi
  if ! command -v compare >/dev/null 2>&1; then
    echo "note: ImageMagick's compare is missing; $2 not compared" >&2
    return 0
  fi
  difference=$(compare -metric AE "$actual" "$golden" null: 2>&1)
  [ "$difference" = "0" ] && return 0
  echo "differs from tests/golden/$2 in $difference pixels"
  # VIZU_UPDATE_GOLDEN=1 writes the new frame over the golden image (the run
  # still fails, so an update is never silent).
  if [ "${VIZU_UPDATE_GOLDEN:-0}" = 1 ]; then cp "$actual" "$golden" && echo "updated tests/golden/$2"; fi
  return 1
}
