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
constexpr int kLogBottom = 450;
constexpr int kVisibleLines = kLogBottom / kLineHeight;
constexpr int kWheelLines = 3;
constexpr int kTextLeft = 2;

struct DebugWindowView {
  std::vector<std::string> lines;  // UTF-8, wrapped to the window's width
  int32_t scroll = 0;
};

DebugWindowView g_view;

bool ContainsPoint(const platform::Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// Splits the text at its line ends, then each line where it would pass the
// log area's width.
std::vector<std::string> WrapLines(platform::FontSystem& fonts, int font, const std::string& utf8) {
  constexpr int kWidth = DEBUG_WINDOW_WIDTH - 2 * kTextLeft;
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= utf8.size()) {
    size_t end = utf8.find('\n', start);
    if (end == std::string::npos) end = utf8.size();
    std::string line = utf8.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string piece;
    for (size_t i = 0; i < line.size();) {
      const size_t length = std::max<size_t>(1, platform::FontSystem::CharacterByteLength(line, i));
      const std::string character = line.substr(i, length);
      if (!piece.empty() && fonts.StringWidth(font, piece + character) > kWidth) {
        lines.push_back(std::move(piece));
        piece.clear();
      }
      piece += character;
      i += length;
    }
    lines.push_back(std::move(piece));
    if (end == utf8.size()) break;
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

int32_t MaxScroll() { return std::max<int32_t>(0, static_cast<int32_t>(g_view.lines.size()) - kVisibleLines); }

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
  for (int i = first, y = 1; i < count && y + kLineHeight <= kLogBottom; ++i, y += kLineHeight)
    fonts.DrawString(renderer, kTextLeft, y, g_view.lines[static_cast<size_t>(i)], black, font);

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
  g_view.lines = WrapLines(kit.fonts(), font, AnsiToUtf8(tail, locale));
  kit.fonts().DeleteFont(font);
  g_view.scroll = 0;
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
        if (ContainsPoint(DEBUG_WINDOW_SAVE_BUTTON, event.x, event.y)) {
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

void ResetDebugWindow() {
  g_view = DebugWindowView();
  g_debugWindowOpen = 0;
  g_debugWindowDirty = 0;
}
