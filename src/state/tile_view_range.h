#pragma once
// The visible tile range of the frame: screen-relative tile columns and rows
// (a loop runs from start to end - 1) and the offsets added before indexing
// the renderer's 200 x 200 caches. A colStart of RANGE_NOT_COMPUTED means
// the range was not worked out this frame yet.
#include <cstdint>

inline constexpr int32_t RANGE_NOT_COMPUTED = -99999;

struct TileViewRange {
  int32_t colStart = RANGE_NOT_COMPUTED, rowStart = RANGE_NOT_COMPUTED;
  int32_t colEnd = RANGE_NOT_COMPUTED, rowEnd = RANGE_NOT_COMPUTED;
  int32_t cacheColOffset = RANGE_NOT_COMPUTED, cacheRowOffset = RANGE_NOT_COMPUTED;
  bool operator==(const TileViewRange&) const = default;
};
