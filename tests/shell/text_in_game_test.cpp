// Processed text in the running game: the demo's text icons loaded at the
// restart point through the game's text host, and the game's data host
// upgrading texts of older versions.
#include <gtest/gtest.h>

#include <string>

#include "data/data_host.h"
#include "game_run_fixture.h"
#include "platform/kit.h"
#include "text/font_cache.h"

namespace {

class TextInGame : public game_testing::GameRunTest {
 protected:
  void TearDown() override {
    g_fontCache = Vizu_FontCache();
    GameRunTest::TearDown();
  }
};

TEST_F(TextInGame, TheDemoIconsAreLoadedAtTheRestartPoint) {
  Run(3);
  ASSERT_EQ(g_fontCache.iconHandles.size(), 1001u);
  for (int32_t number : DEMO_ICON_NUMBERS) {
    EXPECT_GT(g_fontCache.iconHandles[static_cast<size_t>(number)], 0) << number;
    EXPECT_EQ(g_fontCache.iconWidths[static_cast<size_t>(number)], DEMO_ICON_SIZE) << number;
    EXPECT_EQ(g_fontCache.iconHeights[static_cast<size_t>(number)], DEMO_ICON_SIZE) << number;
  }
  EXPECT_EQ(g_fontCache.iconHandles[5], 0);
}

TEST_F(TextInGame, TheGameDataHostUpgradesOldTokens) {
  InstallGameHosts();
  EXPECT_EQ(TheDataHost().UpgradeOldTokens(std::string("a\x01\x16\x0E\x0E\x0F", 6)),
            std::string("a\x01\x05\x16\x0E\x0E\x0F", 7));
  RemoveGameHosts();
  EXPECT_EQ(TheDataHost().UpgradeOldTokens(std::string("\x01\x01", 2)), std::string("\x01\x01", 2));
}

}  // namespace
