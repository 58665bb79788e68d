#pragma once
// F9 in a test play: the running event's location and every normal,
// reserve, string and system variable with its name from the system
// database, in columns 320 pixels wide, page after page; a click or the
// first button shows the next page.
#include <cstdint>
#include <string>
#include <vector>

// `resetScroll` (F9) starts with no horizontal shift; otherwise the shift
// of the last opening is kept. When the last page's columns reach far to
// the right, the page is shown once more shifted left.
void DrawDebugEventPage(bool resetScroll);
// The horizontal shift in pixels, kept between openings.
int32_t& DebugEventPageScroll();

struct DebugEventLine {
  std::string text;  // UTF-8
  bool heading = false;
};
// The page's lines in order; `total` is the sum of the listed types' data
// counts (a missing type counts -1).
std::vector<DebugEventLine> DebugEventLines(int32_t& total);
