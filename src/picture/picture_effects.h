#pragma once
// Picture effects over a range of picture numbers: colour flashes and
// tints, shifts, shakes, point zooms, pulses, pattern animation, turned
// offsets, movie control, the colour filters, copies and the mask switch.
#include <cstdint>

// Operation `op` with parameters p1..p3 and a length in frames on every
// picture numbered first..last (first <= last).
void ApplyPictureEffect(int32_t first, int32_t last, int32_t op, int32_t p1, int32_t p2, int32_t p3, int32_t frames);
// Copies the record numbered `source` onto each number first..last; with
// `move` the source record goes.
void CopyPictures(int32_t first, int32_t last, int32_t source, bool move);

// The kit's blur for a picture's blur filter of level `level` (whatever a
// save gave): pixel width 8 up to level 7, 16 up to 11, 32 above; strength
// clamp(level, 0, 16) x (level + 1) x 10, held to the int range.
struct PictureBlur {
  int pixelWidth;
  int strength;
};
PictureBlur PictureBlurOfLevel(int32_t level);
