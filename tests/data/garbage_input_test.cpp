// Garbage in every reader: valid files with bytes overwritten at random
// (a fixed seed, so a failure repeats) end in the reader's own outcome,
// success or its damaged-file result, and never read past their buffer
// (the sanitizer build checks that) or allocate what the file cannot hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "builder/basic_settings_writer.h"
#include "builder/common_events_writer.h"
#include "builder/map_writer.h"
#include "builder/tile_set_writer.h"
#include "data/common_events_file.h"
#include "data/map_data.h"
#include "data/tile_set.h"
#include "data_game_fixture.h"
#include "runtime/random_generator.h"

namespace {

using data_testing::DataGameTest;
using data_testing::ProgramExited;

struct ReaderCase {
  const char* name;
  const char* file;  // below the game folder
  std::function<std::vector<uint8_t>()> write;
  std::function<void()> read;
};

CommonEvent EventWithRoute() {
  CommonEvent event;
  event.name = "e";
  EventCommand move;
  move.arguments = {201, 1};
  move.strings = {"s"};
  move.route = {MoveRoute{}};
  move.route[0].commands = {{1, {2, 3}, "t"}};
  event.commands = {move, EventCommand{}};
  return event;
}

MapData SmallMap() {
  MapData map;
  map.header.width = 2;
  map.header.height = 2;
  map.ResizeLayers();
  MapEvent event;
  event.id = 1;
  event.pages[0].commands = EventWithRoute().commands;
  map.events = {event, event};
  return map;
}

std::vector<ReaderCase> Readers() {
  return {
      {"BasicSettings", "Data/BasicData/Vizu.dat", [] { return WriteBasicSettingsFile(VizuBasicSettings{}, {}); },
       [] { VizuBasicSettings().Load(g_dataPath + "BasicData/Vizu.dat", true); }},
      {"CommonEvents", "Data/BasicData/CommonEvent.dat",
       [] { return WriteCommonEventsFile({EventWithRoute(), EventWithRoute()}, {}); }, [] { LoadCommonEvents(); }},
      {"CommonImport", "Data/x.common", [] { return WriteCommonImportFile({EventWithRoute()}, false); },
       [] { ImportCommonEvents(g_dataPath + "x.common", 1); }},
      {"Map", "Data/m.mps", [] { return WriteMapFile(SmallMap(), {}); }, [] { MapData().Load("m.mps"); }},
      {"TileSets", "Data/BasicData/TileSetData.dat",
       [] {
         TileSetFileShape shape;
         shape.version = 2;
         TileSet set;
         set.chipTags.assign(20, 1);
         set.chipFlags.assign(20, 0x10);
         return WriteTileSetFile({set, set}, {}, shape);
       },
       [] {
         std::vector<TileSet> sets(1);
         LoadTileSets(sets);
       }},
  };
}

class GarbageInput : public DataGameTest, public ::testing::WithParamInterface<ReaderCase> {
 protected:
  void TearDown() override {
    InitCommonEventVector();
    DataGameTest::TearDown();
  }
};

TEST_P(GarbageInput, EndsInTheReadersOwnOutcome) {
  const std::vector<uint8_t> valid = GetParam().write();
  uint32_t state = 12345;
  auto next = [&state](uint32_t below) {
    state = ParkMillerStep(state);
    return state % below;
  };
  for (int variant = 0; variant < 300; ++variant) {
    std::vector<uint8_t> bytes = valid;
    const int changes = 1 + static_cast<int>(next(4));
    for (int c = 0; c < changes; ++c) bytes[next(static_cast<uint32_t>(bytes.size()))] = static_cast<uint8_t>(next(256));
    if (variant % 10 == 9) bytes.resize(next(static_cast<uint32_t>(bytes.size())));
    Put(GetParam().file, bytes);
    try {
      GetParam().read();
    } catch (const ProgramExited& exited) {
      EXPECT_EQ(exited.code, 1) << "only a failed check ends the program";  // a seed byte was hit
    }
    ResizeCommonEventVector(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Readers, GarbageInput, ::testing::ValuesIn(Readers()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
