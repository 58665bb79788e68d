#pragma once
// A fresh variable store on a small game state: the databases, the common
// events, the map, the party and the system and run state reset before and
// after each test, messages in Japanese (the catalogue keys themselves),
// every error report recorded with its three lines, and the location of the
// running command given as "LOC".
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../state/shell_state_fixture.h"
#include "catalogue/system_language.h"
#include "data/common_events_file.h"
#include "data/data_host.h"
#include "data/database.h"
#include "interpreter/variable_store.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "runtime/error_report_host.h"
#include "runtime/random_generator.h"
#include "runtime/game_folders.h"
#include "sound/sound_manager.h"
#include "temp_folder.h"

namespace interpreter_testing {

using Report = std::array<std::string, 3>;

class RecordingReportHost final : public ErrorReportHost {
 public:
  explicit RecordingReportHost(std::vector<Report>* reports) : reports_(reports) {}
  void SetLastErrorText(const std::string& text) override {
    Report report;
    size_t start = 0;
    for (size_t i = 0; i < 3; ++i) {
      const size_t end = i < 2 ? text.find('\n', start) : std::string::npos;
      report[i] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      start = end == std::string::npos ? text.size() : end + 1;
    }
    reports_->push_back(report);
  }

 private:
  std::vector<Report>* reports_;
};

class LocationHost final : public DataHost {
 public:
  std::string BuildErrorLocation() override { return "LOC"; }
};

class VariablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetSystemLanguage(LANGUAGE_JAPANESE);
    // The error log goes to a folder of the test's own.
    g_vizuFolder = folder_.path().string() + "/";
    InstallErrorReportHost(std::make_unique<RecordingReportHost>(&reports_));
    InstallDataHost(std::make_unique<LocationHost>());
  }
  void TearDown() override {
    InstallErrorReportHost(nullptr);
    InstallDataHost(nullptr);
    ResetAll();
    g_vizuFolder.clear();
  }

  static void ResetAll() {
    shell_testing::ResetShellState();
    ResetDatabases();
    InitCommonEventVector();
    ResetMap();
    ResetPlayer();
    g_mapEvents.clear();
    ResetSoundManager();
    g_randomState = 0;
    ResetVariables();
  }

  // A system database of `typeCount` types whose types 14 on have the
  // given data counts (the sizes of the variable sets), then a fresh store.
  void SizeSets(int32_t typeCount, const std::vector<int32_t>& setSizes) {
    g_systemDb.types.resize(static_cast<size_t>(typeCount));
    for (size_t i = 0; i < setSizes.size() && 14 + i < g_systemDb.types.size(); ++i)
      g_systemDb.types[14 + i].entries.resize(static_cast<size_t>(setSizes[i]));
    ResetVariables();
  }

  // `count` common events, then a fresh store.
  void SetCommonEvents(int32_t count) {
    ResizeCommonEventVector(count);
    ResetVariables();
  }

  Vizu_Event& AddMapEvent(int32_t id) {
    g_mapEvents.emplace_back();
    g_mapEvents.back().id = id;
    return g_mapEvents.back();
  }

  testing_support::TempFolder folder_;
  std::vector<Report> reports_;
};

}  // namespace interpreter_testing
