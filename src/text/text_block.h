#pragma once
// One text to be shown with its layout and gradual reveal state: the working
// and source texts, the current style, the layout cursor, the metrics of the
// laid-out lines, the reveal position and speed, the pause and key-wait
// marks and the colour table. Message windows, choice windows and text
// pictures each hold one. Render (text_render.cpp) lays the text out and
// draws it through the installed TextDrawSurface, or only measures it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct KeptTextPass;

class Vizu_TextBlock {
 public:
  // Starts showing sourceText from its beginning.
  void BeginText();
  // The size of the whole text laid out at scale 1 (0 x 0 without lines).
  void Measure(int32_t& width, int32_t& height);
  // Lays the text out from its first byte; draws it up to the reveal when
  // `draw`, else only records the line metrics. `angle` (radians about the
  // origin) applies from data version 230 on.
  void Render(double scaleX, double scaleY, bool draw, double angle);
  // Records the metrics of the current line with line height `lineHeight`.
  void FinishLine(int32_t lineHeight);
  // Moves the layout cursor by (dx, dy), held within TEXT_CURSOR_LIMIT of
  // the origin: a text of any number of moves and characters never takes it
  // past what its sums can hold.
  void MoveCursor(int64_t dx, int64_t dy);
  // The colour table's entry at `index`; black outside the table.
  int32_t GetTextColor(int32_t index) const;
  // One frame of a window's reveal: the text grows by speed x frame
  // multiplier / 30 units unless it waits for a key or pauses; a pause
  // counts down by the frame multiplier.
  void AdvanceReveal();
  // Whether the reveal has reached the end of the laid-out text.
  bool RevealedToEnd() const;

  std::string text;
  std::string sourceText;
  std::string begunText;
  float originX = 0, originY = 0;
  int32_t cursorX = 0, cursorY = 0;
  int32_t lineIndex = 0;
  int32_t scanPos = 0;
  int32_t colorIndex = 0;
  int32_t fontSize = 24;
  int32_t edgeWidth = 0;
  double speed = 240.0;
  double revealPos = 0.0;
  uint8_t showAtOnce = 0;
  std::vector<int32_t> lineWidths, lineTops, lineHeights, lineLayoutWidths;
  int32_t fontSlot = 0;
  uint8_t choiceListMode = 0;
  uint8_t waitingForKey = 0;
  uint8_t autoClose = 0;
  int32_t pausePos = 0;
  int32_t pauseFrames = 0;
  int32_t waitPos = 0;
  int32_t maxLineWidth = 0, maxLineLayoutWidth = 0;
  int32_t uncountedBytes = 0;
  int32_t pixelFactor = 1;
  uint8_t colorTableDirty = 1;
  int32_t edgeColorIndex = -1, shadowColorIndex = -1;
  std::vector<int32_t> colorTable;
  int32_t keepNearestSampling = 0;
  int32_t rubySize = 10;  // system value 23, read again by BeginText
  int32_t sourceMapEventId = -1, sourceCommonEventId = -1, sourceLine = -1;
  // What the last drawing pass of a text picture drew, when it can be drawn
  // again as it was (see kept_text_pass.h); shared by copies, never changed.
  std::shared_ptr<const KeptTextPass> keptPass;

  bool operator==(const Vizu_TextBlock&) const = default;
};

// The font size used for a requested size, by screen scale, data version and
// platform id. Every size from the data or from tokens passes through it.
int32_t ClampFontSize(int32_t size);
// The thickness given to the font cache for every text font (system value 125).
int32_t GetFontThickness();
// The farthest the layout cursor goes from the text's origin either way, in
// layout units: far past any screen at any scale, and small enough that its
// doubled line metrics fit in 32 bits.
inline constexpr int32_t TEXT_CURSOR_LIMIT = 1 << 24;
// The kit colour value (0xRRGGBB) of black.
inline constexpr int32_t TEXT_COLOR_BLACK = 0;
// Rebuilds a block's colour table from system-database type 12.
void BuildTextColorTable(std::vector<int32_t>& table);
