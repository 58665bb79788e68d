// The save manager against links at a slot's file: in the letter case the
// manager names it, in another case, at the save folder above it (another
// case), and links that lead nowhere. A save, a variable written into the
// slot, a variable read out of it and a load neither read the user's file
// nor create, change or delete anything outside the game folder; the reads
// also while the kit has the game's files open, through which they go then.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "runtime/safe_path.h"
#include "save/save_files.h"
#include "save_fixture.h"
#include "swap_scene.h"
#include "folder_fingerprint.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using save_testing::SaveTest;

constexpr int32_t SAVED_NUMBER = 2000003;  // 33 in the user's save (MakeLiveGame)

enum class Planted { SameCase, OtherCase, FolderAbove, Dangling, DanglingOtherCase };

struct Operation {
  const char* name;
  // Runs it on slot 1; true when it was refused (the save not written, the
  // user's save not read).
  std::function<bool()> run;
};

const std::vector<Operation>& Operations() {
  static const std::vector<Operation> operations = {
      {"Save", [] { return !SaveVizuToSlot(1, "Save/SaveData"); }},
      {"WriteVariable",
       [] {
         WriteSaveNumber(1, 2000005, 77, "Save/SaveData");
         FlushPendingSaves();
         ResetSaveManager();  // read back from the disk, not from the cache
         return g_saveManager.ReadSaveNumber(1, 2000005, "Save/SaveData") != 77;
       }},
      {"ReadVariable", [] { return g_saveManager.ReadSaveNumber(1, SAVED_NUMBER, "Save/SaveData") != 33; }},
      {"Load", [] { return !g_saveManager.LoadSaveFile(1, true, false, "Save/SaveData"); }},
  };
  return operations;
}

struct Case {
  size_t operation;
  Planted planted;
  bool kitFiles = false;  // the kit's game files are open
};

std::string NameOf(const Case& c) {
  static const char* const kPlanted[] = {"LinkOfTheSameCase", "LinkOfAnotherCase", "LinkAtTheFolderAbove",
                                         "DanglingLink", "DanglingLinkOfAnotherCase"};
  return std::string(Operations()[c.operation].name) + "_" + kPlanted[static_cast<int>(c.planted)] +
         (c.kitFiles ? "_KitFiles" : "");
}

void PrintTo(const Case& c, std::ostream* out) { *out << NameOf(c); }

class SaveLinksTest : public SaveTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    if (!GetParam().kitFiles) return;
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
  }
  void TearDown() override {
    if (GetParam().kitFiles) platform::RemoveKit();
    SaveTest::TearDown();
  }

  // The user's save: a real one, made here and moved out of the game folder.
  void MakeOutsideSave() {
    MakeLiveGame();
    ASSERT_TRUE(SaveVizuToSlot(9, "Save/SaveData"));
    const std::vector<uint8_t> bytes = Bytes(Path(9));
    fs::remove_all(folder_.path() / "Save");
    PutBytes((outside_.path() / "victim.sav").string(), bytes);
    PutBytes((outside_.path() / "folder/SaveData01.sav").string(), bytes);
    ResetSaveManager();
    g_variables.SetNumber(SAVED_NUMBER, 0);
  }
  void Plant(Planted planted) {
    const fs::path save = folder_.path() / "Save";
    if (planted != Planted::FolderAbove) fs::create_directories(save);
    const fs::path victim = outside_.path() / "victim.sav";
    const fs::path missing = outside_.path() / "missing.sav";
    switch (planted) {
      case Planted::SameCase: fs::create_symlink(victim, save / "SaveData01.sav"); break;
      case Planted::OtherCase: fs::create_symlink(victim, save / "savedata01.SAV"); break;
      case Planted::FolderAbove: fs::create_directory_symlink(outside_.path() / "folder", folder_.path() / "SAVE"); break;
      case Planted::Dangling: fs::create_symlink(missing, save / "SaveData01.sav"); break;
      case Planted::DanglingOtherCase: fs::create_symlink(missing, save / "SAVEDATA01.sav"); break;
    }
  }

  testing_support::TempFolder outside_;
};

TEST_P(SaveLinksTest, NothingOutsideIsReadOrChanged) {
  MakeOutsideSave();
  Plant(GetParam().planted);
  const std::string before = testing_support::FolderFingerprint(outside_.path());

  EXPECT_TRUE(Operations()[GetParam().operation].run()) << "not refused";

  EXPECT_EQ(testing_support::FolderFingerprint(outside_.path()), before);
  EXPECT_NE(g_variables.GetNumber(SAVED_NUMBER), 33) << "the user's save was loaded";
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (size_t i = 0; i < Operations().size(); ++i)
    for (Planted planted : {Planted::SameCase, Planted::OtherCase, Planted::FolderAbove, Planted::Dangling,
                            Planted::DanglingOtherCase}) {
      cases.push_back({i, planted});
      if (std::string_view(Operations()[i].name) == "Load") cases.push_back({i, planted, true});
    }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Operations, SaveLinksTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return NameOf(info.param); });

// Another process swaps a folder on the way to a save file for a link while
// the save walks its path: the file, its temporaries' clean-up, its
// preparation and its rename all stay in the game folder, whichever step
// the swap lands on.
struct SwappedSave {
  const char* name;
  std::function<void()> run;
};

void PrintTo(const SwappedSave& save, std::ostream* out) { *out << save.name; }

const SwappedSave kSwappedSaves[] = {
    {"Write", [] { WriteSaveFileBytes("Data/Pic/x.png", {1, 2, 3}); }},
    {"WriteInANewFolder", [] { WriteSaveFileBytes("Data/Pic/Slots/x.png", {1, 2, 3}); }},
    {"Prepare", [] { PrepareSaveFile("Data/Pic/new.sav"); }},
    {"Rename", [] { RenameSaveFile("Data/Pic/x.png", ".broken"); }},
};

class SwappedSaveTest
    : public ::testing::TestWithParam<std::tuple<SwappedSave, testing_support::FolderSwap, platform::LinkWalk>> {
 protected:
  void TearDown() override {
    ResetGamePathWalk();
    g_vizuFolder.clear();
  }
};

TEST_P(SwappedSaveTest, NothingOutsideIsTouched) {
  const auto& param = GetParam();
  const auto& save = std::get<0>(param);
  const auto& swap = std::get<1>(param);
  const auto& walk = std::get<2>(param);
  testing_support::ExpectOutsideUntouchedAtEachStep(swap, walk, [&save, walk](testing_support::SwapScene& scene) {
    g_vizuFolder = scene.Game().string() + "/";
    SetGamePathWalk(walk, scene.Hook());
    save.run();
    ResetGamePathWalk();
  });
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedSaveTest,
    ::testing::Combine(::testing::ValuesIn(kSwappedSaves), ::testing::ValuesIn(testing_support::FolderSwaps()),
                       ::testing::Values(platform::LinkWalk::Kernel, platform::LinkWalk::Names)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == platform::LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

}  // namespace
