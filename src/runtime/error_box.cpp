#include "runtime/error_box.h"

#include "catalogue/message_catalog.h"
#include "platform/kit.h"
#include "runtime/utf8_text.h"

namespace {

// The box's font is 11 pixels high, so a half-width character is about 6
// pixels wide. Until the fonts exist, widths are measured with that.
constexpr int32_t ERROR_BOX_HALF_WIDTH_PIXELS = 6;

bool TooWideForTheScreen(std::string_view text, int32_t screenWidth) {
  return Utf8DisplayWidth(text) * ERROR_BOX_HALF_WIDTH_PIXELS >= screenWidth;
}

void AddSplitLine(std::vector<std::string>& lines, std::string_view text, int32_t screenWidth) {
  if (!TooWideForTheScreen(text, screenWidth)) {
    lines.emplace_back(text);
    return;
  }
  const auto [first, second] = SplitInHalf(text);
  lines.emplace_back(first);
  lines.emplace_back(second);
}

}  // namespace

std::pair<std::string_view, std::string_view> SplitInHalf(std::string_view text) {
  size_t cut = text.size() / 2;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return {text.substr(0, cut), text.substr(cut)};
}

std::vector<std::string> ErrorBoxLines(const ErrorBoxText& text, int32_t screenWidth) {
  std::vector<std::string> lines;
  AddSplitLine(lines, text.message, screenWidth);
  AddSplitLine(lines, text.line2, screenWidth);
  lines.push_back(text.line3);
  return lines;
}

ErrorBoxOutcome ShowErrorBox(const ErrorBoxText& text, int32_t screenWidth) {
  if (!platform::HasKit()) return ErrorBoxOutcome::NotShown;
  platform::Kit& kit = platform::TheKit();
  std::string shown;
  const std::vector<std::string> lines = ErrorBoxLines(text, screenWidth);
  for (size_t i = 0; i < lines.size(); ++i) shown += (i == 0 ? "" : "\n") + lines[i];
  kit.dialogs().ShowMessageBox(shown, GetCatalogText("エラー"), platform::MessageBoxButtons::Ok);
  // A close of the window while the box was up is noticed here.
  kit.ProcessMessages();
  kit.ProcessMessages();
  return kit.WindowClosing() ? ErrorBoxOutcome::WindowClosed : ErrorBoxOutcome::Acknowledged;
}
