/*
 * Sorts the map's characters into three lists of thin horizontal buckets by the screen position of
 * their base, then hands them out one code at a time, mixed with codes for rows of the map. Build
 * fills the buckets and rewinds the cursors; NextCode goes on from those cursors, list by list and
 * lowest bucket first, until it returns DRAW_CODE_END, which it repeats until the next Build. Both
 * work out the geometry anew from the globals, so tile size, screen size and bucket height must
 * not change between them.
 */
#include "map/draw_lists.h"

#include <algorithm>

#include "data/basic_settings.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

// The tile size the buckets are counted in: the tile-size byte when it is
// one of the four sizes, else the tile size the runtime uses.
int32_t TileSizeOfBuckets() {
  const int32_t byte = g_vizuSettings.tileSizeByte();
  return byte == 16 || byte == 32 || byte == 40 || byte == 48 ? byte : std::max(1, g_tileSize);
}

struct Geometry {
  int32_t t, u, k, rows, H;
};

Geometry CurrentGeometry(int32_t bucketHeight) {
  Geometry g{};
  g.t = std::max(1, g_tileSize);
  g.u = std::max(1, bucketHeight);
  g.k = std::max(1, TileSizeOfBuckets() / g.u);
  const int32_t hs = g_screenHeight / std::max(1, g_screenScale);
  g.rows = hs / g.t;
  g.H = std::max(0, g_map.Height());
  return g;
}

// The result keeps the sign of a, so a base above the map stays negative: -8 with m = 168 gives
// -8.
int32_t FloorlessMod(int32_t a, int32_t m) { return m > 0 ? a % m : 0; }

}  // namespace

// Tiles of 16, 32 and 40 pixels get buckets of 2, 4 and 5, eight to a tile; 48 gets 8, six to a
// tile.
int32_t BucketHeightOfTileSize(int32_t tileSize) {
  switch (tileSize) {
    case 16: case 32: case 40: return tileSize / 8;
    case 48: return 8;
    default: return std::max(1, tileSize / 8);
  }
}

void CharacterDrawLists::Build() {
  const Geometry g = CurrentGeometry(bucketHeight);
  const int32_t hs = g_screenHeight / std::max(1, g_screenScale);
  int32_t rowLimit = g.rows + 2;
  bucketCursor = itemCursor = listCursor = bucketOffset = 0;
  // With 32-pixel tiles, buckets of 4 and a map 20 rows high, k is 8 and M is 168.
  int32_t M = g.k * (g.H + 1);
  if (g.H <= g.rows) M += 2 * (g.t / g.u);
  if (g_system.tileImageMode == 1) {
    TileViewRange& range = g_runState.tileDrawCache;
    // Makes room for bases above the map. With rowStart -1, 32-pixel tiles and buckets of 4 the
    // offset is 8, so key -8 lands in bucket 0. The reference writes the lowered rowStart back to
    // the run state.
    range.rowStart = std::min(range.rowStart, -1);
    bucketOffset = -(range.rowStart * g.t / g.u);
    const int32_t zoom = g_map.zoom > 0 ? g_map.zoom : 100;
    // At zoom 50 a 240-pixel screen with 16-pixel tiles gives 480 / 16 + 4 = 34 rows, against 17
    // at zoom 100.
    rowLimit = (hs * 100 / zoom) / g.t + 200 / zoom;
  }
  const size_t buckets = static_cast<size_t>(std::max(0, M + bucketOffset + 1));
  for (auto& list : lists) {
    if (list.size() != buckets) list.resize(buckets);
    for (auto& bucket : list) bucket.clear();
  }
  const int32_t tileByte = TileSizeOfBuckets();
  // A tall picture can reach up into view from below the screen, so its height in tiles extends
  // the limit.
  auto heightTest = [&](const Vizu_Character& ch, int32_t key) {
    return key <= (ch.cellHeight / tileByte + rowLimit) * g.k;
  };
  auto addEvents = [&](int32_t list, auto wanted) {
    for (size_t i = 0; i < g_mapEvents.size(); ++i) {
      const Vizu_Event& event = g_mapEvents[i];
      if (!wanted(event)) continue;
      const int32_t key = FloorlessMod(event.ScreenBaseY() / g.u, M);
      const int32_t bucket = key + bucketOffset;
      if (bucket < 0 || static_cast<size_t>(bucket) >= buckets || !heightTest(event, key)) continue;
      lists[static_cast<size_t>(list)][static_cast<size_t>(bucket)].push_back(static_cast<int32_t>(i));
    }
  };
  addEvents(DRAW_LIST_BELOW, [](const Vizu_Event& e) { return e.passThrough != 0 && e.drawOnTop == 0; });
  addEvents(DRAW_LIST_NORMAL, [](const Vizu_Event& e) { return e.passThrough == 0 && e.drawOnTop == 0; });

  int32_t partyList = DRAW_LIST_NORMAL;
  if (g_player.passThrough != 0) partyList = DRAW_LIST_BELOW;
  if (g_player.drawOnTop != 0) partyList = DRAW_LIST_ABOVE;
  auto addParty = [&](const Vizu_Character& ch, int32_t code, bool tested) {
    const int32_t key = FloorlessMod(std::max(0, ch.ScreenBaseY() / g.u), M);
    const int32_t bucket = key + bucketOffset;
    if (static_cast<size_t>(bucket) >= buckets || (tested && !heightTest(ch, key))) return;
    lists[static_cast<size_t>(partyList)][static_cast<size_t>(bucket)].push_back(code);
  };
  // Codes in one bucket come out in the order they were added, so the last follower comes first
  // and the player after all five. The player skips the height test.
  for (int32_t f = PARTY_FOLLOWERS - 1; f >= 0; --f) addParty(g_followers[static_cast<size_t>(f)], DRAW_CODE_FIRST_FOLLOWER - f, true);
  addParty(g_player, DRAW_CODE_PLAYER, false);
  addEvents(DRAW_LIST_ABOVE, [](const Vizu_Event& e) { return e.drawOnTop != 0; });
}

int32_t CharacterDrawLists::NextCode(int32_t y) {
  const Geometry g = CurrentGeometry(bucketHeight);
  const int32_t bucketLimit = (g.rows + 30) * g.t / g.u;
  // Picks the one bucket per tile that yields a row code. With k = 8, buckets of 4 and y = 12 it
  // is 5: the lower edge of row 0, pixel 32, moved up by 12 is pixel 20.
  const int32_t phase = (g.k - (y / g.u) % g.k) % g.k;
  while (listCursor < 3) {
    const auto& list = lists[static_cast<size_t>(listCursor)];
    const int32_t visited = std::min(static_cast<int32_t>(list.size()), bucketLimit);
    while (bucketCursor < visited) {
      const auto& bucket = list[static_cast<size_t>(bucketCursor)];
      const int32_t size = static_cast<int32_t>(bucket.size());
      if (itemCursor < size) return bucket[static_cast<size_t>(itemCursor++)];
      if (itemCursor == size && listCursor == DRAW_LIST_NORMAL && bucketCursor % g.k == phase) {
        ++itemCursor;  // the row code of this bucket is handed out once
        const int32_t B = bucketCursor - bucketOffset;
        int32_t r = 0;
        // Needs its own case because (y - g.u) / g.t truncates to 0 here: at y = 0 bucket 8 must
        // give row 0, hence the - 1.
        if (y >= 0 && y < g.u) {
          r = B / g.k - 1;
        } else if (bucketCursor >= bucketOffset) {
          r = B / g.k + (y - g.u) / g.t;
        } else {
          r = B / g.k + y / g.t - 1;
        }
        // Row -1 of a looping map 20 rows high becomes 19; without looping, every negative row
        // becomes -2. The height test keeps the loop from running forever.
        if (g_map.loopY && g.H > 0)
          while (r < 0) r += g.H;
        if (r < 0) r = -2;
        return DRAW_CODE_ROW_BASE - r;
      }
      ++bucketCursor;
      itemCursor = 0;
    }
    ++listCursor;
    bucketCursor = itemCursor = 0;
  }
  return DRAW_CODE_END;
}
