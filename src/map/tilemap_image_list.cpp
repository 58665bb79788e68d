// The tile-map renderer's image-list mode: every cell value is drawn with
// an image of its own from the list the map-setting command fills (names,
// frame counts, waits, offsets), in the same three passes.
#include <algorithm>

#include "map/map_draw_kit.h"
#include "map/movement_math.h"
#include "map/tilemap.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

// Draws the map in image-list mode, where a cell value picks an image from the map-setting list.
// LoadImageListSource turns the list into frame handles and packed sizes, kept under the list's
// own indexes. ImageListViewRange finds the visible columns and rows, and DrawPassImageList walks
// them once per pass, resuming each cell after the layer noted in imagePassCache. Pass 0 must come
// first in a frame: it clears that cache and applies the shake that the later passes reuse.
constexpr int32_t LAYERS = 3;
constexpr int32_t EMPTY_LIST_VALUE = 100000;
constexpr int32_t EMPTY_LIST_VALUE_QUARTERS = 104444;

// One axis of the image-list range about zoom centre `centre` (pixels) of
// a screen `screen` pixels long (s the screen scale).
void ListAxis(int32_t zoom, int32_t centre, int32_t screen, int32_t s, int32_t t, int32_t extraStart, int32_t minOffset,
              int32_t& start, int32_t& end, int32_t& offset) {
  // Zooming out widens the margins: 1 tile before and 3 after at zoom 100, 2 and 6 at zoom 50. The
  // caller must rule out a zoom of 0, a divisor here.
  const int32_t zc = std::min(zoom, 100);
  const int32_t m = 100 / zc, k = 300 / zc;
  start = ((zoom - 100) * centre / t) / zoom - m + extraStart;
  // Tiles of 16, scale 1, a 320 pixel screen, zoom 50 and centre 160 give start -12 and end 480 /
  // 16 + 6 = 36, which the next test raises to 39.
  end = (centre + (screen / s - centre) * 100 / zoom) / t + k;
  if (screen - t * zoom * end / 100 + 32 >= 1) end += 1 + m;
  if (end - start >= 150) {
    const int32_t middle = (start + end) / 2;
    start = middle - 75;
    end = middle + 75;
  }
  // Keeps start + offset from going below 0, so start -12 gets offset 12; the span stays within
  // 149 cells.
  offset = std::max(minOffset, -start);
  end = std::min(start + 149, end);
}

int32_t ListValue(const std::vector<int32_t>& list, size_t i, int32_t fallback) {
  return i < list.size() ? list[i] : fallback;
}

// Whether a cell's column holds nothing to draw in the image-list mode:
// all three layers hold values of autotile number 1.
bool EmptyListColumn(int32_t col, int32_t row) {
  for (int32_t layer = 0; layer < LAYERS; ++layer) {
    const int32_t v = g_map.mapData.Cell(layer, col, row);
    if (v < 100000 || v > 199999) return false;
  }
  return true;
}

}  // namespace

TileViewRange ImageListViewRange() {
  TileViewRange range;
  const int32_t zoom = g_map.zoom, s = std::max(1, g_screenScale), t = std::max(1, g_tileSize);
  if (zoom <= 0) {
    range.colStart = range.rowStart = 0;
    range.colEnd = range.rowEnd = 0;
    range.cacheColOffset = 1;
    range.cacheRowOffset = 2;
    return range;
  }
  ListAxis(zoom, g_map.zoomX, g_screenWidth, s, t, 0, 1, range.colStart, range.colEnd, range.cacheColOffset);
  // The extra ten rows above keep tall images in view, since an image hangs down from the top edge
  // of its cell.
  ListAxis(zoom, g_map.zoomY, g_screenHeight, s, t, -10, 2, range.rowStart, range.rowEnd, range.cacheRowOffset);
  return range;
}

void Vizu_Tilemap::LoadImageListSource() {
  const MapSettingTable& list = g_system.mapSettings;
  const size_t count = list.names.size();
  imageFirstHandles.assign(count, 0);
  imageFrameHandles.assign(count, {});
  g_system.tileImageSizes.assign(count, 0);
  MapDrawKit& kit = TheMapDrawKit();
  for (size_t i = 0; i < count; ++i) {
    // A skipped entry keeps handle 0 and no frames, so indexes stay in step with the list and
    // drawing passes over it.
    if (list.names[i].empty()) continue;
    const int32_t frames = std::max(1, ListValue(list.frames, i, 1));
    if (!LoadGraphCached(1, frames, 0, list.names[i])) continue;
    const auto found = g_graphCacheIndex.find(list.names[i]);
    if (found == g_graphCacheIndex.end()) continue;
    const std::vector<int32_t>& cells = g_graphCacheCells[static_cast<size_t>(found->second)];
    if (cells.empty()) continue;
    imageFirstHandles[i] = cells[0];
    imageFrameHandles[i].assign(cells.begin() + (cells.size() > 1 ? 1 : 0), cells.end());
    int32_t width = 0, height = 0;
    kit.ImageSize(cells[0], width, height);
    // A 32 x 96 strip of 3 frames packs to 320032; DrawPassImageList splits it by 10000, so a
    // frame must be lower than 10000 pixels.
    g_system.tileImageSizes[i] = width * 10000 + height / frames;
  }
}

void Vizu_Tilemap::DrawPassImageList(int32_t pass, int32_t row) {
  MapDrawKit& kit = TheMapDrawKit();
  const int32_t t = g_tileSize, W = g_map.Width(), H = g_map.Height();
  if (g_map.zoom <= 0 || t <= 0 || W <= 0 || H <= 0) return;
  g_runState.activeTilemap = this;
  if (pass == TILE_PASS_LOWER) {
    scrollX -= g_map.shakeOffsetX;
    scrollY -= g_map.shakeOffsetY;
    std::fill(imagePassCache.begin(), imagePassCache.end(), -1);
  }
  animationCounter = g_map.frameCounter / ANIM_FRAME_TICKS;
  kit.SetBlendMode(MAP_KIT_BLEND_NONE, 255);
  TileViewRange& range = g_runState.tileDrawCache;
  if (range.colStart == RANGE_NOT_COMPUTED) range = ImageListViewRange();
  if (range.rowStart >= range.rowEnd) return;

  const MapSettingTable& list = g_system.mapSettings;
  const int32_t sx = scrollX, sy = scrollY, s = g_screenScale, zoom = g_map.zoom;
  int32_t first = 0, last = 0;
  if (!RowsOfPass(pass, row, true, first, last)) return;
  const double f = (zoom - 100) / 100.0;
  const double cx = static_cast<double>(s) * g_map.zoomX, cy = static_cast<double>(s) * g_map.zoomY;
  for (int32_t r = first; r <= last; ++r) {
    // Whole tiles of scroll pick the map row and the remainder shifts the picture: with sy 40 and
    // t 16, r 0 is map row 2, drawn at y -8.
    const int32_t mapRow = sy / t + r;
    if (!g_map.loopY && (mapRow < 0 || mapRow >= H)) {
      if (pass == TILE_PASS_ROW) return;
      continue;
    }
    const int32_t cacheRow = r + range.cacheRowOffset;
    if (cacheRow < 0 || cacheRow >= TILE_CACHE_DIM) return;
    const int32_t wrappedRow = movement_math::WrapInto(mapRow, H);
    for (int32_t c = range.colStart; c < range.colEnd; ++c) {
      const int32_t cacheCol = c + range.cacheColOffset;
      if (cacheCol < 0 || cacheCol >= TILE_CACHE_DIM) break;
      const int32_t wrappedCol = movement_math::WrapInto(sx / t + c, W);
      if (EmptyListColumn(wrappedCol, wrappedRow)) continue;
      int32_t& cached = imagePassCache[static_cast<size_t>(cacheRow * TILE_CACHE_DIM + cacheCol)];
      for (int32_t layer = cached + 1; layer < LAYERS; ++layer) {
        const int32_t v = g_map.mapData.Cell(layer, wrappedCol, wrappedRow);
        if (v == EMPTY_LIST_VALUE || v == EMPTY_LIST_VALUE_QUARTERS) continue;
        // 350000 gives entry 3 and chip 5 gives entry 38.
        const int64_t index = v >= AUTOTILE_UNIT ? v / AUTOTILE_UNIT : static_cast<int64_t>(v) + 33;
        if (index < 0 || static_cast<size_t>(index) >= imageFirstHandles.size()) continue;
        const size_t i = static_cast<size_t>(index);
        if (imageFirstHandles[i] == 0 || imageFrameHandles[i].empty()) continue;
        // Stops the cell so that no higher layer gets drawn under this one. With layer passes 0,
        // 2, 0, pass 0 draws layer 0 and pass 2 draws layers 1 and 2.
        if (PassOf(static_cast<int32_t>(i) + 1) > pass) break;
        cached = layer;
        const int32_t frames = std::max(1, ListValue(list.frames, i, 1));
        const int32_t wait = std::max(1, ListValue(list.waits, i, 1));
        // With wait 10 and 3 frames, frame counter 45 shows frame 1; the last remainder covers an
        // entry with fewer handles than frames.
        const size_t frame = static_cast<size_t>((g_map.frameCounter / wait) % frames) % imageFrameHandles[i].size();
        const int32_t handle = imageFrameHandles[i][frame];
        const int32_t offsetX = ListValue(list.offsetX, i, 0), offsetY = ListValue(list.offsetY, i, 0);
        const int32_t x = c * t - sx % t, y = r * t - sy % t;
        if (s == 1 && zoom == 100) {
          kit.DrawImage(x + offsetX, y + offsetY, handle, true);
          continue;
        }
        const int32_t size = ListValue(g_system.tileImageSizes, i, 0);
        const double x1 = static_cast<double>(s) * x + offsetX, y1 = static_cast<double>(s) * y + offsetY;
        const double x2 = x1 + static_cast<double>(s) * (size / 10000);
        const double y2 = y1 + static_cast<double>(s) * (size % 10000);
        // Each edge becomes cx + (x - cx) * zoom / 100: with zoom 200 and cx 160, an edge at 170
        // lands on 180.
        kit.StretchImageF(x1 + (x1 - cx) * f, y1 + (y1 - cy) * f, x2 + (x2 - cx) * f, y2 + (y2 - cy) * f, handle, true);
      }
    }
  }
}
