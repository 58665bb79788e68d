// The panorama and fog planes: loading by number or stored text, the
// per-frame scroll with parallax, and the wrapped draw in four parts.
#include "map/planes.h"

#include <algorithm>
#include <cstdlib>

#include "catalogue/catalog_format.h"
#include "map/map_draw_kit.h"
#include "map/vizu_map.h"
#include "picture/graph_cache.h"
#include "runtime/error_reporter.h"
#include "runtime/vizu_ini.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "text/token_conversions.h"

namespace {

constexpr int32_t PLANE_DB_TYPE = 13;
// Both special values lie below 0, so a number from 0 up can serve as a row of the system database
// type.
constexpr int32_t PLANE_FROM_TEXT = -2;
constexpr int32_t PLANE_NONE = -1;

// The C library's decimal reading of a line.
int32_t LineNumber(const std::string& line) { return static_cast<int32_t>(std::atol(line.c_str())); }

}  // namespace

StoredPlaneText ParseStoredPlaneText(const std::string& text) {
  StoredPlaneText parsed;
  if (text.find('\n') == std::string::npos) {
    parsed.name = TokensToEscapeText(text);
    return parsed;
  }
  std::string plain;
  // Dropping carriage returns keeps one from staying at the end of the name when lines end in CR
  // LF.
  for (char c : text)
    if (c != '\r') plain.push_back(c);
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = plain.find('\n', start);
    lines.push_back(plain.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // What follows the last line feed is a line too, so a name with a single trailing line feed
    // also sets speedX, to 0.
    if (end == std::string::npos) break;
    start = end + 1;
  }
  parsed.name = TokensToEscapeText(lines[0]);
  if (lines.size() > 1) parsed.hasSpeedX = true, parsed.speedX = LineNumber(lines[1]);
  if (lines.size() > 2) parsed.hasSpeedY = true, parsed.speedY = LineNumber(lines[2]);
  if (lines.size() > 3) parsed.hasParallax = true, parsed.parallax = std::clamp(LineNumber(lines[3]), -999, 999);
  return parsed;
}

// These accessors return references into the global state, so assigning through them changes that
// state. The member number is the plane's own record of the value it last dealt with, and Draw
// compares the two to notice a change.
int32_t& Vizu_Plane::Number() const { return fog_ ? g_system.fogValues[0] : g_system.panoramaValues[0]; }
int32_t& Vizu_Plane::SpeedX() const { return fog_ ? g_system.fogValues[1] : g_system.panoramaValues[1]; }
int32_t& Vizu_Plane::SpeedY() const { return fog_ ? g_system.fogValues[2] : g_system.panoramaValues[2]; }
int32_t& Vizu_Plane::Parallax() const { return fog_ ? g_system.fogParallax : g_system.panoramaParallax; }
std::string& Vizu_Plane::Text() const { return fog_ ? g_system.fogName : g_system.panoramaName; }
uint8_t& Vizu_Plane::Pending() const { return fog_ ? g_runState.fogTextPending : g_runState.panoramaTextPending; }

void Vizu_Plane::Clear() {
  number = graphic = -1;
  width = height = drawX = drawY = scrollX = scrollY = 0;
}

// Succeeds only when the cache index holds the name and its entry has at least one cell, whose
// size becomes the plane's size. On failure graphic stays -1, the size is left untouched and an
// error is reported.
bool Vizu_Plane::LoadImage(const std::string& name, bool byNumber, int32_t shownNumber) {
  graphic = -1;
  if (LoadGraphCached(1, 1, 0, name)) {
    const auto found = g_graphCacheIndex.find(name);
    if (found != g_graphCacheIndex.end() && !g_graphCacheCells[static_cast<size_t>(found->second)].empty()) {
      graphic = found->second;
      TheMapDrawKit().ImageSize(g_graphCacheCells[static_cast<size_t>(graphic)][0], width, height);
      return true;
    }
  }
  if (byNumber) {
    ReportError(true,
                FormatCatalogText(fog_ ? "フォグ画像%d番に変更されましたが、画像がありません！"
                                       : "遠景画像%d番に変更されましたが、画像がありません！",
                                  {shownNumber}),
                name, "");
  } else {
    ReportError(true,
                GetCatalogText(fog_ ? "フォグ画像が変更されましたが、以下の画像はありません！"
                                    : "遠景画像が変更されましたが、以下の画像はありません！"),
                name, "");
  }
  return false;
}

void Vizu_Plane::Reload() {
  drawX = drawY = scrollX = scrollY = 0;
  graphic = -1;
  width = height = 2;
  const int32_t wanted = Number();
  std::string name;
  if (wanted == PLANE_NONE) {
    Text().clear();
  } else if (wanted == PLANE_FROM_TEXT) {
    name = TokensToEscapeText(Text());
  } else if (wanted >= 0) {
    DatabaseSeam& db = TheDatabaseSeam();
    name = db.SystemString(PLANE_DB_TYPE, wanted, 0);
    SpeedX() = db.SystemCell(PLANE_DB_TYPE, wanted, 1);
    SpeedY() = db.SystemCell(PLANE_DB_TYPE, wanted, 2);
    // Parallax is replaced only if type 13 exists and has at least four items; otherwise the
    // former value stays in force.
    if (db.SystemItemCount(PLANE_DB_TYPE) >= 4 && db.SystemTypeCount() > 13) {
      Parallax() = db.SystemCell(PLANE_DB_TYPE, wanted, 3);
    }
  }
  if (!name.empty()) {
    if (!LoadImage(name, wanted >= 0, wanted)) {
      Text().clear();
      // Recording the number after a failure too keeps Draw from reloading, and reporting the same
      // error, on each frame.
      number = Number();
      return;
    }
    Text() = name;
  }
  number = Number();
  if (number == PLANE_NONE || graphic == -1) return;
  // Gives the draw that follows its offsets at once, and also advances the scroll by one step.
  Update();
}

void Vizu_Plane::ApplyStoredText() {
  // Cleared before the work, so a missing image is reported once and not at each draw.
  Pending() = 0;
  const StoredPlaneText parsed = ParseStoredPlaneText(Text());
  if (Text().find('\n') != std::string::npos) Text() = parsed.name;
  // Speeds and parallax take effect even if the name proves empty or its image cannot be loaded.
  if (parsed.hasSpeedX) SpeedX() = parsed.speedX;
  if (parsed.hasSpeedY) SpeedY() = parsed.speedY;
  if (parsed.hasParallax) Parallax() = parsed.parallax;
  if (parsed.name.empty()) {
    Number() = PLANE_NONE;
    return;
  }
  if (!LoadImage(parsed.name, false, 0)) return;
  const int32_t s = std::max(1, g_screenScale);
  const int32_t needWidth = g_screenWidth / s, needHeight = g_screenHeight / s;
  // Draw lays out the area of one image only, so a smaller one cannot fill the screen. This is
  // reported but the image is still used. A 640 pixel wide screen at scale 2 needs 320.
  if (needWidth > width || needHeight > height) {
    ReportError(true,
                FormatCatalogText(fog_ ? "変更されたフォグ画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)"
                                       : "変更された遠景画像が、１画面以上のサイズになっていません！ > 横%d 縦%d (必須 %dx%d以上)",
                                  {width, height, needWidth, needHeight}),
                parsed.name, GetCatalogText("このままでは正常に表示されません、画像のサイズを１画面分に増やしてください"));
  }
  drawX = drawY = scrollX = scrollY = 0;
  // Setting both together keeps Draw from seeing a change and reloading, which would reset the
  // scroll.
  Number() = number = PLANE_FROM_TEXT;
}

// Works in eighths of a pixel: scrollX and scrollY carry the plane's own motion between frames,
// while drawX and drawY also include parallax and shake.
void Vizu_Plane::Update() {
  if (Number() == PLANE_NONE || graphic == -1) return;
  const int64_t w8 = int64_t{8} * std::max(1, width), h8 = int64_t{8} * std::max(1, height);
  const int32_t m = std::max(1, g_frameMultiplier);
  const int32_t d = Parallax();
  int64_t sx = scrollX, sy = scrollY;
  if (fog_) {
    sx += SpeedX() / m + w8;
    sy += SpeedY() / m + h8;
  } else {
    sx += int64_t{SpeedX()} * m + w8;
    sy += int64_t{SpeedY()} * m + h8;
  }
  // The display origin is in quarter pixels, so doubling it gives eighths. A parallax of 1 moves
  // the plane with the map, 2 at half that pace, and 0 leaves the map's scroll out.
  const int64_t px = sx + (d != 0 ? (-2 * int64_t{g_map.displayX}) / d : 0) + g_map.shakeOffsetX;
  const int64_t py = sy + h8 + (d != 0 ? (-2 * int64_t{g_map.displayY}) / d : 0) + g_map.shakeOffsetY;
  const int64_t q = px + w8;
  const int64_t r = q % w8;
  // Takes whole image widths out of the scroll without mixing in parallax or shake. For a panorama
  // 100 wide (w8 = 800) with speed 8, multiplier 1 and no offsets, sx is 808, q 1608 and r 8, so
  // sx becomes -792. The next frame gives sx 16 and r 16, a steady advance of 8.
  if (q > w8) sx = sx - q + r;
  drawX = static_cast<int32_t>(r);
  if (py > h8) sy = sy - py + py % h8;
  drawY = static_cast<int32_t>(py % h8);
  scrollX = static_cast<int32_t>(std::clamp<int64_t>(sx, INT32_MIN, INT32_MAX));
  scrollY = static_cast<int32_t>(std::clamp<int64_t>(sy, INT32_MIN, INT32_MAX));
}

void Vizu_Plane::Draw() {
  // A changed number is handled before pending text, so the text has the last word when both are
  // waiting.
  if (number != Number()) Reload();
  if (Pending() != 0) ApplyStoredText();
  if (Number() == PLANE_NONE || graphic < 0 || static_cast<size_t>(graphic) >= g_graphCacheCells.size()) return;
  const std::vector<int32_t>& cells = g_graphCacheCells[static_cast<size_t>(graphic)];
  if (cells.empty()) return;
  const int32_t image = cells[0];
  MapDrawKit& kit = TheMapDrawKit();
  if (!fog_) {
    if (g_softModeFlag == 0) kit.SetBlendMode(MAP_KIT_BLEND_NONE, 255);
    if (g_softModeFlag == 1) kit.SetBlendMode(MAP_KIT_BLEND_ALPHA, 254);
  } else {
    // The soft mode flag caps the opacity: a fog value of 255 with the flag at 1 gives 254.
    const int32_t a = std::max(0, std::min<int32_t>(g_system.fogValues[4], 255 - g_softModeFlag));
    kit.SetBlendMode(MapBlendKitNumber(g_system.fogValues[3]), a);
  }
  const bool transparent = fog_;
  int32_t dx = drawX / 8, dy = drawY / 8;
  const int32_t w = width, h = height;
  // The four parts of the wrapped image: (source x, y, width, height) and
  // where their top-left corner lands.
  struct Part {
    int32_t sx, sy, sw, sh, x, y;
  };
  const int32_t s = g_screenScale, zoom = g_map.zoom;
  if (zoom * s == 100) {
    // With w 320 and dx 10, source columns 0 to 309 land from x 10 on, and the last 10 columns
    // fill x 0 to 9. Rows wrap the same way.
    const Part parts[4] = {{0, 0, w - dx, h - dy, dx, dy},
                           {w - dx, h - dy, dx, dy, 0, 0},
                           {w - dx, 0, dx, h - dy, 0, dy},
                           {0, h - dy, w - dx, dy, dx, 0}};
    for (const Part& p : parts) {
      if (p.sw > 0 && p.sh > 0) kit.DrawImageRegion(p.x, p.y, p.sx, p.sy, p.sw, p.sh, image, transparent);
    }
    return;
  }
  int32_t ex = drawX, ey = drawY;
  // An offset of 4 to 7 eighths would divide to 0 and lose the wrapped edge part, so it is raised
  // to one whole pixel.
  if (ex >= 4 && ex <= 7) ex = 8;
  if (ey >= 4 && ey <= 7) ey = 8;
  dx = ex / 8;
  dy = ey / 8;
  const double cx = g_map.zoomX, cy = g_map.zoomY;
  // The zoom centre keeps its place while other points spread from it. At zoom 150, scale 2 and
  // centre 160, f is 0.5, x 160 stays at 320 and x 0 goes to -160.
  const double f = (zoom - 100) / 100.0;
  // The zoomed screen coordinate of game x (the offset's own term uses the
  // eighths, so a part is never narrower than the offset says).
  auto zx = [&](int32_t x) {
    const double first = x == dx ? ex * s / 8.0 : static_cast<double>(x) * s;
    return first + (x - cx) * f * s;
  };
  auto zy = [&](int32_t y) {
    const double first = y == dy ? ey * s / 8.0 : static_cast<double>(y) * s;
    return first + (y - cy) * f * s;
  };
  // Each part with its target rectangle in game pixels.
  struct Stretched {
    Part part;
    int32_t x2, y2;
  };
  // Neighbouring parts name the same edge, dx or dy, and so get the same zoomed coordinate and
  // meet without a gap.
  const Stretched parts[4] = {{{0, 0, w - dx, h - dy, dx, dy}, w, h},
                              {{w - dx, h - dy, dx, dy, 0, 0}, dx, dy},
                              {{w - dx, 0, dx, h - dy, 0, dy}, dx, h},
                              {{0, h - dy, w - dx, dy, dx, 0}, w, dy}};
  for (const Stretched& stretched : parts) {
    const Part& p = stretched.part;
    if (p.sw <= 0 || p.sh <= 0) continue;
    const int32_t view = kit.DeriveImage(image, p.sx, p.sy, p.sw, p.sh);
    if (view < 0) continue;
    const int32_t x2 = stretched.x2, y2 = stretched.y2;
    kit.StretchImageF(zx(p.x), zy(p.y), zx(x2), zy(y2), view, transparent);
    // The derived image serves one stretch only and must be released on each pass, or handles
    // would pile up with every frame.
    kit.ReleaseImage(view);
  }
}
