/*
 * Shows a paged list of the pictures during a test play and runs its own input loop until the page
 * is closed. DrawDebugPicturePage gathers the pictures once and redraws only after a page change;
 * DrawEntry builds each picture's text rows with the formatting helpers and has DrawMiniature
 * sketch its position. The page number outlives the call, so a later opening can resume there. An
 * entry takes four rows of RowHeight, a figure that PicturesPerPage and the drawing loop must
 * share.
 */
#include "shell/tools/picture_page.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalog_format.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"
#include "runtime/text_tokens.h"
#include "runtime/utf8_text.h"
#include "shell/tools/debug_page.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "text/token_conversions.h"

namespace {

// Passes a key or button is held before it repeats; from the 13th on, the page turns at each pass.
constexpr int kHoldPolls = 12;
constexpr uint32_t kGrey = 0xDCDCDC;
constexpr uint32_t kRule = 0x7F7FFF;
// The frame of a free-transform picture's miniature, both sides drawn.
constexpr int FREE_MINIATURE_LEFT = 549, FREE_MINIATURE_RIGHT = 591;

int32_t g_keptPage = 0;

int RowHeight() { return g_tileSize == 16 && g_screenScale == 1 ? 9 : 10; }

std::string AnchorName(int32_t anchor) {
  static constexpr const char* kNames[] = {"左上", "中心", "左下", "右上", "右下", "中央上", "中央下"};
  // An anchor outside the table gives an empty name.
  return anchor >= 0 && anchor < 7 ? GetCatalogText(kNames[anchor]) : std::string();
}

// "文字列:" and the text, "ウィンドウ:" or "ファイル:" and the file name.
std::string SourceText(const Vizu_Picture& picture) {
  if (picture.isText) {
    std::string text = TokensToEscapeText(StripControlTokens(picture.text.Read().sourceText));
    // The limit counts bytes and comes before line feeds grow to two characters, so the shown text
    // can be longer than 150.
    if (text.size() > 150) text.resize(150);
    std::string shown;
    for (char c : text) shown += c == '\n' ? std::string("\\n") : std::string(1, c);
    return GetCatalogText("文字列:") + DebugPageUtf8(shown);
  }
  if (picture.isWindow) return GetCatalogText("ウィンドウ:") + DebugPageUtf8(picture.fileName);
  return GetCatalogText("ファイル:") + DebugPageUtf8(picture.fileName);
}

// " Map1 Ev3 / 12行 ": where a picture command ran; `eventLabel` is " Ev"
// for the show and " MapEv" for the move.
std::string LocationText(int32_t map, int32_t event, int32_t common, int32_t line, const char* eventLabel) {
  std::string text;
  if (event != -1) text += " Map" + std::to_string(map) + eventLabel + std::to_string(event);
  if (common != -1) text += GetCatalogText(" コモン") + std::to_string(common);
  if (line != -1) text += " / " + std::to_string(line) + GetCatalogText("行 ");
  return text;
}

// The screen in miniature beside row 1 with the picture's place on it: the
// last drawn bounds as a box, or a free-transform picture's four corners
// joined in their own frame.
void DrawMiniature(DebugPageCanvas& canvas, const Vizu_Picture& p, int top) {
  const int s = std::max(1, g_screenScale);
  // Dividing by s and then by shrink brings the screen's height to about 30 pixels. At 480 high
  // shrink is 16 for scale 1 and 8 for scale 2, so the point 320, 240 lands at 20, 15 either way.
  const double shrink = std::max(1.0, static_cast<double>(g_screenHeight / 30) / s);
  const int mh = 30;
  const auto shrunk = [&](double v) { return static_cast<int>(v / s / shrink); };
  if (p.freeTransform) {
    canvas.Box(FREE_MINIATURE_LEFT, top, FREE_MINIATURE_RIGHT + 1, top + mh, 0x9B9B9B, false, 255);
    const auto& c = p.freeCorners->drawnCorners;  // top-left, top-right, bottom-left, bottom-right
    const auto corner = [&](size_t i) {
      // The four x values come first in drawnCorners, then the four y values.
      return std::pair{FREE_MINIATURE_LEFT + shrunk(c[i]), top + shrunk(c[i + 4])};
    };
    // The corners are stored row by row, so the outline runs 0, 1, 3, 2 and back; 0, 1, 2, 3 would
    // cross the middle.
    static constexpr size_t ROUND[5] = {0, 1, 3, 2, 0};
    for (size_t k = 0; k + 1 < std::size(ROUND); ++k) {
      const auto [x1, y1] = corner(ROUND[k]);
      const auto [x2, y2] = corner(ROUND[k + 1]);
      canvas.Line(x1, y1, x2, y2, 0xFF6969);
    }
    return;
  }
  const int mx = g_screenWidth > 800 ? 630 : 500;
  const int mw = static_cast<int>(g_screenWidth / s / shrink);
  canvas.Box(mx, top, mx + mw, top + mh, 0x9B9B9B, false, 255);
  const auto& b = p.drawnBounds;
  const int x1 = mx + shrunk(b[0]), y1 = top + shrunk(b[1]);
  const int x2 = mx + shrunk(b[2]), y2 = top + shrunk(b[3]);
  canvas.Box(x1, y1, x2, y2, 0xCD6969, true, 120);
  canvas.Box(x1, y1, x2, y2, 0xFF6969, false, 255);
}

void DrawEntry(DebugPageCanvas& canvas, Vizu_Picture& p, int top, int r) {
  std::string first;
  // Four corners replace position, anchor and size here: properties 13 to 20 are x and y pairs in
  // the order the row names them.
  if (p.freeTransform) {
    first = FormatCatalogText("■ID: %d / 左上[%d,%d] 右上[%d,%d] 左下[%d,%d] 右下[%d,%d] / %s%s",
                              {p.number, p.GetProperty(13), p.GetProperty(14), p.GetProperty(15), p.GetProperty(16),
                               p.GetProperty(17), p.GetProperty(18), p.GetProperty(19), p.GetProperty(20),
                               GetCatalogText("自由変形:"), DebugPageUtf8(p.fileName)});
  } else {
    first = FormatCatalogText("■ID: %d / X:%d Y:%d [%s] サイズ=X:%d Y:%d / %s%s",
                              {p.number, p.GetProperty(0), p.GetProperty(1), AnchorName(p.anchor), p.GetProperty(2),
                               p.GetProperty(3), SourceText(p), ""});
  }
  canvas.Text(0, top, first, DEBUG_PAGE_WHITE);
  // Read without making the picture's list of delayed commands.
  const std::vector<std::vector<int32_t>>& queued = p.delays.Read().delayQueue;
  // The front list's first number shows only while another list follows it: {5} and {8} show 5,
  // {5} alone shows 0.
  const int32_t delay = queued.size() >= 2 && !queued.front().empty() ? queued.front().front() : 0;
  canvas.Text(0, top + r,
              FormatCatalogText("　不透明度:%d / 角度:%d / 拡大率 横%d％ 縦%d％ /動作フレーム:残%d(ディレイ:%d)",
                                {p.GetProperty(5), p.GetProperty(6), p.GetProperty(11), p.GetProperty(12),
                                 std::max(0, p.framesLeft), delay}),
              kGrey);
  const std::string shownBy = LocationText(p.shownByMap, p.shownByEvent, p.shownByCommonEvent, p.shownAtLine, " Ev");
  const std::string movedBy =
      LocationText(p.movedByMap, p.movedByEvent, p.movedByCommonEvent, p.movedAtLine, " MapEv");
  canvas.Text(0, top + 2 * r,
              FormatCatalogText("　最後に[表示]したEv 【%s】 /  最後に[移動]したEv 【%s】", {shownBy, movedBy}), kGrey);
  // Lies in the entry's fourth row. Its right end, 610 on a 640 wide screen and 770 at 800, stays
  // left of the page track.
  canvas.Line(0, top + 3 * r + 4, std::min(g_screenWidth - 30, 770), top + 3 * r + 4, kRule);
  DrawMiniature(canvas, p, top);
}

}  // namespace

// 480 high with rows of 10 gives 452 / 40 = 11. At least 1, because the page arithmetic divides by
// it.
int32_t PicturesPerPage() { return std::max(1, (g_screenHeight - 28) / (4 * RowHeight())); }

int32_t& KeptPicturePage() { return g_keptPage; }

void DrawDebugPicturePage() {
  if (!g_testPlay || !platform::HasKit()) return;
  // Read once at opening, so letting go of Shift or the mouse button later does not change the
  // list.
  const bool mouseMode = g_input.shiftDown || g_input.mouseDown[2];
  std::vector<Vizu_Picture*> list;
  for (Vizu_Picture& picture : g_pictureList.pictures) {
    // The list keeps pointers into g_pictureList, so no picture may be moved or removed until the
    // page closes.
    if (!mouseMode || picture.GetProperty(8) >= 1) list.push_back(&picture);
  }
  const std::string heading =
      GetCatalogText("■ピクチャ詳細一覧 (上下キー・ホイールでページ切り替え / キャンセル･Ctrlで抜ける）");
  DebugPageCanvas canvas;
  const platform::WaitingBox box(platform::TheKit(), heading, "F7");
  const int r = RowHeight();
  const int32_t perPage = PicturesPerPage();
  const int32_t count = static_cast<int32_t>(list.size());
  // There may be fewer pictures than at the last opening. 25 at 11 a page make 24 / 11 = 2 the
  // last page; an empty list gives 0.
  g_keptPage = std::clamp(g_keptPage, 0, std::max(0, (count - 1) / perPage));

  int downHeld = 0, upHeld = 0;
  for (bool redraw = true;;) {
    if (redraw) {
      canvas.DrawBackground(190);
      canvas.Text(0, 0, heading, DEBUG_PAGE_HEADING);
      const int32_t first = g_keptPage * perPage;
      int32_t after = first;
      int top = 2 * r;
      for (; after < count && after < first + perPage && top < g_screenHeight - 28; ++after, top += 4 * r)
        DrawEntry(canvas, *list[static_cast<size_t>(after)], top, r);
      // Counts pictures up to this page's end, not pages: 25 at 11 a page read 11 / 25, 22 / 25
      // and 25 / 25.
      canvas.Text(0, top, FormatCatalogText("■■■■  %d / %d ■■■■", {std::min((g_keptPage + 1) * perPage, count), count}),
                  DEBUG_PAGE_HEADING);
      // Widths between 640 and 800 get no track.
      const int trackX = g_screenWidth <= 640 ? 620 : g_screenWidth >= 800 ? 780 : -1;
      if (trackX >= 0 && count > 0) {
        const int bottom = g_screenWidth <= 640 ? 475 : g_screenHeight - 5;
        const int span = bottom - 5;
        canvas.Box(trackX, 5, trackX + 16, bottom, 0xE1E1FF, false, 190);
        // With 25 pictures, 11 a page and a span of 470, the second page runs from 5 + 206 = 211
        // to 5 + 413 = 418.
        canvas.Box(trackX, 5 + first * span / count, trackX + 16, 5 + after * span / count, 0x7D7DFF, true, 190);
      }
      canvas.Flip();
      redraw = false;
    }
    if (!DebugPageWaitPass()) return;
    // One counter serves the down direction, the button and the mouse, and returns to 0 on the
    // first pass with none of them held.
    downHeld = g_input.dir8 == 2 || g_input.buttonDown[0] || g_input.mouseDown[0] ? downHeld + 1 : 0;
    upHeld = g_input.dir8 == 8 ? upHeld + 1 : 0;
    const bool lastPage = (g_keptPage + 1) * perPage >= count;
    const bool clickNext = g_input.buttonEffPressed[0] || g_input.mousePressed[0] ||
                           (downHeld > kHoldPolls && (g_input.buttonDown[0] || g_input.mouseDown[0]));
    const bool keyNext = g_input.dirPressedDigit == 2 || g_input.wheel <= -1 ||
                         (downHeld > kHoldPolls && g_input.dir8 == 2);
    if (clickNext || keyNext) {
      if (!lastPage) {
        ++g_keptPage;
        redraw = true;
      } else if (clickNext) {
        // Only a click on the last page closes the list and rewinds it for the next opening; the
        // down key and the wheel just stop there.
        g_keptPage = 0;
        return;
      }
    } else if (g_input.dirPressedDigit == 8 || g_input.wheel >= 1 || upHeld > kHoldPolls) {
      // Reached only when nothing asked for the next page in this pass, so down wins over up.
      if (g_keptPage > 0) {
        --g_keptPage;
        redraw = true;
      }
    } else if (g_input.ctrlPressed || g_input.buttonEff[1] || g_input.mouseDown[1]) {
      // Leaving this way keeps g_keptPage, so the next opening returns to the same page if it
      // still exists.
      return;
    }
  }
}
