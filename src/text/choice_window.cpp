// The choice window's frame steps: the cursor's blink and animation, the
// wait for an attached message, opening (rows measured, empty rows skipped,
// the window placed), the input, and closing with the branch handed over.
#include "text/choice_window.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "data/basic_settings.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/vizu_input.h"
#include "text/text_host.h"

namespace {

// Names starting with SV_ are numbers of system values, read through SystemValue at the moment
// they are needed and not kept between uses.
constexpr int32_t SV_CENTRE_X = 3, SV_TOP = 4, SV_PRESET_ROW = 7, SV_ATTACHED_OPEN_DELAY = 10;
constexpr int32_t SV_FADE_IN = 14, SV_DECIDE_SOUND = 17, SV_MOVE_SOUND = 18, SV_CANCEL_SOUND = 19;
constexpr int32_t SV_FRAME_MARGIN_Y = 27, SV_MOUSE_FOR_WINDOWS = 73;
constexpr int32_t FRAMED_LAYOUT_VERSION = 230, OLD_LAYOUT_PADDING = 26;
constexpr int32_t OPEN_DELAY = 4, CURSOR_FRAME_TIME = 5;
// The phase runs modulo 140 and the brightness is its distance from 70 plus 185, so it swings
// between 185 and 255: phase 0 gives 255, phase 70 gives 185.
constexpr int32_t BLINK_PERIOD = 140, BLINK_STEP = 3, BRIGHTNESS_LOW = 185;
constexpr int32_t FADE_IN_STEP = 64, FADE_OUT_STEP = 60;
// Option bits of the hand-over and the rows they report.
constexpr int32_t OPTION_LEFT_KEY = 1, OPTION_RIGHT_KEY = 2, OPTION_CLOSE_REQUEST = 4;
constexpr int32_t ROW_LEFT_KEY = 98, ROW_RIGHT_KEY = 99, ROW_CLOSE_REQUEST = 100;
constexpr int32_t NO_CANCEL = -1, NO_SLOT = -1;
constexpr int32_t DIGIT_UP = 8, DIGIT_DOWN = 2, DIGIT_LEFT = 4, DIGIT_RIGHT = 6;

int32_t SystemValue(int32_t n) { return TheTextHost().GetSystemValue(n); }
void PlaySound(int32_t systemValue) { TheTextHost().PlaySystemSound(SystemValue(systemValue)); }
int32_t Rows() { return std::max(0, g_runState.choiceRowCount); }
// Adding `rows` before the second remainder brings a negative row back into range: Wrap(-1, 3) is
// 2. `rows` must not be 0; MoveCursor returns early for that and the loop in Open does not run.
int32_t Wrap(int64_t row, int32_t rows) { return static_cast<int32_t>(((row % rows) + rows) % rows); }

bool Contains(const ChoiceRect& r, int32_t x, int32_t y) {
  return x > r.left && x < r.right && y > r.top && y < r.bottom;
}

}  // namespace

// Runs once per frame. The blink and the animation step before any early return, so they keep
// going while the window waits or is closed.
void Vizu_ChoiceWindow::Update() {
  Vizu_RunState& rs = g_runState;
  blinkPhase = (blinkPhase + BLINK_STEP) % BLINK_PERIOD;
  cursorBrightness = std::abs(blinkPhase - BLINK_PERIOD / 2) + BRIGHTNESS_LOW;
  cursorAnimCounter = (cursorAnimCounter + 1) % (CURSOR_FRAME_TIME * std::max(1, cursorFrameCount));
  // An attached choice waits for its message to be fully shown; a plain one
  // waits while another message stands complete.
  if ((rs.windowState != 0) != (rs.messageByte != 0)) {
    rs.choiceCursor = -1;
    return;
  }
  if (openDelay > 0) {
    // A step of 3 can carry the delay below zero (4, 1, -2), which is why it is tested with > 0
    // here and with < 1 in Draw.
    openDelay -= alpha == 255 ? 3 : 1;
    return;
  }
  textBlock.AdvanceReveal();
  // A fade in from 0 takes four steps: 64, 128, 192, then 255 by the cap. With `fadeIn` 0 the
  // alpha stays at 0, and Draw then leaves out the frame but still shows the cursor.
  alpha = isVisible != 0 && fadeIn != 0 ? std::min(255, alpha + FADE_IN_STEP) : std::max(0, alpha - FADE_OUT_STEP);

  if (isOpen != 0) {
    if (!textBlock.RevealedToEnd()) return;
    // A close request comes before the player's input. Without its option bit the branch of the
    // row under the cursor is handed over.
    if (rs.choiceByte != 0) {
      if ((rs.choiceFlags & OPTION_CLOSE_REQUEST) != 0) selectedRow = ROW_CLOSE_REQUEST;
      Close();
      return;
    }
    TakeInput();
    rs.choiceCursor = selectedRow;
    return;
  }
  if (!rs.choiceText.empty()) {
    isOpen = 1;
    rs.windowOpen = 1;
    isVisible = 1;
    // Set before Open, which may replace the delay for a choice attached to a message, or may
    // close the window again at once.
    openDelay = OPEN_DELAY;
    Open();
    switch (SystemValue(SV_FADE_IN)) {
      case 0:
        fadeIn = 0;
        alpha = 0;
        break;
      case 1:
        fadeIn = 1;
        break;
      // Other values leave `fadeIn` as the last choice had it.
      default:
        break;
    }
    // Place centres by the content size, so it has to follow Open, which measures it.
    Place();
    return;
  }
  if (isVisible != 0) {
    isVisible = 0;
    rs.windowOpen = 0;
  }
  rs.choiceCursor = -1;
}

// Every input of the frame is tried in turn; a close after the first hands
// nothing over (the owner is gone by then), though its sound still plays.
void Vizu_ChoiceWindow::TakeInput() {
  const Vizu_RunState& rs = g_runState;
  const int32_t cancelRow = rs.choiceSetting;
  const int32_t digit = g_input.dirPressedDigit;
  if (digit == DIGIT_UP) {
    MoveCursor(-1);
    PlaySound(SV_MOVE_SOUND);
  }
  if (digit == DIGIT_DOWN) {
    MoveCursor(1);
    PlaySound(SV_MOVE_SOUND);
  }
  if (g_input.buttonEffPressed[0] != 0) {
    Close();
    PlaySound(SV_DECIDE_SOUND);
  }
  // A cancel row of -1 means the choice can't be cancelled, and the button then does nothing, not
  // even a sound.
  if (g_input.buttonEffPressed[1] != 0 && cancelRow != NO_CANCEL) {
    selectedRow = cancelRow;
    Close();
    PlaySound(SV_CANCEL_SOUND);
  }
  const int32_t options = rs.choiceFlags;
  for (const auto& [bit, key, row] : {std::tuple{OPTION_LEFT_KEY, DIGIT_LEFT, ROW_LEFT_KEY},
                                      std::tuple{OPTION_RIGHT_KEY, DIGIT_RIGHT, ROW_RIGHT_KEY}}) {
    if ((options & bit) != 0 && digit == key) {
      selectedRow = row;
      Close();
      PlaySound(SV_CANCEL_SOUND);
    }
  }
  if (SystemValue(SV_MOUSE_FOR_WINDOWS) != 1) return;
  ChoiceRect rect;
  // The pointer is tested each frame after the keys, so while it rests on a row it overrides a key
  // step of the same frame.
  for (int32_t row = 0; row < Rows(); ++row) {
    if (RowRect(row, rect) && Contains(rect, g_input.mouseX, g_input.mouseY)) {
      selectedRow = row;
      break;
    }
  }
  // The press decides the selected row even when the pointer is over no row.
  if (g_input.mousePressed[0] != 0) {
    Close();
    PlaySound(SV_DECIDE_SOUND);
  }
  if (g_input.mousePressed[1] != 0 && cancelRow != NO_CANCEL) {
    selectedRow = cancelRow;
    Close();
    PlaySound(SV_CANCEL_SOUND);
  }
}

void Vizu_ChoiceWindow::Open() {
  Vizu_RunState& rs = g_runState;
  const int32_t rows = Rows();
  selectedRow = SystemValue(SV_PRESET_ROW);
  // The preset row counts for one choice only. It is clamped in this order so that no rows still
  // gives 0: with 3 rows, 7 becomes 2; with 0 rows, it becomes -1 and then 0.
  TheTextHost().SetSystemValue(SV_PRESET_ROW, 0);
  if (selectedRow >= rows) selectedRow = rows - 1;
  if (selectedRow < 0) selectedRow = 0;
  if (rs.windowState != 0) openDelay = SystemValue(SV_ATTACHED_OPEN_DELAY);
  if (!rs.choiceText.empty()) {
    textBlock.begunText.clear();
    textBlock.sourceText = rs.choiceText;
  }
  // The sizes are read right below, so all rows must be laid out now; the block's own setting is
  // put back for the reveal that follows.
  const uint8_t showAtOnce = textBlock.showAtOnce;
  textBlock.showAtOnce = 1;
  textBlock.Render(1.0, 1.0, false, 0.0);
  textBlock.showAtOnce = showAtOnce;

  // With no line laid out the choice ends at once with the cancel setting as its row; a setting of
  // -1 hands over branch 1.
  if (textBlock.lineTops.empty()) {
    selectedRow = rs.choiceSetting;
    Close();
    rs.choiceCursor = selectedRow;
    return;
  }
  // The search starts at the preset row itself and wraps: with 4 rows, preset 2 and rows 2 and 3
  // empty, it lands on row 0. If every row is empty the selection stays.
  for (int32_t tried = 0; tried < rows; ++tried) {
    const int32_t row = Wrap(int64_t{selectedRow} + tried, rows);
    if (RowHeight(row) != 0) {
      selectedRow = row;
      break;
    }
  }
  const std::vector<int32_t>& widths = textBlock.lineWidths;
  contentWidth = widths.empty() ? -1 : *std::max_element(widths.begin(), widths.end());
  // The return above guarantees at least one line, so this can't wrap below zero.
  const size_t last = textBlock.lineTops.size() - 1;
  contentHeight = textBlock.lineTops[last] + (last < textBlock.lineHeights.size() ? textBlock.lineHeights[last] : 0);
  // Older layouts carry the padding in the content size; newer ones get their margins from system
  // values in FrameRect.
  if (g_editorVersion < FRAMED_LAYOUT_VERSION) {
    contentWidth += OLD_LAYOUT_PADDING;
    contentHeight += OLD_LAYOUT_PADDING;
  }
}

// The window's position is in game pixels, the text origin in screen pixels, hence the factor
// `scale`. A centre of -1 means ten tiles: with 32-pixel tiles and a width of 200, windowX is 320
// - 100 = 220.
void Vizu_ChoiceWindow::Place() {
  const int32_t scale = g_screenScale;
  const int32_t centreX = SystemValue(SV_CENTRE_X), top = SystemValue(SV_TOP);
  windowX = (centreX == -1 ? g_tileSize * 10 : centreX) - contentWidth / 2;
  // -1 centres the window on a fixed height, while another value is its top edge and not its
  // centre.
  windowY = top == -1 ? 170 / std::max(1, scale) - contentHeight / 2 : top;
  if (g_editorVersion >= FRAMED_LAYOUT_VERSION) {
    textBlock.originX = static_cast<float>(windowX * scale);
    textBlock.originY = static_cast<float>((SystemValue(SV_FRAME_MARGIN_Y) + windowY) * scale);
  } else {
    const int32_t inset = g_tileSize * 4 / 10 + 2;
    textBlock.originX = static_cast<float>((inset + windowX) * scale);
    textBlock.originY = static_cast<float>((inset + windowY) * scale);
  }
}

// The wait must be ended before the slot and owner are cleared. An emptied slot makes a second
// call hand nothing over, and the emptied text keeps the next Update from opening the window
// again.
void Vizu_ChoiceWindow::Close() {
  Vizu_RunState& rs = g_runState;
  textBlock.sourceText.clear();
  isOpen = 0;
  isVisible = 0;
  if (rs.choiceWait != NO_SLOT) TheTextHost().EndChoiceWait(rs.choiceOwner.get(), rs.choiceWait, selectedRow + 2);
  rs.choiceText.clear();
  rs.choiceWait = NO_SLOT;
  rs.choiceOwner.reset();
  rs.windowOpen = 0;
  rs.choiceByte = 0;
  rs.messageByte2 = 0;
  alpha = 0;
  rs.windowState2 = rs.windowState != 0 ? 1 : 0;
}

// Both lists are checked, so after a result other than 0 a caller may index lineTops and
// lineHeights directly, as RowRect does.
int32_t Vizu_ChoiceWindow::RowHeight(int32_t row) const {
  if (row < 0) return 0;
  const size_t at = static_cast<size_t>(row);
  if (at >= textBlock.lineTops.size() || at >= textBlock.lineHeights.size()) return 0;
  return textBlock.lineHeights[at];
}

void Vizu_ChoiceWindow::MoveCursor(int32_t step) {
  const int32_t rows = Rows();
  if (rows == 0) return;
  selectedRow = Wrap(int64_t{selectedRow} + step, rows);
  // The count of tries ends the loop when every row is empty. With row 1 empty, a step down from
  // row 0 goes on to row 2.
  for (int32_t tried = 0; tried < rows && RowHeight(selectedRow) == 0; ++tried)
    selectedRow = Wrap(int64_t{selectedRow} + step, rows);
}
