// Start-up's looks at the game data while the game folder is held for the
// run: with the folder moved away after it was held, and another put at its
// old path, the data is judged in the folder held, never at that path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "data/archive/data_locator.h"
#include "data/archive/game_data_form.h"
#include "game_data_fixture.h"
#include "platform/files/held_game_folder.h"

namespace archive::test {
namespace {

namespace fs = std::filesystem;

// A built game, held, its game files made on the held folder, then moved
// away; `atOldPath` builds what then stands at the old path.
class MovedGame {
 public:
  void HoldAndMove(const std::function<void(const fs::path&)>& atOldPath) {
    ASSERT_TRUE(platform::HoldGameFolder(game.temp.path()));
    files.emplace(game.temp.path(), handles);
    fs::rename(game.temp.path(), moved_);
    fs::create_directories(game.temp.path());
    atOldPath(game.temp.path());
  }
  ~MovedGame() {
    files.reset();
    platform::LetGoGameFolder();
    if (fs::exists(moved_)) {
      fs::remove_all(game.temp.path());
      fs::rename(moved_, game.temp.path());
    }
  }

  BuiltGame game;
  platform::HandleRegistry handles;
  std::optional<platform::GameFiles> files;

 private:
  fs::path moved_ = game.temp.path().string() + "_moved";
};

void Nothing(const fs::path&) {}

struct HeldFormCase {
  const char* name;
  std::function<void(BuiltGame&)> build;
  std::function<void(const fs::path&)> atOldPath;
  DataFormOutcome outcome;
};

class HeldGameDataForms : public testing::TestWithParam<HeldFormCase> {};

TEST_P(HeldGameDataForms, AreDecidedInTheHeldFolder) {
  MovedGame moved;
  GetParam().build(moved.game);
  moved.HoldAndMove(GetParam().atOldPath);
  std::string extension = ".tesk";
  EXPECT_EQ(ProbeGameDataForm(*moved.files, moved.game.folders, extension).outcome, GetParam().outcome);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, HeldGameDataForms,
    testing::Values(
        HeldFormCase{"LooseDataNothingAtTheOldPath", [](BuiltGame& g) { g.Folder("Data/BasicData"); }, Nothing,
                     DataFormOutcome::Ready},
        HeldFormCase{"LooseDataAFileAtTheOldPath", [](BuiltGame& g) { g.Folder("Data/BasicData"); },
                     [](const fs::path& old) { std::ofstream(old / "Data") << "a file"; },
                     DataFormOutcome::Ready},
        HeldFormCase{"AFileForTheDataFolderAFolderAtTheOldPath",
                     [](BuiltGame& g) { g.temp.Write("Data", "a file"); },
                     [](const fs::path& old) { fs::create_directories(old / "Data/BasicData"); },
                     DataFormOutcome::DataFolderNotFolder}),
    [](const testing::TestParamInfo<HeldFormCase>& info) { return std::string(info.param.name); });

// A data folder whose list file defers to the program folder's where the
// main archive is there: that archive is looked for in the folder held.
TEST(HeldGameDataLocator, TheMainArchiveIsLookedForInTheHeldFolder) {
  MovedGame moved;
  moved.game.List("Data/List.data", {ListKeySource::ProgramFolder, ".pak", "data key"});
  moved.game.List("List.data", {ListKeySource::List, "", "program key"});
  moved.game.Archive("Data.pak", 0);
  moved.HoldAndMove(Nothing);
  std::string extension = ".tesk";
  EXPECT_EQ(LocateVizuData(*moved.files, kLocateInDataFolder, moved.game.folders, extension), "program key");
}

}  // namespace
}  // namespace archive::test
