#include "platform/midi/soundfont_search.h"

#include <gtest/gtest.h>

#include "outside_names.h"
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
  EXPECT_EQ(SoundFontCandidates(search), (std::vector<std::filesystem::path>{configured, inGameA, inGameB, system}));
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
    EXPECT_EQ(SoundFontCandidates(search), (std::vector<std::filesystem::path>{own, game.path() / "alias.sf3"}));
  }
}

TEST(SoundFontSearch, NothingFoundGivesNoCandidates) {
  testing_support::TempFolder folder;
  SoundFontSearch search;
  search.configured = folder.path() / "nope.sf2";
  search.gameFolder = folder.path() / "no-such-folder";
  search.systemFonts = {folder.path() / "missing.sf2"};
  EXPECT_TRUE(SoundFontCandidates(search).empty());
}

TEST(SoundFontSearch, TheSystemListNamesTheDebianGeneralMidiFonts) {
  const auto fonts = SoundFontSearch::DefaultSystemSoundFonts();
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "/usr/share/sounds/sf2/TimGM6mb.sf2"), fonts.end());
  EXPECT_NE(std::find(fonts.begin(), fonts.end(), "/usr/share/sounds/sf2/FluidR3_GM.sf2"), fonts.end());
}

}  // namespace
}  // namespace platform
