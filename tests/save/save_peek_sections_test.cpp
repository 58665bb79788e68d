// A peek steps over the map, the variable store, the pictures and the
// variable database with walkers that check every byte as the readers do,
// and keeps those sections as bytes of the file. Here every section is
// written by its real owner, and every byte of a small save is damaged in
// turn: the peek refuses exactly what a whole read refuses, and what it
// accepts gives the same values and writes the same bytes.
#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"
#include "save_fixture.h"
#include "state/run_state.h"

namespace save_testing {
namespace {

// Type 0, entry 1, item 0 of the variable database.
constexpr int32_t VARIABLE_DB_CELL = 1100000100;

class SavePeekSectionsTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    InstallOwnedSections();
    BuildState();
  }
  void TearDown() override {
    g_pictureList = Vizu_PictureList();
    ResetMap();
    ResetPlayer();
    SaveTest::TearDown();
  }

  // A little of everything the walkers step over: layers, names, flags, an
  // event with a route and an overlay, pictures with a kept filter and a
  // text, variable sets, strings and self variables, database cells.
  static void BuildState() {
    g_map.mapId = 3;
    g_map.mapData.header.width = 2;
    g_map.mapData.header.height = 2;
    for (int32_t layer = 0; layer < MAP_LAYER_COUNT; ++layer)
      g_map.mapData.layers[static_cast<size_t>(layer)].assign(2, std::vector<int32_t>{layer, layer + 7});
    g_map.baseImageName = "base.png";
    g_map.tileFlags = {0, 1, 0x10};
    g_map.events.emplace_back(g_map.mapId, MapEvent{});
    Vizu_Event& event = g_map.events.back();
    event.SetGraphicName("door.png");
    event.SetOverlayGraphicName("glow.png", 1);
    MoveRouteCommand step;
    step.code = 4;
    step.arguments = {1, 2};
    step.text = "go";
    event.moveRoute.commands = {step, step};
    event.reservedInts = {5};
    g_map.reservedList = {9};

    g_player.x = 6;
    g_player.SetGraphicName("hero.png");
    g_player.GatherFollowers();

    g_pictureList.pictures.assign(2, Vizu_Picture{});
    g_pictureList.pictures[0].number = 10;
    g_pictureList.pictures[0].fileName = "picture.png";
    g_pictureList.pictures[0].filterOps = {{1, 2, 3}};
    g_pictureList.pictures[1].number = 11;
    g_pictureList.pictures[1].isText = true;
    g_pictureList.pictures[1].text.sourceText = "words";

    for (size_t set = 0; set < g_variables.variableSets.size(); ++set)
      for (size_t i = 0; i < g_variables.variableSets[set].size(); ++i)
        g_variables.variableSets[set][i] = static_cast<int32_t>(set * 100 + i) - 3;
    g_variables.SetString(3000001, nullptr, "saved text");
    g_variables.mapSelfVariables = {{{1, 2}}};
    g_variableDb.SetInt(0, 1, 0, 77);
  }

  // The plain file of the live game.
  static std::vector<uint8_t> PlainFile() {
    Vizu_SaveSnapshot snapshot;
    snapshot.CaptureLiveState();
    CountingSource zero(0, 0);
    return BuildSaveFile(snapshot, GAME_TITLE, zero);
  }
  static std::vector<uint8_t> Written(Vizu_SaveSnapshot& snapshot) {
    CountingSource zero(0, 0);
    return BuildSaveFile(snapshot, GAME_TITLE, zero);
  }
  static SaveReadOutcome Peek(std::vector<uint8_t> file, Vizu_SaveSnapshot& snapshot) {
    return ReadSaveFile(file, GAME_TITLE, snapshot, SaveReadDepth::KeepSectionsAsBytes).outcome;
  }
};

TEST_F(SavePeekSectionsTest, APeekRefusesWhatAWholeReadRefusesAndGivesWhatItGives) {
  const std::vector<uint8_t> plain = PlainFile();
  Vizu_SaveSnapshot reference;
  std::vector<uint8_t> forReference = plain;
  const SaveReadResult read = ReadSaveFile(forReference, GAME_TITLE, reference);
  ASSERT_EQ(read.outcome, SaveReadOutcome::Ok);
  // Every byte of the sections changed in a few ways, and the file cut at
  // every length inside them (its closing marker kept).
  const auto start = static_cast<size_t>(read.sectionsStart);
  const auto end = static_cast<size_t>(read.sectionEnds[SAVE_SECTION_VARIABLE_DB]);
  const std::vector<std::vector<uint8_t>> files = DamagedCopies(plain, start, end);
  // The normal and reserve variables read straight from the kept bytes,
  // inside and beyond the saved values.
  const std::vector<int32_t> numbers = {2000000, 2000003, 2000019, 2000020, 2100004, 2100005, 2900000};
  std::array<int, SAVE_SECTION_COUNT> keptAndRead{};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<uint8_t> forWhole = files[i];
    Vizu_SaveSnapshot whole, peeked;
    const SaveReadOutcome wholeOutcome = ReadSaveFile(forWhole, GAME_TITLE, whole).outcome;
    ASSERT_EQ(Peek(files[i], peeked), wholeOutcome) << SaveReadOutcomeName(wholeOutcome);
    if (wholeOutcome != SaveReadOutcome::Ok) continue;
    for (size_t section : {SAVE_SECTION_MAP, SAVE_SECTION_VARIABLES, SAVE_SECTION_PICTURES, SAVE_SECTION_VARIABLE_DB})
      keptAndRead[section] += peeked.KeepsSectionAsBytes(section) ? 1 : 0;
    for (const int32_t id : numbers) EXPECT_EQ(peeked.GetNumber(id), whole.GetNumber(id)) << id;
    EXPECT_EQ(peeked.GetNumber(VARIABLE_DB_CELL), whole.GetNumber(VARIABLE_DB_CELL));
    EXPECT_EQ(peeked.GetString(3000001), whole.GetString(3000001));
    EXPECT_EQ(peeked.Map().events.size(), whole.Map().events.size());
    EXPECT_EQ(peeked.Pictures().pictures.size(), whole.Pictures().pictures.size());
    EXPECT_EQ(Written(peeked), Written(whole));
  }
  for (size_t section : {SAVE_SECTION_MAP, SAVE_SECTION_VARIABLES, SAVE_SECTION_PICTURES, SAVE_SECTION_VARIABLE_DB})
    EXPECT_GT(keptAndRead[section], 1) << SAVE_SECTION_NAMES[section] << ": some changed sections still read";
}

TEST_F(SavePeekSectionsTest, AVariableReadBuildsNoPartAndAStringBuildsOnlyTheStore) {
  Vizu_SaveSnapshot peeked;
  ASSERT_EQ(Peek(PlainFile(), peeked), SaveReadOutcome::Ok);
  for (size_t section : {SAVE_SECTION_MAP, SAVE_SECTION_VARIABLES, SAVE_SECTION_PICTURES, SAVE_SECTION_VARIABLE_DB})
    ASSERT_TRUE(peeked.KeepsSectionAsBytes(section)) << SAVE_SECTION_NAMES[section];
  EXPECT_EQ(peeked.GetNumber(2000003), 0);
  EXPECT_EQ(peeked.GetNumber(2100004), 101);
  EXPECT_TRUE(peeked.KeepsSectionAsBytes(SAVE_SECTION_VARIABLES)) << "a number comes from the bytes";
  EXPECT_EQ(peeked.GetNumber(VARIABLE_DB_CELL), 77);
  EXPECT_TRUE(peeked.KeepsSectionAsBytes(SAVE_SECTION_VARIABLES)) << "a database cell needs no store";
  EXPECT_FALSE(peeked.KeepsSectionAsBytes(SAVE_SECTION_VARIABLE_DB));
  EXPECT_EQ(peeked.GetString(3000001), "saved text");
  EXPECT_FALSE(peeked.KeepsSectionAsBytes(SAVE_SECTION_VARIABLES));
  EXPECT_TRUE(peeked.KeepsSectionAsBytes(SAVE_SECTION_MAP));
  EXPECT_TRUE(peeked.KeepsSectionAsBytes(SAVE_SECTION_PICTURES));
}

TEST_F(SavePeekSectionsTest, CopiesShareTheKeptFileAndBuildTheirOwnParts) {
  std::vector<uint8_t> plain = PlainFile();
  Vizu_SaveSnapshot peeked, whole;
  ASSERT_EQ(Peek(plain, peeked), SaveReadOutcome::Ok);
  ASSERT_EQ(ReadSaveFile(plain, GAME_TITLE, whole).outcome, SaveReadOutcome::Ok);
  const Vizu_SaveSnapshot copy = peeked;
  Vizu_SaveSnapshot built = copy;
  g_runState.reloadLayers = 1;
  g_runState.eventGraphicsReload = 0;
  ASSERT_EQ(built.Map().events.size(), 1u);
  EXPECT_EQ(built.Map().events[0].graphicName, "door.png");
  EXPECT_EQ(built.Map().mapData.layers[1][1][1], 8);
  EXPECT_EQ(g_runState.reloadLayers, 1) << "a snapshot's map leaves the live requests alone";
  EXPECT_EQ(g_runState.eventGraphicsReload, 0);
  ASSERT_EQ(built.Pictures().pictures.size(), 2u);
  EXPECT_EQ(built.Pictures().pictures[0].filterOps[0][2], 3);
  EXPECT_EQ(built.Pictures().pictures[1].text.sourceText, "words");
  EXPECT_TRUE(peeked.KeepsSectionAsBytes(SAVE_SECTION_MAP)) << "the copy built its own map";
  Vizu_SaveSnapshot moved = std::move(peeked);
  EXPECT_TRUE(moved.KeepsSectionAsBytes(SAVE_SECTION_PICTURES));
  EXPECT_EQ(Written(moved), Written(built));
  EXPECT_EQ(Written(built), Written(whole));
}

TEST_F(SavePeekSectionsTest, AVariableWrittenIntoAPeekedSaveKeepsEveryOtherPart) {
  UsePlainBodies();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  std::vector<uint8_t> before = Bytes(Path(1));
  Vizu_SaveSnapshot wholeRead;
  ASSERT_EQ(ReadSaveFile(before, GAME_TITLE, wholeRead).outcome, SaveReadOutcome::Ok);
  wholeRead.SetNumber(2100002, -5);
  const std::vector<uint8_t> expected = Written(wholeRead);
  ResetSaveManager();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 2100002, "Save/SaveData"), 99);
  WriteSaveNumber(1, 2100002, -5, "Save/SaveData");
  FlushPendingSaves();
  EXPECT_EQ(Bytes(Path(1)), expected);
}

}  // namespace
}  // namespace save_testing
