#pragma once
// A text host with a variable store made of two maps, picture names and a
// location text, which writes every call that changes something (and every
// error report, through a report host) into one list of events, so that a
// test sees what happened in which order.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "text/text_host.h"

namespace text_testing {

struct FakeTextState {
  std::map<int32_t, int32_t> numbers;
  std::map<int32_t, std::string> strings;
  std::map<int32_t, std::string> pictureNames;
  std::string location = "LOC";
  std::vector<std::string> events;  // "set 9000000=12", "map 5", "read 1000092", "report <message>|<2>|<3>"
};

class FakeTextHost final : public TextHost {
 public:
  explicit FakeTextHost(FakeTextState& state) : state_(state) {}
  int32_t GetNumber(int32_t id) override {
    state_.events.push_back("read " + std::to_string(id));
    const auto found = state_.numbers.find(id);
    return found == state_.numbers.end() ? 0 : found->second;
  }
  void SetNumber(int32_t id, int32_t value) override {
    state_.events.push_back("set " + std::to_string(id) + "=" + std::to_string(value));
    state_.numbers[id] = value;
  }
  // A string where there is one; a number cell reads "<<ERROR>>" as the
  // store's do; anything else reads empty.
  std::string GetString(int32_t id) override {
    state_.events.push_back("read string " + std::to_string(id));
    if (const auto found = state_.strings.find(id); found != state_.strings.end()) return found->second;
    return state_.numbers.contains(id) ? "<<ERROR>>" : "";
  }
  void SetSelfVariableMap(int32_t mapId) override { state_.events.push_back("map " + std::to_string(mapId)); }
  std::string GetPictureName(int32_t number) override {
    const auto found = state_.pictureNames.find(number);
    return found == state_.pictureNames.end() ? "" : found->second;
  }
  std::string BuildErrorLocation() override { return state_.location; }

 private:
  FakeTextState& state_;
};

// Reports go into the event list as "report " + the three lines joined by "|".
class EventReportHost final : public ErrorReportHost {
 public:
  explicit EventReportHost(FakeTextState& state) : state_(state) {}
  void SetLastErrorText(const std::string& text) override {
    std::string joined = text;
    for (char& c : joined)
      if (c == '\n') c = '|';
    state_.events.push_back("report " + joined);
  }

 private:
  FakeTextState& state_;
};

// The reports among the events.
inline std::vector<std::string> ReportsOf(const FakeTextState& state) {
  std::vector<std::string> reports;
  for (const std::string& event : state.events)
    if (event.starts_with("report ")) reports.push_back(event.substr(7));
  return reports;
}

}  // namespace text_testing
