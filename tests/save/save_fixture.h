#pragma once
// A small game for the save tests: a game folder with a variable database
// of one type, a title, variable sets, and the save sections of the owners
// that are not built yet replaced by raw records of our own: the map writes
// its number and size, the player its position, the picture list a word
// count (each picture a number). Seeds come from a counter, or are all 0.
// File reads and writes of saves can be counted and made to fail.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../interpreter/variables_fixture.h"
#include "builder/database_writer.h"
#include "data/database.h"
#include "data/database_files.h"
#include "data/program_exit.h"
#include "data/save_cursor.h"
#include "interpreter/variable_store_saves.h"
#include "runtime/game_folders.h"
#include "save/save_files.h"
#include "save/save_format.h"
#include "save/save_manager.h"
#include "save/save_random.h"
#include "save/save_reader.h"
#include "save/save_sections.h"
#include "save/save_writer.h"

namespace save_testing {

struct ProgramEnded {
  int code;
};

// Seeds and filler from a counter: every file written with the same start
// is the same. Start 0 and step 0 give seeds 0: a plain body.
class CountingSource final : public SaveRandomSource {
 public:
  CountingSource(uint32_t start, uint32_t step) : value_(start), step_(step) {}
  uint32_t Next() override { return value_ += step_; }

 private:
  uint32_t value_, step_;
};

inline constexpr const char* GAME_TITLE = "Meadow";

class SaveTest : public interpreter_testing::VariablesTest {
 protected:
  void SetUp() override {
    VariablesTest::SetUp();
    SetProgramExitHook([](int code) { throw ProgramEnded{code}; });
    g_dataFolder = folder_.path().string() + "/Data/";
    g_vizuSettings.textSettings.assign(DEFAULT_TEXT_SETTING_COUNT, "");
    g_vizuSettings.textSettings[TEXT_TITLE] = GAME_TITLE;
    PutVariableDb();
    SizeSets(24, {20, 5});
    InstallSections();
    UseSeeds(0x1234, 0x9E37);
    ResetSaveManager();
  }
  void TearDown() override {
    ResetSaveManager();
    InstallSaveSectionCalls({});
    InstallSaveRandomSource(nullptr);
    InstallSaveFileAccess({});
    SetProgramExitHook({});
    g_dataFolder = DEFAULT_DATA_FOLDER;
    g_variableDb = Vizu_Database();
    VariablesTest::TearDown();
  }

  // The game's variable database: one type "Store" of three entries.
  void PutVariableDb() {
    Vizu_Database db;
    AddDatabaseType(db, "Store", {{"Count", DB_KIND_NUMBER, 5}, {"Label", DB_KIND_TEXT, 0}}, 3);
    const DatabaseFiles files = WriteDatabaseFiles(db, {});
    folder_.Write("Data/" + std::string(VARIABLE_DB_NAME) + ".dat",
                  std::string(files.dat.begin(), files.dat.end()));
    folder_.Write("Data/" + std::string(VARIABLE_DB_NAME) + ".project",
                  std::string(files.project.begin(), files.project.end()));
    g_variableDb = Vizu_Database();
    ASSERT_EQ(g_variableDb.Load(VARIABLE_DB_NAME), 1);
    g_variableDbFileVersion = g_dbVersion;
    RecordVariableDbInitialLayout();
  }

  // Raw sections for the owners not built yet, and the variable store.
  void InstallSections() {
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    calls.writeMap = [](Vizu_Map& map) {
      g_saveCursor.WriteInt32(map.mapId);
      g_saveCursor.WriteInt32(map.displayX);
    };
    calls.readMap = [this](Vizu_Map& map, bool apply) {
      mapReadsApplied_.push_back(apply);
      return g_saveCursor.ReadInt32(map.mapId) && g_saveCursor.ReadInt32(map.displayX);
    };
    calls.writePlayer = [](Vizu_Player& player) {
      g_saveCursor.WriteInt32(player.x);
      g_saveCursor.WriteInt32(player.y);
      g_saveCursor.WriteInt32(player.followers[0].x);
    };
    calls.readPlayer = [](Vizu_Player& player) {
      return g_saveCursor.ReadInt32(player.x) && g_saveCursor.ReadInt32(player.y) &&
             g_saveCursor.ReadInt32(player.followers[0].x);
    };
    calls.writePictures = [](Vizu_PictureList& pictures) {
      g_saveCursor.WriteInt16(static_cast<int16_t>(pictures.pictures.size()));
      for (const Vizu_Picture& picture : pictures.pictures) g_saveCursor.WriteInt32(picture.number);
    };
    calls.readPictures = [](Vizu_PictureList& pictures, bool) {
      int16_t stored = 0;
      if (!g_saveCursor.ReadInt16(stored)) return false;
      const int32_t count = static_cast<uint16_t>(stored);
      if (!g_saveCursor.CanRead(count, 4)) return false;
      pictures.pictures.assign(static_cast<size_t>(count), Vizu_Picture{});
      for (Vizu_Picture& picture : pictures.pictures)
        if (!g_saveCursor.ReadInt32(picture.number)) return false;
      return true;
    };
    InstallSaveSectionCalls(std::move(calls));
  }

  // The sections of the real owners (map, player, pictures) and the
  // variable store, for tests of whole saves as the game writes them.
  static void InstallOwnedSections() {
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    AddOwnedSectionCalls(calls);
    InstallSaveSectionCalls(std::move(calls));
  }

  static void UseSeeds(uint32_t start, uint32_t step) {
    InstallSaveRandomSource(std::make_unique<CountingSource>(start, step));
  }
  static void UsePlainBodies() { UseSeeds(0, 0); }

  // Counts the reads of save files and the writes of their bytes; writes
  // can be made to fail after half the bytes, free space can be set.
  void InstrumentFiles() {
    SaveFileAccess access;
    access.read = [this](const std::string& path) -> std::optional<std::vector<uint8_t>> {
      ++reads_;
      // Only a regular file is read, as the real reader reads: a folder at
      // the name is none.
      std::error_code error;
      if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
      std::ifstream in(path, std::ios::binary);
      if (!in) return std::nullopt;
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    access.freeSpace = [this](int) -> std::optional<uint64_t> { return freeSpace_; };
    access.writeAll = [this](int fd, std::string_view bytes) {
      ++writes_;
      char link[4096];
      const ssize_t length = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
      writtenFiles_.push_back(length > 0 ? std::string(link, static_cast<size_t>(length)) : "?");
      if (failWrites_) {
        WriteAllToFile(fd, bytes.substr(0, bytes.size() / 2));
        return false;
      }
      return WriteAllToFile(fd, bytes);
    };
    InstallSaveFileAccess(std::move(access));
  }

  std::string Path(int32_t slot, const std::string& text = "Save/SaveData") const {
    return Vizu_SaveManager::MakeSavePath(slot, text);
  }
  static std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void PutBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  // A live game worth saving: variables, a map, a position, pictures.
  void MakeLiveGame() {
    g_variables.SetNumber(2000003, 33);
    g_variables.SetString(3000001, nullptr, "saved text");
    g_map.mapId = 4;
    g_map.displayX = 40;
    g_player.x = 12;
    g_player.y = 7;
    g_followers[0].x = 11;
    g_pictureList.pictures.assign(2, Vizu_Picture{});
    g_pictureList.pictures[0].number = 3;
    g_pictureList.pictures[1].number = 9;
    g_variableDb.SetInt(0, 1, 0, 77);
  }

  // The plain (unscrambled) file written for a snapshot of the live game.
  std::vector<uint8_t> PlainFileOfLiveGame() {
    Vizu_SaveSnapshot snapshot;
    snapshot.CaptureLiveState();
    CountingSource zero(0, 0);
    return BuildSaveFile(snapshot, GAME_TITLE, zero);
  }

  std::vector<bool> mapReadsApplied_;
  int reads_ = 0, writes_ = 0;
  std::vector<std::string> writtenFiles_;
  bool failWrites_ = false;
  std::optional<uint64_t> freeSpace_;
};

// Damaged copies of a plain save file: every byte in [start, end) changed
// in three ways (its lowest bit, its highest, all of them), and the file
// cut at every length inside the range with its closing marker kept.
inline std::vector<std::vector<uint8_t>> DamagedCopies(const std::vector<uint8_t>& plain, size_t start, size_t end) {
  std::vector<std::vector<uint8_t>> files;
  for (size_t at = start; at < end; ++at)
    for (const uint8_t mask : {0x01, 0x80, 0xFF}) {
      files.push_back(plain);
      files.back()[at] ^= mask;
    }
  for (size_t cut = start; cut < end; ++cut) {
    files.push_back(std::vector<uint8_t>(plain.begin(), plain.begin() + static_cast<long>(cut)));
    files.back().push_back(SAVE_MARKER);
  }
  return files;
}

}  // namespace save_testing
