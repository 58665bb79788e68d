// The choice window's images and drawing: loading the frame and cursor as
// 3 x 3 cells (the cursor with one 3 x 3 block per animation frame), the
// frame's and the cursor's rectangles by data version and tile size, and the
// nine-slice drawing of both, then the rows.
#include <algorithm>
#include <string>

#include "catalogue/message_catalog.h"
#include "data/basic_settings.h"
#include "data/database.h"
#include "runtime/error_reporter.h"
#include "state/startup_globals.h"
#include "text/choice_window.h"
#include "text/text_draw_surface.h"
#include "text/text_host.h"

namespace {

constexpr int32_t SYSTEM_GRAPHICS_TYPE = 10;
constexpr int32_t FRAME_DATA = 1, CURSOR_DATA = 2;
constexpr int32_t SV_FRAME_MARGIN_X = 26, SV_FRAME_MARGIN_Y = 27, SV_CURSOR_BLEND = 22;
constexpr int32_t FRAMED_LAYOUT_VERSION = 230, TALLER_FRAME_VERSION = 228;
constexpr int32_t CURSOR_FRAME_TIME = 5;
constexpr int32_t BLEND_NONE = 0, BLEND_ALPHA = 1;
constexpr int32_t SLICES = 3, CELLS_PER_SLICE = SLICES * SLICES;

int32_t SystemValue(int32_t n) { return TheTextHost().GetSystemValue(n); }
int32_t If(bool condition) { return condition ? 1 : 0; }

// 3 for 48-pixel tiles, 2 for 40, 1 for 32, 0 otherwise.
int32_t TileClass() {
  switch (g_tileSize) {
    case 48: return 3;
    case 40: return 2;
    case 32: return 1;
    default: return 0;
  }
}

// Loads `file` whole and uncached, then cuts it into `across` x `down` cells
// row by row: `cells` gets the whole image first, then the cells. -1 (and no
// cells) when the file does not load; an image too small for that many cells
// gives only the whole image.
int32_t LoadCells(const std::string& file, int32_t across, int32_t down, std::vector<int32_t>& cells,
                  int32_t& width, int32_t& height) {
  cells.clear();
  width = height = 0;
  if (file.empty()) return -1;
  const int32_t image = TheTextHost().LoadImageUncached(file);
  if (image == -1) return -1;
  TextDrawSurface& surface = TheTextDrawSurface();
  surface.ImageSize(image, width, height);
  cells.push_back(image);
  const int32_t cellWidth = width / across, cellHeight = height / down;
  if (cellWidth <= 0 || cellHeight <= 0) return image;
  for (int32_t row = 0; row < down; ++row)
    for (int32_t column = 0; column < across; ++column)
      cells.push_back(surface.DeriveImage(image, column * cellWidth, row * cellHeight, cellWidth, cellHeight));
  return image;
}

void ReportCursorTooFinelyDivided() {
  ReportError(true, GetCatalogText("システムデータベース タイプ10「ウィンドウ画像」、データ2の"),
              GetCatalogText("選択肢カーソル指定の「縦分割数」が[画像サイズ/3]を超えています！"),
              GetCatalogText("「縦分割数」を減らしてください。一部環境でゲームが強制終了する可能性があります。"));
}

}  // namespace

void Vizu_ChoiceWindow::LoadCursorImage() {
  ReleaseGraphics();
  std::string frameFile, cursorFile;
  cursorFrameCount = 1;
  // A type without these entries or items names no image (as for the pause cursor).
  const int32_t data = g_systemDb.GetDataCount(SYSTEM_GRAPHICS_TYPE);
  const int32_t items = g_systemDb.GetItemCount(SYSTEM_GRAPHICS_TYPE);
  if (data > FRAME_DATA && items >= 1) frameFile = g_systemDb.GetString(SYSTEM_GRAPHICS_TYPE, FRAME_DATA, 0);
  if (data > CURSOR_DATA && items >= 1) cursorFile = g_systemDb.GetString(SYSTEM_GRAPHICS_TYPE, CURSOR_DATA, 0);
  if (data > CURSOR_DATA && items >= 2)
    cursorFrameCount = std::max(1, g_systemDb.GetInt(SYSTEM_GRAPHICS_TYPE, CURSOR_DATA, 1));
  // Three cell rows a frame: a count this large has cells of no height anyway.
  cursorFrameCount = std::min(cursorFrameCount, 1 << 20);

  int32_t width = 0, height = 0;
  frameImageLoaded = LoadCells(frameFile, SLICES, SLICES, frameCells, width, height) != -1 ? 1 : 0;
  frameCellWidth = frameImageLoaded != 0 ? width / SLICES : 0;
  frameCellHeight = frameImageLoaded != 0 ? height / SLICES : 0;

  const int32_t cellRows = SLICES * cursorFrameCount;
  cursorImage = LoadCells(cursorFile, SLICES, cellRows, cursorCells, width, height);
  cursorImageLoaded = cursorImage != -1 ? 1 : 0;
  cursorCellWidth = cursorImageLoaded != 0 ? width / SLICES : 0;
  cursorCellHeight = cursorImageLoaded != 0 ? height / cellRows : 0;
  if (cursorImageLoaded != 0 && cursorCellHeight == 0) ReportCursorTooFinelyDivided();
}

void Vizu_ChoiceWindow::ReleaseGraphics() {
  TextDrawSurface& surface = TheTextDrawSurface();
  // The whole cursor image heads cursorCells as well: each handle goes once.
  if (cursorImageLoaded != 0 && cursorImage != -1 && (cursorCells.empty() || cursorCells.front() != cursorImage))
    surface.ReleaseImage(cursorImage);
  cursorImageLoaded = 0;
  cursorImage = -1;
  for (std::vector<int32_t>* cells : {&frameCells, &cursorCells}) {
    for (const int32_t handle : *cells)
      if (handle != -1) surface.ReleaseImage(handle);
    cells->clear();
  }
}

ChoiceRect Vizu_ChoiceWindow::FrameRect() const {
  ChoiceRect r;
  r.top = windowY;
  if (g_editorVersion >= FRAMED_LAYOUT_VERSION) {
    const int32_t marginX = SystemValue(SV_FRAME_MARGIN_X), marginY = SystemValue(SV_FRAME_MARGIN_Y);
    r.left = windowX - marginX;
    r.right = windowX + marginX + contentWidth;
    r.bottom = windowY + 2 * marginY + contentHeight;
    return r;
  }
  const int32_t t = TileClass();
  r.left = windowX - If(t == 0);
  r.right = windowX + contentWidth + 16 - 10 * If(t < 2) - 11 * If(t == 0) - 3 * If(t < 3);
  r.bottom = windowY + contentHeight + 2 - 12 * If(t == 0) + 10 * If(t == 3);
  if (g_editorVersion >= TALLER_FRAME_VERSION) r.bottom += 6 * If(t == 2);
  return r;
}

bool Vizu_ChoiceWindow::RowRect(int32_t row, ChoiceRect& r) const {
  if (RowHeight(row) == 0) return false;
  const int32_t top = textBlock.lineTops[static_cast<size_t>(row)];
  const int32_t height = textBlock.lineHeights[static_cast<size_t>(row)];
  const int32_t scale = std::max(1, g_screenScale);
  if (g_editorVersion >= FRAMED_LAYOUT_VERSION) {
    const int32_t p = std::min(SystemValue(SV_FRAME_MARGIN_X), 4) / scale, q = 3 / scale;
    const int32_t marginY = SystemValue(SV_FRAME_MARGIN_Y);
    r.left = windowX - p;
    r.right = windowX + p + contentWidth;
    r.top = windowY + top + marginY - q;
    r.bottom = windowY + top + height + marginY + q;
    return true;
  }
  const int32_t t = TileClass();
  const int32_t c1 = g_tileSize * 4 / 10, c2 = g_tileSize * 2 / 10;
  r.left = windowX + c1 + c2 - 13 + 5 * If(t == 0) + 5 * If(t < 3);
  r.right = windowX + contentWidth + 21 - c1 - 12 * If(t == 0) - 10 * If(t < 2) - 8 * If(t < 3);
  r.top = windowY + top + c1 + If(t == 0);
  r.bottom = windowY + top + height + c1 + 3;
  return true;
}

void Vizu_ChoiceWindow::DrawNineSlice(const ChoiceRect& rect, const std::vector<int32_t>& cells, size_t first,
                                      int32_t w, int32_t h) {
  if (cells.size() < first + CELLS_PER_SLICE) return;
  const int32_t L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  // Per cell, row by row: the left, top, right and bottom edges of its place.
  const int32_t places[CELLS_PER_SLICE][4] = {
      {L, T, L + w, T + h},         {L + w, T, R - w, T + h},         {R - w, T, R, T + h},
      {L, T + h, L + w, B - h},     {L + w, T + h, R - w, B - h},     {R - w, T + h, R, B - h},
      {L, B - h, L + w, B},         {L + w, B - h, R - w, B},         {R - w, B - h, R, B},
  };
  const int32_t s = g_screenScale;
  TextDrawSurface& surface = TheTextDrawSurface();
  for (size_t i = 0; i < CELLS_PER_SLICE; ++i) {
    const int32_t cell = cells[first + i];
    if (cell == -1) continue;
    const int32_t* p = places[i];
    surface.StretchImage(p[0] * s, p[1] * s, p[2] * s, p[3] * s, cell);
  }
}

void Vizu_ChoiceWindow::Draw() {
  if (isVisible == 0) return;
  TextDrawSurface& surface = TheTextDrawSurface();
  if (alpha != 0 && frameImageLoaded != 0) {
    if (alpha != 255) {
      surface.SetBlendMode(BLEND_ALPHA, alpha);
    } else {
      surface.SetBlendMode(BLEND_NONE, 255);
    }
    DrawNineSlice(FrameRect(), frameCells, 1, frameCellWidth, frameCellHeight);
  }
  ChoiceRect row;
  // Cells of no height (more frames than the image has rows) show nothing.
  if ((fadeIn == 0 || alpha == 255) && selectedRow >= 0 && cursorImageLoaded != 0 && cursorCellHeight > 0 &&
      RowRect(selectedRow, row)) {
    surface.SetBlendMode(SystemValue(SV_CURSOR_BLEND) + 1, cursorBrightness);
    const int32_t frame = std::min(cursorFrameCount - 1, cursorAnimCounter / CURSOR_FRAME_TIME);
    DrawNineSlice(row, cursorCells, static_cast<size_t>(CELLS_PER_SLICE * std::max(0, frame)) + 1, cursorCellWidth,
                  cursorCellHeight);
  }
  surface.SetBlendMode(BLEND_NONE, 255);
  if (openDelay < 1) textBlock.Render(1.0, 1.0, true, 0.0);
}
