#pragma once
// F9 in a test play: the running event's location and every normal,
// reserve, string and system variable with its name from the system
// database, in columns 320 pixels wide, page after page; a click or the
// first button shows the next page.
#include <cstdint>
#include <string>
#include <vector>

void DrawDebugEventPage(bool resetScroll);

struct DebugEventLine {
  std::string text;  // UTF-8
  bool heading = false;
};
// The page's lines in order; `total` is the sum of the listed types' data
// counts (a missing type counts -1).
std::vector<DebugEventLine> DebugEventLines(int32_t& total);
