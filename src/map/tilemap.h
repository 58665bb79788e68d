#pragma once
// The tile-map renderer: draws the three tile layers of the current map in
// three passes (0 under the characters, 1 one tile row at a time among
// them, 2 over them). A 200 x 200 cache of the visible cells keeps, per
// cell, the highest layer drawn this frame, so each pass goes on where the
// last one stopped and no layer is drawn twice. Tiles come from the map's
// tileset images, or, in the image-list mode (system value 121 = 1), from
// the image list the map-setting command fills.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t TILE_PASS_LOWER = 0;
inline constexpr int32_t TILE_PASS_ROW = 1;
inline constexpr int32_t TILE_PASS_UPPER = 2;
inline constexpr int32_t TILE_CACHE_DIM = 200;
inline constexpr int32_t AUTOTILE_UNIT = 100000;
inline constexpr int32_t CHIP_ID_BASE = 32;
inline constexpr int32_t ANIM_FRAME_TICKS = 20;
// Autotile images 1..31 (autotile numbers 2..32).
inline constexpr size_t AUTOTILE_SLOTS = 31;

class Vizu_Tilemap {
 public:
  // No images; then the tileset of the current map (RefreshTileset).
  Vizu_Tilemap();
  // Stops being the run state's active tilemap, so no query follows it.
  ~Vizu_Tilemap();
  Vizu_Tilemap(const Vizu_Tilemap&) = default;
  Vizu_Tilemap& operator=(const Vizu_Tilemap&) = default;
  Vizu_Tilemap(Vizu_Tilemap&&) = default;
  Vizu_Tilemap& operator=(Vizu_Tilemap&&) = default;

  // Loads the active source's images again and derives the drawing pass of
  // every tile id from the map's flags (0x10: 2, else bit 0x100).
  void RefreshTileset();
  void LoadTilesetImages();
  // Draws pass 0, 1 or 2; `row` is the map tile row of pass 1 (-1 else).
  void DrawPass(int32_t pass, int32_t row);
  void DrawPassImageList(int32_t pass, int32_t row);
  // The chip-information query of the interpreter about the autotile at a
  // half-tile position: kinds 0..5, any other kind answers itself.
  int32_t AutotileInfo(int32_t kind, int32_t value, int32_t halfX, int32_t halfY, int32_t layer,
                       int32_t withQuarter) const;

  std::string loadedBaseName;
  std::array<std::string, AUTOTILE_SLOTS> loadedAutotileNames;
  int32_t baseGraphic = -1;
  std::array<int32_t, AUTOTILE_SLOTS> autotileGraphics;
  std::array<int32_t, AUTOTILE_SLOTS> autotileFrames{};
  std::vector<uint8_t> chipPass;
  std::array<uint8_t, AUTOTILE_SLOTS> autotileLoaded{};
  int32_t animationCounter = 0;
  std::vector<int32_t> passCache;
  std::vector<int32_t> imagePassCache;
  std::vector<int32_t> imageFirstHandles;
  std::vector<std::vector<int32_t>> imageFrameHandles;
  int32_t scrollX = 0, scrollY = 0;  // pixels: the map's display origin / 4

 private:
  void LoadTilesetSource();
  void LoadImageListSource();
  // The pass byte of a tile id; 0 for an id beyond the list.
  int32_t PassOf(int32_t tileId) const;
  // The handles of a cache entry; empty for none.
  static const std::vector<int32_t>* CellsOf(int32_t entry);
  // One piece of a tile (a chip or an autotile quarter) of size w x h at
  // game pixel (x, y), plain at scale 1 and zoom 100, else stretched and
  // zoomed about the map's zoom centre.
  void DrawPiece(int32_t handle, int32_t x, int32_t y, int32_t w, int32_t h, bool seam) const;
  void DrawAutotile(int32_t slot, int32_t value, int32_t x, int32_t y) const;
  // The screen rows a pass visits: pass 1 one row, else the range.
  bool RowsOfPass(int32_t pass, int32_t row, bool imageList, int32_t& first, int32_t& last) const;
};

// The visible range of the tileset mode: from column and row -1 to the
// screen's size in tiles plus one (plus one more for 16-pixel tiles).
struct TileViewRange;
TileViewRange TilesetViewRange();
// The same for the image-list mode, widened about the zoom centre.
TileViewRange ImageListViewRange();
