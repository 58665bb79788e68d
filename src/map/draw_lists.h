#pragma once
// The depth order of the map's characters: a bucket sort of every
// character by the screen Y of its feet into three lists (below, normal,
// above), handed out code by code with a tile-row code at every tile
// boundary of the normal list, so the row pass of the tiles interleaves.
#include <array>
#include <cstdint>
#include <vector>

// Draw codes of CharacterDrawLists::NextCode.
inline constexpr int32_t DRAW_CODE_END = -1;
inline constexpr int32_t DRAW_CODE_PLAYER = -10;
inline constexpr int32_t DRAW_CODE_FIRST_FOLLOWER = -11;  // -11 .. -15
inline constexpr int32_t DRAW_CODE_ROW_BASE = -1000;      // row r is -1000 - r
inline constexpr int32_t DRAW_LIST_BELOW = 0, DRAW_LIST_NORMAL = 1, DRAW_LIST_ABOVE = 2;

struct CharacterDrawLists {
  // Fills the lists for this frame from the map's events and the party.
  void Build();
  // The next draw code; `y` is the display origin's Y in pixels as the map
  // scene prepares it.
  int32_t NextCode(int32_t y);

  std::array<std::vector<std::vector<int32_t>>, 3> lists;
  int32_t bucketCursor = 0;
  int32_t itemCursor = 0;
  int32_t listCursor = 0;
  int32_t bucketHeight = 4;
  int32_t bucketOffset = 0;
};

// The bucket height for a tile size: 2, 4, 5 for 16, 32, 40, and 8 for 48;
// the size / 8 (at least 1) for any other size.
int32_t BucketHeightOfTileSize(int32_t tileSize);
