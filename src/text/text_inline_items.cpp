// Ruby groups, text icons and inline images: the steps of a layout pass that
// lay out more than one character at a time.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/basic_settings.h"
#include "text/font_cache.h"
#include "text/text_render_pass.h"
#include "text/token_numbers.h"

namespace {

constexpr int32_t RUBY_COLOR_INDEX = 13;

}  // namespace

void TextRenderPass::RubyGroup() {
  Vizu_TextBlock& b = block_;
  const bool newRuby = g_editorVersion >= TEXT_ROTATION_VERSION;
  lineSize_ = std::max(lineSize_, b.fontSize);
  if (!draw_) b.FinishLine(lineSize_);
  const int32_t baseFont = CurrentFont();
  const int32_t baseSize = b.fontSize;
  const int32_t baseColor = b.colorIndex;
  if (newRuby) b.uncountedBytes += 3;
  const int32_t x0 = b.cursorX;
  int32_t baseBytes = 0;
  bool complete = true;
  if (static_cast<size_t>(b.scanPos) >= text_.size()) return;
  while (true) {
    const size_t at = static_cast<size_t>(b.scanPos);
    if (at >= text_.size()) return;  // the text ended inside the base
    const size_t n = std::max<size_t>(1, std::min(surface_.CharacterLength(text_, at), text_.size() - at));
    b.scanPos += static_cast<int32_t>(n);
    if (draw_ && !instant_ && newRuby &&
        b.scanPos >= static_cast<int64_t>(std::floor(b.revealPos)) + b.uncountedBytes) {
      complete = false;
      break;
    }
    baseBytes += static_cast<int32_t>(n);
    std::string character(text_.substr(at, n));
    if (character == ",") break;
    if (character[0] == '\0') character = "\\";
    if (draw_) DrawStyled(character, baseFont, b.cursorX, b.cursorY, lineSize_ - baseSize);
    const int32_t units = static_cast<int32_t>(std::min<size_t>(n, 2));
    const int32_t advance = surface_.StringWidth(baseFont, character) - b.pixelFactor * charShift_ / 2 -
                            (b.pixelFactor * units * letterSpacing_) / 4;
    if (advance >= 0) b.cursorX += advance;
  }
  if (complete) {
    b.fontSize = ClampFontSize(b.rubySize);
    const int32_t rubyFont = CurrentFont();
    std::string ruby;
    std::vector<std::string> rubyCharacters;
    while (static_cast<size_t>(b.scanPos) < text_.size()) {
      const size_t at = static_cast<size_t>(b.scanPos);
      const size_t n = std::max<size_t>(1, std::min(surface_.CharacterLength(text_, at), text_.size() - at));
      b.scanPos += static_cast<int32_t>(n);
      std::string character(text_.substr(at, n));
      if (character == "]") break;
      if (character[0] == '\0') character = "\\";
      ruby += character;
      rubyCharacters.push_back(std::move(character));
    }
    if (draw_ && !rubyCharacters.empty()) {
      b.colorIndex = RUBY_COLOR_INDEX;
      const int32_t baseWidth = b.cursorX - x0;
      const int32_t rubyWidth = surface_.StringWidth(rubyFont, ruby);
      const double top = b.cursorY + lineSize_ - baseSize - b.fontSize * b.pixelFactor / 2;
      if (rubyWidth > baseWidth) {
        DrawStyled(ruby, rubyFont, (b.cursorX + x0) / 2 - rubyWidth / 2, top, 0);
      } else {
        const auto k = static_cast<int32_t>(rubyCharacters.size());
        for (int32_t j = 0; j < k; ++j) {
          const std::string& character = rubyCharacters[static_cast<size_t>(j)];
          const int32_t x = x0 + static_cast<int32_t>(static_cast<double>(j) / k * baseWidth) +
                            (baseWidth / k - surface_.StringWidth(rubyFont, character)) / 2;
          DrawStyled(character, rubyFont, x, top, 0);
        }
      }
    }
    if (!newRuby) {
      if (draw_) b.revealPos = std::max(b.revealPos, static_cast<double>(b.scanPos - baseBytes));
      b.uncountedBytes -= baseBytes;
    } else {
      b.uncountedBytes += static_cast<int32_t>(ruby.size()) + 1;
    }
    b.fontSize = baseSize;
    b.colorIndex = baseColor;
  }
  ++drawnCount_;
  if (!draw_) b.FinishLine(lineSize_);
}

void TextRenderPass::Icon(bool nearest) {
  (void)nearest;
  Vizu_TextBlock& b = block_;
  const size_t line = static_cast<size_t>(std::max(0, b.lineIndex));
  if (b.lineLayoutWidths.size() <= line) b.lineLayoutWidths.resize(line + 1, 0);
  std::string_view args;
  // The icon's three digits count as display units.
  if (!TakeArguments(3, args, false)) return;
}

void TextRenderPass::Image(bool nearest) {
  (void)nearest;
  Vizu_TextBlock& b = block_;
  const size_t line = static_cast<size_t>(std::max(0, b.lineIndex));
  if (b.lineLayoutWidths.size() <= line) b.lineLayoutWidths.resize(line + 1, 0);
  // The name runs to "]" or to the character at the last byte; its bytes count as display units.
  while (static_cast<size_t>(b.scanPos) < text_.size()) {
    const size_t at = static_cast<size_t>(b.scanPos);
    const size_t n = std::max<size_t>(1, std::min(surface_.CharacterLength(text_, at), text_.size() - at));
    b.scanPos += static_cast<int32_t>(n);
    if (text_[at] == ']' || at + n >= text_.size()) break;
  }
}
