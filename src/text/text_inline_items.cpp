// Ruby groups, text icons and inline images: the steps of a layout pass that
// lay out more than one character at a time.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/basic_settings.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/text_render_pass.h"
#include "text/token_numbers.h"

namespace {

constexpr int32_t RUBY_COLOR_INDEX = 13;

// The program-wide image sampling mode (basic-settings byte 18).
int32_t ProgramSampling() { return g_drawMode; }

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
  Vizu_TextBlock& b = block_;
  const size_t line = static_cast<size_t>(std::max(0, b.lineIndex));
  if (b.lineLayoutWidths.size() <= line) b.lineLayoutWidths.resize(line + 1, 0);
  std::string_view args;
  // The icon's three digits count as display units.
  if (!TakeArguments(3, args, false)) return;
  const int32_t icon = DecodeThreeDigits(args);
  const auto index = static_cast<size_t>(icon);
  if (icon > 9999 || index >= g_fontCache.iconHandles.size() || g_fontCache.iconHandles[index] < 1) return;
  const int32_t width = index < g_fontCache.iconWidths.size() ? g_fontCache.iconWidths[index] : 0;
  const int32_t height = index < g_fontCache.iconHeights.size() ? g_fontCache.iconHeights[index] : 0;
  PlaceImage(g_fontCache.iconHandles[index], width * iconPercent_ / 100, height * iconPercent_ / 100, nearest);
}

void TextRenderPass::PlaceImage(int32_t image, int32_t w, int32_t h, bool nearest) {
  Vizu_TextBlock& b = block_;
  if (draw_ && nearest) surface_.SetSampling(0);
  lineSize_ = std::max(lineSize_, h);
  const int32_t scale = std::max(1, g_screenScale);
  const double x = b.cursorX, y = b.cursorY, S = lineSize_, V = std::max(1, verticalFactor_);
  if (draw_) {
    const double x0 = AlignmentOffset();
    const double localTop = renderScale_ == 2 ? ((S - 2.0 * h / V) * V / 2 + y) : (y + S - h);
    if (angle_ != 0.0) {
      const double lx = x0 + x * sx_, ly = localTop * sy_;
      const double c = std::cos(angle_), s = std::sin(angle_);
      const double factor = scale * iconPercent_ / 100.0;
      surface_.DrawImageRotated(static_cast<int32_t>(c * lx - s * ly + b.originX),
                                static_cast<int32_t>(s * lx + c * ly + b.originY), sx_ * factor, sy_ * factor, angle_,
                                image);
    } else {
      const double left = b.originX + std::trunc(x * sx_);
      const double top = b.originY + std::trunc((y + S - h) * sy_);
      const bool visible = left > -(std::trunc(w * sx_) + 2 * g_tileSize) * scale &&
                           left < (g_screenWidth / scale) * scale && top < (g_screenHeight / scale) * scale &&
                           top > -(std::trunc(h * sy_) + 2 * g_tileSize) * scale;
      if (visible) {
        int32_t x1, y1, x2, y2;
        if (renderScale_ == 2) {
          x1 = static_cast<int32_t>(b.originX + x0 + x * sx_);
          y1 = static_cast<int32_t>(((S - 2.0 * h / V) * V / 2 + y) * sy_ + b.originY);
          x2 = static_cast<int32_t>(b.originX + x0 + (static_cast<double>(w) * V / scale + x) * sx_);
          y2 = static_cast<int32_t>((V * S / 2 + y) * sy_ + b.originY);
        } else {
          x1 = static_cast<int32_t>(b.originX + x0 + std::trunc(x * sx_));
          y1 = static_cast<int32_t>(b.originY + std::trunc((y + S - h) * sy_));
          x2 = static_cast<int32_t>(b.originX + x0 + std::trunc((b.pixelFactor * w / 2 + x) * sx_));
          y2 = static_cast<int32_t>((h * (b.pixelFactor - 2) / 2 + y + S) * sy_ + b.originY);
        }
        surface_.StretchImage(x1, y1, x2, y2, image);
      }
    }
  }
  int32_t advance = w;
  if (renderScale_ == 2) advance = (2 / scale) * w;
  b.cursorX += b.pixelFactor * advance / 2 - b.pixelFactor * charShift_ / 2;
  ++drawnCount_;
  if (draw_ && nearest) surface_.SetSampling(b.keepNearestSampling == 1 ? 0 : ProgramSampling());
  if (!draw_) b.FinishLine(lineSize_);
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
