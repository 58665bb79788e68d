// The program's lines on the error output: each one begins "vizu: ".
#include "platform/system/program_lines.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// A break ends a line instead of starting another, so a trailing one adds nothing, while two in a
// row leave an empty prefixed line. CRLF counts as one break; a carriage return alone is kept.
// Empty text still yields one line.
TEST(ProgramLines, EveryLineSaysItIsTheProgramsOwn) {
  const struct {
    const char* message;
    const char* lines;
  } cases[] = {
      {"one line", "vizu: one line\n"},
      {"font box\nMS Gothic", "vizu: font box\nvizu: MS Gothic\n"},
      {"catalogue text\r\nsecond\r\nthird", "vizu: catalogue text\nvizu: second\nvizu: third\n"},
      {"ends with a break\n", "vizu: ends with a break\n"},
      {"a blank line\n\nafter it", "vizu: a blank line\nvizu: \nvizu: after it\n"},
      {"a lone \r stays", "vizu: a lone \r stays\n"},
      {"", "vizu: \n"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramLines(c.message), c.lines) << c.message;
}

}  // namespace
}  // namespace platform
