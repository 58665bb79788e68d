#pragma once
// A test whose game folder (and program folder) is a fresh temporary folder,
// held open as the program holds its game folder for the run.
#include <gtest/gtest.h>

#include <string>

#include "platform/files/held_game_folder.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "runtime/program_folder.h"
#include "temp_folder.h"

namespace runtime_testing {

class GameFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = game_.path().string() + "/";
    g_vizuFolder = folder_;
    SetProgramFolder(folder_);
    ASSERT_TRUE(platform::HoldGameFolder(game_.path()));
  }
  void TearDown() override {
    LetGoErrorLog();
    platform::LetGoGameFolder();
    g_vizuFolder.clear();
    SetProgramFolder("");
  }

  testing_support::TempFolder game_;
  std::string folder_;  // ends in "/"
};

}  // namespace runtime_testing
