// A whole small game written by the builder loads through every reader as
// the runtime finds it: through the kit's game file system, below the data
// folder, with the code page the basic settings give.
#include <gtest/gtest.h>

#include "builder/game_writer.h"
#include "data/common_events_file.h"
#include "data/tile_set.h"
#include "data_game_fixture.h"

namespace {

using data_testing::DataGameTest;

class GameWriterTest : public DataGameTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    InitCommonEventVector();
    DataGameTest::TearDown();
  }
};

TEST_P(GameWriterTest, EveryFileLoads) {
  const bool utf8 = GetParam();
  GameDescription game;
  game.settings.textSettings[TEXT_TITLE] = "小さな町";
  game.settings.byteSettings[BYTE_CHAR_CODE_TYPE] = 1;
  game.commonEvents[0].name = "開始";
  game.tileSets[0].name = "町";
  MapData town;
  town.header.name = "町";
  town.ResizeLayers();
  MapEvent sign;
  sign.id = 1;
  sign.name = "看板";
  town.events = {sign};
  game.maps["MapData/Town.mps"] = town;
  game.storage = ScrambledWith(12, 34, 56, utf8);
  ASSERT_TRUE(WriteGame(game, game_.path()));

  VizuBasicSettings settings;
  ASSERT_EQ(settings.Load(g_dataPath + "BasicData/Vizu.dat", true), 1);
  EXPECT_EQ(settings.Text(TEXT_TITLE), "小さな町");
  ASSERT_EQ(LoadCommonEvents(), 1);
  EXPECT_EQ(g_commonEvents[0].name, "開始");
  std::vector<TileSet> tileSets;
  ASSERT_EQ(LoadTileSets(tileSets), 1);
  EXPECT_EQ(tileSets[0].name, "町");
  MapData map;
  ASSERT_TRUE(map.Load("mapdata/TOWN.MPS")) << "names are matched without regard to case";
  EXPECT_EQ(map.events[0].name, "看板");
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, GameWriterTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Utf8" : "Cp932"); });

}  // namespace
