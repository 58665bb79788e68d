// The tile-map renderer in the tileset mode: loading the base and autotile
// images, the three passes over the visible cells, and the autotile query.
#include "map/tilemap.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalog_format.h"
#include "data/program_exit.h"
#include "map/map_draw_kit.h"
#include "map/movement_math.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "picture/mask_screen.h"
#include "runtime/error_reporter.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int32_t LAYERS = 3;

// The cell's quarter digits, top-left first.
std::array<int32_t, 4> QuarterDigits(int32_t value) {
  return {(value / 1000) % 10, (value / 100) % 10, (value / 10) % 10, value % 10};
}

// Piece number (from 0, in the half-tile cut) of quarter q showing block d
// of animation frame f, F frames in the image.
int32_t AutotilePiece(int32_t q, int32_t d, int32_t f, int32_t frames) {
  // A row of the cut image holds 2 x frames pieces and a block is two rows high, so the piece is
  // row x 2 x frames + 2 x f, plus 1 for a right quarter. With 4 frames, f 1, d 2 and q 3 that is
  // 5 x 8 + 3 = 43.
  switch (q) {
    case 0: return 2 * (f + 2 * frames * d);
    case 1: return 2 * (f + 2 * frames * d) + 1;
    case 2: return 2 * (f + frames * (2 * d + 1));
    default: return 2 * (f + frames * (2 * d + 1)) + 1;
  }
}

int32_t LoadCached(int32_t across, int32_t down, int32_t pixelSizes, const std::string& name) {
  if (!LoadGraphCached(across, down, pixelSizes, name)) return -1;
  const auto found = g_graphCacheIndex.find(name);
  return found == g_graphCacheIndex.end() ? -1 : found->second;
}

void ReportSizeHints(const std::string& first, const std::string& /*unused*/) {
  ReportError(true, first, GetCatalogText("このままでは強制終了の可能性があります。"),
              GetCatalogText("「タイルセット設定」で適切なタイル用ファイルを選択してください"));
}

// A negative cell ends the program after its report.
[[noreturn]] void FailOnNegativeCell(int32_t value, int32_t layer, int32_t tileX, int32_t tileY) {
  ReportError(true, GetCatalogText("【エラー】"),
              GetCatalogText("存在しないタイル番号でマップを表示しています、指定箇所を今使用中のチップで上書きしてください"),
              FormatCatalogText("　=>　タイルID %d 　座標(レイヤー%d X:%d Y:%d)", {value, layer + 1, tileX, tileY}));
  EndProgram(1);
}

}  // namespace

TileViewRange TilesetViewRange() {
  const int32_t t = std::max(1, g_tileSize);
  const int32_t s = std::max(1, g_screenScale);
  auto end = [t](int32_t pixels) {
    // Rounds up to whole tiles and adds one for a partly scrolled tile, then one more when that
    // leaves less than 32 pixels to spare: 640 pixels give 21 tiles of 32, but 42 tiles of 16 (41
    // x 16 = 656 is not above 671).
    int32_t e = (pixels + t - 1) / t + 1;
    if (e * t <= pixels + 31) ++e;
    return e;
  };
  TileViewRange range;
  range.rowEnd = end(g_screenHeight / s);
  range.colEnd = end(g_screenWidth / s);
  range.colStart = range.rowStart = -1;
  // The offsets turn view cells, which start at -1, into cache indexes from 0 up. The larger row
  // offset leaves a slot for row -2, which a row pass can ask for.
  range.cacheColOffset = 1;
  range.cacheRowOffset = 2;
  return range;
}

Vizu_Tilemap::Vizu_Tilemap() {
  autotileGraphics.fill(-1);
  // Each entry is the highest layer already drawn on that view cell, -1 for none; DrawPass goes on
  // from the layer above it.
  passCache.assign(static_cast<size_t>(TILE_CACHE_DIM * TILE_CACHE_DIM), -1);
  imagePassCache.assign(static_cast<size_t>(TILE_CACHE_DIM * TILE_CACHE_DIM), -1);
  RefreshTileset();
  scrollX = scrollY = animationCounter = 0;
}

Vizu_Tilemap::~Vizu_Tilemap() {
  // Another tilemap may have drawn since, so the shared pointer is cleared only if it still names
  // this one.
  if (g_runState.activeTilemap == this) g_runState.activeTilemap = nullptr;
}

void Vizu_Tilemap::RefreshTileset() {
  // Must come before the flags are read: loading a larger base image can lengthen g_map.tileFlags,
  // and chipPass is sized from it. A tile with both flags set goes to pass 2.
  LoadTilesetImages();
  const std::vector<int32_t>& flags = g_map.tileFlags;
  if (chipPass.size() < flags.size()) chipPass.resize(flags.size(), 0);
  for (size_t i = 0; i < flags.size(); ++i) {
    chipPass[i] = static_cast<uint8_t>((flags[i] & TILE_ABOVE) != 0 ? 2 : (flags[i] & TILE_ROW_DRAW) != 0 ? 1 : 0);
  }
}

void Vizu_Tilemap::LoadTilesetImages() {
  if (g_system.tileImageMode == 1) {
    LoadImageListSource();
  } else {
    LoadTilesetSource();
  }
}

void Vizu_Tilemap::LoadTilesetSource() {
  const int32_t t = std::max(2, g_tileSize);
  // The name is kept before the load is tried, so a base image that fails is not loaded again by
  // each DrawPass, which reloads only when the names differ.
  loadedBaseName = g_map.baseImageName;
  for (size_t i = 0; i < AUTOTILE_SLOTS; ++i) loadedAutotileNames[i] = g_map.autotileImageNames[i];
  MapDrawKit& kit = TheMapDrawKit();
  baseGraphic = -1;
  if (!loadedBaseName.empty()) {
    baseGraphic = LoadCached(t, t, 1, loadedBaseName);
    if (const std::vector<int32_t>* cells = CellsOf(baseGraphic)) {
      int32_t width = 0, height = 0;
      // Entry 0 of a cache entry's cells is the whole image; the cut pieces follow from 1, hence
      // the + 1 wherever a piece is looked up.
      kit.ImageSize((*cells)[0], width, height);
      if (width != 8 * t) {
        ReportSizeHints(FormatCatalogText("基本タイルセットの横サイズが%dピクセルになっていません！ => 横%dピクセル",
                                          {8 * t, width}),
                        "");
      }
      // Makes room for the flags of every chip in the image, eight to a row: an image 320 pixels
      // high with 32-pixel tiles needs 80 after CHIP_ID_BASE. New flags are 0, the lowest pass.
      const size_t needed = static_cast<size_t>(CHIP_ID_BASE + 8 * (height / t));
      if (g_map.tileFlags.size() < needed) g_map.tileFlags.resize(needed, 0);
    }
  }
  for (size_t i = 0; i < AUTOTILE_SLOTS; ++i) {
    // The slot is emptied first, so one without a name or with a failed image stays marked as not
    // loaded and DrawPass skips it.
    autotileLoaded[i] = 0;
    autotileGraphics[i] = -1;
    autotileFrames[i] = 0;
    const std::string& name = loadedAutotileNames[i];
    if (name.empty()) continue;
    const int32_t entry = LoadCached(t / 2, t / 2, 1, name);
    const std::vector<int32_t>* cells = CellsOf(entry);
    if (cells == nullptr) continue;  // the cache reported the file
    autotileLoaded[i] = 1;
    autotileGraphics[i] = entry;
    int32_t width = 0, height = 0;
    kit.ImageSize((*cells)[0], width, height);
    // Frames lie side by side, one tile wide each: 128 pixels at 32 give 4. An image narrower than
    // a tile gives 0, which users of the count must not divide by.
    autotileFrames[i] = width / t;
    if (width < t || height < 5 * t) {
      ReportSizeHints(FormatCatalogText("オートタイル「%s」が既定値より小さいサイズです！ => 横%d x 縦%dピクセル(既定 %d x %d)",
                                        {name, width, height, t, 5 * t}),
                      "");
    }
  }
}

const std::vector<int32_t>* Vizu_Tilemap::CellsOf(int32_t entry) {
  // Null covers -1, an entry out of range and an empty list, so a caller with a non-null result
  // may read element 0.
  if (entry < 0 || static_cast<size_t>(entry) >= g_graphCacheCells.size()) return nullptr;
  const std::vector<int32_t>& cells = g_graphCacheCells[static_cast<size_t>(entry)];
  return cells.empty() ? nullptr : &cells;
}

int32_t Vizu_Tilemap::PassOf(int32_t tileId) const {
  return tileId >= 0 && static_cast<size_t>(tileId) < chipPass.size() ? chipPass[static_cast<size_t>(tileId)] : 0;
}

void Vizu_Tilemap::DrawPiece(int32_t handle, int32_t x, int32_t y, int32_t w, int32_t h, bool seam) const {
  MapDrawKit& kit = TheMapDrawKit();
  const int32_t s = g_screenScale;
  const int32_t zoom = g_map.zoom;
  if (s == 1 && zoom == 100) {
    kit.DrawImage(x, y, handle, true);
    return;
  }
  // Each corner moves away from the zoom centre by the extra zoom: at 150 percent with the centre
  // at 320, 400 becomes 400 + 80 x 0.5 = 440. Both edges are converted, rather than a width, so
  // neighbouring pieces share an edge.
  const double f = (zoom - 100) / 100.0;
  const double cx = static_cast<double>(s) * g_map.zoomX, cy = static_cast<double>(s) * g_map.zoomY;
  auto zx = [&](double v) { return v + (v - cx) * f; };
  auto zy = [&](double v) { return v + (v - cy) * f; };
  const double x1 = zx(static_cast<double>(x) * s), x2 = zx(static_cast<double>(x + w) * s);
  const double y1 = zy(static_cast<double>(y) * s), y2 = zy(static_cast<double>(y + h) * s);
  if (g_system.smoothMap == 1) {
    // Smooth drawing lengthens the bottom edge by half a scaled pixel, so that a row overlaps the
    // next one.
    const double extend = seam ? s * zoom / 100.0 * 0.5 : 0.0;
    kit.StretchImageF(x1, y1, x2, y2 + extend, handle, true);
  } else {
    // Clamped before the cast, since converting a double beyond the int32_t range is undefined.
    auto trunc = [](double v) { return static_cast<int32_t>(std::clamp(std::trunc(v), -1e9, 1e9)); };
    kit.StretchImage(trunc(x1), trunc(y1), trunc(x2), trunc(y2), handle, true);
  }
}

void Vizu_Tilemap::DrawAutotile(int32_t slot, int32_t value, int32_t x, int32_t y) const {
  const std::vector<int32_t>* cells = CellsOf(autotileGraphics[static_cast<size_t>(slot)]);
  if (cells == nullptr) return;
  const int32_t frames = std::max(1, autotileFrames[static_cast<size_t>(slot)]);
  const int32_t f = animationCounter % frames;
  const int32_t half = g_tileSize / 2;
  const std::array<int32_t, 4> digits = QuarterDigits(value % AUTOTILE_UNIT);
  for (int32_t q = 0; q < 4; ++q) {
    const size_t piece = static_cast<size_t>(AutotilePiece(q, digits[static_cast<size_t>(q)], f, frames)) + 1;
    // A digit can name a block below the end of a short image; that quarter is left undrawn.
    if (piece >= cells->size()) continue;
    DrawPiece((*cells)[piece], x + (q % 2) * half, y + (q / 2) * half, half, half, true);
  }
}

bool Vizu_Tilemap::RowsOfPass(int32_t pass, int32_t row, bool imageList, int32_t& first, int32_t& last) const {
  const TileViewRange& range = g_runState.tileDrawCache;
  const int32_t t = g_tileSize;
  if (pass != TILE_PASS_ROW) {
    first = range.rowStart;
    last = range.rowEnd - 1;
    return true;
  }
  // A row pass names a map row, which becomes a view row by taking off the scrolled rows: row 12
  // with scrollY 320 and 32-pixel tiles is view row 2.
  int32_t top = scrollY;
  if (!imageList && scrollY + g_map.shakeOffsetY < 0 && scrollY < 0) top = scrollY + t * g_map.Height();
  first = last = row - top / t;
  return first <= range.rowEnd;
}

void Vizu_Tilemap::DrawPass(int32_t pass, int32_t row) {
  MapDrawKit& kit = TheMapDrawKit();
  if (g_maskScreen.inUse == 1) {
    if (g_system.mapMaskUse == -1 || g_system.mapMaskUse == 0) kit.SetMaskUse(false);
    if (g_system.mapMaskUse == 1) kit.SetMaskUse(true);
  }
  if (g_system.tileImageMode == 1) {
    DrawPassImageList(pass, row);
    return;
  }
  if (g_map.baseImageName != loadedBaseName) RefreshTileset();
  const int32_t t = g_tileSize, W = g_map.Width(), H = g_map.Height();
  if (g_map.zoom <= 0 || t <= 0 || W <= 0 || H <= 0) return;
  const std::vector<int32_t>* base = CellsOf(baseGraphic);
  const int32_t pieces = base != nullptr ? static_cast<int32_t>(base->size()) - 1 : 0;
  g_runState.activeTilemap = this;
  const int32_t mapHeightPixels = t * H;
  // The lower pass has to run first in a frame: it alone takes the shake off the scroll members,
  // which later passes read again, and it resets the record of drawn layers.
  if (pass == TILE_PASS_LOWER) {
    if (scrollY < 0) scrollY += mapHeightPixels;
    scrollY %= mapHeightPixels;
    scrollY -= g_map.shakeOffsetY;
    scrollX -= g_map.shakeOffsetX;
    std::fill(passCache.begin(), passCache.end(), -1);
  } else {
    scrollY %= mapHeightPixels;
  }
  animationCounter = g_map.frameCounter / ANIM_FRAME_TICKS;
  kit.SetBlendMode(MAP_KIT_BLEND_NONE, 255);

  TileViewRange& range = g_runState.tileDrawCache;
  if (range.colStart == RANGE_NOT_COMPUTED) range = TilesetViewRange();
  if (range.rowStart >= range.rowEnd) return;

  const int32_t sx = scrollX, sy = scrollY;
  int32_t first = 0, last = 0;
  if (!RowsOfPass(pass, row, false, first, last)) return;
  for (int32_t r = first; r <= last; ++r) {
    const int32_t mapRow = sy / t + r;
    if (!g_map.loopY && (mapRow < 0 || mapRow >= H)) {
      // A row pass has just this one row, so it is done; the other passes go on to rows that may
      // lie on the map.
      if (pass == TILE_PASS_ROW) return;
      continue;
    }
    const int32_t cacheRow = r + range.cacheRowOffset;
    if (cacheRow < 0 || cacheRow >= TILE_CACHE_DIM) return;
    // The part of a tile scrolled away shifts the row up: scrollY 70 with 32-pixel tiles starts at
    // map row 2, drawn at -6.
    const int32_t y0 = r * t - sy % t;
    const int32_t wrappedRow = movement_math::WrapInto(mapRow, H);
    for (int32_t c = range.colStart; c < range.colEnd; ++c) {
      const int32_t cacheCol = c + range.cacheColOffset;
      if (cacheCol < 0 || cacheCol >= TILE_CACHE_DIM) break;
      int32_t& cached = passCache[static_cast<size_t>(cacheRow * TILE_CACHE_DIM + cacheCol)];
      const int32_t mapCol = sx / t + c;
      const bool outside = !g_map.loopX && (mapCol < 0 || mapCol >= W);
      const int32_t x0 = c * t - sx % t;
      const int32_t wrappedCol = movement_math::WrapInto(mapCol, W);
      // Layers are drawn bottom up, and the first one belonging to a later pass stops the cell,
      // even if a layer above it could be drawn now. With passes 0, 2, 0 the lower pass draws
      // layer 0 only; pass 2 then draws layers 1 and 2, keeping the stacking.
      for (int32_t layer = cached + 1; layer < LAYERS; ++layer) {
        if (outside) continue;
        const int32_t v = g_map.mapData.Cell(layer, wrappedCol, wrappedRow);
        if (v >= AUTOTILE_UNIT) {
          const int32_t a = v / AUTOTILE_UNIT;
          if (a > 32) continue;
          if (PassOf(a - 1) > pass) break;
          // Number 1 draws nothing, and 2 to 32 are slots 0 to 30; testing for 1 first keeps the
          // index from going negative.
          if (a == 1 || autotileLoaded[static_cast<size_t>(a - 2)] == 0) continue;
          cached = layer;
          DrawAutotile(a - 2, v, x0, y0);
        } else if (v >= 0) {
          // Without a base image pieces is 0, so this test also keeps the null base from being
          // read below.
          if (v >= pieces) continue;
          if (PassOf(v + CHIP_ID_BASE) > pass) break;
          cached = layer;
          DrawPiece((*base)[static_cast<size_t>(v) + 1], x0, y0, t, t, true);
        } else {
          FailOnNegativeCell(v, layer, mapCol, mapRow);
        }
      }
    }
  }
}

int32_t Vizu_Tilemap::AutotileInfo(int32_t kind, int32_t value, int32_t halfX, int32_t halfY, int32_t layer,
                                   int32_t withQuarter) const {
  if (kind == 5) return value;
  // An unknown kind is handed back as the answer, while a place outside the map or layers gives 0.
  if (kind < 0 || kind > 4) return kind;
  if (halfX < 0 || halfY < 0 || layer < 0 || layer >= LAYERS) return 0;
  const int32_t tileX = halfX / 2, tileY = halfY / 2;
  if (tileX >= g_map.Width() || tileY >= g_map.Height()) return 0;
  // Half-tile coordinates pick tile and quarter: halfX 7, halfY 4 is tile (3, 2), quarter 1, the
  // top right.
  const int32_t q = halfX % 2 + 2 * (halfY % 2);
  const int32_t v = g_map.mapData.Cell(layer, tileX, tileY);
  const std::array<int32_t, 4> digits = QuarterDigits(v % AUTOTILE_UNIT);
  // Adding 1111 counts each block digit from 1, so 0123 reads as 1234. This kind answers before
  // the autotile test, so it also works on ordinary chips.
  if (kind == 0) return withQuarter == 0 ? v % 10000 + 1111 : digits[static_cast<size_t>(q)] + 1;
  const int32_t a = v / AUTOTILE_UNIT;
  if (v < AUTOTILE_UNIT || a < 2 || a > 32) return 0;
  const size_t slot = static_cast<size_t>(a - 2);
  const int32_t frames = autotileLoaded[slot] != 0 ? autotileFrames[slot] : 0;
  switch (kind) {
    // Counted from 1; the max avoids a division by zero for an autotile that is not loaded, which
    // reports frame 1.
    case 1: return animationCounter % std::max(frames, 1) + 1;
    case 2: return frames;
    case 3:
      if (withQuarter == 0 || frames <= 0) return -1;
      return AutotilePiece(q, digits[static_cast<size_t>(q)], animationCounter % frames, frames) + 1;
    // The length of one whole animation cycle in ticks, 0 when the autotile is not loaded.
    default: return frames * ANIM_FRAME_TICKS;
  }
}
