#pragma once
// A test with a fresh game folder that the kit's game file system reads,
// message boxes recorded, and the program's exit turned into an exception.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "../runtime/fake_kit.h"
#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "data/data_paths.h"
#include "data/data_host.h"
#include "data/file_cursor.h"
#include "data/program_exit.h"
#include "data/save_cursor.h"
#include "runtime/char_code_types.h"
#include "runtime/game_folders.h"
#include "temp_folder.h"

namespace data_testing {

// Thrown by the exit hook in place of ending the test program.
struct ProgramExited {
  int code;
};

class DataGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = game_.path().string() + "/";
    g_vizuFolder = folder_;
    g_dataFolder = "Data/";
    g_dataPath = folder_ + g_dataFolder;
    g_charCodeIndex = 1;
    platform::TheKit().SetGameFolder(game_.path());
    SetProgramExitHook([](int code) { throw ProgramExited{code}; });
    ForgetRunFailed();
  }
  void TearDown() override {
    SetProgramExitHook({});
    ForgetRunFailed();
    InstallDataHost(nullptr);
    g_fileCursor.Release();
    ResetSaveState();
    g_charCodeIndex = 1;
    SetSystemLanguage(LANGUAGE_ENGLISH);
    g_vizuSettings = VizuBasicSettings();
    g_editorVersion = 10000;
    g_dataPath.clear();
    g_vizuFolder.clear();
  }

  // Writes `bytes` at `relative` below the game folder; returns the absolute path.
  std::string Put(const std::string& relative, std::span<const uint8_t> bytes) {
    return game_.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
        .string();
  }
  const std::vector<runtime_testing::ShownMessageBox>& Boxes() const { return kit_.messageBoxes(); }

  runtime_testing::ScopedFakeKit kit_;
  testing_support::TempFolder game_;
  std::string folder_;  // ends in "/"
};

}  // namespace data_testing
