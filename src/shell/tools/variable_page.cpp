/*
 * Lists the game's variables with their names and draws them in columns over a snapshot, waiting
 * for the player between pages. DebugEventLines reads values and names once per opening,
 * DrawEventPagePass lays the lines out, and DrawDebugEventPage repeats the pass with a larger
 * shift when the last column lies far to the right. The shift lives in g_eventPageScroll, outside
 * the call, so a later opening can go on from it.
 */
#include "shell/tools/variable_page.h"

#include <algorithm>

#include "catalogue/catalog_format.h"
#include "data/database.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "platform/kit.h"
#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"
#include "runtime/utf8_text.h"
#include "shell/tools/debug_page.h"
#include "state/database_seam.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

constexpr int32_t TYPE_STRING_NAMES = 4, TYPE_SYSTEM_STRING_NAMES = 5, TYPE_SYSTEM_VALUE_NAMES = 6;
// The names of variable set n are in type 14 + n: set 0 in 14, set 9 in 23.
constexpr int32_t TYPE_FIRST_VARIABLE_SET = 14;
constexpr int kColumn = 320, kLine = 10;
constexpr int kHoldPolls = 30;

std::string DataName(int32_t type, int32_t data) { return DebugPageUtf8(g_systemDb.GetDataName(type, data)); }

// The first 32 bytes of a string value and "(name)", cut to 40 wide.
std::string StringWithName(const std::string& value, const std::string& name) {
  // The value is cut before the name is joined to it, so a long value cannot push the name out
  // entirely; the second cut then shortens the end of the joined text.
  return CutToDisplayWidth(DebugPageUtf8(value.substr(0, 32)) + "(" + name + ")", 40, true);
}

int32_t Count(int32_t type) { return g_systemDb.GetDataCount(type); }

// Waits for the first button or a left click (or either held 30 polls).
bool WaitForNext() {
  int held = 0;
  while (DebugPageWaitPass()) {
    if (g_input.buttonEffPressed[0] || g_input.mousePressed[0]) return true;
    // Counts passes in a row with a button down; a release starts again from 0. The count is
    // local, so a button held on from one page must be held as long again for the next.
    held = g_input.buttonDown[0] || g_input.mouseDown[0] ? held + 1 : 0;
    if (held > kHoldPolls) return true;
  }
  return false;
}

}  // namespace

std::vector<DebugEventLine> DebugEventLines(int32_t& total) {
  std::vector<DebugEventLine> lines;
  total = 0;
  lines.push_back({GetCatalogText("■通常変数-----"), true});
  // At most 10 sets are listed, and the loop below runs for set 0 even when the store has no sets.
  const int32_t sets = static_cast<int32_t>(std::min<size_t>(g_variables.variableSets.size(), 10));
  for (int32_t set = 0; set < std::max(sets, 1); ++set) {
    const int32_t count = Count(TYPE_FIRST_VARIABLE_SET + set);
    total += count;
    for (int32_t i = 0; i < count; ++i) {
      // Each set takes 100000 numbers from 2000000 on: entry 5 of set 1 is 2100005. The strings
      // and system variables below likewise add their index to a fixed base.
      const int32_t value = g_variables.GetNumber(2000000 + 100000 * set + i);
      lines.push_back({FormatCatalogText("■V%d-%.2i:%5d(%s)",
                                         {set, i, value, CutToDisplayWidth(DataName(TYPE_FIRST_VARIABLE_SET + set, i), 36, true)}),
                       false});
    }
  }
  lines.push_back({GetCatalogText("■文字列変数---"), true});
  total += Count(TYPE_STRING_NAMES);
  for (int32_t i = 0; i < Count(TYPE_STRING_NAMES); ++i)
    lines.push_back({FormatCatalogText("●S%.2i:%s", {i, StringWithName(g_variables.GetString(3000000 + i),
                                                                        DataName(TYPE_STRING_NAMES, i))}),
                     false});
  lines.push_back({GetCatalogText("■ｼｽﾃﾑ変数-----"), true});
  // A count of -1 for a missing type lowers the total while its loop does not run, so the sum can
  // fall below zero; DrawDebugEventPage raises it to 1 before dividing by it.
  total += Count(TYPE_SYSTEM_VALUE_NAMES);
  for (int32_t i = 0; i < Count(TYPE_SYSTEM_VALUE_NAMES); ++i)
    lines.push_back({FormatCatalogText("★Sys%.2i:%5d(%s)", {i, g_variables.GetNumber(9000000 + i),
                                                            CutToDisplayWidth(DataName(TYPE_SYSTEM_VALUE_NAMES, i), 36, true)}),
                     false});
  lines.push_back({GetCatalogText("■ｼｽﾃﾑ文字列(読み取り専用)---"), true});
  total += Count(TYPE_SYSTEM_STRING_NAMES);
  for (int32_t i = 0; i < Count(TYPE_SYSTEM_STRING_NAMES); ++i)
    lines.push_back({FormatCatalogText("※SysS%.2i:%s", {i, StringWithName(g_variables.GetString(9900000 + i),
                                                                         DataName(TYPE_SYSTEM_STRING_NAMES, i))}),
                     false});
  return lines;
}

namespace {

int32_t g_eventPageScroll = 0;

// "Ev%d CommonEv%d %d行": where the main interpreter stands.
std::string MainLocationText() {
  const Vizu_Interpreter* main = AsInterpreter(g_system.interpreter);
  return FormatCatalogText("Ev%d CommonEv%d %d行", {main ? main->eventId : -1, main ? main->commonEventNumber : -1,
                                                      main ? main->line : 0});
}

// Draws every line once, shifted left by `scroll`, page after page; returns
// false when the window closed. `lastX` is the last column's x.
bool DrawEventPagePass(DebugPageCanvas& canvas, const std::vector<DebugEventLine>& lines, int32_t total, int scroll,
                       int pageWidth, int& lastX) {
  canvas.DrawBackground(190);
  canvas.Text(-scroll, 0, MainLocationText(), DEBUG_PAGE_WHITE);
  // The first page starts below the location line; later pages have no such line and start at 0.
  int x = 0, y = 10;
  int32_t shownBefore = 0, shown = 0;
  int sections = 0;  // headings passed; the first is the normal variables'
  auto progress = [&] {
    canvas.Box(5, g_screenHeight - 10, g_screenWidth - 5, g_screenHeight, 0xE1E1FF, false, 190);
    const int span = g_screenWidth - 10;
    canvas.Box(5 + span * shownBefore / total, g_screenHeight - 10, 5 + span * std::min(shown, total) / total,
               g_screenHeight, 0x7D7DFF, true, 190);
    canvas.Flip();
  };
  for (const DebugEventLine& line : lines) {
    if (line.heading) ++sections;
    // A heading may stand lower than a plain line: at height 480 plain lines go down to y 450 and
    // headings to 470.
    if (y >= g_screenHeight - (line.heading ? 8 : 28)) {
      y = 0;
      x += kColumn;
    }
    // The full page is shown and waited on before the current line is drawn, so that line opens
    // the next page.
    if (x >= pageWidth) {
      progress();
      if (!WaitForNext()) return false;
      shownBefore = shown;
      // The normal variables go on over the darkened page before; the
      // other sections over the snapshot.
      if (sections <= 1)
        canvas.Box(0, 0, g_screenWidth, g_screenHeight, 0, true, 190);
      else
        canvas.DrawBackground(190);
      x = 0;
      y = 0;
    }
    canvas.Text(x - scroll, y, line.text, line.heading ? DEBUG_PAGE_HEADING : DEBUG_PAGE_WHITE);
    y += kLine;
    // Headings are left out because the total does not count them either.
    if (!line.heading) ++shown;
  }
  progress();
  lastX = x;
  return WaitForNext();
}

}  // namespace

void DrawDebugEventPage(bool resetScroll) {
  if (!g_testPlay || !platform::HasKit()) return;
  if (resetScroll) g_eventPageScroll = 0;
  DebugPageCanvas canvas;
  const platform::WaitingBox box(platform::TheKit(), GetCatalogText("■通常変数-----"), "F9");
  const int32_t scale = std::max(1, g_screenScale);
  // Whole columns only, and at least one. The 20 extra pixels let a slightly narrow screen keep
  // its last column: 620 at scale 1 still gives 640, while 800 also gives 640.
  const int pageWidth = std::max(kColumn, ((g_screenWidth / scale * scale + 20) / kColumn) * kColumn);
  int32_t total = 0;
  const std::vector<DebugEventLine> lines = DebugEventLines(total);
  total = std::max(total, 1);
  // When the last page's columns reach far to the right, everything is
  // shown again shifted left, until the shift passes them.
  for (;;) {
    int lastX = 0;
    if (!DrawEventPagePass(canvas, lines, total, g_eventPageScroll, pageWidth, lastX)) return;
    // lastX does not depend on the shift. At 1280 x 960, scale 2 and tile size 16, a last column
    // at 960 gives 0 > 0, so a second pass runs shifted by min(1152, 1280) = 1152; that passes the
    // limit and ends the loop.
    if (g_eventPageScroll > lastX - g_screenHeight) return;
    g_eventPageScroll = std::min(lastX + 6 * g_tileSize * scale, pageWidth + g_eventPageScroll);
  }
}

int32_t& DebugEventPageScroll() { return g_eventPageScroll; }
