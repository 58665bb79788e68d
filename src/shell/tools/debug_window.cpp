#include "shell/tools/debug_window.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/catalog_format.h"
#include "catalogue/message_catalog.h"
#include "platform/dialogs/message_text_wrap.h"
#include "platform/encoding/unicode.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/error_log.h"
#include "runtime/error_reporter.h"
#include "runtime/game_folders.h"
#include "runtime/replace_all.h"
#include "runtime/text_conversion.h"
#include "runtime/text_file.h"
#include "shell/tools/debug_log_text.h"
#include "state/startup_globals.h"

namespace {

constexpr int kFontSize = 12;
constexpr int kLogBottom = LOG_BOX_SIDEWAYS_BAR.y + LOG_BOX_SIDEWAYS_BAR.h;

LogBox g_logBox;

// Why the saved log could not be opened, as the desktop's opener tells it:
// at once, or later from the thread that waits for the opener. The frame
// takes the failures into the running log.
struct OpenFailure {
  std::string path;
  std::string reason;
};

class OpenFailures {
 public:
  void Post(OpenFailure failure) {
    const std::lock_guard lock(mutex_);
    failures_.push_back(std::move(failure));
  }
  std::vector<OpenFailure> Take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<OpenFailure> failures_;
};

// Never destroyed: a waiting thread may post to it while the program ends.
OpenFailures& TheOpenFailures() {
  static OpenFailures* failures = new OpenFailures;
  return *failures;
}

// `utf8` broken into lines no wider than the log box's (CR LF ends).
std::string FitToLogBox(const std::string& utf8);

// Each failed open as a note in the running log, which the window shows:
// the file's whole path, so that the player can open it by hand, and why.
// The note is broken into lines that the log box shows whole, as a path
// makes it wider than the box.
void LogOpenFailures() {
  for (const OpenFailure& failure : TheOpenFailures().Take()) {
    g_errorLogText +=
        Utf8ToAnsi(FitToLogBox(FormatCatalogText("%sを開けませんでした：%s", {failure.path, failure.reason})),
                   GameLocaleName()) +
        "\r\n";
    g_debugWindowDirty = 1;
  }
}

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

// The window's font for the time of one use, with the log box's measure.
class WindowFont {
 public:
  explicit WindowFont(platform::FontSystem& fonts) : fonts_(fonts) {
    platform::FontSpec spec;
    spec.size = kFontSize;
    font_ = fonts_.CreateFont(spec);
  }
  ~WindowFont() { fonts_.DeleteFont(font_); }
  WindowFont(const WindowFont&) = delete;
  WindowFont& operator=(const WindowFont&) = delete;
  int handle() const { return font_; }
  LogBox::Measure Measure() const {
    return [this](std::string_view text) { return fonts_.StringWidth(font_, text); };
  }

 private:
  platform::FontSystem& fonts_;
  int font_ = -1;
};

std::string FitToLogBox(const std::string& utf8) {
  std::string text = utf8;
  if (platform::HasKit()) {
    const WindowFont font(platform::TheKit().fonts());
    const LogBox::Measure measure = font.Measure();
    text = platform::WrapTextToWidth(text, LOG_BOX_LINE_WIDTH, [&measure](char32_t c) {
      std::string character;
      platform::AppendUtf8(character, c);
      return measure(character);
    });
  }
  return ReplaceAll(ReplaceAll(text, "\r\n", "\n"), "\n", "\r\n");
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
  const WindowFont font(fonts);

  const uint32_t black = platform::Renderer::Colour(0, 0, 0);
  g_logBox.Draw(renderer, fonts, font.handle());
  renderer.DrawBox(0, kLogBottom, DEBUG_WINDOW_WIDTH, DEBUG_WINDOW_HEIGHT, platform::Renderer::Colour(212, 208, 200),
                   true);
  const platform::Rect& button = DEBUG_WINDOW_SAVE_BUTTON;
  renderer.DrawBox(1, button.y, button.x - 2, button.y + button.h, platform::Renderer::Colour(128, 128, 128), false);
  fonts.DrawString(renderer, 3, button.y + (button.h - kFontSize) / 2, GetCatalogText(" F3:デバッグウィンドウ切換"),
                   black, font.handle());
  renderer.DrawBox(button.x, button.y, button.x + button.w, button.y + button.h,
                   platform::Renderer::Colour(236, 233, 216), true);
  renderer.DrawBox(button.x, button.y, button.x + button.w, button.y + button.h, platform::Renderer::Colour(0, 60, 116),
                   false);
  const std::string label = GetCatalogText("ログ保存");
  fonts.DrawString(renderer, button.x + (button.w - fonts.StringWidth(font.handle(), label)) / 2,
                   button.y + (button.h - kFontSize) / 2, label, black, font.handle());

  kit.toolWindow().Present(renderer.PixelsOf(image).View());
  renderer.ReleaseImage(image);
  renderer.SetDrawTarget(target);
  renderer.SetState(state);
}

// The save button: the notice waits in the game window while the focus may
// be here, so the game runs while inactive meanwhile; then the focus comes
// back here and goes on to the game window.
void PressSaveButton(platform::Kit& kit) {
  kit.SetRunWhileInactive(true);
  SaveDebugLog();
  kit.SetRunWhileInactive(g_runInBackground != 0);
  kit.toolWindow().Focus();
  kit.window().Focus();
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
  g_logBox = LogBox();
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
  const WindowFont font(kit.fonts());
  // The end shows; the sideways position stays where it was.
  g_logBox.SetLines(SplitLines(AnsiToUtf8(tail, locale)), font.Measure());
  PresentView(kit);
}

void SaveDebugLog() {
  // A failed write is said by the writer's own message; nothing was saved,
  // so there is neither a file to open nor a notice of success.
  if (!WriteTextFile(DebugLogFileText(g_errorLogText), DEBUG_LOG_FILE_NAME)) return;
  if (platform::HasKit()) {
    const std::string path = GameFolder() + std::string(DEBUG_LOG_FILE_NAME);
    platform::TheKit().backend().OpenWithDesktop(
        path, [path](const std::string& reason) { TheOpenFailures().Post({path, reason}); });
  }
  ReportError(true, GetCatalogText("デバッグウィンドウの内容をDebugLog.txtにセーブしました"), "", "");
}

void ServiceDebugWindow() {
  LogOpenFailures();
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  for (const platform::ToolWindowEvent& event : kit.toolWindow().TakeEvents()) {
    if (g_debugWindowOpen != 1) break;
    using Kind = platform::ToolWindowEvent::Kind;
    switch (event.kind) {
      case Kind::CloseRequested:
        CloseDebugWindow();
        break;
      case Kind::Wheel:
        g_logBox.Wheel(event.steps);
        PresentView(kit);
        break;
      case Kind::Click:
        if (ContainsPoint(DEBUG_WINDOW_SAVE_BUTTON, event.x, event.y)) {
          PressSaveButton(kit);
        } else {
          const WindowFont font(kit.fonts());
          g_logBox.Press(event.x, event.y, font.Measure());
          PresentView(kit);
        }
        break;
      case Kind::Drag: {
        const WindowFont font(kit.fonts());
        g_logBox.Drag(event.x, event.y, font.Measure());
        PresentView(kit);
        break;
      }
      case Kind::Release:
        g_logBox.Release();
        break;
      case Kind::Key:
        // Ctrl+C copies the selection, as in any text box.
        if (event.ctrl && event.key == 'c' && g_logBox.HasSelection())
          kit.dialogs().SetClipboardText(g_logBox.SelectedText());
        break;
    }
  }
}

int32_t DebugWindowScroll() { return g_logBox.Scroll(); }

int32_t DebugWindowShiftX() { return g_logBox.ShiftX(); }

const LogBox& DebugWindowLogBox() { return g_logBox; }

int DebugWindowTextWidth(std::string_view utf8) {
  if (!platform::HasKit()) return 0;
  const WindowFont font(platform::TheKit().fonts());
  return font.Measure()(utf8);
}

void ResetDebugWindow() {
  TheOpenFailures().Take();
  g_logBox = LogBox();
  g_debugWindowOpen = 0;
  g_debugWindowDirty = 0;
}
