#pragma once
// The choice window: shows the rows handed over by the choices command in a
// nine-slice frame with a blinking, animated cursor; the player moves between
// the rows with up and down or the mouse (rows that laid out no text are
// skipped) and decides, cancels or presses one of two extra keys. Closing
// hands the interpreter that waits the chosen branch (row + 2; 100, 101 and
// 102 for the extra keys and a close request) and ends its wait. A choice
// shown with a message waits until the message is fully shown.
#include <cstdint>
#include <vector>

#include "text/text_block.h"

// A rectangle in game pixels: left, top, right, bottom.
struct ChoiceRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ChoiceRect&) const = default;
};

class Vizu_ChoiceWindow {
 public:
  Vizu_ChoiceWindow() { textBlock.choiceListMode = 1; }
  Vizu_ChoiceWindow(const Vizu_ChoiceWindow&) = delete;
  Vizu_ChoiceWindow& operator=(const Vizu_ChoiceWindow&) = delete;
  ~Vizu_ChoiceWindow() { ReleaseGraphics(); }

  // (Re)loads the frame and the cursor named by system-database type 10.
  void LoadCursorImage();
  // Releases the frame's and the cursor's images.
  void ReleaseGraphics();
  void Update();
  void Draw();
  // Ends the choice: hands the owner its branch and empties the hand-over.
  void Close();

  // The frame's rectangle around the rows.
  ChoiceRect FrameRect() const;
  // The cursor's rectangle on `row`, which is also its mouse hit area;
  // false for a row that laid out nothing (no cursor, no hit area).
  bool RowRect(int32_t row, ChoiceRect& rect) const;

  Vizu_TextBlock textBlock;
  int32_t fadeIn = 0;
  uint8_t isOpen = 0;
  std::vector<int32_t> frameCells;
  std::vector<int32_t> cursorCells;
  int32_t frameCellWidth = 0, cursorCellWidth = 0, frameCellHeight = 0, cursorCellHeight = 0;
  int32_t cursorFrameCount = 1;
  int32_t cursorAnimCounter = 0;
  int32_t cursorImage = -1;
  int32_t alpha = 0;
  int32_t blinkPhase = 0;
  int32_t cursorBrightness = 255;
  int32_t selectedRow = 0;
  int32_t isVisible = 0;
  int32_t windowX = 0, windowY = 0;
  int32_t contentWidth = 0, contentHeight = 0;
  int32_t openDelay = 0;
  uint8_t frameImageLoaded = 0, cursorImageLoaded = 0;

 private:
  void Open();
  void Place();
  void TakeInput();
  // The row height the layout recorded for `row`; 0 for an empty row and
  // for a row past the recorded lines.
  int32_t RowHeight(int32_t row) const;
  // Steps `step` rows from selectedRow (wrapping), past empty rows, at most
  // once round the rows.
  void MoveCursor(int32_t step);
  void DrawNineSlice(const ChoiceRect& rect, const std::vector<int32_t>& cells, size_t first, int32_t cellWidth,
                     int32_t cellHeight);
};
