#pragma once
// The map and its characters on a small state: the shell state, the map,
// the party and the save state reset around every test; tiles of 32 pixels;
// page conditions read a table of variables; error reports recorded line by
// line; a map built in memory from cell values and tile flags.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../state/shell_state_fixture.h"
#include "builder/database_writer.h"
#include "builder/map_writer.h"
#include "data/data_host.h"
#include "data/data_paths.h"
#include "data/database.h"
#include "data/save_cursor.h"
#include "map/characters.h"
#include "map/map_host.h"
#include "map/vizu_map.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "temp_folder.h"

namespace map_testing {

using Report = std::array<std::string, 3>;

class RecordingReports final : public ErrorReportHost {
 public:
  explicit RecordingReports(std::vector<Report>* reports) : reports_(reports) {}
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

// Page conditions read these variables (0 for any other).
class TableVariables final : public DataHost {
 public:
  explicit TableVariables(std::map<int32_t, int32_t>* values) : values_(values) {}
  int32_t GetNumber(int32_t variableId) override {
    const auto found = values_->find(variableId);
    return found == values_->end() ? 0 : found->second;
  }

 private:
  std::map<int32_t, int32_t>* values_;
};

// Counts the interpreters made for parallel pages and records the map the
// self variables refer to.
struct HostLog {
  int32_t runsMade = 0;
  int32_t selfMap = -99;
  std::vector<int32_t> routeEvents;
  // The sound calls, as "named KIND NAME" and "play KIND ID"; a named sound
  // answers namedAnswer.
  std::vector<std::string> sounds;
  int32_t namedAnswer = 40;
  // Variable writes, as (variable-call ID, value).
  std::vector<std::pair<int32_t, int32_t>> writes;
};
class RecordingMapHost final : public MapHost {
 public:
  explicit RecordingMapHost(HostLog* log) : log_(log) {}
  std::unique_ptr<ParallelRun> CreateEventRun() override {
    ++log_->runsMade;
    return std::make_unique<ParallelRun>();
  }
  void SetSelfVariableMap(int32_t mapId) override { log_->selfMap = mapId; }
  void SetNumber(int32_t variableId, int32_t value) override { log_->writes.emplace_back(variableId, value); }
  void RunAsMapEvent(int32_t eventId, const std::function<void()>& work) override {
    log_->routeEvents.push_back(eventId);
    work();
  }
  int32_t PlayNamedSound(int32_t kind, int32_t fade, const std::string& name) override {
    log_->sounds.push_back("named " + std::to_string(kind) + " " + name + " fade " + std::to_string(fade));
    return log_->namedAnswer;
  }
  void PlaySound(int32_t kind, int32_t id, int32_t fade) override {
    log_->sounds.push_back("play " + std::to_string(kind) + " " + std::to_string(id) + " fade " + std::to_string(fade));
  }

 private:
  HostLog* log_;
};

// A normal variable's address, for page conditions.
inline constexpr int32_t NORMAL_VARIABLE = 2'000'000;

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetSystemLanguage(LANGUAGE_JAPANESE);
    g_vizuFolder = folder_.path().string() + "/";
    InstallErrorReportHost(std::make_unique<RecordingReports>(&reports_));
    InstallDataHost(std::make_unique<TableVariables>(&variables_));
    InstallMapHost(std::make_unique<RecordingMapHost>(&hostLog_));
  }
  void TearDown() override {
    InstallErrorReportHost(nullptr);
    InstallDataHost(nullptr);
    InstallMapHost(nullptr);
    ResetAll();
    g_vizuFolder.clear();
  }
  static void ResetAll() {
    shell_testing::ResetShellState();
    g_systemDb = Vizu_Database();
    g_dataPath.clear();
    g_tileSize = 32;
    g_frameMultiplier = 1;
    g_runState.sceneNumber = SCENE_GAME;
    ResetMap();
    ResetPlayer();
    g_keepEventAppearance = 0;
  }

  // Makes g_map a w x h map numbered 1 with every cell of every layer
  // `fill`, and `flags` as its tile flags.
  static void MakeMap(int32_t w, int32_t h, std::vector<int32_t> flags = {}, int32_t fill = EMPTY_MAP_CELL) {
    g_map.mapId = 1;
    g_map.mapData.header.width = w;
    g_map.mapData.header.height = h;
    for (auto& layer : g_map.mapData.layers)
      layer.assign(static_cast<size_t>(w), std::vector<int32_t>(static_cast<size_t>(h), fill));
    g_map.tileFlags = std::move(flags);
    g_map.tileFlagsAtSetup = g_map.tileFlags;
  }
  // Sets tile (x, y) of `layer` (tile units) to basic chip `chip`.
  static void SetChip(int32_t layer, int32_t x, int32_t y, int32_t chip) {
    g_map.mapData.layers[static_cast<size_t>(layer)][static_cast<size_t>(x)][static_cast<size_t>(y)] = chip;
  }
  // Tile flags where basic chip c (tile id c + 32) has flags[c]; the
  // autotile ids are 0.
  static std::vector<int32_t> ChipFlags(std::vector<int32_t> chips) {
    std::vector<int32_t> flags(FIRST_CHIP_TILE_ID, 0);
    flags.insert(flags.end(), chips.begin(), chips.end());
    return flags;
  }

  // Writes each map as "MapData/MapN.mps" into the test's data folder and
  // gives the system database a type 0 with those files and `items` (item 0
  // the file; numbers and texts after it as given, per map).
  struct MapEntry {
    MapData map;
    std::vector<int32_t> numbers = {-2, -2, 0, -1};  // BGM, BGS, loop, panorama
    std::vector<std::string> texts = {"", "", ""};   // BGM, BGS names, panorama text
  };
  void WriteMaps(const std::vector<MapEntry>& entries, int32_t itemCount = 8) {
    g_dataPath = folder_.path().string() + "/";
    g_systemDb = Vizu_Database();
    g_systemDb.kind = DbKind::System;
    std::vector<DbItemSpec> items = {{"File", DB_KIND_TEXT, 0},     {"BGM", DB_KIND_NUMBER, 0},
                                     {"BGS", DB_KIND_NUMBER, 0},    {"Loop", DB_KIND_NUMBER, 0},
                                     {"Panorama", DB_KIND_NUMBER, 0}, {"BGM name", DB_KIND_TEXT, 0},
                                     {"BGS name", DB_KIND_TEXT, 0}, {"Panorama text", DB_KIND_TEXT, 0}};
    items.resize(static_cast<size_t>(itemCount));
    AddDatabaseType(g_systemDb, "Maps", items, static_cast<int32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string file = "MapData/Map" + std::to_string(i) + ".mps";
      const std::vector<uint8_t> bytes = WriteMapFile(entries[i].map, DataFileOptions{});
      folder_.Write(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      DbDataEntry& entry = g_systemDb.types[0].entries[i];
      entry.stringValues.Set(0, file);
      int32_t numbers = 0, texts = 1;
      for (int32_t item = 1; item < itemCount; ++item) {
        if (items[static_cast<size_t>(item)].kind == DB_KIND_TEXT)
          entry.stringValues.Set(static_cast<size_t>(texts), entries[i].texts[static_cast<size_t>(texts - 1)]), ++texts;
        else
          entry.intValues[static_cast<size_t>(numbers)] = entries[i].numbers[static_cast<size_t>(numbers)], ++numbers;
      }
    }
  }

  testing_support::TempFolder folder_;
  std::vector<Report> reports_;
  std::map<int32_t, int32_t> variables_;
  HostLog hostLog_;
};

}  // namespace map_testing
