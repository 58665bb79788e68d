#include "runtime/error_box.h"

#include "catalogue/message_catalog.h"
#include "platform/kit.h"
#include "runtime/error_box_drawing.h"
#include "runtime/error_box_host.h"
#include "runtime/utf8_text.h"

namespace {

// The message box's font is 11 pixels high, so a half-width character is
// about 6 pixels wide; its lines are measured with that.
constexpr int32_t ERROR_BOX_HALF_WIDTH_PIXELS = 6;
// Passes of the wait loop that a held button needs to close the box.
constexpr int32_t ERROR_BOX_HELD_PASSES = 10;

int32_t EstimatedWidth(std::string_view text) { return Utf8DisplayWidth(text) * ERROR_BOX_HALF_WIDTH_PIXELS; }

// Runs the message pump twice; false when the window is going.
bool PumpTwice(platform::Kit& kit) {
  kit.ProcessMessages();
  kit.ProcessMessages();
  return !kit.WindowClosing();
}

ErrorBoxOutcome ShowAsMessageBox(platform::Kit& kit, const ErrorBoxText& text, int32_t screenWidth) {
  std::string shown;
  const std::vector<std::string> lines = ErrorBoxLines(text, screenWidth);
  for (size_t i = 0; i < lines.size(); ++i) shown += (i == 0 ? "" : "\n") + lines[i];
  kit.dialogs().ShowMessageBox(shown, GetCatalogText("エラー"), platform::MessageBoxButtons::Ok);
  // A close of the window while the box was up is noticed here.
  return PumpTwice(kit) ? ErrorBoxOutcome::Acknowledged : ErrorBoxOutcome::WindowClosed;
}

// Waits for action button 1 or a click: a new press closes the box, and so
// does a button held through more than ERROR_BOX_HELD_PASSES passes (the
// button that caused the error may still be down). Each pass shows the
// screen again, so a run without a window counts its frames and delivers its
// scripted input while the box waits.
ErrorBoxOutcome WaitForThePlayer(platform::Kit& kit, ErrorBoxHost& host) {
  int32_t held = 0;
  for (;;) {
    const ErrorBoxInput input = host.PollInput();
    if (input.systemKeyDown) {
      host.HandleSystemKeys();
      return ErrorBoxOutcome::Acknowledged;
    }
    if (input.actionPressed) return ErrorBoxOutcome::Acknowledged;
    if (input.actionHeld) {
      if (++held > ERROR_BOX_HELD_PASSES) return ErrorBoxOutcome::Acknowledged;
    } else {
      held = 0;
    }
    if (!kit.ModalWaitPass()) return ErrorBoxOutcome::WindowClosed;
    host.Present();
  }
}

}  // namespace

std::pair<std::string_view, std::string_view> SplitInHalf(std::string_view text) {
  size_t cut = text.size() / 2;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return {text.substr(0, cut), text.substr(cut)};
}

std::vector<std::string> ErrorBoxLines(const ErrorBoxText& text, int32_t screenWidth) {
  std::vector<std::string> lines;
  for (ErrorBoxLine& line : LayOutErrorBox(text, screenWidth, EstimatedWidth)) lines.push_back(std::move(line.text));
  return lines;
}

ErrorBoxOutcome ShowErrorBox(const ErrorBoxText& text, int32_t screenWidth) {
  if (!platform::HasKit()) return ErrorBoxOutcome::NotShown;
  platform::Kit& kit = platform::TheKit();
  ErrorBoxHost& host = TheErrorBoxHost();
  platform::Renderer* screen = host.Screen();
  platform::FontSystem* fonts = host.Fonts();
  if (!screen || !fonts) return ShowAsMessageBox(kit, text, screenWidth);

  DrawErrorBox(*screen, *fonts, text, screenWidth, host.ScreenScale());
  host.Present();
  std::string shown;
  for (const std::string& line : {text.message, text.line2, text.line3}) {
    if (!line.empty()) shown += (shown.empty() ? "" : "\n") + line;
  }
  const platform::WaitingBox box(kit, shown, GetCatalogText("エラー"));
  const ErrorBoxOutcome outcome = PumpTwice(kit) ? WaitForThePlayer(kit, host) : ErrorBoxOutcome::WindowClosed;
  fonts->SetDefaultFontSize(host.StandardFontSize());
  return outcome;
}
