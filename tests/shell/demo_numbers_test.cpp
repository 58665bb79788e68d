// The numbers of the demo (demo_numbers.h): no two meanings share a
// variable, a string, a picture or a common event, every variable fits the
// demo's sets, and the demo as built names no variable, string or common
// event that the list leaves out (a number written into the demo past the
// list could share one unseen).
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "data/common_event.h"
#include "data/map_data.h"
#include "demo_game.h"
#include "demo_numbers.h"

namespace {

// The first two tests walk DEMO_NUMBERS alone, for overlaps and then for bounds. The third builds
// the demo, gathers the variable and string numbers it names into NamedNumbers, and looks each one
// up with Holder once the gathering is done. Common events go to Holder directly, by their own
// number, and picture numbers are checked within the list but not against the built demo.
const char* KindName(DemoNumberKind kind) {
  switch (kind) {
    case DemoNumberKind::NormalVariable: return "normal variable";
    case DemoNumberKind::StringVariable: return "string variable";
    case DemoNumberKind::Picture: return "picture";
    case DemoNumberKind::CommonEvent: return "common event";
  }
  // Reached only by a value outside the enumerators above; with no default label, a compiler can
  // still warn when a new kind lacks its case.
  return "?";
}

// The meaning that holds `number` of `kind`, or nullptr.
const DemoNumber* Holder(DemoNumberKind kind, int32_t number) {
  // An entry covers a half-open range: first 5 with count 3 holds 5, 6 and 7, not 8. The first
  // match is returned, which is unambiguous only while no two ranges of one kind overlap.
  for (const DemoNumber& entry : DEMO_NUMBERS)
    if (entry.kind == kind && number >= entry.first && number < entry.first + entry.count) return &entry;
  return nullptr;
}

TEST(DemoNumbers, NoTwoMeaningsShareANumber) {
  // The kind is part of the key, so variable 3 and picture 3 can both be listed.
  std::map<std::pair<DemoNumberKind, int32_t>, const char*> taken;
  for (const DemoNumber& entry : DEMO_NUMBERS) {
    // A count of 0 would skip the loop below and match nothing in Holder, so the entry would
    // otherwise go unnoticed.
    EXPECT_GE(entry.count, 1) << entry.meaning;
    for (int32_t number = entry.first; number < entry.first + entry.count; ++number) {
      // When the key is taken, emplace changes nothing and `at` points to the earlier entry, so
      // the message can name both meanings.
      const auto [at, added] = taken.emplace(std::pair(entry.kind, number), entry.meaning);
      EXPECT_TRUE(added) << KindName(entry.kind) << " " << number << " is both \"" << at->second << "\" and \""
                         << entry.meaning << "\"";
    }
  }
}

TEST(DemoNumbers, EveryNumberFitsTheDemo) {
  for (const DemoNumber& entry : DEMO_NUMBERS) {
    // The last number is inclusive: first 10 with count 5 ends at 14.
    const int32_t last = entry.first + entry.count - 1;
    switch (entry.kind) {
      case DemoNumberKind::NormalVariable:
        EXPECT_GE(entry.first, 0) << entry.meaning;
        EXPECT_LT(last, DEMO_NORMAL_VARIABLES) << entry.meaning << ": past the demo's normal variables";
        break;
      case DemoNumberKind::Picture:
        EXPECT_GE(entry.first, 1) << entry.meaning;
        break;
      // String variables and common events have only a lower bound here.
      default:
        EXPECT_GE(entry.first, 0) << entry.meaning;
        break;
    }
  }
}

// Every normal-variable and string-variable address the built demo names
// (in command arguments, page conditions and the common events' start
// conditions, and as "\v[n]" and "\s[n]" in texts), by the place that names it.
class NamedNumbers {
 public:
  // Takes any raw value: VAR_ID_NORMAL_BASE + 7 is noted as normal variable 7, and a value outside
  // both ranges is dropped.
  void Address(int32_t value, const std::string& where) {
    if (value >= VAR_ID_NORMAL_BASE && value < VAR_ID_NORMAL_BASE + 100'000)
      Add(DemoNumberKind::NormalVariable, value - VAR_ID_NORMAL_BASE, where);
    else if (value >= VAR_ID_STRING_BASE && value < VAR_ID_STRING_BASE + 1'000'000)
      Add(DemoNumberKind::StringVariable, value - VAR_ID_STRING_BASE, where);
  }
  void Text(const std::string& text, const std::string& where) {
    // "\v[12] and \s[3]" gives normal variable 12 and string 3. In a nested "\v[\v[1]]" only the
    // inner code matches, since digits must follow the bracket.
    static const std::regex code(R"(\\([vs])\[(\d+)\])");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), code); match != std::sregex_iterator(); ++match)
      Add((*match)[1] == "v" ? DemoNumberKind::NormalVariable : DemoNumberKind::StringVariable,
          std::stoi((*match)[2]), where);
  }
  void Commands(const std::vector<EventCommand>& commands, const std::string& where) {
    for (size_t line = 0; line < commands.size(); ++line) {
      const EventCommand& command = commands[line];
      const std::string at = where + " line " + std::to_string(line);
      // Argument 0 is not scanned. The others are tried whatever the command, so a plain constant
      // inside a variable range counts as named too.
      for (size_t k = 1; k < command.arguments.size(); ++k) Address(command.arguments[k], at);
      for (const std::string& text : command.strings) Text(text, at);
    }
  }
  const std::map<std::pair<DemoNumberKind, int32_t>, std::string>& named() const { return named_; }

 private:
  // emplace keeps the first place seen, so a number used in many places is reported once.
  void Add(DemoNumberKind kind, int32_t number, const std::string& where) { named_.emplace(std::pair(kind, number), where); }
  std::map<std::pair<DemoNumberKind, int32_t>, std::string> named_;
};

TEST(DemoNumbers, TheBuiltDemoNamesOnlyListedNumbers) {
  const GameDescription game = DemoGameDescription();
  NamedNumbers numbers;
  for (const CommonEvent& event : game.commonEvents) {
    const std::string where = "common event " + std::to_string(event.number) + " \"" + event.name + "\"";
    numbers.Commands(event.commands, where);
    numbers.Address(event.conditionVariable, where + " condition");
    // An unnamed event needs no entry of its own, though its commands and condition have been
    // scanned above.
    if (!event.name.empty()) {
      const DemoNumber* holder = Holder(DemoNumberKind::CommonEvent, event.number);
      EXPECT_NE(holder, nullptr) << where << " is not in DEMO_NUMBERS";
    }
  }
  for (const auto& [file, map] : game.maps) {
    for (const MapEvent& event : map.events) {
      for (size_t page = 0; page < event.pages.size(); ++page) {
        const std::string where = file + " event " + std::to_string(event.id) + " \"" + event.name + "\" page " +
                                  std::to_string(page);
        numbers.Commands(event.pages[page].commands, where);
        for (int32_t variable : event.pages[page].condition.variables) numbers.Address(variable, where + " condition");
      }
    }
  }
  for (const DbTypeData& type : game.userDb.types)
    for (const DbDataEntry& entry : type.entries)
      for (size_t cell = 0; cell < entry.stringValues.size(); ++cell)
        numbers.Text(std::string(entry.stringValues[cell]), "the user database");

  // With nothing gathered, the loop below would pass without checking anything.
  ASSERT_FALSE(numbers.named().empty());
  for (const auto& [named, where] : numbers.named()) {
    EXPECT_NE(Holder(named.first, named.second), nullptr)
        << KindName(named.first) << " " << named.second << " (" << where << ") is not in DEMO_NUMBERS";
  }
}

}  // namespace
