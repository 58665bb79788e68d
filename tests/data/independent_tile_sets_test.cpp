// "TileSetData.dat" files written by a short python script from the file's
// published layout (tests/data/independent/tile_sets_files.py), not by our
// builder: the newest and oldest versions and the flag upgrade of version 2,
// each field checked.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/tile_set.h"
#include "data_game_fixture.h"
#include "test_fonts.h"

#ifndef VIZU_INDEPENDENT_FIXTURES
#error "VIZU_INDEPENDENT_FIXTURES must name the folder the fixture scripts write to"
#endif

namespace {

// LoadTileSets fills the list it is given and leaves the file's version in the global
// g_tileSetVersion, so the tests check both.
class IndependentTileSets : public data_testing::DataGameTest {
 protected:
  void TearDown() override {
    // The older fixtures leave 1 or 2 in this global. It goes back to 4 so that later tests in the
    // same program do not inherit an old version.
    g_tileSetVersion = 4;
    DataGameTest::TearDown();
  }
  int Load(const std::string& fixture) {
    const auto bytes = testing_support::ReadFileBytes(std::string(VIZU_INDEPENDENT_FIXTURES) + "/" + fixture);
    // LoadTileSets is given no path, so every fixture is installed under the one name it reads.
    Put("Data/BasicData/TileSetData.dat", bytes);
    return LoadTileSets(loaded);
  }
  // Starts with one set, so a load has to bring the list to the file's own count, two in the
  // newest fixture.
  std::vector<TileSet> loaded = std::vector<TileSet>(1);
};

TEST_F(IndependentTileSets, NewestVersionReadsFieldByField) {
  ASSERT_EQ(Load("tiles_newest_utf8.dat"), 1);
  EXPECT_EQ(g_tileSetVersion, 4);
  ASSERT_EQ(loaded.size(), 2u);
  const TileSet& first = loaded[0];
  EXPECT_EQ(first.name, "草原 Meadow");
  EXPECT_EQ(first.imageNames[0], "画像0.png");
  EXPECT_EQ(first.imageNames[5], "");
  EXPECT_EQ(first.imageNames[16], "画像16.png");
  EXPECT_EQ(first.imageNames[31], std::string(300, 'L'));
  // The tags checked equal their own index, so a shift by even one place would show at either end.
  ASSERT_EQ(first.chipTags.size(), 40u);
  EXPECT_EQ(first.chipTags[0], 0);
  EXPECT_EQ(first.chipTags[39], 39);
  ASSERT_EQ(first.chipFlags.size(), 40u);
  EXPECT_EQ(first.chipFlags[1], 1);
  EXPECT_EQ(first.chipFlags[2], -1);
  EXPECT_EQ(first.chipFlags[3], INT32_MAX);
  EXPECT_EQ(first.chipFlags[4], INT32_MIN);
  EXPECT_EQ(first.chipFlags[5], 0x10);  // the current version's flags keep their bits
  const TileSet& second = loaded[1];
  EXPECT_EQ(second.name, "");
  EXPECT_EQ(second.imageNames[0], "");
  // A set without chips is valid and loads with both lists empty.
  EXPECT_TRUE(second.chipTags.empty());
  EXPECT_TRUE(second.chipFlags.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndependentTileSets, OldestVersionIsBroughtToTheCurrentLayout) {
  ASSERT_EQ(Load("tiles_oldest_cp932.dat"), 1);
  // The global keeps the version found in the file, even though the loaded sets are already in the
  // current layout.
  EXPECT_EQ(g_tileSetVersion, 1);
  ASSERT_EQ(loaded.size(), 1u);
  const TileSet& set = loaded[0];
  EXPECT_EQ(set.name, "ﾀｲﾙ");
  EXPECT_EQ(set.imageNames[0], "基本.png");
  EXPECT_EQ(set.imageNames[7], "auto7");
  EXPECT_EQ(set.imageNames[8], "");
  // 20 chips: 8 zeros go in at 8, then 16 at 16.
  ASSERT_EQ(set.chipTags.size(), 44u);
  // The stored tags run from 1 to 20. Tag 9 was at index 8, moves to 16 with the first insertion
  // and to 32 with the second. The last lands at 19 + 8 + 16 = 43, and the total is 20 + 24 = 44.
  EXPECT_EQ(set.chipTags[7], 8);
  for (size_t i = 8; i < 32; ++i) EXPECT_EQ(set.chipTags[i], 0) << i;
  EXPECT_EQ(set.chipTags[32], 9);
  EXPECT_EQ(set.chipTags[43], 20);
  // The flags grow by the same 24 places as the tags, so one chip number still indexes both lists.
  ASSERT_EQ(set.chipFlags.size(), 44u);
  EXPECT_EQ(set.chipFlags[0], 0x2FF);  // the byte 0xFF is 255, and its bit 0x10 brings 0x200
  EXPECT_EQ(set.chipFlags[1], 0x210);
  // Without bit 0x10 a flag is left alone, as this one and the next show.
  EXPECT_EQ(set.chipFlags[2], 0x1);
  EXPECT_EQ(set.chipFlags[3], 0x20);
}

TEST_F(IndependentTileSets, VersionTwoFlagsGainTheirNewBit) {
  ASSERT_EQ(Load("tiles_version_two.dat"), 1);
  // As with version 1, the global reports the file's version and not the layout after the upgrade.
  EXPECT_EQ(g_tileSetVersion, 2);
  ASSERT_EQ(loaded.size(), 1u);
  const TileSet& set = loaded[0];
  EXPECT_EQ(set.name, "two");
  EXPECT_EQ(set.imageNames[0], "base");
  ASSERT_EQ(set.chipTags.size(), 48u);
  EXPECT_EQ(set.chipTags[7], 7);
  // Places 8 and 31 are the edges of the same gap as in the version 1 test; the tags at 7 and 32
  // border it.
  EXPECT_EQ(set.chipTags[8], 0);
  EXPECT_EQ(set.chipTags[31], 0);
  EXPECT_EQ(set.chipTags[32], 7);
  ASSERT_EQ(set.chipFlags.size(), 48u);
  EXPECT_EQ(set.chipFlags[0], 0x310);
  // Bit 0x10 again comes with 0x200, while the plain flag 0x1 below has neither.
  EXPECT_EQ(set.chipFlags[1], 0x210);
  EXPECT_EQ(set.chipFlags[2], 0x300);
  EXPECT_EQ(set.chipFlags[3], 0x1);
}

}  // namespace
