#pragma once
// A test whose game folder (and program folder) is a fresh temporary folder.
#include <gtest/gtest.h>

#include <string>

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
  }
  void TearDown() override {
    g_vizuFolder.clear();
    SetProgramFolder("");
  }

  testing_support::TempFolder game_;
  std::string folder_;  // ends in "/"
};

}  // namespace runtime_testing
