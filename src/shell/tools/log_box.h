#pragma once
// The debug window's log box: the log's lines in a read-only text box with a
// vertical and a horizontal scroll bar, and text the mouse selects (press and
// drag) for copying. Long lines are not wrapped. Pixels are the box's own,
// its top-left corner at (0, 0).
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/viewport.h"

namespace platform {
class Renderer;
class FontSystem;
}  // namespace platform

// The text area and the two bars, in the debug window's pixels.
inline constexpr int LOG_BOX_BAR_SIZE = 12;
inline constexpr platform::Rect LOG_BOX_TEXT_AREA = {0, 0, 188, 438};
inline constexpr platform::Rect LOG_BOX_VERTICAL_BAR = {188, 0, LOG_BOX_BAR_SIZE, 438};
inline constexpr platform::Rect LOG_BOX_SIDEWAYS_BAR = {0, 438, 188, LOG_BOX_BAR_SIZE};
inline constexpr int LOG_BOX_LINE_HEIGHT = 14;
// The margin left and right of the lines, and the width a line shows whole
// in without scrolling sideways.
inline constexpr int LOG_BOX_TEXT_MARGIN = 2;
inline constexpr int LOG_BOX_LINE_WIDTH = LOG_BOX_TEXT_AREA.w - 2 * LOG_BOX_TEXT_MARGIN;

// A place in the text: a line and a byte offset at a character's start.
struct LogPlace {
  int32_t line = 0;
  size_t byte = 0;
  auto operator<=>(const LogPlace&) const = default;
};

class LogBox {
 public:
  // The width in pixels of a text in the box's font.
  using Measure = std::function<int(std::string_view)>;

  // New text: the end shows, the sideways place is kept where the text is
  // still wide enough, and the selection stays on the lines it covered
  // while they are still in the text (cleared otherwise).
  void SetLines(std::vector<std::string> lines, const Measure& measure);
  // Steps away from the user scroll toward the start.
  void Wheel(int steps);
  // The left button at (x, y): a bar's arrows and track scroll, its thumb is
  // taken for dragging, the text starts a selection.
  void Press(int x, int y, const Measure& measure);
  // The mouse moved with the button held: a taken thumb follows it, a
  // selection extends to it (scrolling a line when it is above or below the
  // text).
  void Drag(int x, int y, const Measure& measure);
  void Release();

  bool HasSelection() const { return anchor_ != caret_; }
  // The selected text, lines joined by line feeds.
  std::string SelectedText() const;

  // Lines scrolled up from the end (0: the last line shows at the bottom).
  int32_t Scroll() const { return scroll_; }
  // Pixels the text is scrolled to the right.
  int32_t ShiftX() const { return shiftX_; }
  const std::vector<std::string>& Lines() const { return lines_; }

  // Draws the box (text, selection and both bars) in black on white.
  void Draw(platform::Renderer& renderer, platform::FontSystem& fonts, int font) const;

 private:
  enum class Grab { None, Text, VerticalThumb, SidewaysThumb };

  int32_t VisibleLines() const;
  int32_t MaxScroll() const;
  int32_t MaxShiftX() const;
  int32_t TopLine() const;
  void SetTopLine(int32_t top);
  LogPlace PlaceAt(int x, int y, const Measure& measure) const;
  void PressVertical(int y);
  void PressSideways(int x);
  void KeepSelectionOn(const std::vector<std::string>& old);

  std::vector<std::string> lines_;
  int widest_ = 0;
  int32_t scroll_ = 0;
  int32_t shiftX_ = 0;
  LogPlace anchor_, caret_;
  Grab grab_ = Grab::None;
  int grabOffset_ = 0;  // pixels from the thumb's start to where it was taken
};
