// The bytes of a whole save of a fixed game state, every section written by
// its real owner, are pinned by files in tests/save/golden: once with a
// plain body (seeds 0) and once scrambled with fixed seeds and filler. The
// round trips elsewhere would not notice a change made to a writer and its
// reader alike; these files do. A changed golden is a deliberate commit
// that says why the new bytes are right: VIZU_UPDATE_GOLDEN=1 rewrites the
// files (and the test still fails, naming them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"
#include "runtime/random_generator.h"
#include "save_fixture.h"

namespace save_testing {
namespace {

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

::testing::AssertionResult MatchesGoldenBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path golden = std::filesystem::path(VIZU_SAVE_GOLDEN_DIR) / name;
  if (const char* update = std::getenv("VIZU_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    std::ofstream(golden, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<std::streamsize>(bytes.size()));
    return ::testing::AssertionFailure() << "rewrote " << golden;
  }
  const std::vector<uint8_t> expected = ReadAll(golden);
  if (expected == bytes) return ::testing::AssertionSuccess();
  size_t first = 0;
  while (first < expected.size() && first < bytes.size() && expected[first] == bytes[first]) ++first;
  return ::testing::AssertionFailure() << name << ": " << bytes.size() << " bytes written, " << expected.size()
                                       << " pinned; the first difference is at offset " << first;
}

// A map event whose one page holds a short script.
MapEvent EventRecord(int32_t id, int32_t x, int32_t y) {
  MapEvent record;
  record.id = id;
  record.name = "Event " + std::to_string(id);
  record.x = x;
  record.y = y;
  MapEventPage& page = record.pages.front();
  page.graphicFileName = "people.png";
  EventCommand command;
  command.arguments = {101, id, 7};
  command.strings = {"Hello"};
  page.commands.push_back(command);
  page.commandCount = 1;
  return record;
}

class SaveBytesPinnedTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    InstallOwnedSections();
    BuildState();
  }

  // Something in every section, and cells that differ from each other.
  static void BuildState() {
    g_map.mapId = 3;
    g_map.displayX = 128;
    g_map.displayY = 64;
    // Large enough that the scramble cuts the body into pieces.
    constexpr int32_t w = 40, h = 30;
    g_map.mapData.header.width = w;
    g_map.mapData.header.height = h;
    for (int32_t layer = 0; layer < MAP_LAYER_COUNT; ++layer) {
      auto& columns = g_map.mapData.layers[static_cast<size_t>(layer)];
      columns.assign(w, std::vector<int32_t>(h, EMPTY_MAP_CELL));
      for (int32_t x = 0; x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
          columns[static_cast<size_t>(x)][static_cast<size_t>(y)] = layer * 100000 + x * 100 + y;
    }
    g_map.baseImageName = "base.png";
    g_map.autotileImageNames[0] = "water.png";
    g_map.tileFlags = {0, 1, 2, 0x10, TILE_WALL, 0x40};
    for (int32_t id = 0; id < 2; ++id) g_map.events.emplace_back(g_map.mapId, EventRecord(id, 1 + id, 2));
    g_map.events[1].SetGraphicName("door.png");
    g_map.zoom = 150;

    g_player.x = 6;
    g_player.y = 8;
    g_player.SetGraphicName("hero.png");
    g_player.GatherFollowers();

    g_pictureList.pictures.assign(2, Vizu_Picture{});
    for (int32_t i = 0; i < 2; ++i) {
      Vizu_Picture& picture = g_pictureList.pictures[static_cast<size_t>(i)];
      picture.number = 10 + i;
      picture.fileName = "picture" + std::to_string(i) + ".png";
      picture.x = 12.5 * (i + 1);
      picture.opacity = 200;
    }

    for (size_t set = 0; set < g_variables.variableSets.size(); ++set)
      for (size_t i = 0; i < g_variables.variableSets[set].size(); ++i)
        g_variables.variableSets[set][i] = static_cast<int32_t>(set * 100 + i * 3) - 7;
    if (!g_variables.stringVariables.empty()) g_variables.stringVariables[0] = "a string variable";
    g_variableDb.types[0].entries[1].intValues[0] = 42;
    g_variableDb.types[0].entries[2].stringValues.Set(0, "cell text");
  }

  std::vector<uint8_t> SaveSlotOne() {
    // The variable store's section carries the random generator's state.
    NextRandom(RANDOM_SET, 4242);
    EXPECT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
    return ReadAll(folder_.path() / "Save" / "SaveData01.sav");
  }
};

TEST_F(SaveBytesPinnedTest, APlainSaveOfAFixedStateHasPinnedBytes) {
  UsePlainBodies();
  EXPECT_TRUE(MatchesGoldenBytes("fixed_state_plain.sav", SaveSlotOne()));
}

TEST_F(SaveBytesPinnedTest, AScrambledSaveOfAFixedStateHasPinnedBytes) {
  UseSeeds(0x1234, 0x9E37);
  const std::vector<uint8_t> file = SaveSlotOne();
  ASSERT_GT(file.size(), size_t{16'000});
  EXPECT_TRUE(file[SAVE_SEED_A_OFFSET] != 0 || file[SAVE_SEED_B_OFFSET] != 0 || file[SAVE_SEED_C_OFFSET] != 0);
  EXPECT_TRUE(MatchesGoldenBytes("fixed_state_scrambled.sav", file));
}

}  // namespace
}  // namespace save_testing
