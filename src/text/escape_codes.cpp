/*
 * Works out one escape code that stands at the front of the expansion tail and puts its result in
 * its place. Value codes become the text of a variable or a picture name, database codes a name or
 * a cell, and display codes a token. WorkEscapeCode picks the path: database codes find their own
 * separators because they hold up to three numbers, while the others take their head length and
 * number position from SpellingOf. Offsets count from the backslash and hold only until
 * ReplaceFront changes the tail, so numbers are read first.
 */
#include "text/escape_codes.h"

#include <algorithm>
#include <string>

#include "catalogue/catalog_format.h"
#include "catalogue/message_catalog.h"
#include "data/database.h"
#include "runtime/error_reporter.h"
#include "runtime/leading_number.h"
#include "runtime/text_encoders.h"
#include "state/startup_globals.h"
#include "text/escape_scan.h"
#include "text/expansion_tail.h"
#include "text/text_host.h"
#include "text/token_numbers.h"

namespace {

// Variable-address bases of the value codes.
constexpr int64_t MAP_SELF_BASE = 1000000;
constexpr int64_t NORMAL_VARIABLE_BASE = 2000000;
// The distance of the kind from ESCAPE_VARIABLE picks the set: distance 3 with number 5 gives
// address 2,300,005.
constexpr int64_t RESERVE_SET_STRIDE = 100000;
constexpr int64_t STRING_VARIABLE_BASE = 3000000;
constexpr int64_t SYSTEM_VALUE_BASE = 9000000;
constexpr int64_t SYSTEM_STRING_BASE = 9900000;
constexpr int64_t COMMON_SELF_BASE = 15000000;
// Database cells: item + ((base + type) * 10,000 + data) * 100.
constexpr int64_t USER_DB_BASE = 1000;
constexpr int64_t VARIABLE_DB_BASE = 1100;
constexpr int64_t SYSTEM_DB_BASE = 1300;
// Self variables of a common event that hold strings.
constexpr int32_t COMMON_SELF_FIRST_STRING = 5;
constexpr int32_t COMMON_SELF_LAST_STRING = 9;
// Where the number of a database code starts, counted from the backslash.
constexpr size_t DB_NUMBER_AT = 5;

// Addresses are worked out in 64 bits and checked here, so a huge number in the text can't wrap
// round to some other variable. User database type 2000 would give 3,000,000,000, past the 32-bit
// limit, and becomes VARIABLE_ID_NOWHERE.
int32_t ToVariableId(int64_t address) {
  return address < INT32_MIN || address > INT32_MAX ? VARIABLE_ID_NOWHERE : static_cast<int32_t>(address);
}

// An offset at or past the end of the tail reads as 0, so a code cut off by the end of the text is
// still worked.
int32_t NumberAt(const ExpansionTail& tail, size_t offset) {
  return offset < tail.size() ? ReadLeadingNumber(tail.View().substr(offset)) : 0;
}

void Report(std::string message, std::string line2, std::string line3) {
  ReportError(true, std::move(message), std::move(line2), std::move(line3));
}

void ReportWithLocation(std::string message) { Report(std::move(message), TheTextHost().BuildErrorLocation(), ""); }

// The report of a code with a number and no "]" after it.
std::string MissingBracketMessage(int32_t kind) {
  // The nine reserve kinds share one message, so they are tested as a range ahead of the switch.
  if (kind >= ESCAPE_RESERVE_VARIABLE_1 && kind <= ESCAPE_RESERVE_VARIABLE_9)
    return GetCatalogText("エラー：\\v?の「]」が見つかりません");
  switch (kind) {
    case ESCAPE_VARIABLE: return GetCatalogText("エラー：\\v[の「]」が見つかりません");
    case ESCAPE_STRING: return GetCatalogText("エラー：\\sの「]」が見つかりません");
    case ESCAPE_SELF: return GetCatalogText("エラー：\\selfの「]」が見つかりません");
    case ESCAPE_COMMON_SELF: return GetCatalogText("エラー：\\cselfの「]」が見つかりません");
    case ESCAPE_SYSTEM: return GetCatalogText("エラー：\\sysの「]」が見つかりません");
    case ESCAPE_SYSTEM_STRING: return GetCatalogText("エラー：\\sysSの「]」が見つかりません");
    case ESCAPE_USER_DB:
    case ESCAPE_VARIABLE_DB:
    case ESCAPE_SYSTEM_DB: return GetCatalogText("エラー：\\?dbの「]」が見つかりません");
    case ESCAPE_PICTURE_NAME: return GetCatalogText("エラー：\\pic[の「]」が見つかりません");
    case ESCAPE_COLOR: return GetCatalogText("エラー：\\cの「]」が見つかりません");
    case ESCAPE_FONT_SLOT: return GetCatalogText("エラー：\\fontの「]」が見つかりません");
    case ESCAPE_FONT_SIZE: return GetCatalogText("エラー：\\fの「]」が見つかりません");
    case ESCAPE_LINE_HEIGHT: return GetCatalogText("エラー：\\mの「]」が見つかりません");
    case ESCAPE_CHAR_SHIFT: return GetCatalogText("エラー：\\-の「]」が見つかりません");
    case ESCAPE_SPEED: return GetCatalogText("エラー：\\spの「]」が見つかりません");
    case ESCAPE_SPACE: return GetCatalogText("エラー：\\spaceの「]」が見つかりません");
    case ESCAPE_ICON:
    case ESCAPE_ICON_NEAREST: return GetCatalogText("エラー：\\iの「]」が見つかりません");
    case ESCAPE_MOVE_X: return GetCatalogText("エラー：\\mxの「]」が見つかりません");
    case ESCAPE_MOVE_Y: return GetCatalogText("エラー：\\myの「]」が見つかりません");
    case ESCAPE_ABS_X: return GetCatalogText("エラー：\\axの「]」が見つかりません");
    case ESCAPE_ABS_Y: return GetCatalogText("エラー：\\ayの「]」が見つかりません");
    case ESCAPE_EDGE_WIDTH: return GetCatalogText("エラー：\\wE[の「]」が見つかりません");
    case ESCAPE_EDGE_COLOR: return GetCatalogText("エラー：\\cE[の「]」が見つかりません");
    case ESCAPE_SHADOW_COLOR: return GetCatalogText("エラー：\\cS[の「]」が見つかりません");
    case ESCAPE_ICON_SIZE: return GetCatalogText("エラー：\\isize[の「]」が見つかりません");
    case ESCAPE_BASE_X: return GetCatalogText("エラー：\\bx[の「]」が見つかりません");
    case ESCAPE_FONT_SIZE_DELTA: return GetCatalogText("エラー：\\f+[の「]」が見つかりません");
    default: return {};
  }
}

// A code with a number: the number, and how many bytes of the tail the code
// takes (to its "]", or only the backslash and first letter, with a report,
// when there is no "]").
struct NumberedCode {
  int32_t number = 0;
  size_t length = 0;
};

// The number is read whether or not the "]" is there. "\c[3]" takes 5 bytes; "\v[12" without its
// bracket is reported, still uses the number 12, and takes 2 bytes, so "[12" stays behind as text.
NumberedCode ReadNumberedCode(int32_t kind, const ExpansionTail& tail) {
  NumberedCode code;
  code.number = NumberAt(tail, SpellingOf(kind).numberAt);
  const size_t end = tail.FindBracket(0);
  if (end == ExpansionTail::NOT_FOUND) {
    ReportWithLocation(MissingBracketMessage(kind));
    code.length = 2;
  } else {
    code.length = end + 1;
  }
  return code;
}

// --- Value codes.

std::string NumberText(int64_t address) { return IntToText(TheTextHost().GetNumber(ToVariableId(address))); }
std::string StringText(int64_t address) { return TheTextHost().GetString(ToVariableId(address)); }

std::string ValueOf(int32_t kind, int32_t n, const EscapeContext& context) {
  TextHost& host = TheTextHost();
  if (kind >= ESCAPE_RESERVE_VARIABLE_1 && kind <= ESCAPE_RESERVE_VARIABLE_9)
    return NumberText(NORMAL_VARIABLE_BASE + RESERVE_SET_STRIDE * (kind - ESCAPE_VARIABLE) + n);
  switch (kind) {
    case ESCAPE_VARIABLE: return NumberText(NORMAL_VARIABLE_BASE + n);
    case ESCAPE_STRING: return StringText(STRING_VARIABLE_BASE + n);
    case ESCAPE_SELF:
      // The address holds only the event and the variable, not the map, so the map must be set
      // before the read. Event 7, variable 3 is 1,000,073.
      host.SetSelfVariableMap(context.mapId);
      return NumberText(MAP_SELF_BASE + 10 * static_cast<int64_t>(context.mapEventId) + n);
    case ESCAPE_COMMON_SELF: {
      const int64_t address = COMMON_SELF_BASE + 100 * static_cast<int64_t>(context.commonEventId) + n;
      // The number alone decides between string and number: for common event 12, number 5 reads
      // the string at 15,001,205 and number 3 the number at 15,001,203.
      const bool holdsString = n >= COMMON_SELF_FIRST_STRING && n <= COMMON_SELF_LAST_STRING;
      return holdsString ? StringText(address) : NumberText(address);
    }
    case ESCAPE_SYSTEM: return NumberText(SYSTEM_VALUE_BASE + n);
    case ESCAPE_SYSTEM_STRING: return StringText(SYSTEM_STRING_BASE + n);
    case ESCAPE_PICTURE_NAME: return host.GetPictureName(n);
    default: return {};
  }
}

// --- Database codes: "\udb[t]" the type's name, "\udb[t:d]" the data's
// name, "\udb[t:d:i]" the cell (its string, or its number when it holds none).

bool WorkDatabaseCode(int32_t kind, ExpansionTail& tail) {
  const Vizu_Database& db = kind == ESCAPE_USER_DB ? g_userDb : kind == ESCAPE_VARIABLE_DB ? g_variableDb : g_systemDb;
  const int64_t base = kind == ESCAPE_USER_DB ? USER_DB_BASE : kind == ESCAPE_VARIABLE_DB ? VARIABLE_DB_BASE : SYSTEM_DB_BASE;
  // The ":" are looked for past the brackets too, as the game always has.
  const size_t firstColon = tail.FindColon(0);
  const size_t secondColon = firstColon == ExpansionTail::NOT_FOUND ? firstColon : tail.FindColon(firstColon + 1);
  const size_t lastColon = secondColon != ExpansionTail::NOT_FOUND ? secondColon : firstColon;
  const size_t end = tail.FindBracket(lastColon != ExpansionTail::NOT_FOUND ? lastColon + 1 : DB_NUMBER_AT);
  if (end == ExpansionTail::NOT_FOUND) {
    ReportWithLocation(MissingBracketMessage(kind));
    // The tail is left as it was here, unlike a numbered code without its bracket, which loses two
    // bytes.
    return false;
  }
  const int32_t type = NumberAt(tail, DB_NUMBER_AT);
  if (firstColon == ExpansionTail::NOT_FOUND) {
    tail.ReplaceFront(end + 1, db.GetTypeName(type));
    return false;
  }
  const int32_t data = NumberAt(tail, firstColon + 1);
  // With one ":" the code names a data entry; the item number is read only when there is a second
  // one.
  if (secondColon == ExpansionTail::NOT_FOUND) {
    tail.ReplaceFront(end + 1, db.GetDataName(type, data, 0));
    return true;
  }
  const int32_t item = NumberAt(tail, secondColon + 1);
  const int32_t address = ToVariableId(item + ((base + type) * 10000 + data) * 100);
  // The string is asked for first; DB_ERROR_TEXT as the answer is taken to mean that the cell
  // holds no string, and its number is read instead.
  std::string text = TheTextHost().GetString(address);
  if (text == DB_ERROR_TEXT) {
    tail.ReplaceFront(end + 1, IntToText(TheTextHost().GetNumber(address)));
    return false;
  }
  tail.ReplaceFront(end + 1, text);
  return true;
}

// --- Display codes.

// The token of a display code with a number, its value clamped (and
// reported where the game reports it).
std::string NumberTokenOf(int32_t kind, int32_t n) {
  // Moves a signed value into 0 to twice the limit, so that the token holds no negative number.
  // With a limit of 1000, -30 becomes 970, 0 becomes 1000 and 5000 becomes 2000.
  const auto shifted = [n](int32_t limit) { return std::clamp(n, -limit, limit) + limit; };
  switch (kind) {
    case ESCAPE_COLOR:
      // Only a value that is too large is reported; a negative one becomes 0 silently.
      if (n > 9999)
        Report(GetCatalogText("エラー：\\cの[]内は9999以下までしか受け付けません"),
               FormatCatalogText("指定色 > %d", {n}), TheTextHost().BuildErrorLocation());
      return MakeNumberToken(TOKEN_COLOR, std::clamp(n, 0, 9999));
    case ESCAPE_FONT_SLOT:
      // A slot outside 0..3 is written as the nearest slot: its raw value
      // could make a 0x00 byte, at which saved strings end.
      if (n < 0 || n > 3) Report(GetCatalogText("エラー：\\fontの[ ]内の値が0～3の範囲を超えています"), "", "");
      return MakeNumberToken(TOKEN_FONT_SLOT, std::clamp(n, 0, 3));
    case ESCAPE_FONT_SIZE: return MakeNumberToken(TOKEN_FONT_SIZE, std::clamp(n, 2, 999));
    case ESCAPE_LINE_HEIGHT:
      // The inner clamp keeps the upper limit at 1 or more whatever the screen width is, because
      // std::clamp needs its low bound not to exceed its high one.
      return MakeNumberToken(TOKEN_LINE_HEIGHT, std::clamp(n, 1, std::clamp(g_screenWidth, 1, TOKEN_TWO_DIGITS_MAX)));
    case ESCAPE_CHAR_SHIFT:
      // The report appears only in test play, but the value is clamped either way.
      if ((n < -100 || n > 100) && g_testPlay != 0)
        Report(GetCatalogText("エラー：\\-の数値が-100～100の範囲を超えています"), IntToText(n),
               TheTextHost().BuildErrorLocation());
      return MakeNumberToken(TOKEN_CHAR_SHIFT, std::clamp(n, -100, 100));
    // Numbers below 1 are written as 65535, which no positive number can reach because those stop
    // at 60000: 0 gives 65535 and 70000 gives 60000.
    case ESCAPE_SPEED: return MakeNumberToken(TOKEN_SPEED, n < 1 ? 65535 : std::min(n, 60000));
    case ESCAPE_SPACE: return MakeNumberToken(TOKEN_SPACE, shifted(1000));
    case ESCAPE_ICON: return MakeNumberToken(TOKEN_ICON, std::clamp(n, 0, 9999));
    case ESCAPE_ICON_NEAREST: return MakeNumberToken(TOKEN_ICON_NEAREST, std::clamp(n, 0, 9999));
    case ESCAPE_MOVE_X: return MakeNumberToken(TOKEN_MOVE_X, shifted(5000));
    case ESCAPE_MOVE_Y: return MakeNumberToken(TOKEN_MOVE_Y, shifted(5000));
    case ESCAPE_ABS_X: return MakeNumberToken(TOKEN_ABS_X, shifted(5000));
    case ESCAPE_ABS_Y: return MakeNumberToken(TOKEN_ABS_Y, shifted(5000));
    case ESCAPE_BASE_X: return MakeNumberToken(TOKEN_BASE_X, shifted(5000));
    case ESCAPE_FONT_SIZE_DELTA: return MakeNumberToken(TOKEN_FONT_SIZE_DELTA, shifted(5000));
    // -1 is allowed as a value of its own and is written as 0, so the colours move up by one:
    // colour 0 is written as 1 and 9999 as 10,000.
    case ESCAPE_EDGE_COLOR: return MakeNumberToken(TOKEN_EDGE_COLOR, std::clamp(n, -1, 9999) + 1);
    case ESCAPE_SHADOW_COLOR: return MakeNumberToken(TOKEN_SHADOW_COLOR, std::clamp(n, -1, 9999) + 1);
    case ESCAPE_EDGE_WIDTH: return MakeNumberToken(TOKEN_EDGE_WIDTH, std::clamp(n, 1, 5));
    case ESCAPE_ICON_SIZE: return MakeNumberToken(TOKEN_ICON_SIZE, std::clamp(n, 0, 999));
    default: return {};
  }
}

// The token of a display code without a number; empty for a code that
// is only removed (the carriage return) and for kinds that are no such code.
std::string PlainTokenOf(int32_t kind) {
  // A doubled and a lone backslash give the same token. An empty result makes ReplaceFront simply
  // remove the code.
  switch (kind) {
    case ESCAPE_DOUBLE_BACKSLASH:
    case ESCAPE_LONE_BACKSLASH: return MakeToken(TOKEN_BACKSLASH);
    case ESCAPE_ALIGN_LEFT: return MakeToken(TOKEN_ALIGN_LEFT);
    case ESCAPE_ALIGN_CENTER: return MakeToken(TOKEN_ALIGN_CENTER);
    case ESCAPE_ALIGN_RIGHT: return MakeToken(TOKEN_ALIGN_RIGHT);
    case ESCAPE_EDGE_ON: return MakeToken(TOKEN_EDGE_ON);
    case ESCAPE_EDGE_OFF: return MakeToken(TOKEN_EDGE_OFF);
    case ESCAPE_RUBY: return MakeToken(TOKEN_RUBY);
    case ESCAPE_INSTANT_ON: return MakeToken(TOKEN_INSTANT_ON);
    case ESCAPE_INSTANT_OFF: return MakeToken(TOKEN_INSTANT_OFF);
    case ESCAPE_PAUSE: return MakeToken(TOKEN_PAUSE);
    case ESCAPE_WAIT_KEY: return MakeToken(TOKEN_WAIT_KEY);
    case ESCAPE_AUTO_CLOSE: return MakeToken(TOKEN_AUTO_CLOSE);
    case ESCAPE_IMAGE: return MakeToken(TOKEN_IMAGE);
    case ESCAPE_IMAGE_NEAREST: return MakeToken(TOKEN_IMAGE_NEAREST);
    case ESCAPE_ANTIALIAS_ON: return MakeToken(TOKEN_ANTIALIAS_ON);
    case ESCAPE_ANTIALIAS_OFF: return MakeToken(TOKEN_ANTIALIAS_OFF);
    case ESCAPE_SHADOW_ON: return MakeToken(TOKEN_SHADOW_ON);
    case ESCAPE_SHADOW_OFF: return MakeToken(TOKEN_SHADOW_OFF);
    default: return {};
  }
}

}  // namespace

// Passes on the result of a database code; for each other kind it is false, even when a string
// variable's text was put in.
bool WorkEscapeCode(int32_t kind, ExpansionTail& tail, const EscapeContext& context) {
  if (kind == ESCAPE_USER_DB || kind == ESCAPE_VARIABLE_DB || kind == ESCAPE_SYSTEM_DB)
    return WorkDatabaseCode(kind, tail);
  const EscapeSpelling spelling = SpellingOf(kind);
  if (spelling.headLength == 0) return false;  // no kind the scan records
  // Offset 0 is the backslash itself, so a number position of 0 can stand for a code without a
  // number.
  if (spelling.numberAt == 0) {
    tail.ReplaceFront(spelling.headLength, PlainTokenOf(kind));
    return false;
  }
  const NumberedCode code = ReadNumberedCode(kind, tail);
  // Picture names are tested apart from IsValueEscape but take the same path, since ValueOf looks
  // them up too.
  const bool valueCode = IsValueEscape(kind) || kind == ESCAPE_PICTURE_NAME;
  tail.ReplaceFront(code.length, valueCode ? ValueOf(kind, code.number, context) : NumberTokenOf(kind, code.number));
  return false;
}
