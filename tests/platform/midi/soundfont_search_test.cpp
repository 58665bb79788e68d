#include "platform/midi/soundfont_search.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "outside_names.h"
#include "platform/files/held_game_folder.h"
#include "temp_folder.h"

namespace platform {
namespace {

TEST(SoundFontSearch, TriesTheSettingThenTheGameFolderThenTheSystem) {
  testing_support::TempFolder folder;
  const auto configured = folder.Write("fonts/Mine.sf2", "x");
  const auto inGameB = folder.Write("game/b.SF2", "x");
  const auto inGameA = folder.Write("game/a.sf3", "x");
  folder.Write("game/readme.txt", "x");
  const auto system = folder.Write("system/GM.sf2", "x");
  SoundFontSearch search;
  search.configured = configured;
  search.gameFolder = folder.path() / "game";
  search.systemFonts = {folder.path() / "system/missing.sf2", system};
  EXPECT_EQ(FindSoundFonts(search).paths, (std::vector<std::filesystem::path>{configured, inGameA, inGameB, system}));
}

// A SoundFont the game folder holds through a link (of any case) that leads
// out of it, or nowhere, is no candidate; one that stays inside is.
TEST(SoundFontSearch, TheGameFoldersLinksOutAreNoCandidates) {
  for (const testing_support::OutsideForm form :
       {testing_support::OutsideForm::LinkOfTheSameCase, testing_support::OutsideForm::LinkOfAnotherCase,
        testing_support::OutsideForm::DanglingLink}) {
    SCOPED_TRACE(testing_support::OutsideFormName(form));
    testing_support::TempFolder game;
    testing_support::OutsideFolder outside;
    outside.Plant(form, game.path(), "", "bank.sf2", "x");
    const auto own = game.Write("Own.sf2", "x");
    std::filesystem::create_symlink(own, game.path() / "alias.sf3");
    SoundFontSearch search;
    search.gameFolder = game.path();
    search.systemFonts = {};
    EXPECT_EQ(FindSoundFonts(search).paths, (std::vector<std::filesystem::path>{own, game.path() / "alias.sf3"}));
  }
}

std::string Contents(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game folder held for the run is listed and its SoundFonts opened
// beneath it, never at its path: with the folder moved away and another put
// at its old path, the candidates are the game's own files (a link that
// stays inside among them, none that leads out), and each reads as the
// game's file while the candidates are held.
TEST(SoundFontSearch, TheHeldGameFoldersSoundFontsAreOpenedBeneathIt) {
  namespace fs = std::filesystem;
  testing_support::TempFolder root;
  testing_support::OutsideFolder outside;
  const fs::path game = root.path() / "game";
  root.Write("game/Own.sf2", "own");
  fs::create_symlink("Own.sf2", game / "alias.sf3");
  outside.Plant(testing_support::OutsideForm::LinkOfTheSameCase, game, "", "bank.sf2", "outside");
  root.Write("other/Other.sf2", "another folder's");
  ASSERT_TRUE(HoldGameFolder(game));
  fs::rename(game, root.path() / "moved");
  fs::create_directory_symlink(root.path() / "other", game);

  SoundFontSearch search;
  search.gameFolder = game;
  search.systemFonts = {};
  const SoundFontCandidates found = FindSoundFonts(search);
  std::vector<std::string> contents;
  for (const fs::path& path : found.paths) contents.push_back(Contents(path));
  EXPECT_EQ(contents, (std::vector<std::string>{"own", "own"}));
  LetGoGameFolder();
}

TEST(SoundFontSearch, NothingFoundGivesNoCandidates) {
  testing_support::TempFolder folder;
  SoundFontSearch search;
  search.configured = folder.path() / "nope.sf2";
  search.gameFolder = folder.path() / "no-such-folder";
  search.systemFonts = {folder.path() / "missing.sf2"};
  EXPECT_TRUE(FindSoundFonts(search).paths.empty());
}

TEST(SoundFontSearch, TheSystemListNamesTheDebianGeneralMidiFonts) {
  const auto fonts = SoundFontSearch::DefaultSystemSoundFonts();
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "/usr/share/sounds/sf2/TimGM6mb.sf2"), fonts.end());
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "/usr/share/sounds/sf2/FluidR3_GM.sf2"), fonts.end());
}

}  // namespace
}  // namespace platform
