#include "text/escape_scan.h"

#include <array>
#include <vector>

#include "platform/font/font_system.h"
#include "runtime/text_tokens.h"

namespace {

struct CodePattern {
  std::string_view spelling;  // from the backslash to the last fixed character
  int32_t kind;
  bool hasNumber;             // the number starts right after the spelling
};

// The codes by their letter, tried in this order (codes that share a
// beginning are told apart by the order). "\v1[" .. "\v9[" are handled apart.
constexpr std::array<CodePattern, 48> PATTERNS = {{
    {"\\v[", ESCAPE_VARIABLE, true},
    {"\\s[", ESCAPE_STRING, true},
    {"\\sdb[", ESCAPE_SYSTEM_DB, true},
    {"\\self[", ESCAPE_SELF, true},
    {"\\sh+", ESCAPE_SHADOW_ON, false},
    {"\\sh-", ESCAPE_SHADOW_OFF, false},
    {"\\sp[", ESCAPE_SPEED, true},
    {"\\space[", ESCAPE_SPACE, true},
    {"\\sys[", ESCAPE_SYSTEM, true},
    {"\\sysS[", ESCAPE_SYSTEM_STRING, true},
    {"\\cself[", ESCAPE_COMMON_SELF, true},
    {"\\c[", ESCAPE_COLOR, true},
    {"\\cE[", ESCAPE_EDGE_COLOR, true},
    {"\\cS[", ESCAPE_SHADOW_COLOR, true},
    {"\\cdb[", ESCAPE_VARIABLE_DB, true},
    {"\\f[", ESCAPE_FONT_SIZE, true},
    {"\\font[", ESCAPE_FONT_SLOT, true},
    {"\\f+[", ESCAPE_FONT_SIZE_DELTA, true},
    {"\\i[", ESCAPE_ICON, true},
    {"\\img[", ESCAPE_IMAGE, false},
    {"\\iS[", ESCAPE_ICON_NEAREST, true},
    {"\\imgS[", ESCAPE_IMAGE_NEAREST, false},
    {"\\isize[", ESCAPE_ICON_SIZE, true},
    {"\\m[", ESCAPE_LINE_HEIGHT, true},
    {"\\mx[", ESCAPE_MOVE_X, true},
    {"\\my[", ESCAPE_MOVE_Y, true},
    {"\\ax[", ESCAPE_ABS_X, true},
    {"\\ay[", ESCAPE_ABS_Y, true},
    {"\\A+", ESCAPE_ANTIALIAS_ON, false},
    {"\\A-", ESCAPE_ANTIALIAS_OFF, false},
    {"\\bx[", ESCAPE_BASE_X, true},
    {"\\udb[", ESCAPE_USER_DB, true},
    {"\\wE[", ESCAPE_EDGE_WIDTH, true},
    {"\\pic[", ESCAPE_PICTURE_NAME, true},
    {"\\r[", ESCAPE_RUBY, false},
    {"\\-[", ESCAPE_CHAR_SHIFT, true},
    {"\\E", ESCAPE_EDGE_ON, false},
    {"\\N", ESCAPE_EDGE_OFF, false},
    {"\\>", ESCAPE_INSTANT_ON, false},
    {"\\<", ESCAPE_INSTANT_OFF, false},
    {"\\.", ESCAPE_PAUSE, false},
    {"\\!", ESCAPE_WAIT_KEY, false},
    {"\\^", ESCAPE_AUTO_CLOSE, false},
    // Not backslash codes; listed so that SpellingOf knows them.
    {"<L>", ESCAPE_ALIGN_LEFT, false},
    {"<C>", ESCAPE_ALIGN_CENTER, false},
    {"<R>", ESCAPE_ALIGN_RIGHT, false},
    {"\r", ESCAPE_CARRIAGE_RETURN, false},
    {"\\\\", ESCAPE_DOUBLE_BACKSLASH, false},
}};

// The letters after a backslash that begin codes.
constexpr std::string_view CODE_LETTERS = "vsbcufmwEN-riaAp><.!^";

// "\v[" and "\pic[" are codes only with one more character after the "[".
bool NeedsCharacterAfter(int32_t kind) { return kind == ESCAPE_VARIABLE || kind == ESCAPE_PICTURE_NAME; }

// The patterns of each letter after the backslash, in table order.
struct PatternsByLetter {
  std::array<std::vector<const CodePattern*>, 256> lists;
  PatternsByLetter() {
    for (const CodePattern& pattern : PATTERNS) {
      if (pattern.spelling.size() < 2 || pattern.spelling[0] != '\\' || pattern.spelling == "\\\\") continue;
      lists[static_cast<unsigned char>(pattern.spelling[1])].push_back(&pattern);
    }
  }
};

// The spelling of every kind, by kind number.
struct SpellingsByKind {
  std::array<EscapeSpelling, ESCAPE_PICTURE_NAME + 1> spellings{};
  SpellingsByKind() {
    for (const CodePattern& pattern : PATTERNS)
      spellings[static_cast<size_t>(pattern.kind)] = {pattern.hasNumber ? pattern.spelling.size() : 0,
                                                      pattern.spelling.size()};
    for (int32_t kind = ESCAPE_RESERVE_VARIABLE_1; kind <= ESCAPE_RESERVE_VARIABLE_9; ++kind)
      spellings[static_cast<size_t>(kind)] = {4, 4};
    spellings[ESCAPE_LONE_BACKSLASH] = {0, 1};
  }
};

// The kind of the code whose backslash is at `at`, or 0 when none matches.
int32_t MatchCode(std::string_view text, size_t at) {
  static const PatternsByLetter byLetter;
  const std::string_view rest = text.substr(at);
  if (rest.size() >= 4 && rest[1] == 'v' && rest[2] >= '1' && rest[2] <= '9' && rest[3] == '[')
    return ESCAPE_RESERVE_VARIABLE_1 + (rest[2] - '1');
  for (const CodePattern* pattern : byLetter.lists[static_cast<unsigned char>(rest[1])]) {
    if (!rest.starts_with(pattern->spelling)) continue;
    if (NeedsCharacterAfter(pattern->kind) && rest.size() <= pattern->spelling.size()) continue;
    return pattern->kind;
  }
  return 0;
}

int32_t AlignmentKind(char letter) {
  switch (letter) {
    case 'L': return ESCAPE_ALIGN_LEFT;
    case 'C': return ESCAPE_ALIGN_CENTER;
    case 'R': return ESCAPE_ALIGN_RIGHT;
    default: return 0;
  }
}

}  // namespace

bool IsValueEscape(int32_t kind) {
  return (kind >= ESCAPE_VARIABLE && kind <= ESCAPE_RESERVE_VARIABLE_9) || kind == ESCAPE_STRING ||
         kind == ESCAPE_SELF || kind == ESCAPE_COMMON_SELF || kind == ESCAPE_SYSTEM || kind == ESCAPE_SYSTEM_STRING ||
         kind == ESCAPE_USER_DB || kind == ESCAPE_VARIABLE_DB || kind == ESCAPE_SYSTEM_DB;
}

EscapeSpelling SpellingOf(int32_t kind) {
  static const SpellingsByKind byKind;
  if (kind < 0 || static_cast<size_t>(kind) >= byKind.spellings.size()) return {};
  return byKind.spellings[static_cast<size_t>(kind)];
}

EscapeScan ScanEscapeCodes(std::string_view text, bool valuesOnly) {
  EscapeScan scan;
  const auto record = [&](size_t position, int32_t kind) {
    if (valuesOnly && !IsValueEscape(kind)) return;
    scan.positions.push_back(position);
    scan.kinds.push_back(kind);
  };
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) == TOKEN_START) {
      // A token already in the text is stepped over whole; a 0x01 whose
      // token would run past the end is an ordinary byte.
      const size_t token = TokenLengthAt(text, i);
      i += token != 0 ? token : 1;
    } else if (c == '\r') {
      record(i, ESCAPE_CARRIAGE_RETURN);
      ++i;
    } else if (c == '<' && i + 2 < text.size() && text[i + 2] == '>' && AlignmentKind(text[i + 1]) != 0) {
      record(i, AlignmentKind(text[i + 1]));
      i += 3;
    } else if (c == '\\') {
      const char next = i + 1 < text.size() ? text[i + 1] : '\0';
      if (i + 1 < text.size() && next == '\\') {
        record(i, ESCAPE_DOUBLE_BACKSLASH);
        i += 2;
        continue;
      }
      if (i + 1 < text.size() && CODE_LETTERS.find(next) != std::string_view::npos) {
        if (const int32_t kind = MatchCode(text, i); kind != 0) record(i, kind);
      } else {
        record(i, ESCAPE_LONE_BACKSLASH);
      }
      ++i;  // the letters, number and brackets of a code are walked like text
    } else {
      i += std::max<size_t>(1, platform::FontSystem::CharacterByteLength(text, i));
    }
  }
  return scan;
}
