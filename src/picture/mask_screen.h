#pragma once
// The mask screen: the kit's screen-sized mask that restricts where
// pictures, characters and tiles switched to mask use are drawn. Mask
// images are loaded by file name and drawn onto it; every fill and draw
// since the last clear is recorded, so that the whole mask can be built
// again after the graphics were reset (RestoreMasks).
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The first value of a recorded clear.
inline constexpr int32_t MASK_RECORD_CLEAR = -9999;
// Mask draws further left than this land here.
inline constexpr int32_t MASK_LEFTMOST_X = -9998;

struct Vizu_MaskScreen {
  // Keeps one operation while recording: -1 a clear with fill value c (the
  // record starts anew), 1 a mask draw of `name` at (a, b) in mode c.
  void Record(int32_t operation, int32_t a, int32_t b, int32_t c, const std::string& name);

  // 1 once the kit's mask screen was made for the game; the drawing asks
  // for mask use only then.
  int32_t inUse = 0;
  // Loaded mask images by file name; a file that failed keeps -1.
  std::map<std::string, int32_t> masks;
  // Since the last clear: (-9999, -1, fill) or (x, y, mode), and the mask
  // file name of each (empty for a clear).
  std::vector<std::array<int32_t, 3>> operations;
  std::vector<std::string> operationNames;
  // 1 while operations are recorded; 0 while the record is replayed.
  int32_t recording = 1;
};

extern Vizu_MaskScreen g_maskScreen;

// Releases the mask images and, once the mask screen is in use, clears it
// (fill 0) and records the clear.
void ClearMaskScreen();
// Fills the mask screen with `value` (made first when not in use) and
// records the fill: the record starts anew.
void FillMaskScreen(int32_t value);
// Draws mask image `name` (loaded once, "<<" names without the data
// folder) at (x, y) game pixels times the screen scale, centred on the point
// when `centre` is 1, in mode 0 or 1; another mode draws nothing.
void LoadMask(int32_t x, int32_t y, int32_t mode, int32_t centre, const std::string& name);
// Makes the kit's mask screen again and replays the record onto it.
void RestoreMasks();
// Back to the start: nothing loaded or recorded, not in use. The kit's
// mask screen and images are left alone.
void ResetMaskScreen();
