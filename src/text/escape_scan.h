#pragma once
// Finding the escape codes of a text as the author typed it: a backslash and
// letters, mostly with a number in square brackets ("\c[2]", "\v[5]"), the
// alignment marks "<L>", "<C>" and "<R>", and carriage returns. The scan
// records where each code starts and what kind it is, in text order;
// ExpandEscapeCodes works the records from the last to the first.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The kinds of code. Only the grouping matters outside the expander: value
// codes (10..52) are expanded in every mode, the rest only in full mode.
enum EscapeKind : int32_t {
  ESCAPE_DOUBLE_BACKSLASH = 1,   // "\\"
  ESCAPE_LONE_BACKSLASH = 2,     // a backslash before a character that begins no code
  ESCAPE_VARIABLE = 10,          // "\v[n]"
  ESCAPE_RESERVE_VARIABLE_1 = 11,  // "\v1[n]" .. "\v9[n]" are 11..19
  ESCAPE_RESERVE_VARIABLE_9 = 19,
  ESCAPE_STRING = 20,            // "\s[n]"
  ESCAPE_SELF = 30,              // "\self[n]"
  ESCAPE_COMMON_SELF = 31,       // "\cself[n]"
  ESCAPE_SYSTEM = 40,            // "\sys[n]"
  ESCAPE_SYSTEM_STRING = 41,     // "\sysS[n]"
  ESCAPE_USER_DB = 50,           // "\udb[..]"
  ESCAPE_VARIABLE_DB = 51,       // "\cdb[..]"
  ESCAPE_SYSTEM_DB = 52,         // "\sdb[..]"
  ESCAPE_CARRIAGE_RETURN = 100,
  ESCAPE_COLOR = 101,            // "\c[n]"
  ESCAPE_FONT_SLOT = 102,        // "\font[n]"
  ESCAPE_FONT_SIZE = 103,        // "\f[n]"
  ESCAPE_LINE_HEIGHT = 104,      // "\m[n]"
  ESCAPE_EDGE_ON = 105,          // "\E"
  ESCAPE_EDGE_OFF = 106,         // "\N"
  ESCAPE_CHAR_SHIFT = 107,       // "\-[n]"
  ESCAPE_RUBY = 108,             // "\r["
  ESCAPE_INSTANT_ON = 112,       // "\>"
  ESCAPE_INSTANT_OFF = 113,      // "\<"
  ESCAPE_SPEED = 114,            // "\sp[n]"
  ESCAPE_PAUSE = 116,            // "\."
  ESCAPE_WAIT_KEY = 117,         // "\!"
  ESCAPE_AUTO_CLOSE = 120,       // "\^"
  ESCAPE_SPACE = 122,            // "\space[n]"
  ESCAPE_ALIGN_LEFT = 123,       // "<L>"
  ESCAPE_ALIGN_CENTER = 124,     // "<C>"
  ESCAPE_ALIGN_RIGHT = 125,      // "<R>"
  ESCAPE_ICON = 126,             // "\i[n]"
  ESCAPE_IMAGE = 127,            // "\img["
  ESCAPE_MOVE_X = 130,           // "\mx[n]"
  ESCAPE_MOVE_Y = 131,           // "\my[n]"
  ESCAPE_ANTIALIAS_ON = 132,     // "\A+"
  ESCAPE_ANTIALIAS_OFF = 133,    // "\A-"
  ESCAPE_ABS_X = 135,            // "\ax[n]"
  ESCAPE_ABS_Y = 136,            // "\ay[n]"
  ESCAPE_ICON_NEAREST = 137,     // "\iS[n]"
  ESCAPE_EDGE_COLOR = 141,       // "\cE[n]"
  ESCAPE_IMAGE_NEAREST = 142,    // "\imgS["
  ESCAPE_EDGE_WIDTH = 143,       // "\wE[n]"
  ESCAPE_SHADOW_COLOR = 144,     // "\cS[n]"
  ESCAPE_ICON_SIZE = 145,        // "\isize[n]"
  ESCAPE_BASE_X = 146,           // "\bx[n]"
  ESCAPE_FONT_SIZE_DELTA = 147,  // "\f+[n]"
  ESCAPE_SHADOW_ON = 148,        // "\sh+"
  ESCAPE_SHADOW_OFF = 149,       // "\sh-"
  ESCAPE_PICTURE_NAME = 150,     // "\pic[n]"
};

// True for the kinds a values-only expansion works (every value code but
// the picture name).
bool IsValueEscape(int32_t kind);

struct EscapeScan {
  std::vector<size_t> positions;  // the code's first byte: "\", "<" or the carriage return
  std::vector<int32_t> kinds;     // EscapeKind
};

// Every code of `text` in text order; with `valuesOnly` only the value
// codes (the others are walked over the same way). Nothing inside a token
// already in the text is taken for a code.
EscapeScan ScanEscapeCodes(std::string_view text, bool valuesOnly);

// The spelling of a code as far as the expander needs it: where its number
// starts (counted from the backslash; 0 for a code without a number) and
// the length of its fixed head ("\c" 2, "\img[" 5, "<L>" 3, ...).
struct EscapeSpelling {
  size_t numberAt = 0;
  size_t headLength = 0;
};
EscapeSpelling SpellingOf(int32_t kind);
