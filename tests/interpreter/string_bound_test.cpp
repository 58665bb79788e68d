// What one string may grow to: the string command's joins, replacements and
// expansions stop at STRING_MAX_BYTES, and each command that would pass it is
// cut at a whole character and reported once with its place; search texts
// and file names are no part of the result and are never cut.
#include <gtest/gtest.h>

#include <functional>

#include "builder/event_script_strings.h"
#include "builder/event_script_variables.h"
#include "catalogue/catalog_format.h"
#include "interpreter/string_edit.h"
#include "interpreter/variable_arithmetic.h"
#include "interpreter_fixture.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "prepared_fixture.h"
#include "recording_string_services.h"
#include "text/escape_expansion.h"

namespace interpreter_testing {
namespace {

constexpr int32_t TARGET = STRING + 0;
constexpr int32_t SOURCE = STRING + 1;
constexpr int32_t LITERAL = 0, VARIABLE = 1;
constexpr int32_t SET = 0x000, APPEND = 0x100, WRITE_FILE = 0x600, REMOVE = 0x800, REPLACE = 0x900, BEFORE = 0xA00,
                  AFTER = 0xB00;

// Reports the location of the running command, as the game's host does.
class LocatingTextHost final : public TextHost {
 public:
  int32_t GetNumber(int32_t id) override { return g_variables.GetNumber(id); }
  std::string GetString(int32_t id) override { return g_variables.GetString(id); }
  std::string BuildErrorLocation() override { return ::BuildErrorLocation(); }
};

std::string Repeated(const std::string& piece, size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

std::string CutReport(size_t bound) { return FormatCatalogText(EXPANSION_CUT_KEY, {static_cast<int32_t>(bound)}); }

class StringBoundTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    StringServices::ExpandForReal();
    InstallTextHost(std::make_unique<LocatingTextHost>());
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
  }
  void TearDown() override {
    platform::RemoveKit();
    InstallTextHost(nullptr);
    InterpreterTest::TearDown();
  }
  // Runs `script` as map event 4 to its end.
  void RunToEnd(EventScript& script) {
    Vizu_Interpreter& run = Run(script.Build(), 4);
    Step(run);
    ASSERT_EQ(run.commands(), nullptr) << "the run ended";
  }
  // `count` reports, each the cut at the bound with the place of a command
  // of map event 4.
  void ExpectCutsAt(size_t count) {
    ASSERT_EQ(reports_.size(), count);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(reports_[i][0], CutReport(STRING_MAX_BYTES)) << i;
      EXPECT_NE(reports_[i][1].find(FormatCatalogText("マップEv %d ", {4})), std::string::npos) << reports_[i][1];
    }
  }
  StringServices services_;
};

// Forty commands that each join a string to itself: it grows until it would
// pass the bound; the command that passes it keeps what fits, and every one
// after adds nothing; each of them reports the cut once.
TEST_F(StringBoundTest, AStringJoinedToItselfFortyTimesStopsAtTheBound) {
  const size_t start = 3u << 20;
  const struct {
    const char* name;
    std::function<void(EventScript&)> add;
    size_t cuts;
  } cases[] = {
      {"the string command appends it (doubles)",
       [](EventScript& script) { SetString(script, TARGET, StringFlags(VARIABLE, APPEND), "", TARGET); }, 38},
      {"the variable command adds it twice (triples)",
       [](EventScript& script) {
         SetVariable(script, TARGET, TARGET, TARGET, VariableFlags(ASSIGN_ADD, CALC_ADD));
       },
       39},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    g_variables.SetString(TARGET, nullptr, std::string(start, 'x'));
    EventScript script;
    for (int i = 0; i < 40; ++i) c.add(script);
    RunToEnd(script);
    EXPECT_EQ(g_variables.GetString(TARGET), std::string(STRING_MAX_BYTES, 'x'));
    ExpectCutsAt(c.cuts);
  }
}

// Texts that would grow far past the bound in one command are cut to it at a
// whole character, reported once.
TEST_F(StringBoundTest, OneCommandThatWouldPassTheBoundIsCutOnce) {
  const std::string letters = Repeated("あ", 40'000);  // 120,000 bytes of three-byte characters
  const struct {
    const char* name;
    std::string current;
    int32_t flags;
    std::string literal;
    std::string replacement;
  } cases[] = {
      {"codes inserting a long string past the bound", "", StringFlags(LITERAL, SET), Repeated("\\s[1]", 200), ""},
      {"appended to a text", "abc", StringFlags(LITERAL, APPEND), Repeated("\\s[1]", 200), ""},
      {"every character replaced by a long string", Repeated("a", 2'000), StringFlags(LITERAL, REPLACE), "a",
       "\\s[1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    g_variables.SetString(TARGET, nullptr, c.current);
    g_variables.SetString(SOURCE, nullptr, letters);
    EventScript script;
    SetString(script, TARGET, c.flags, c.literal, SOURCE, c.replacement);
    RunToEnd(script);
    const std::string stored = g_variables.GetString(TARGET);
    EXPECT_LE(stored.size(), STRING_MAX_BYTES);
    EXPECT_GT(stored.size(), STRING_MAX_BYTES - 6);
    EXPECT_EQ(stored.substr(0, 3), c.current.substr(0, 3) == "abc" ? "abc" : "あ");
    EXPECT_TRUE(stored.ends_with("あ")) << "cut at a whole character";
    ExpectCutsAt(1);
  }
}

// Only what an append adds follows the target's text: the search text of a
// remove, replace, before or after, and the file name of a write, are used
// whole however long the text they work on.
TEST_F(StringBoundTest, ASearchTextOrFileNameIsNotCutByTheTextItWorksOn) {
  const std::string kept(STRING_MAX_BYTES - 1, 'x');
  const std::string full = kept + "y";
  const struct {
    const char* name;
    int32_t operation;
    std::string literal;
    std::string replacement;
    std::string stored;
  } cases[] = {
      {"remove", REMOVE, "y", "", kept},
      {"replace", REPLACE, "y", "z", kept + "z"},
      {"before", BEFORE, "y", "", kept},
      {"after", AFTER, "y", "", ""},
      {"file write", WRITE_FILE, "full.txt", "", full},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    g_variables.SetString(TARGET, nullptr, full);
    EventScript script;
    SetString(script, TARGET, StringFlags(LITERAL, c.operation), c.literal, 0, c.replacement);
    RunToEnd(script);
    EXPECT_TRUE(g_variables.GetString(TARGET) == c.stored) << "stored " << g_variables.GetString(TARGET).size();
    EXPECT_TRUE(reports_.empty());
  }
  EXPECT_TRUE(folder_.Read("full.txt") == full);
}

// A replacement that multiplies the text adds nothing more once its result
// has passed the bound: the work is held by the bound, not by the product.
TEST(StringEditBound, AReplacementThatMultipliesStopsJustPastTheBound) {
  const std::string text(1'000, 'a'), replacement(1'000, 'b');
  const size_t bound = 10'000;
  const std::string result = ReplaceEveryOccurrence(text, "a", replacement, bound);
  EXPECT_GT(result.size(), bound);
  EXPECT_LE(result.size(), bound + replacement.size());
}

}  // namespace
}  // namespace interpreter_testing
