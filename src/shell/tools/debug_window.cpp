#include "shell/tools/debug_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/message_catalog.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/error_log.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/text_conversion.h"
#include "runtime/text_file.h"
#include "shell/tools/debug_log_text.h"
#include "state/startup_globals.h"

namespace {

constexpr int kLineHeight = 14;
constexpr int kFontSize = 12;
// The horizontal scroll bar along the log's bottom: an arrow at each end and
// the track between them.
constexpr int kBarTop = DEBUG_WINDOW_SIDEWAYS_BAR.y;
constexpr int kBarHeight = DEBUG_WINDOW_SIDEWAYS_BAR.h;
constexpr int kLogBottom = kBarTop + kBarHeight;
constexpr int kArrowWidth = 12;
constexpr int kVisibleLines = (kBarTop - 1) / kLineHeight;
constexpr int kWheelLines = 3;
constexpr int kTextLeft = 2;
constexpr int kLogWidth = DEBUG_WINDOW_WIDTH - 2 * kTextLeft;
constexpr int kArrowStep = 24;  // pixels an arrow click moves the text
constexpr int kTrackLeft = kArrowWidth, kTrackWidth = DEBUG_WINDOW_WIDTH - 2 * kArrowWidth;

struct DebugWindowView {
  std::vector<std::string> lines;  // UTF-8, one per line of the log; long ones are not wrapped
  int widest = 0;                  // the widest line's width in pixels
  int32_t scroll = 0;              // lines up from the end
  int32_t shiftX = 0;              // pixels scrolled to the right; kept when the log changes
};

DebugWindowView g_view;

bool ContainsPoint(const platform::Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// The text's lines (CR LF or LF ends), without the empty ones at its end.
std::vector<std::string> SplitLines(const std::string& utf8) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (end == utf8.size()) break;
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

int32_t MaxScroll() { return std::max<int32_t>(0, static_cast<int32_t>(g_view.lines.size()) - kVisibleLines); }
int32_t MaxShiftX() { return std::max(0, g_view.widest - kLogWidth); }

// The thumb of the horizontal bar: its left edge and width in the track.
void ThumbOf(int& left, int& width) {
  const int content = std::max(kLogWidth, g_view.widest);
  width = std::max(8, kTrackWidth * kLogWidth / content);
  const int room = kTrackWidth - width;
  left = kTrackLeft + (MaxShiftX() > 0 ? room * g_view.shiftX / MaxShiftX() : 0);
}

// A click on the horizontal bar: the arrows move the text by a step, the
// track beside the thumb by the log's width.
bool ScrollSideways(int x, int y) {
  if (y < kBarTop || y >= kLogBottom) return false;
  int thumbLeft = 0, thumbWidth = 0;
  ThumbOf(thumbLeft, thumbWidth);
  int change = 0;
  if (x < kTrackLeft) change = -kArrowStep;
  else if (x >= kTrackLeft + kTrackWidth) change = kArrowStep;
  else if (x < thumbLeft) change = -kLogWidth;
  else if (x >= thumbLeft + thumbWidth) change = kLogWidth;
  g_view.shiftX = std::clamp(g_view.shiftX + change, 0, MaxShiftX());
  return true;
}

// Draws the window's content off screen with the kit's renderer and fonts and
// shows it in the tool window. The renderer's target and state are kept.
void PresentView(platform::Kit& kit) {
  platform::Renderer& renderer = kit.renderer();
  platform::FontSystem& fonts = kit.fonts();
  const int image = renderer.MakeImage(DEBUG_WINDOW_WIDTH, DEBUG_WINDOW_HEIGHT, false);
  if (image < 0) return;
  const platform::DrawState state = renderer.State();
  const int target = renderer.DrawTarget();
  renderer.SetDrawTarget(image);
  renderer.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
  renderer.SetDrawBrightness(255, 255, 255);
  platform::FontSpec spec;
  spec.size = kFontSize;
  const int font = fonts.CreateFont(spec);

  const uint32_t black = platform::Renderer::Colour(0, 0, 0);
  renderer.DrawBox(0, 0, DEBUG_WINDOW_WIDTH, kLogBottom, platform::Renderer::Colour(255, 255, 255), true);
  renderer.DrawBox(0, kLogBottom, DEBUG_WINDOW_WIDTH, DEBUG_WINDOW_HEIGHT, platform::Renderer::Colour(212, 208, 200),
                   true);
  const int count = static_cast<int>(g_view.lines.size());
  const int first = std::max(0, count - kVisibleLines - g_view.scroll);
  for (int i = first, y = 1; i < count && y + kLineHeight <= kBarTop; ++i, y += kLineHeight)
    fonts.DrawString(renderer, kTextLeft - g_view.shiftX, y, g_view.lines[static_cast<size_t>(i)], black, font);
  // The horizontal bar: grey track, darker arrows and thumb.
  const uint32_t barGrey = platform::Renderer::Colour(230, 230, 230);
  const uint32_t arrowGrey = platform::Renderer::Colour(160, 160, 160);
  renderer.DrawBox(0, kBarTop, DEBUG_WINDOW_WIDTH, kLogBottom, barGrey, true);
  renderer.DrawTriangle(3, kBarTop + kBarHeight / 2, kArrowWidth - 3, kBarTop + 2, kArrowWidth - 3, kLogBottom - 2,
                        arrowGrey, true);
  renderer.DrawTriangle(DEBUG_WINDOW_WIDTH - 3, kBarTop + kBarHeight / 2, DEBUG_WINDOW_WIDTH - kArrowWidth + 3,
                        kBarTop + 2, DEBUG_WINDOW_WIDTH - kArrowWidth + 3, kLogBottom - 2, arrowGrey, true);
  int thumbLeft = 0, thumbWidth = 0;
  ThumbOf(thumbLeft, thumbWidth);
  renderer.DrawBox(thumbLeft, kBarTop + 2, thumbLeft + thumbWidth, kLogBottom - 2, arrowGrey, true);

  const platform::Rect& button = DEBUG_WINDOW_SAVE_BUTTON;
  renderer.DrawBox(1, button.y, button.x - 2, button.y + button.h, platform::Renderer::Colour(128, 128, 128), false);
  fonts.DrawString(renderer, 3, button.y + (button.h - kFontSize) / 2, GetCatalogText(" F3:デバッグウィンドウ切換"),
                   black, font);
  renderer.DrawBox(button.x, button.y, button.x + button.w, button.y + button.h,
                   platform::Renderer::Colour(236, 233, 216), true);
  renderer.DrawBox(button.x, button.y, button.x + button.w, button.y + button.h, platform::Renderer::Colour(0, 60, 116),
                   false);
  const std::string label = GetCatalogText("ログ保存");
  fonts.DrawString(renderer, button.x + (button.w - fonts.StringWidth(font, label)) / 2,
                   button.y + (button.h - kFontSize) / 2, label, black, font);

  fonts.DeleteFont(font);
  kit.toolWindow().Present(renderer.PixelsOf(image).View());
  renderer.ReleaseImage(image);
  renderer.SetDrawTarget(target);
  renderer.SetState(state);
}

}  // namespace

platform::Point DebugWindowPlacement(int mainRight, int mainTop, int monitorRight) {
  return {std::min(mainRight + 2, monitorRight - DEBUG_WINDOW_WIDTH), mainTop};
}

void OpenDebugWindow() {
  if (platform::HasKit()) {
    platform::Kit& kit = platform::TheKit();
    const platform::Point position = kit.window().Position();
    int width = 0, height = 0;
    kit.window().ClientSize(width, height);
    platform::ToolWindowConfig config;
    config.title = GetCatalogText("デバッグウィンドウ");
    const platform::Point place = DebugWindowPlacement(position.x + width, position.y, g_cursorMonitorRect.right);
    config.x = place.x;
    config.y = place.y;
    config.width = DEBUG_WINDOW_WIDTH;
    config.height = DEBUG_WINDOW_HEIGHT;
    // A failed open goes unnoticed, as the window's refreshes and close
    // then address nothing.
    kit.toolWindow().Open(config);
  }
  g_view = DebugWindowView();
  g_errorLogText.clear();
  g_debugWindowDirty = 1;
  g_debugWindowOpen = 1;
}

void CloseDebugWindow() {
  g_debugWindowOpen = 0;
  if (platform::HasKit()) platform::TheKit().toolWindow().Close();
}

void RefreshDebugWindow() {
  g_debugWindowDirty = 0;
  if (g_debugWindowOpen != 1 || !platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  if (!kit.toolWindow().IsOpen()) return;
  const std::string_view locale = GameLocaleName();
  const std::string tail = DebugLogTail(g_errorLogText, CodePageOfLocaleName(locale));
  platform::FontSpec spec;
  spec.size = kFontSize;
  const int font = kit.fonts().CreateFont(spec);
  g_view.lines = SplitLines(AnsiToUtf8(tail, locale));
  g_view.widest = 0;
  for (const std::string& line : g_view.lines)
    g_view.widest = std::max(g_view.widest, kit.fonts().StringWidth(font, line));
  kit.fonts().DeleteFont(font);
  // The end shows; the sideways position stays where it was.
  g_view.scroll = 0;
  g_view.shiftX = std::min(g_view.shiftX, MaxShiftX());
  PresentView(kit);
}

void SaveDebugLog() {
  WriteTextFile(DebugLogFileText(g_errorLogText), DEBUG_LOG_FILE_NAME);
  if (platform::HasKit()) platform::TheKit().backend().OpenWithDesktop(GameFolder() + std::string(DEBUG_LOG_FILE_NAME));
  ReportError(true, GetCatalogText("デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "", "");
}

void ServiceDebugWindow() {
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  for (const platform::ToolWindowEvent& event : kit.toolWindow().TakeEvents()) {
    if (g_debugWindowOpen != 1) break;
    switch (event.kind) {
      case platform::ToolWindowEvent::Kind::CloseRequested:
        CloseDebugWindow();
        break;
      case platform::ToolWindowEvent::Kind::Wheel:
        g_view.scroll = std::clamp(g_view.scroll + event.steps * kWheelLines, 0, MaxScroll());
        PresentView(kit);
        break;
      case platform::ToolWindowEvent::Kind::Click:
        if (ScrollSideways(event.x, event.y)) {
          PresentView(kit);
        } else if (ContainsPoint(DEBUG_WINDOW_SAVE_BUTTON, event.x, event.y)) {
          // The notice waits in the game window while the focus may be here.
          kit.SetRunWhileInactive(true);
          SaveDebugLog();
          kit.SetRunWhileInactive(g_runInBackground != 0);
        }
        break;
    }
  }
}

int32_t DebugWindowScroll() { return g_view.scroll; }

int32_t DebugWindowShiftX() { return g_view.shiftX; }

void ResetDebugWindow() {
  g_view = DebugWindowView();
  g_debugWindowOpen = 0;
  g_debugWindowDirty = 0;
}
