#include "platform/midi/soundfont_search.h"

#include <gtest/gtest.h>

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
