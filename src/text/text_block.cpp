/*
 * Keeps the state of one text while it is laid out and revealed. BeginText resets it from
 * sourceText, MoveCursor and FinishLine track the cursor and the line metrics, and AdvanceReveal
 * raises revealPos frame by frame until RevealedToEnd answers true. Measure runs a layout without
 * drawing and reads the metrics it left. The free functions supply colours, font sizes and
 * thickness from the system data, the screen scale and the platform.
 */
#include "text/text_block.h"

#include <algorithm>
#include <cmath>

#include "data/basic_settings.h"
#include "data/database.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "text/text_host.h"

namespace {

// The head of a speed token: its start byte, length and code.
constexpr char SPEED_TOKEN_HEAD[] = {0x01, 0x06, 0x0C};
constexpr double SHOW_AT_ONCE_REVEAL = 1000000.0;
constexpr int32_t SYSTEM_VALUE_RUBY_SIZE = 23;
constexpr int32_t SYSTEM_VALUE_FONT_THICKNESS = 125;
constexpr int32_t TEXT_COLOR_TYPE = 12;
// From this data version on, sizes are no longer held at the old limits.
constexpr int32_t LARGE_FONT_VERSION = 220;
// Platform ids below this belong to systems whose fonts lack some sizes.
constexpr int32_t PLATFORM_ID_FULL_SIZES = 2;
// The reveal stops growing here, far past any text.
constexpr double REVEAL_LIMIT = 50000000.0;

// Looks a size up once and returns its replacement, or the size itself when the table lacks it. A
// replacement is not looked up again.
int32_t FoldSize(int32_t size, const int32_t (*folds)[2], size_t count) {
  for (size_t i = 0; i < count; ++i)
    if (folds[i][0] == size) return folds[i][1];
  return size;
}

}  // namespace

void Vizu_TextBlock::BeginText() {
  begunText = sourceText;
  lineWidths.clear();
  lineTops.clear();
  lineHeights.clear();
  maxLineWidth = 0;
  maxLineLayoutWidth = 0;
  revealPos = showAtOnce != 0 ? SHOW_AT_ONCE_REVEAL : 0.0;
  text = sourceText;
  pausePos = 0;
  pauseFrames = 0;
  waitPos = 0;
  uncountedBytes = 0;
  waitingForKey = 0;
  autoClose = 0;
  const size_t speedAt = text.find(std::string_view(SPEED_TOKEN_HEAD, sizeof SPEED_TOKEN_HEAD));
  if (speedAt != std::string::npos) {
    const double multiplier = std::max(1, g_frameMultiplier);
    // Caps the speed so that the first AdvanceReveal step goes no further than the token's first
    // byte. With the token at offset 10 and a multiplier of 2 the cap is 165, and one step adds 2
    // x 165 / 30 = 11 units. The speed does not fall below 1.
    speed = std::max(1.0, std::min(speed, static_cast<double>(speedAt + 1) * 30.0 / multiplier));
  }
  rubySize = TheTextHost().GetSystemValue(SYSTEM_VALUE_RUBY_SIZE);
}

void Vizu_TextBlock::Measure(int32_t& width, int32_t& height) {
  Render(1.0, 1.0, false, 0.0);
  width = 0;
  height = 0;
  for (size_t i = 0; i < lineWidths.size(); ++i) width = std::max(width, lineWidths[i]);
  // The height is the lowest bottom edge of any line, not a sum, so gaps between lines count and
  // overlapping lines are not counted twice.
  for (size_t i = 0; i < lineTops.size() && i < lineHeights.size(); ++i)
    height = std::max(height, lineTops[i] + lineHeights[i]);
}

void Vizu_TextBlock::FinishLine(int32_t lineHeight) {
  const size_t needed = static_cast<size_t>(std::max(0, lineIndex)) + 1;
  for (std::vector<int32_t>* line : {&lineWidths, &lineTops, &lineHeights, &lineLayoutWidths})
    if (line->size() < needed) line->resize(needed, 0);
  const size_t line = needed - 1;
  const int32_t factor = std::max(1, pixelFactor);
  const int32_t width = cursorX * 2 / factor;
  // A line keeps its greatest width, so finishing it again with the cursor further left does not
  // shrink it. Its top and height are simply replaced.
  if (lineWidths[line] < width) {
    lineWidths[line] = width;
    lineLayoutWidths[line] = cursorX;
    maxLineWidth = std::max(maxLineWidth, width);
    maxLineLayoutWidth = std::max(maxLineLayoutWidth, cursorX);
  }
  lineTops[line] = cursorY * 2 / factor;
  lineHeights[line] = lineHeight;
}

void Vizu_TextBlock::MoveCursor(int64_t dx, int64_t dy) {
  const auto moved = [](int32_t from, int64_t by) {
    // The sum is made in 64 bits before it is clamped: from 16777000, a move of 1000 stops at
    // 16777216.
    return static_cast<int32_t>(std::clamp<int64_t>(from + by, -TEXT_CURSOR_LIMIT, TEXT_CURSOR_LIMIT));
  };
  cursorX = moved(cursorX, dx);
  cursorY = moved(cursorY, dy);
}

int32_t Vizu_TextBlock::GetTextColor(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= colorTable.size()) return TEXT_COLOR_BLACK;
  return colorTable[static_cast<size_t>(index)];
}

void Vizu_TextBlock::AdvanceReveal() {
  // At speed 240 and multiplier 1 this adds 8 units a frame. The pause is tested before it is
  // counted down, so a pause of 1 still holds the text for this frame. The count may drop below 0,
  // hence the <= test.
  if (waitingForKey == 0 && pauseFrames <= 0)
    revealPos = std::min(REVEAL_LIMIT, revealPos + g_frameMultiplier * speed / 30.0);
  if (pauseFrames >= 1) pauseFrames -= g_frameMultiplier;
}

bool Vizu_TextBlock::RevealedToEnd() const {
  // Bytes the reveal does not count are added back: a text of 50 bytes with 12 uncounted is
  // complete once revealPos reaches 38.
  return static_cast<int64_t>(std::floor(revealPos)) + uncountedBytes >= static_cast<int64_t>(text.size());
}

void BuildTextColorTable(std::vector<int32_t>& table) {
  table.clear();
  const int32_t count = std::max(0, g_systemDb.GetDataCount(TEXT_COLOR_TYPE));
  const int32_t items = g_systemDb.GetItemCount(TEXT_COLOR_TYPE);
  for (int32_t i = 0; i < count; ++i) {
    int32_t channels[3] = {0, 0, 0};
    // A type with fewer than three items leaves the remaining channels at 0.
    for (int32_t c = 0; c < 3 && c < items; ++c)
      channels[c] = std::clamp(g_systemDb.GetInt(TEXT_COLOR_TYPE, i, c), 0, 255);
    // Red 255, green 128 and blue 0 pack to 0xFF8000.
    table.push_back((channels[0] << 16) | (channels[1] << 8) | channels[2]);
  }
}

int32_t ClampFontSize(int32_t size) {
  const bool oldData = g_editorVersion < LARGE_FONT_VERSION;
  const bool foldSizes = g_runState.osVersion.platformId < PLATFORM_ID_FULL_SIZES;
  int32_t s = size;
  // The order of limits matters: old data's cap, the lower bound, the folds, then the cap by
  // scale. At scale 2 with old data, a requested 90 becomes 80 and finally 64.
  if (g_screenScale >= 2) {
    if (oldData) s = std::min(s, 80);
    s = std::max(s, 2);
    static constexpr int32_t kFolds[][2] = {{4, 3}, {5, 6}, {9, 8}, {11, 10}, {13, 12}};
    if (foldSizes) s = FoldSize(s, kFolds, std::size(kFolds));
    return std::min(128 / g_screenScale, s);
  }
  // At scale 1 a requested 3 becomes 4, or 7 with old data.
  int32_t lowest = 4;
  if (oldData) {
    s = std::min(s, 128);
    lowest = 7;
  }
  s = std::max(s, lowest);
  static constexpr int32_t kFolds[][2] = {{8, 7}, {10, 9}, {11, 9}, {13, 12}, {18, 17}, {22, 21}, {26, 25}};
  if (foldSizes) s = FoldSize(s, kFolds, std::size(kFolds));
  return std::min(s, 128);
}

int32_t GetFontThickness() { return TheTextHost().GetSystemValue(SYSTEM_VALUE_FONT_THICKNESS); }
