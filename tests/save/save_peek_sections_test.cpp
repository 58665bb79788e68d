// A peek steps over the map, the variable store, the pictures and the
// variable database with walkers that check every byte as the readers do,
// and keeps those sections as bytes of the file. Here every section is
// written by its real owner, and every byte of a small save is damaged in
// turn: the peek refuses exactly what a whole read refuses, and what it
// accepts gives the same values and writes the same bytes. The same holds
// for saves of older forms, whose version decides what the walkers step
// over, and for counts and name lengths at their limits.
#include <functional>

#include "../map/save_bytes.h"
#include "builder/save_file_writer.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"
#include "save_fixture.h"
#include "state/run_state.h"

namespace save_testing {
namespace {

// Type 0, entry 1, item 0 of the variable database.
constexpr int32_t VARIABLE_DB_CELL = 1100000100;
// The most common events a save holds self variables for.
constexpr int32_t MOST_SAVED_COMMON_EVENTS = 10000;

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
    g_pictureList.pictures[0].filter->ops = {{1, 2, 3}};
    g_pictureList.pictures[1].number = 11;
    g_pictureList.pictures[1].isText = true;
    g_pictureList.pictures[1].text->sourceText = "words";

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

  // The calls of a save whose only owned section is the map's, written by
  // `writeMap` (by the map's own writer when empty), and the variable store.
  static void InstallMapAndStoreSections(std::function<void(Vizu_Map&)> writeMap) {
    SaveSectionCalls owned;
    AddOwnedSectionCalls(owned);
    SaveSectionCalls calls;
    AddVariableStoreSaveCalls(calls);
    calls.writeMap = writeMap ? std::move(writeMap) : owned.writeMap;
    calls.readMap = owned.readMap;
    calls.stepOverMap = owned.stepOverMap;
    InstallSaveSectionCalls(std::move(calls));
  }

  // A save of the live game framed in the form of `version`: the map
  // section written item by item in that form (one event), the system
  // record, the variable store and the variable database's section by their
  // owners; no player or pictures. The store holds no texts, whose form
  // is older below 111. Leaves the map's own calls installed for reading.
  static std::vector<uint8_t> OlderFormFile(int16_t version, bool utf8) {
    g_variables.stringVariables.clear();
    for (std::vector<std::string>& strings : g_variables.commonSelfStrings) strings.clear();
    const std::vector<uint8_t> map = map_testing::MapSectionBytes().Build(version).bytes;
    InstallMapAndStoreSections([&map](Vizu_Map&) { g_saveCursor.WriteBytes(map); });
    Vizu_SaveSnapshot snapshot;
    snapshot.CaptureLiveState();
    SaveFileShape shape;
    shape.title = GAME_TITLE;
    shape.version = version;
    shape.utf8 = utf8;
    shape.sections = SaveSectionsOf(snapshot, version);
    InstallMapAndStoreSections(nullptr);
    return WriteSaveFrame(shape);
  }

  // What a whole read and a peek of one file gave.
  struct PeekAndWholeRead {
    SaveReadOutcome outcome = SaveReadOutcome::Short;
    // The sections the peek kept as bytes, seen before anything was built.
    std::array<bool, SAVE_SECTION_COUNT> kept{};
  };

  // Reads `file` whole and peeks at it: both give the same outcome, and
  // when they read it, the same values and the same bytes written back.
  static void ComparePeekWithWholeRead(const std::vector<uint8_t>& file, PeekAndWholeRead& result) {
    std::vector<uint8_t> forWhole = file;
    Vizu_SaveSnapshot whole, peeked;
    const SaveReadOutcome wholeOutcome = ReadSaveFile(forWhole, GAME_TITLE, whole).outcome;
    result.outcome = Peek(file, peeked);
    ASSERT_EQ(result.outcome, wholeOutcome) << SaveReadOutcomeName(wholeOutcome);
    if (wholeOutcome != SaveReadOutcome::Ok) return;
    for (size_t section = 0; section < SAVE_SECTION_COUNT; ++section)
      result.kept[section] = peeked.KeepsSectionAsBytes(section);
    // The normal and reserve variables read straight from the kept bytes,
    // inside and beyond the saved values.
    for (const int32_t id : {2000000, 2000003, 2000019, 2000020, 2100004, 2100005, 2900000})
      EXPECT_EQ(peeked.GetNumber(id), whole.GetNumber(id)) << id;
    EXPECT_EQ(peeked.GetNumber(VARIABLE_DB_CELL), whole.GetNumber(VARIABLE_DB_CELL));
    EXPECT_EQ(peeked.GetString(3000001), whole.GetString(3000001));
    EXPECT_EQ(peeked.Map().events.size(), whole.Map().events.size());
    EXPECT_EQ(peeked.Pictures().pictures.size(), whole.Pictures().pictures.size());
    EXPECT_EQ(Written(peeked), Written(whole));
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
  std::array<int, SAVE_SECTION_COUNT> keptAndRead{};
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    PeekAndWholeRead result;
    ASSERT_NO_FATAL_FAILURE(ComparePeekWithWholeRead(files[i], result));
    for (size_t section = 0; section < SAVE_SECTION_COUNT; ++section) keptAndRead[section] += result.kept[section];
  }
  for (size_t section : {SAVE_SECTION_MAP, SAVE_SECTION_VARIABLES, SAVE_SECTION_PICTURES, SAVE_SECTION_VARIABLE_DB})
    EXPECT_GT(keptAndRead[section], 1) << SAVE_SECTION_NAMES[section] << ": some changed sections still read";
}

TEST_F(SavePeekSectionsTest, APeekOfAnOlderFormGivesWhatAWholeReadGives) {
  struct Form {
    const char* name;
    int16_t version;
    bool utf8;
    bool databaseKept;
  };
  // Each form that brought an item the walkers step over by the version,
  // and the form before it. Below 125, and with code-page texts, the
  // variable database's section is in an older form: a peek cannot step
  // over it and reads it instead of keeping it as bytes.
  const Form forms[] = {
      {"the characters' fade items", 133, true, true},
      {"before the fade items", 132, true, true},
      {"the map's int flags", 100, true, false},
      {"byte flags", 99, true, false},
      {"code-page texts", SAVE_VERSION, false, false},
  };
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    const std::vector<uint8_t> file = OlderFormFile(form.version, form.utf8);
    PeekAndWholeRead undamaged;
    ASSERT_NO_FATAL_FAILURE(ComparePeekWithWholeRead(file, undamaged));
    ASSERT_EQ(undamaged.outcome, SaveReadOutcome::Ok);
    EXPECT_TRUE(undamaged.kept[SAVE_SECTION_MAP]);
    EXPECT_EQ(undamaged.kept[SAVE_SECTION_VARIABLE_DB], form.databaseKept);
    Vizu_SaveSnapshot peeked;
    ASSERT_EQ(Peek(file, peeked), SaveReadOutcome::Ok);
    EXPECT_EQ(peeked.GetNumber(VARIABLE_DB_CELL), 77);

    // Every damage to the map's section and the variable database's, the
    // two whose form the version decides here.
    std::vector<uint8_t> forRead = file;
    Vizu_SaveSnapshot scratch;
    const SaveReadResult read = ReadSaveFile(forRead, GAME_TITLE, scratch);
    const auto& ends = read.sectionEnds;
    std::vector<std::vector<uint8_t>> files = DamagedCopies(file, static_cast<size_t>(read.sectionsStart),
                                                            static_cast<size_t>(ends[SAVE_SECTION_MAP]));
    for (std::vector<uint8_t>& damaged :
         DamagedCopies(file, static_cast<size_t>(ends[SAVE_SECTION_VARIABLE_DB - 1]),
                       static_cast<size_t>(ends[SAVE_SECTION_VARIABLE_DB])))
      files.push_back(std::move(damaged));
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(i);
      PeekAndWholeRead result;
      ASSERT_NO_FATAL_FAILURE(ComparePeekWithWholeRead(files[i], result));
    }
  }
}

TEST_F(SavePeekSectionsTest, APeekRefusesADamagedCountOrNameAsAWholeReadDoes) {
  struct Case {
    const char* name;
    std::function<void()> change;  // to the live game before it is saved
    // When not 0, the first picture's name length as stored, set to 0 in
    // the file.
    uint8_t storedNameLength;
    SaveReadOutcome outcome;
  };
  const Case cases[] = {
      {"common-event numbers at the bound",
       [] { g_variables.commonSelfNumbers.assign(MOST_SAVED_COMMON_EVENTS, {}); }, 0, SaveReadOutcome::Ok},
      {"common-event numbers one above",
       [] { g_variables.commonSelfNumbers.assign(MOST_SAVED_COMMON_EVENTS + 1, {}); }, 0, SaveReadOutcome::Damaged},
      {"common-event strings at the bound",
       [] { g_variables.commonSelfStrings.assign(MOST_SAVED_COMMON_EVENTS, {}); }, 0, SaveReadOutcome::Ok},
      {"common-event strings one above",
       [] { g_variables.commonSelfStrings.assign(MOST_SAVED_COMMON_EVENTS + 1, {}); }, 0, SaveReadOutcome::Damaged},
      // Behind the name a window picture of a 253-byte name: a walk that
      // took the length 0 for a name of no bytes would read that picture's
      // two kind flags as its name length (256) and be back in step.
      {"a one-byte name of length 0",
       [] {
         Vizu_Picture& first = g_pictureList.pictures[0];
         first.fileName = "a";
         first.filter->ops.clear();
         Vizu_Picture& window = g_pictureList.pictures[1];
         window.isText = false;
         window.isWindow = true;
         window.fileName.assign(253, 'w');
       },
       2, SaveReadOutcome::Damaged},
      // Pictures come in ascending order without repeats (10, 11 here).
      {"pictures out of order", [] { g_pictureList.pictures[0].number = 12; }, 0, SaveReadOutcome::Damaged},
      {"a repeated picture number", [] { g_pictureList.pictures[0].number = 11; }, 0, SaveReadOutcome::Damaged},
  };
  // The first picture's name length follows the picture count and the
  // record's fixed head (number, two flags, anchor, two flags).
  constexpr size_t FIRST_NAME_LENGTH = 2 + 10;
  const auto commonNumbers = g_variables.commonSelfNumbers;
  const auto commonStrings = g_variables.commonSelfStrings;
  const Vizu_PictureList pictures = g_pictureList;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_variables.commonSelfNumbers = commonNumbers;
    g_variables.commonSelfStrings = commonStrings;
    g_pictureList = pictures;
    c.change();
    std::vector<uint8_t> file = PlainFile();
    if (c.storedNameLength != 0) {
      std::vector<uint8_t> forRead = file;
      Vizu_SaveSnapshot scratch;
      const SaveReadResult read = ReadSaveFile(forRead, GAME_TITLE, scratch);
      ASSERT_EQ(read.outcome, SaveReadOutcome::Ok);
      const size_t at = static_cast<size_t>(read.sectionEnds[SAVE_SECTION_PICTURES - 1]) + FIRST_NAME_LENGTH;
      ASSERT_EQ(file[at], c.storedNameLength);
      ASSERT_EQ(file[at + 1], 0);
      file[at] = 0;
    }
    PeekAndWholeRead result;
    ASSERT_NO_FATAL_FAILURE(ComparePeekWithWholeRead(file, result));
    EXPECT_EQ(result.outcome, c.outcome);
  }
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
  EXPECT_EQ(built.Pictures().pictures[0].filter.Read().ops[0][2], 3);
  EXPECT_EQ(built.Pictures().pictures[1].text->sourceText, "words");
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
