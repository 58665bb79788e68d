// Ruby groups, text icons and inline images: the steps of a layout pass that
// lay out more than one character at a time.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalogue/catalog_format.h"
#include "data/basic_settings.h"
#include "runtime/error_reporter.h"
#include "text/text_host.h"
#include "text/token_conversions.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/text_render_pass.h"
#include "text/token_numbers.h"

namespace {

constexpr int32_t RUBY_COLOR_INDEX = 13;
constexpr int32_t SYSTEM_VALUE_FRAME_COUNTER = 28;

// The program-wide image sampling mode (basic-settings byte 18).
int32_t ProgramSampling() { return g_drawMode; }

}  // namespace

// Lays out base text with small ruby text above it. The scan stands just after the ruby token: the
// base runs to ",", the ruby to "]". The base is drawn character by character and moves the
// cursor; the ruby is collected first, since its place depends on the width of both, and leaves
// the cursor alone.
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
    // The base appears bit by bit. With revealPos 10.7 and 6 uncounted bytes the limit is 16, so a
    // character ending at byte 15 is drawn and one ending at 16 is held back. The ruby is then
    // skipped, and the next ScanOne stops too, because its character ends beyond the same limit.
    if (draw_ && !instant_ && newRuby &&
        b.scanPos >= static_cast<int64_t>(std::floor(b.revealPos)) + b.uncountedBytes) {
      outcome_.revealLimited = true;
      complete = false;
      break;
    }
    // Counted before the test for ",", so the separator is part of baseBytes.
    baseBytes += static_cast<int32_t>(n);
    std::string character(text_.substr(at, n));
    if (character == ",") break;
    // A zero byte in the text stands for a backslash.
    if (character[0] == '\0') character = "\\";
    if (draw_) DrawStyled(character, baseFont, b.cursorX, b.cursorY, lineSize_ - baseSize);
    // Spacing goes by display units, so a one-byte character gets half the letter spacing of a
    // wider one. With pixelFactor 2, width 20, shift 1 and spacing 3, a two-unit character
    // advances 20 - 1 - 3 = 16.
    const int32_t units = static_cast<int32_t>(std::min<size_t>(n, 2));
    const int32_t advance = surface_.StringWidth(baseFont, character) - b.pixelFactor * charShift_ / 2 -
                            (b.pixelFactor * units * letterSpacing_) / 4;
    // A negative advance is dropped, so the base never runs backwards.
    if (advance >= 0) b.MoveCursor(advance, 0);
  }
  if (complete) {
    // The size has to change before CurrentFont, which builds the font from b.fontSize.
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
      // Kept both as one string and as single characters: a wide ruby is drawn whole, a narrow one
      // spread out. A missing "]" ends the ruby at the end of the text.
      ruby += character;
      rubyCharacters.push_back(std::move(character));
    }
    if (draw_ && !rubyCharacters.empty()) {
      b.colorIndex = RUBY_COLOR_INDEX;
      const int32_t baseWidth = b.cursorX - x0;
      const int32_t rubyWidth = surface_.StringWidth(rubyFont, ruby);
      // Places the ruby one ruby height above the base. With cursorY 40, line and base size 24,
      // ruby size 10 and pixelFactor 2 the top is 40 + 0 - 10 = 30.
      const double top = b.cursorY + lineSize_ - baseSize - b.fontSize * b.pixelFactor / 2;
      if (rubyWidth > baseWidth) {
        // A ruby wider than its base is centred on it and sticks out on both sides. For a base
        // from 100 to 140 and a ruby 60 wide it starts at 120 - 30 = 90.
        DrawStyled(ruby, rubyFont, (b.cursorX + x0) / 2 - rubyWidth / 2, top, 0);
      } else {
        // Otherwise the base is split into equal cells, with one ruby character centred in each.
        // Two characters 10 wide over a base from 100 to 140 get cells of 20 and start at 105 and
        // 125.
        const auto k = static_cast<int32_t>(rubyCharacters.size());
        for (int32_t j = 0; j < k; ++j) {
          const std::string& character = rubyCharacters[static_cast<size_t>(j)];
          const int32_t x = x0 + static_cast<int32_t>(static_cast<double>(j) / k * baseWidth) +
                            (baseWidth / k - surface_.StringWidth(rubyFont, character)) / 2;
          DrawStyled(character, rubyFont, x, top, 0);
        }
      }
    }
    // Older versions do not hold the base back, so the reveal position is pulled up to the group
    // here. Newer ones have revealed the base by its bytes and leave the ruby and its closing "]"
    // uncounted, so the ruby costs no reveal time.
    if (!newRuby) {
      if (draw_) b.revealPos = std::max(b.revealPos, static_cast<double>(b.scanPos - baseBytes));
      b.uncountedBytes -= baseBytes;
    } else {
      b.uncountedBytes += static_cast<int32_t>(ruby.size()) + 1;
    }
    // Size and colour were changed for the ruby alone; the text that follows needs the old ones.
    b.fontSize = baseSize;
    b.colorIndex = baseColor;
  }
  ++drawnCount_;
  if (!draw_) b.FinishLine(lineSize_);
}

void TextRenderPass::Icon(bool nearest) {
  // Set before the checks, so the outcome reports an icon token even when no image gets placed.
  outcome_.placedImages = true;
  Vizu_TextBlock& b = block_;
  const size_t line = static_cast<size_t>(std::max(0, b.lineIndex));
  if (b.lineLayoutWidths.size() <= line) b.lineLayoutWidths.resize(line + 1, 0);
  std::string_view args;
  // The icon's three digits count as display units.
  if (!TakeArguments(3, args, false)) return;
  const int32_t icon = DecodeThreeDigits(args);
  const auto index = static_cast<size_t>(icon);
  // The table may be shorter than the number asked for, and a negative number turns into a huge
  // index, so both fail the size test. The digits have been taken by then, so a missing icon
  // leaves no stray characters in the text.
  if (icon > 9999 || index >= g_fontCache.iconHandles.size() || g_fontCache.iconHandles[index] < 1) return;
  const int32_t width = index < g_fontCache.iconWidths.size() ? g_fontCache.iconWidths[index] : 0;
  const int32_t height = index < g_fontCache.iconHeights.size() ? g_fontCache.iconHeights[index] : 0;
  PlaceImage(g_fontCache.iconHandles[index], width * iconPercent_ / 100, height * iconPercent_ / 100, nearest);
}

// Shared by Icon and Image, which pass w and h with the icon percentage already applied. The image
// stands on the foot of the line, and the cursor moves on by its width whether or not it is drawn.
void TextRenderPass::PlaceImage(int32_t image, int32_t w, int32_t h, bool nearest) {
  Vizu_TextBlock& b = block_;
  if (draw_ && nearest) surface_.SetSampling(0);
  // The line grows before the top is worked out, so an image never starts above its line. With y
  // 10, line size 24 and h 16 the top is 10 + 24 - 16 = 18.
  lineSize_ = std::max(lineSize_, h);
  const int32_t scale = std::max(1, g_screenScale);
  const double x = b.cursorX, y = b.cursorY, S = lineSize_, V = std::max(1, verticalFactor_);
  if (draw_) {
    const double x0 = AlignmentOffset();
    const double localTop = renderScale_ == 2 ? ((S - 2.0 * h / V) * V / 2 + y) : (y + S - h);
    // The point is worked out in the unturned text and then turned about the block's origin. The
    // icon percentage goes into the factor here because this call is given factors rather than a
    // target size.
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
      // The image may lie outside the screen by its own size plus two tiles before it is skipped.
      // The screen size is rounded down to a multiple of the scale: 1281 at scale 2 counts as
      // 1280.
      const bool visible = left > -(std::trunc(w * sx_) + 2 * g_tileSize) * scale &&
                           left < (g_screenWidth / scale) * scale && top < (g_screenHeight / scale) * scale &&
                           top > -(std::trunc(h * sy_) + 2 * g_tileSize) * scale;
      if (visible) {
        int32_t x1, y1, x2, y2;
        if (renderScale_ == 2) {
          x1 = static_cast<int32_t>(b.originX + x0 + x * sx_);
          // The formula comes to y + S * V / 2 - h, so the foot lies at y + S * V / 2, as in y2.
          // With V 2, S 24, h 16 and y 0 the image spans 8 to 24.
          y1 = static_cast<int32_t>(((S - 2.0 * h / V) * V / 2 + y) * sy_ + b.originY);
          x2 = static_cast<int32_t>(b.originX + x0 + (static_cast<double>(w) * V / scale + x) * sx_);
          y2 = static_cast<int32_t>((V * S / 2 + y) * sy_ + b.originY);
        } else {
          x1 = static_cast<int32_t>(b.originX + x0 + std::trunc(x * sx_));
          y1 = static_cast<int32_t>(b.originY + std::trunc((y + S - h) * sy_));
          x2 = static_cast<int32_t>(b.originX + x0 + std::trunc((b.pixelFactor * w / 2 + x) * sx_));
          // Together with the top this gives a height of h * pixelFactor / 2, matching the width.
          // With pixelFactor 4 and h 16 it is 16 + 16 = 32.
          y2 = static_cast<int32_t>((h * (b.pixelFactor - 2) / 2 + y + S) * sy_ + b.originY);
        }
        surface_.StretchImage(x1, y1, x2, y2, image);
      }
    }
  }
  int32_t advance = w;
  // Reset has halved pixelFactor at this render scale. At screen scale 1 it is 1 and the advance
  // 2w, at screen scale 2 it is 2 and the advance w; either way the cursor moves by w.
  if (renderScale_ == 2) advance = (2 / scale) * w;
  b.MoveCursor(int64_t{b.pixelFactor} * advance / 2 - b.pixelFactor * charShift_ / 2, 0);
  ++drawnCount_;
  // Undoes the sampling set at the top, unless the block asks to keep 0. A return added in between
  // would leave the setting on for later drawing.
  if (draw_ && nearest) surface_.SetSampling(b.keepNearestSampling == 1 ? 0 : ProgramSampling());
  if (!draw_) b.FinishLine(lineSize_);
}

namespace {

enum class ImageMode { Plain, Cut, Animation, Division };

struct ImageName {
  ImageMode mode = ImageMode::Plain;
  // What follows the tag's ">", or the whole name when there is no tag.
  std::string file;
  int32_t a = 0, b = 0, c = 0, d = 0;  // cut: x1, x2, y1, y2; cells: across, down, time or cell
};

// The decimal number at `at` (sign and digits; 0 when there is none),
// saturated to 32 bits; `at` moves past it.
int32_t ReadNumber(std::string_view text, size_t& at, size_t maxDigits = std::string_view::npos) {
  // The default means no limit and is handled apart, because adding it to `at` would wrap around.
  // A sign counts towards maxDigits.
  const size_t end = maxDigits == std::string_view::npos ? text.size() : std::min(text.size(), at + maxDigits);
  bool negative = false;
  if (at < end && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
  // In 64 bits, so the next digit can be added to a value already at the 32-bit limit before it is
  // cut back.
  int64_t value = 0;
  while (at < end && text[at] >= '0' && text[at] <= '9') value = std::min<int64_t>(value * 10 + (text[at++] - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

// Skips to just after `marker` from `at`; false when it is missing.
bool SkipPast(std::string_view text, size_t& at, std::string_view marker) {
  const size_t found = text.find(marker, at);
  if (found == std::string_view::npos) return false;
  at = found + marker.size();
  return true;
}

// Splits a leading tag from the file name. "<CUT/X10-50/Y20-60>a.png" gives 10, 50, 20, 60 and
// "a.png"; "<ANIME/X4/Y2/10>a.png" gives 4, 2, 10. A marker that is missing leaves its number at 0
// and the reading position where it was.
ImageName ParseImageName(const std::string& name) {
  ImageName parsed;
  parsed.file = name;
  const std::string_view text = name;
  size_t at = 0;
  if (text.starts_with("<CUT/X") && text.size() >= 14) {
    at = 6;
    parsed.a = ReadNumber(text, at);
    if (SkipPast(text, at, "-")) parsed.b = ReadNumber(text, at);
    if (SkipPast(text, at, "/Y")) parsed.c = ReadNumber(text, at);
    if (SkipPast(text, at, "-")) parsed.d = ReadNumber(text, at);
    parsed.mode = ImageMode::Cut;
  } else if ((text.starts_with("<ANIME/X") && text.size() >= 14) || (text.starts_with("<DIV/X") && text.size() >= 12)) {
    const bool animation = text.starts_with("<ANIME/X");
    at = animation ? 8 : 6;
    parsed.a = std::max(1, ReadNumber(text, at, 4));
    if (SkipPast(text, at, "/Y")) parsed.b = ReadNumber(text, at, 4);
    if (SkipPast(text, at, "/")) parsed.c = ReadNumber(text, at, 4);
    // Image divides by these counts, so a missing or zero one becomes 1.
    parsed.b = std::max(1, parsed.b);
    parsed.c = std::max(1, parsed.c);
    parsed.mode = animation ? ImageMode::Animation : ImageMode::Division;
  } else {
    return parsed;
  }
  const size_t close = text.find('>');
  // A tag that is never closed leaves the file name empty.
  parsed.file = close == std::string_view::npos ? std::string() : std::string(text.substr(close + 1));
  return parsed;
}

std::string ImageErrorLocation(const Vizu_TextBlock& block) {
  // An event number of -1 means there is none, and its part is left out of the message.
  std::string location = GetCatalogText("処理地点:【");
  if (block.sourceMapEventId != -1) location += FormatCatalogText("マップEv %d ", {block.sourceMapEventId});
  if (block.sourceCommonEventId != -1) location += FormatCatalogText("コモンEv %d ", {block.sourceCommonEventId});
  location += FormatCatalogText("行 %d 】", {block.sourceLine});
  return location;
}

}  // namespace

void TextRenderPass::Image(bool nearest) {
  outcome_.placedImages = true;
  Vizu_TextBlock& b = block_;
  const size_t line = static_cast<size_t>(std::max(0, b.lineIndex));
  if (b.lineLayoutWidths.size() <= line) b.lineLayoutWidths.resize(line + 1, 0);
  // The name runs to "]" or to the character at the last byte; its bytes count as display units.
  std::string name;
  while (static_cast<size_t>(b.scanPos) < text_.size()) {
    const size_t at = static_cast<size_t>(b.scanPos);
    const size_t n = std::max<size_t>(1, std::min(surface_.CharacterLength(text_, at), text_.size() - at));
    // The scan moves before the test below, so the closing "]" is used up and never shown as text.
    b.scanPos += static_cast<int32_t>(n);
    if (text_[at] == ']' || at + n >= text_.size()) break;
    name += text_[at] == '\0' ? std::string("\\") : std::string(text_.substr(at, n));
  }
  if (name.empty()) return;
  const ImageName parsed = ParseImageName(TokensToEscapeText(name));
  bool loaded = false;
  const int32_t image = TheTextHost().LoadImageCached(parsed.file, loaded);
  // A file that could not be loaded is reported with the place in the game it came from. One that
  // loaded but gave no usable handle is passed over silently.
  if (!loaded) {
    ReportError(false, GetCatalogText("【エラー】\\i,\\iS,\\img,\\imgSで指定されたファイルが見つかりません！"), parsed.file,
                ImageErrorLocation(b));
    return;
  }
  if (image < 1) return;
  int32_t width = 0, height = 0;
  surface_.ImageSize(image, width, height);
  int32_t drawn = image, part = -1, w = width, h = height;
  if (parsed.mode == ImageMode::Cut) {
    // X10-50 gives a width of 40, at most the width of the image. The subtraction is done in 64
    // bits because each number can be near the 32-bit limits.
    const int32_t cutWidth = static_cast<int32_t>(std::min<int64_t>(int64_t{parsed.b} - parsed.a, width));
    const int32_t cutHeight = static_cast<int32_t>(std::min<int64_t>(int64_t{parsed.d} - parsed.c, height));
    part = surface_.DeriveImage(image, parsed.a, parsed.c, cutWidth, cutHeight);
    w = cutWidth;
    h = cutHeight;
  } else if (parsed.mode != ImageMode::Plain) {
    // Cells are at least one pixel, and the columns are counted again from the cell width, so they
    // can differ from the tag: 7 pixels split 4 across give cells 1 wide and 7 columns.
    const int32_t cellWidth = std::max(1, width / parsed.a), cellHeight = std::max(1, height / parsed.b);
    const int32_t columns = std::max(1, width / cellWidth);
    const int32_t cells = std::max(1, columns * (height / cellHeight));
    int32_t cell;
    if (parsed.mode == ImageMode::Animation) {
      const int32_t counter = std::max(0, TheTextHost().GetSystemValue(SYSTEM_VALUE_FRAME_COUNTER));
      // Each cell stays for parsed.c counts and the sequence repeats. A counter of 95 with 10
      // counts a cell and 8 cells gives 9 % 8 = cell 1.
      cell = (counter / parsed.c) % cells;
    } else {
      cell = std::clamp(parsed.c, 1, cells);  // counted from 1, used from 0: the last lies outside
    }
    // Cells run left to right, then down: with 4 columns, cell 5 is column 1 of row 1.
    part = surface_.DeriveImage(image, cellWidth * (cell % columns), (cell / columns) * cellHeight, cellWidth,
                                cellHeight);
    w = cellWidth;
    h = cellHeight;
  }
  // When no part could be made this is -1 and nothing is placed; the uncut image is not used
  // instead.
  if (parsed.mode != ImageMode::Plain) drawn = part;
  if (drawn != -1) PlaceImage(drawn, w * iconPercent_ / 100, h * iconPercent_ / 100, nearest);
  // The part was made for this call and goes once it is drawn. The image it was cut from came from
  // the host's cache and is not released here.
  if (part != -1) surface_.ReleaseImage(part);
}
