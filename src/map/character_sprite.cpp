// Character sprites: loading the sheet, shadow and overlays, the frame
// choice, and the drawing with opacity, blend, bush fade and colour effects.
#include "map/character_sprite.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "map/characters.h"
#include "map/map_draw_kit.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "picture/mask_screen.h"
#include "runtime/error_reporter.h"
#include "runtime/vizu_ini.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int32_t BYTE_SHADOWS = 5;
constexpr int32_t BYTE_PATTERNS = 7;
constexpr int32_t SHADOW_DB_TYPE = 9;
// Also substituted by LoadShadow when triggerRange is empty, so an unset shadow number and an
// explicit 255 take the same exit.
constexpr int32_t NO_SHADOW = 255;

int32_t Patterns() { return g_vizuSettings.Byte(BYTE_PATTERNS) == 5 ? 5 : 3; }

// Shadows are on when byte 5 is 1, and when the settings are too short to
// hold it.
bool ShadowsOn() {
  return g_vizuSettings.byteSettings.size() <= static_cast<size_t>(BYTE_SHADOWS) ||
         g_vizuSettings.Byte(BYTE_SHADOWS) == 1;
}

// Turns a cache entry into its list of image handles, or null for -1, an unknown entry or an empty
// one; callers treat null as nothing to draw. The pointer refers into the cache itself, so use it
// at once and do not keep it across another load.
const std::vector<int32_t>* CellsOf(int32_t entry) {
  if (entry < 0 || static_cast<size_t>(entry) >= g_graphCacheCells.size()) return nullptr;
  const std::vector<int32_t>& cells = g_graphCacheCells[static_cast<size_t>(entry)];
  return cells.empty() ? nullptr : &cells;
}

// Loads `name` cut into across x down cells; the cache entry or -1.
int32_t LoadSheet(int32_t across, int32_t down, const std::string& name, int32_t& width, int32_t& height) {
  // Zeroed first so that callers which carry on after a failure see a size of 0 x 0.
  width = height = 0;
  if (!LoadGraphCached(across, down, 0, name)) return -1;
  const auto found = g_graphCacheIndex.find(name);
  if (found == g_graphCacheIndex.end()) return -1;
  const std::vector<int32_t>* cells = CellsOf(found->second);
  if (cells == nullptr) return -1;
  // Handle 0 is the whole sheet, which is why its size is later divided by columns and rows; the
  // cut frames start at index 1.
  TheMapDrawKit().ImageSize((*cells)[0], width, height);
  return found->second;
}

// Widens before multiplying to avoid overflow, then truncates: 33 at zoom 150 gives 49.
int32_t Zoomed(int32_t size, int32_t zoom) { return static_cast<int32_t>(int64_t{size} * zoom / 100); }

// Moves a coordinate away from or toward the zoom centre: 200 about 160 at zoom 150 becomes 200 +
// 40 * 50 / 100 = 220. Zoom 100 returns it unchanged.
int32_t ZoomAbout(int32_t v, int32_t centre, int32_t zoom) {
  return static_cast<int32_t>(v + int64_t{v - centre} * (zoom - 100) / 100);
}

// One colour channel of the flash and cycle: the byte minus 100 scaled.
int32_t ColourChannel(int32_t word, int32_t shift) { return ((word >> shift) & 0xFF) - 100; }

}  // namespace

// Eight directions double the row: its left half holds the straight facing and its right half the
// diagonal one. With p = 3, kind 1 has 4 or 8 columns, kind 2 has 6 or 12, and other non-negative
// kinds 3 or 6. ChooseSheetFrame depends on this layout.
int32_t SheetColumns(int32_t kind, bool eightDirections, int32_t p) {
  switch (kind) {
    case 1: return eightDirections ? 2 * p + 2 : p + 1;
    case 2: return eightDirections ? 4 * p : 2 * p;
    default:
      if (kind < 0) return 1;
      return eightDirections ? 2 * p : p;
  }
}

// Facings are keypad digits. Straight ones 2, 4, 6, 8 use rows 0 to 3; diagonals 1, 3, 7, 9 use
// the same rows but start half a row in. For example kind 0 with 6 columns, d = 9 and q = 1 gives
// base 3 * 6 + 3 = 21 and cell 23.
SpriteFrame ChooseSheetFrame(int32_t kind, int32_t columns, int32_t shadowColumns, bool eightDirections, int32_t p,
                             int32_t d, int32_t q, bool animating) {
  SpriteFrame frame;
  if (kind < 0) return frame;
  const bool diagonal = eightDirections && d % 2 != 0;
  int32_t row = 0, base = 0;
  if (!diagonal) {
    // An odd facing without eight directions also lands here, and the truncating division still
    // finds a row: 1 and 3 give row 0, 7 gives 2 and 9 gives 3.
    row = (d - 2) / 2;
    base = row * columns;
  } else {
    row = d < 5 ? (d - 1) / 2 : (d - 3) / 2;
    base = row * columns + columns / 2;
  }
  switch (kind) {
    // The first column of the block is the still pose, so the walking patterns begin one column
    // later.
    case 1: frame.cell = base + (animating ? q + 2 : 1); break;
    // Each block has p still frames followed by p moving ones: with p = 3, 6 columns, d = 4 and q
    // = 2, the cell is 9 when still and 12 when animating.
    case 2: frame.cell = base + (animating ? p : 0) + q + 1; break;
    default: frame.cell = base + q + 1; break;
  }
  // The shadow sheet has no still columns whatever the kind, so only row, pattern and diagonal
  // half count here.
  frame.shadowCell = row * shadowColumns + q + 1 + (diagonal ? shadowColumns / 2 : 0);
  return frame;
}

Vizu_CharacterSprite::Vizu_CharacterSprite(Vizu_Character* character) : character_(character) {
  if (character_ != nullptr) character_->sprite = this;
}

Vizu_CharacterSprite::Vizu_CharacterSprite(const Vizu_CharacterSprite& other) : Vizu_CharacterSprite() {
  *this = other;
}

// Fields are copied one by one, so a new field must be added here too or copies will keep its
// default. Both sprites go on naming the same character; only the character's back pointer
// changes.
Vizu_CharacterSprite& Vizu_CharacterSprite::operator=(const Vizu_CharacterSprite& other) {
  if (this == &other) return *this;
  graphic = other.graphic;
  cell = other.cell;
  shadowCell = other.shadowCell;
  shadowGraphic = other.shadowGraphic;
  screenX = other.screenX;
  screenY = other.screenY;
  priority = other.priority;
  baseY = other.baseY;
  drawOpacity = other.drawOpacity;
  drawBlend = other.drawBlend;
  loadedTileGraphic = other.loadedTileGraphic;
  halfFrameWidth = other.halfFrameWidth;
  drawHeight = other.drawHeight;
  shadowHalfWidth = other.shadowHalfWidth;
  shadowHeight = other.shadowHeight;
  loadedName = other.loadedName;
  loadFailed = other.loadFailed;
  frameWidth = other.frameWidth;
  frameHeight = other.frameHeight;
  kind = other.kind;
  columns = other.columns;
  shadowColumns = other.shadowColumns;
  overlayGraphics = other.overlayGraphics;
  overlayLoadedNames = other.overlayLoadedNames;
  overlayHalfWidths = other.overlayHalfWidths;
  overlayDrawHeights = other.overlayDrawHeights;
  overlayWidths = other.overlayWidths;
  overlayHeights = other.overlayHeights;
  character_ = other.character_;
  if (character_ != nullptr) character_->sprite = this;
  return *this;
}

// The character may be gone already (the map's events are rebuilt before
// the scene binds new sprites), so it is not touched.
Vizu_CharacterSprite::~Vizu_CharacterSprite() = default;

// Compares the character's tile, name and kind with those last loaded and reloads on a difference
// or when a global reload is requested. The base graphic comes first because the shadow and
// overlay steps use the results, and Draw runs this before choosing a frame.
void Vizu_CharacterSprite::LoadGraphics() {
  if (character_ == nullptr) return;
  Vizu_Character& ch = *character_;
  const int32_t t = g_tileSize;
  const int32_t p = Patterns();
  const bool eight = ch.eightDirFacing != 0;
  bool sheetLoaded = false;
  if (g_runState.eventGraphicsReload != 0 || loadedTileGraphic != ch.tileGraphic || loadedName != ch.graphicName ||
      kind != ch.graphicKind) {
    loadedTileGraphic = ch.tileGraphic;
    // Stored before loading, so a sheet that fails is not requested again on each call while its
    // name and kind stay the same.
    loadedName = ch.graphicName;
    if (ch.tileGraphic >= 0) {
      graphic = -1;
      if (!g_map.baseImageName.empty() && LoadGraphCached(t, t, 1, g_map.baseImageName)) {
        graphic = g_graphCacheIndex[g_map.baseImageName];
      }
      // Tile numbers count from 0 while index 0 of the cache entry is the whole image, so tile 0
      // is cell 1. ChooseFrame leaves this value alone.
      cell = ch.tileGraphic + 1;
      frameWidth = frameHeight = drawHeight = t;
      halfFrameWidth = t / 2;
      columns = 8;
    } else {
      // Set even for an empty name; it makes LoadShadow look the shadow up again although its
      // number may be unchanged.
      sheetLoaded = true;
      kind = 0;
      columns = 2 * p;
      if (ch.graphicName.empty()) {
        graphic = shadowGraphic = -1;
      } else {
        kind = ch.graphicKind;
        columns = SheetColumns(kind, eight, p);
        int32_t width = 0, height = 0;
        // A negative kind is one uncut image. If it fails, graphic is -1 and the size 0, and Draw
        // stops later for lack of cells, without setting loadFailed.
        if (kind < 0) {
          graphic = LoadSheet(1, 1, ch.graphicName, width, height);
          frameWidth = width;
          frameHeight = height;
        } else {
          graphic = LoadSheet(columns, 4, ch.graphicName, width, height);
          if (graphic < 0) {
            // Draw gives up on a sprite with this flag, and LoadGraphics does not clear it. The
            // return also skips the shadow and overlays, which need valid frame sizes.
            loadFailed = 1;
            return;
          }
          frameWidth = width / columns;
          frameHeight = height / 4;
        }
        halfFrameWidth = frameWidth / 2;
        drawHeight = frameHeight;
      }
    }
  }
  ch.cellWidth = frameWidth;
  ch.cellHeight = frameHeight;
  LoadShadow(sheetLoaded);
  // Has to follow the base sheet, since overlays are cut with its columns and checked against its
  // frame size.
  if (ch.overlayChanged != 0) LoadOverlays();
}

// Keeps the loaded shadow unless its number or the base sheet changed. A tile graphic gets none,
// and its number is reset to -1 so a later sheet starts afresh.
void Vizu_CharacterSprite::LoadShadow(bool sheetLoaded) {
  Vizu_Character& ch = *character_;
  if (ch.tileGraphic >= 0) {
    shadowGraphic = -1;
    ch.lastShadowNumber = -1;
    return;
  }
  // The first entry of triggerRange serves as the shadow number here.
  const int32_t n = ch.triggerRange.empty() ? NO_SHADOW : ch.triggerRange[0];
  if (!sheetLoaded && (ch.lastShadowNumber == n || ch.graphicName.empty())) return;
  ch.lastShadowNumber = static_cast<int16_t>(n);
  const int32_t p = Patterns();
  shadowColumns = ch.eightDirFacing != 0 ? 2 * p : p;
  // Cleared before the exits below, so number 255, disabled shadows or an empty file name all
  // leave the sprite without a shadow.
  shadowGraphic = -1;
  if (n == NO_SHADOW || !ShadowsOn()) return;
  const std::string name = TheDatabaseSeam().SystemString(SHADOW_DB_TYPE, n, 0);
  if (name.empty()) return;
  int32_t width = 0, height = 0;
  shadowGraphic = LoadSheet(shadowColumns, 4, name, width, height);
  // A failed load leaves width and height 0, so these become 0 too. A 192 pixel sheet with 3
  // columns gives 64 pixel frames and a half width of 32.
  shadowHalfWidth = (width / shadowColumns) / 2;
  shadowHeight = height / 4;
}

// Reloads only the slots whose name changed when kind and slot count still match and no global
// reload is on; otherwise all slots are reset first. The overlay vectors run parallel, so index i
// means the same overlay in each.
void Vizu_CharacterSprite::LoadOverlays() {
  Vizu_Character& ch = *character_;
  const size_t count = ch.overlayNames.size();
  const bool partial = kind == ch.graphicKind && g_runState.eventGraphicsReload == 0 && overlayGraphics.size() == count;
  if (!partial) {
    overlayGraphics.assign(count, -1);
    overlayLoadedNames.assign(count, std::string());
    overlayHalfWidths.assign(count, 0);
    overlayDrawHeights.assign(count, 0);
    overlayWidths.assign(count, 0);
    overlayHeights.assign(count, 0);
  }
  for (size_t i = 0; i < count; ++i) {
    if (partial && overlayLoadedNames[i] == ch.overlayNames[i]) continue;
    overlayGraphics[i] = -1;
    if (ch.tileGraphic >= 0) {
      ReportError(true, GetCatalogText("タイル画像には重ねキャラチップは使えません！"), "",
                  ErrorLocationSuffix(TheErrorReportHost().Location()));
      ch.overlayNames[i].clear();
      overlayLoadedNames[i].clear();
      continue;
    }
    overlayLoadedNames[i] = ch.overlayNames[i];
    if (ch.overlayNames[i].empty()) continue;
    int32_t width = 0, height = 0;
    const bool single = kind < 0;
    const int32_t entry = LoadSheet(single ? 1 : columns, single ? 1 : 4, ch.overlayNames[i], width, height);
    // A sheet that fails to load stops the sprite; a single image's overlay
    // that fails has no size and is reported and dropped below.
    if (entry < 0 && !single) {
      loadFailed = 1;
      return;
    }
    const int32_t w = single ? width : width / columns, h = single ? height : height / 4;
    // Overlays are drawn with the base's cell number, so their sheets must match it exactly: 48 x
    // 64 frames in 6 columns require 288 x 256.
    const int32_t expectedWidth = frameWidth * (single ? 1 : columns);
    const int32_t expectedHeight = single ? frameHeight : frameHeight * 4;
    if (width != expectedWidth || height != expectedHeight) {
      ReportError(true,
                  FormatCatalogText("重ねキャラチップのサイズがベースと異なります！ > 横%d 縦%d (ベース %d x %d)",
                                    {width, height, expectedWidth, expectedHeight}),
                  ch.overlayNames[i], ErrorLocationSuffix(TheErrorReportHost().Location()));
      // The name is erased in the character as well, so both names are empty and a later partial
      // pass skips the slot instead of reporting again.
      ch.overlayNames[i].clear();
      overlayLoadedNames[i].clear();
      continue;
    }
    overlayGraphics[i] = entry;
    overlayHalfWidths[i] = w / 2;
    overlayDrawHeights[i] = h;
    overlayWidths[i] = w;
    overlayHeights[i] = h;
  }
  ch.overlayChanged = 0;
}

void Vizu_CharacterSprite::ChooseFrame() {
  const Vizu_Character& ch = *character_;
  if (ch.tileGraphic >= 0) return;
  if (kind < 0) {
    cell = 1;
    return;
  }
  // Any one of the three movement fields is enough, so the walking frames outlast the end of the
  // current movement.
  const bool animating = ch.moving != 0 || ch.movingLastFrame != 0 || ch.movingTwoFramesAgo != 0 || ch.standAnime == 1;
  const SpriteFrame frame = ChooseSheetFrame(kind, columns, shadowColumns, ch.eightDirFacing != 0, Patterns(),
                                             ch.direction, ch.pattern, animating);
  cell = frame.cell;
  shadowCell = frame.shadowCell;
  const std::vector<int32_t>* cells = CellsOf(graphic);
  // A drawValueA within the sheet overrides the computed frame; 0 or a number past the last cell
  // is ignored. The shadow keeps following facing and pattern.
  if (cells != nullptr && ch.drawValueA >= 1 && static_cast<size_t>(ch.drawValueA) < cells->size()) {
    cell = ch.drawValueA;
  }
}

// Positions count half tiles, so this tests the two cells side by side in the character's lower
// row. Both must be bush on the same layer: left on layer 0 and right on layer 1 does not count.
// Jumping or raised characters are excluded.
bool Vizu_CharacterSprite::InBush() const {
  const Vizu_Character& ch = *character_;
  if (ch.jumpCount != 0 || ch.height >= 1) return false;
  auto flagsOf = [](int32_t id) {
    const std::vector<int32_t>& flags = g_map.tileFlags;
    if (id < 0 || flags.empty()) return 0;
    // An id past the end of the table takes the last entry's flags.
    return flags[std::min(static_cast<size_t>(id), flags.size() - 1)];
  };
  for (int32_t layer = 2; layer >= 0; --layer) {
    const int32_t left = flagsOf(g_map.TileIdAt(ch.x, ch.y + 1, layer));
    const int32_t right = flagsOf(g_map.TileIdAt(ch.x + 1, ch.y + 1, layer));
    if ((left & TILE_BUSH) != 0 && (right & TILE_BUSH) != 0) return true;
  }
  return false;
}

void Vizu_CharacterSprite::DrawOneFrame(int32_t handle, int32_t hw, int32_t dh, int32_t zx, int32_t zy, int32_t zoom,
                                        bool stretched, bool bushPart) const {
  (void)bushPart;
  MapDrawKit& kit = TheMapDrawKit();
  const int32_t s = g_screenScale;
  if (!stretched) {
    kit.DrawImage(zx - hw, zy - dh, handle, true);
    return;
  }
  // The point (zx, zy) is the bottom centre. With hw 24, dh 64, zoom 150 and scale 2 at (100,
  // 200), the halves become 36 and 96 and the rectangle (128, 208) to (272, 400).
  const int32_t zhw = Zoomed(hw, zoom), zdh = Zoomed(dh, zoom);
  kit.StretchImage((zx - zhw) * s, (zy - zdh) * s, (zx + zhw) * s, zy * s, handle, true);
}

void Vizu_CharacterSprite::DrawFrameImages(int32_t zx, int32_t zy, int32_t zoom, bool stretched, bool bush,
                                           bool additive) const {
  MapDrawKit& kit = TheMapDrawKit();
  struct Sheet {
    int32_t handle, halfWidth, height;
  };
  std::vector<Sheet> sheets;
  const std::vector<int32_t>* cells = CellsOf(graphic);
  // Without a valid base frame the overlays are not drawn either.
  if (cells == nullptr || cell < 1 || static_cast<size_t>(cell) >= cells->size()) return;
  sheets.push_back({(*cells)[static_cast<size_t>(cell)], halfFrameWidth, drawHeight});
  for (size_t i = 0; i < overlayGraphics.size(); ++i) {
    const std::vector<int32_t>* overlay = CellsOf(overlayGraphics[i]);
    if (overlay == nullptr || static_cast<size_t>(cell) >= overlay->size()) continue;
    sheets.push_back({(*overlay)[static_cast<size_t>(cell)], overlayHalfWidths[i], overlayDrawHeights[i]});
  }
  if (!bush) {
    for (const Sheet& sheet : sheets) DrawOneFrame(sheet.handle, sheet.halfWidth, sheet.height, zx, zy, zoom, stretched, false);
    return;
  }
  // In a bush: the bottom half tile of each image, then the rest above it.
  const int32_t half = g_tileSize / 2;
  const int32_t s = g_screenScale;
  for (int32_t part = 0; part < 2; ++part) {
    // Draw set a third of the opacity for the lower part, for example 85 of 255; the upper part
    // needs the full value back. The additive pass keeps its own blend for both parts.
    if (part == 1 && !additive && drawBlend >= 0 && drawBlend <= 3) kit.SetBlendMode(MapBlendKitNumber(drawBlend), drawOpacity);
    for (const Sheet& sheet : sheets) {
      const int32_t width = 2 * sheet.halfWidth, height = sheet.height;
      const int32_t lower = std::min(half, height);
      // With a 64 pixel frame and 32 pixel tiles, part 0 takes rows 48 to 63 and part 1 rows 0 to
      // 47. A frame no taller than half a tile has no upper part.
      const int32_t sourceY = part == 0 ? height - lower : 0;
      const int32_t rows = part == 0 ? lower : height - lower;
      if (rows <= 0) continue;
      const int32_t top = zy - height + sourceY;  // unzoomed screen top of the part
      if (!stretched) {
        kit.DrawImageRegion(zx - sheet.halfWidth, top, 0, sourceY, width, rows, sheet.handle, true);
        continue;
      }
      const int32_t view = kit.DeriveImage(sheet.handle, 0, sourceY, width, rows);
      if (view < 0) continue;
      const int32_t zhw = Zoomed(sheet.halfWidth, zoom);
      // Both edges are zoomed as distances from the feet, so the bottom of the upper part and the
      // top of the lower part round to the same line and leave no gap.
      const int32_t y1 = zy - Zoomed(height - sourceY, zoom), y2 = zy - Zoomed(height - sourceY - rows, zoom);
      kit.StretchImage((zx - zhw) * s, y1 * s, (zx + zhw) * s, y2 * s, view, true);
      kit.ReleaseImage(view);
    }
  }
}

// Loads, chooses the frame, then computes position and opacity before the exits for invisible or
// off-screen sprites, so those fields are current even when nothing is drawn. The shadow goes down
// before the character's images.
void Vizu_CharacterSprite::Draw() {
  if (character_ == nullptr || g_map.mapId == -1) return;
  LoadGraphics();
  character_->sprite = this;
  if (loadFailed != 0) return;
  Vizu_Character& ch = *character_;
  MapDrawKit& kit = TheMapDrawKit();
  if (g_maskScreen.inUse == 1) {
    // Other values of useMaskScreen leave the kit's mask setting as it was.
    if (ch.useMaskScreen == 0) kit.SetMaskUse(false);
    if (ch.useMaskScreen == 1) kit.SetMaskUse(true);
  }
  ChooseFrame();

  screenX = ch.ScreenX(true) + g_map.shakeOffsetX;
  screenY = ch.ScreenY(true) + g_map.shakeOffsetY;
  baseY = ch.ScreenBaseY() + g_map.shakeOffsetY;
  priority = ch.drawOnTop != 0 ? 999 : 0;
  // Moves from fadeStart to fadeTarget as fadeLeft runs down to 0: from -255 to 0 with 5 of 10
  // left gives -127. The lower bound of 1 prevents division by zero.
  const int32_t fade =
      static_cast<int32_t>(ch.fadeTarget - int64_t{ch.fadeTarget - ch.fadeStart} * ch.fadeLeft / std::max(ch.fadeTotal, 1));
  drawOpacity = std::min<int32_t>(ch.opacity, 255 - g_softModeFlag) + fade;
  drawBlend = ch.blendMode;
  if (drawOpacity <= 0) return;
  const bool bush = InBush();
  const int32_t divisor = bush ? 3 : 1;
  if (drawBlend == 0 && drawOpacity == 255 && !bush) {
    kit.SetBlendMode(MAP_KIT_BLEND_NONE, 255);
  } else if (drawBlend >= 0 && drawBlend <= 3) {
    kit.SetBlendMode(MapBlendKitNumber(drawBlend), drawOpacity / divisor);
  }
  const std::vector<int32_t>* cells = CellsOf(graphic);
  if (cells == nullptr || cell < 1 || static_cast<size_t>(cell) >= cells->size()) return;

  const int32_t t = g_tileSize, s = std::max(1, g_screenScale), zoom = g_map.zoom;
  const int32_t zx = ZoomAbout(screenX, g_map.zoomX, zoom);
  int32_t zy = ZoomAbout(screenY, g_map.zoomY, zoom);
  int32_t zby = ZoomAbout(baseY, g_map.zoomY, zoom);
  const int32_t zfw = Zoomed(frameWidth, zoom), zfh = Zoomed(frameHeight, zoom);
  // Tested before characterOffsetY is added. The top margin is four tiles and is measured at the
  // base line rather than at the feet.
  if (zx + zfw < -t || zx - zfw > g_screenWidth / s + t || zby < -4 * t || zy - zfh > g_screenHeight / s + t) return;
  zy += g_system.characterOffsetY;
  zby += g_system.characterOffsetY;

  if (const std::vector<int32_t>* shadow = CellsOf(shadowGraphic)) {
    shadowCell = std::clamp<int32_t>(shadowCell, 1, std::max<int32_t>(1, static_cast<int32_t>(shadow->size()) - 1));
    // Checked again here so that switching shadows off takes effect without a reload.
    if (ShadowsOn() && static_cast<size_t>(shadowCell) < shadow->size()) {
      const int32_t zshw = Zoomed(shadowHalfWidth, zoom), zsh = Zoomed(shadowHeight, zoom);
      const int32_t e = std::max(0, ch.height);
      // The shadow shrinks as the character rises but does not vanish: with zshw 20 and height 40,
      // dx is 10 and dy 5, halving the width, and dx stops at 16.
      const int32_t dx = std::min(4 * zshw / 5, e / 4), dy = std::min(zshw / 2, e / 8);
      const int32_t m = g_screenScale >= 2 ? g_screenScale : 1;
      kit.StretchImage((zx - zshw + dx) * m, (zby - zsh + dy) * m, (zx + zshw - dx) * m, (zby - dy) * m,
                       (*shadow)[static_cast<size_t>(shadowCell)], true);
    }
  }
  const bool stretched = !(g_screenScale == 1 && zoom == 100);

  const bool effect = ch.flashLeft > 0 || ch.cyclePeriod > 0;
  std::array<int32_t, 3> total{};
  if (effect) {
    // Strengths are in thousandths: 15 of 30 frames left gives 500.
    const int32_t f = static_cast<int32_t>(int64_t{ch.flashLeft} * 1000 / std::max(ch.flashTotal, 1));
    int32_t g = f;
    const int32_t period = std::max(ch.cyclePeriod, 1);
    // Mode 0 falls from 1000 to 0 at cyclePos = cyclePeriod and climbs again beyond it; mode 1
    // only falls. Another mode reuses the flash strength.
    if (ch.cycleMode == 0) g = static_cast<int32_t>(std::abs(int64_t{ch.cyclePos} - ch.cyclePeriod) * 1000 / period);
    if (ch.cycleMode == 1) g = static_cast<int32_t>((int64_t{ch.cyclePeriod} - ch.cyclePos) * 1000 / period);
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t shift = 16 - 8 * i;
      // A colour byte of 200 at strength 500 gives 50, then 127 after scaling by 2.55 and
      // truncating.
      const double flash = std::trunc(static_cast<double>(int64_t{ColourChannel(ch.flashColor, shift)} * f / 1000) * 2.55);
      const double cycle = static_cast<double>(int64_t{ColourChannel(ch.cycleColor, shift)} * g / 1000) * 2.55;
      total[static_cast<size_t>(i)] = static_cast<int32_t>(std::trunc(cycle + flash));
    }
    // Negative totals darken this pass, while positive ones are capped at 255; the additive pass
    // below supplies the brightening.
    kit.SetDrawBrightness(std::min(255, total[0] + 255), std::min(255, total[1] + 255), std::min(255, total[2] + 255));
  }
  DrawFrameImages(zx, zy, zoom, stretched, bush, false);
  if (effect) {
    kit.SetBlendMode(MAP_KIT_BLEND_ADD, 255);
    kit.SetDrawBrightness(std::min(255, total[0]), std::min(255, total[1]), std::min(255, total[2]));
    DrawFrameImages(zx, zy, zoom, stretched, bush, true);
  }
  // No exit lies between the first SetDrawBrightness and this call, so it runs whenever the effect
  // has changed the brightness.
  ApplyToneBrightness();
}
