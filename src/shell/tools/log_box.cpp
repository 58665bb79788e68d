/*
 * Keeps the log's lines with a scroll position, a sideways shift and a selection, changes these
 * from mouse input and draws the result. SetLines replaces the text and refits the three to it;
 * Press decides what the pointer has taken, Drag acts on that until Release, and Draw only reads.
 * Scrolling is stored as lines up from the end, while drawing and hit tests need the top line, so
 * TopLine and SetTopLine convert. The measure function must agree with the font given to Draw, or
 * clicks miss the characters.
 */
#include "shell/tools/log_box.h"

#include <algorithm>
#include <utility>

#include "platform/font/font_system.h"
#include "platform/render/renderer.h"

namespace {

constexpr int kTextLeft = LOG_BOX_TEXT_MARGIN;
constexpr int kArrow = LOG_BOX_BAR_SIZE;
constexpr int kMinThumb = 8;
constexpr int kArrowStep = 24;  // pixels a sideways arrow moves the text
constexpr int kWheelLines = 3;

bool Inside(const platform::Rect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

// A bar's thumb along its length: the track lies between the two arrows.
struct Thumb {
  int start = 0, length = 0;
  int room = 0;  // the track's length less the thumb's
};

Thumb ThumbOf(int barLength, int page, int content, int value, int maxValue) {
  const int track = barLength - 2 * kArrow;
  Thumb t;
  t.length = std::clamp(track * page / std::max({1, page, content}), std::min(kMinThumb, track), track);
  t.room = track - t.length;
  t.start = kArrow + (maxValue > 0 ? t.room * value / maxValue : 0);
  return t;
}

// The value a thumb taken `grabOffset` pixels from its start gives when the
// pointer is at `along` on its bar.
int32_t ValueAt(const Thumb& t, int along, int grabOffset, int32_t maxValue) {
  // Without room there is nothing to scroll, and the division below would be by zero.
  if (t.room <= 0) return 0;
  // Reverses ThumbOf's start: with room 286 and maximum 69, a thumb start dragged to 155 gives
  // (155 - 12) * 69 / 286 = 34.
  return std::clamp<int32_t>((along - kArrow - grabOffset) * maxValue / t.room, 0, maxValue);
}

// The byte length of the UTF-8 character that starts with `lead`.
size_t CharLength(unsigned char lead) {
  // A continuation byte counts as 1, so a walk over malformed text still moves forward.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// One pixel stays free above the first line: (438 - 1) / 14 = 31 whole lines, as many as Draw's
// loop fits in.
int32_t LogBox::VisibleLines() const { return (LOG_BOX_TEXT_AREA.h - 1) / LOG_BOX_LINE_HEIGHT; }

int32_t LogBox::MaxScroll() const { return std::max<int32_t>(0, static_cast<int32_t>(lines_.size()) - VisibleLines()); }

int32_t LogBox::MaxShiftX() const { return std::max(0, widest_ - LOG_BOX_LINE_WIDTH); }

int32_t LogBox::TopLine() const { return MaxScroll() - scroll_; }

void LogBox::SetTopLine(int32_t top) { scroll_ = MaxScroll() - std::clamp(top, 0, MaxScroll()); }

void LogBox::SetLines(std::vector<std::string> lines, const Measure& measure) {
  const std::vector<std::string> old = std::exchange(lines_, std::move(lines));
  widest_ = 0;
  for (const std::string& line : lines_) widest_ = std::max(widest_, measure(line));
  scroll_ = 0;
  // widest_ must already belong to the new text here, since MaxShiftX depends on it.
  shiftX_ = std::min(shiftX_, MaxShiftX());
  KeepSelectionOn(old);
}

void LogBox::KeepSelectionOn(const std::vector<std::string>& old) {
  // A press not yet dragged selects nothing, but its anchor must still follow the text, or the
  // next Drag would select from the wrong line.
  if (!HasSelection() && grab_ != Grab::Text) return;
  // The log grows at its end and loses lines at its start: the selection
  // moves up by the lines lost, as long as its first and last lines are
  // still there.
  // A place pressed in an empty box lies on no old line.
  const auto same = [&](const LogPlace& place, int32_t lost) {
    const int32_t now = place.line - lost;
    return place.line < static_cast<int32_t>(old.size()) && now >= 0 && now < static_cast<int32_t>(lines_.size()) &&
           old[static_cast<size_t>(place.line)] == lines_[static_cast<size_t>(now)];
  };
  for (int32_t lost = 0; lost <= std::min(anchor_.line, caret_.line); ++lost) {
    if (same(anchor_, lost) && same(caret_, lost)) {
      anchor_.line -= lost;
      caret_.line -= lost;
      return;
    }
  }
  anchor_ = caret_ = LogPlace();
  if (grab_ == Grab::Text) grab_ = Grab::None;
}

void LogBox::Wheel(int steps) { scroll_ = std::clamp(scroll_ + steps * kWheelLines, 0, MaxScroll()); }

LogPlace LogBox::PlaceAt(int x, int y, const Measure& measure) const {
  if (lines_.empty()) return {};
  const int32_t line = TopLine() + std::max(0, y - LOG_BOX_TEXT_AREA.y - 1) / LOG_BOX_LINE_HEIGHT;
  const int32_t last = static_cast<int32_t>(lines_.size()) - 1;
  // Below the last line the place is the end of the text, so a drag into the empty space reaches
  // the last character.
  if (line > last) return {last, lines_.back().size()};
  const std::string& text = lines_[static_cast<size_t>(line)];
  const int along = x - LOG_BOX_TEXT_AREA.x - kTextLeft + shiftX_;
  // The character boundary nearest to the pointer.
  size_t byte = 0;
  int before = 0;
  while (byte < text.size()) {
    const size_t next = std::min(text.size(), byte + CharLength(static_cast<unsigned char>(text[byte])));
    const int after = measure(std::string_view(text).substr(0, next));
    // With prefix widths 0, 8 and 16, along 11 is past the midpoint 4 but not 12, so the place is
    // before the second character.
    if (along < (before + after) / 2) break;
    byte = next;
    before = after;
  }
  return {line, byte};
}

void LogBox::PressVertical(int y) {
  const Thumb t = ThumbOf(LOG_BOX_VERTICAL_BAR.h, VisibleLines(), static_cast<int>(lines_.size()), TopLine(), MaxScroll());
  const int along = y - LOG_BOX_VERTICAL_BAR.y;
  if (along < kArrow) {
    SetTopLine(TopLine() - 1);
  } else if (along >= LOG_BOX_VERTICAL_BAR.h - kArrow) {
    SetTopLine(TopLine() + 1);
  } else if (along < t.start) {
    SetTopLine(TopLine() - VisibleLines());
  } else if (along >= t.start + t.length) {
    SetTopLine(TopLine() + VisibleLines());
  } else {
    grab_ = Grab::VerticalThumb;
    // Drag subtracts this, so the thumb does not jump to put its start under the pointer.
    grabOffset_ = along - t.start;
  }
}

void LogBox::PressSideways(int x) {
  const int page = LOG_BOX_LINE_WIDTH;
  const Thumb t = ThumbOf(LOG_BOX_SIDEWAYS_BAR.w, page, widest_, shiftX_, MaxShiftX());
  const int along = x - LOG_BOX_SIDEWAYS_BAR.x;
  int change = 0;
  if (along < kArrow) {
    change = -kArrowStep;
  } else if (along >= LOG_BOX_SIDEWAYS_BAR.w - kArrow) {
    change = kArrowStep;
  } else if (along < t.start) {
    change = -page;
  } else if (along >= t.start + t.length) {
    change = page;
  } else {
    grab_ = Grab::SidewaysThumb;
    grabOffset_ = along - t.start;
  }
  shiftX_ = std::clamp(shiftX_ + change, 0, MaxShiftX());
}

void LogBox::Press(int x, int y, const Measure& measure) {
  grab_ = Grab::None;
  if (Inside(LOG_BOX_VERTICAL_BAR, x, y)) {
    PressVertical(y);
  } else if (Inside(LOG_BOX_SIDEWAYS_BAR, x, y)) {
    PressSideways(x);
  } else if (Inside(LOG_BOX_TEXT_AREA, x, y)) {
    // Equal anchor and caret mean no selection, so a plain click clears the old one; a press on a
    // bar leaves it alone.
    anchor_ = caret_ = PlaceAt(x, y, measure);
    grab_ = Grab::Text;
  }
}

void LogBox::Drag(int x, int y, const Measure& measure) {
  switch (grab_) {
    case Grab::None: break;
    case Grab::VerticalThumb: {
      // ValueAt uses only the thumb's length-dependent room, not its current start, so the
      // position follows from the pointer alone and rounding does not add up.
      const Thumb t =
          ThumbOf(LOG_BOX_VERTICAL_BAR.h, VisibleLines(), static_cast<int>(lines_.size()), TopLine(), MaxScroll());
      SetTopLine(ValueAt(t, y - LOG_BOX_VERTICAL_BAR.y, grabOffset_, MaxScroll()));
      break;
    }
    case Grab::SidewaysThumb: {
      const int page = LOG_BOX_LINE_WIDTH;
      const Thumb t = ThumbOf(LOG_BOX_SIDEWAYS_BAR.w, page, widest_, shiftX_, MaxShiftX());
      shiftX_ = ValueAt(t, x - LOG_BOX_SIDEWAYS_BAR.x, grabOffset_, MaxShiftX());
      break;
    }
    case Grab::Text:
      // Past the text's top or bottom the text scrolls a line toward the pointer.
      if (y < LOG_BOX_TEXT_AREA.y) SetTopLine(TopLine() - 1);
      if (y >= LOG_BOX_TEXT_AREA.y + LOG_BOX_TEXT_AREA.h) SetTopLine(TopLine() + 1);
      // Found after the scroll, so that the caret is placed in the text as it now stands; the
      // anchor does not move.
      caret_ = PlaceAt(x, std::clamp(y, LOG_BOX_TEXT_AREA.y, LOG_BOX_TEXT_AREA.y + LOG_BOX_TEXT_AREA.h - 1), measure);
      break;
  }
}

void LogBox::Release() { grab_ = Grab::None; }

std::string LogBox::SelectedText() const {
  if (!HasSelection()) return {};
  // A drag upward leaves the caret before the anchor. Places compare by line, then byte, so this
  // puts them in text order.
  const LogPlace from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  std::string text;
  for (int32_t line = from.line; line <= to.line; ++line) {
    const std::string& whole = lines_[static_cast<size_t>(line)];
    const size_t begin = line == from.line ? std::min(from.byte, whole.size()) : 0;
    const size_t end = line == to.line ? std::min(to.byte, whole.size()) : whole.size();
    if (line != from.line) text += '\n';
    text += whole.substr(begin, end - std::min(begin, end));
  }
  return text;
}

void LogBox::Draw(platform::Renderer& renderer, platform::FontSystem& fonts, int font) const {
  using platform::Renderer;
  const platform::Rect& area = LOG_BOX_TEXT_AREA;
  renderer.DrawBox(area.x, area.y, area.x + area.w, area.y + area.h, Renderer::Colour(255, 255, 255), true);
  const LogPlace from = std::min(anchor_, caret_), to = std::max(anchor_, caret_);
  const int32_t count = static_cast<int32_t>(lines_.size());
  const int left = area.x + kTextLeft - shiftX_;
  for (int32_t i = TopLine(), y = area.y + 1; i < count && y + LOG_BOX_LINE_HEIGHT <= area.y + area.h;
       ++i, y += LOG_BOX_LINE_HEIGHT) {
    const std::string& line = lines_[static_cast<size_t>(i)];
    if (HasSelection() && i >= from.line && i <= to.line) {
      const size_t begin = i == from.line ? from.byte : 0;
      const int x1 = left + fonts.StringWidth(font, std::string_view(line).substr(0, begin));
      // A selection that goes on past the line's end takes a little room for
      // the line break.
      const int x2 = i == to.line ? left + fonts.StringWidth(font, std::string_view(line).substr(0, to.byte))
                                  : left + fonts.StringWidth(font, line) + 4;
      renderer.DrawBox(std::max(area.x, x1), y, std::min(area.x + area.w, x2), y + LOG_BOX_LINE_HEIGHT,
                       Renderer::Colour(173, 214, 255), true);
    }
    // Drawn over the selection's box, which would otherwise hide it. A long line runs on past the
    // text area, and the bars painted later cover it there.
    fonts.DrawString(renderer, left, y, line, Renderer::Colour(0, 0, 0), font);
  }

  // The bars: grey tracks, darker arrows and thumbs, and the corner between them.
  const uint32_t barGrey = Renderer::Colour(230, 230, 230), arrowGrey = Renderer::Colour(160, 160, 160);
  const platform::Rect& v = LOG_BOX_VERTICAL_BAR;
  const platform::Rect& h = LOG_BOX_SIDEWAYS_BAR;
  // Reaches down to the sideways bar's bottom to fill the corner that belongs to neither bar.
  renderer.DrawBox(v.x, v.y, v.x + v.w, h.y + h.h, barGrey, true);
  renderer.DrawBox(h.x, h.y, h.x + h.w, h.y + h.h, barGrey, true);
  const int vMid = v.x + v.w / 2, hMid = h.y + h.h / 2;
  renderer.DrawTriangle(vMid, v.y + 3, v.x + 2, v.y + kArrow - 3, v.x + v.w - 2, v.y + kArrow - 3, arrowGrey, true);
  renderer.DrawTriangle(vMid, v.y + v.h - 3, v.x + 2, v.y + v.h - kArrow + 3, v.x + v.w - 2, v.y + v.h - kArrow + 3,
                        arrowGrey, true);
  renderer.DrawTriangle(h.x + 3, hMid, h.x + kArrow - 3, h.y + 2, h.x + kArrow - 3, h.y + h.h - 2, arrowGrey, true);
  renderer.DrawTriangle(h.x + h.w - 3, hMid, h.x + h.w - kArrow + 3, h.y + 2, h.x + h.w - kArrow + 3, h.y + h.h - 2,
                        arrowGrey, true);
  // These arguments must match those in the press and drag code, or the thumb would be taken
  // somewhere other than where it shows.
  const Thumb vt = ThumbOf(v.h, VisibleLines(), count, TopLine(), MaxScroll());
  renderer.DrawBox(v.x + 2, v.y + vt.start, v.x + v.w - 2, v.y + vt.start + vt.length, arrowGrey, true);
  const Thumb ht = ThumbOf(h.w, LOG_BOX_LINE_WIDTH, widest_, shiftX_, MaxShiftX());
  renderer.DrawBox(h.x + ht.start, h.y + 2, h.x + ht.start + ht.length, h.y + h.h - 2, arrowGrey, true);
}
