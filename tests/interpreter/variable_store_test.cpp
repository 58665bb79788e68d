// The variable store: how each address range is read and written, what is
// reported, and the cells it binds.
#include <gtest/gtest.h>

#include <cstdint>

#include "data/basic_settings.h"
#include "interpreter/variable_ids.h"
#include "map/characters.h"
#include "map/event_cell_index.h"
#include "variables_fixture.h"

namespace interpreter_testing {
namespace {

using StoreTest = VariablesTest;

// An id below 1,000,000, negatives included, is its own value, so 999999 is the top of the literal
// range. A write has no cell to land in and is dropped without a report, and a string read yields
// "<<ERROR>>", also without a report.
TEST_F(StoreTest, LiteralsReadAsThemselvesAndIgnoreWrites) {
  for (int32_t id : {999999, -5, 0}) {
    EXPECT_EQ(g_variables.GetNumber(id), id);
    EXPECT_TRUE(Vizu_Variables::IsNumberId(id));
    g_variables.SetNumber(id, 42);
    EXPECT_EQ(g_variables.GetNumber(id), id);
    EXPECT_EQ(g_variables.GetString(id), "<<ERROR>>");
  }
  EXPECT_TRUE(reports_.empty());
}

// In 1234567 the last digit is the slot (7) and the four digits before it are the event (3456).
// The digit 2 in front plays no part in the key, and the map comes from g_map.mapId unless an
// override is set.
TEST_F(StoreTest, MapSelfVariablesAreKeptPerMapEventAndSlot) {
  g_map.mapId = 3;
  EXPECT_EQ(g_variables.GetNumber(1234567), 0);  // never written
  g_variables.SetNumber(1234567, 77);
  EXPECT_EQ(g_variables.mapSelfVariables[3][3456][7], 77);
  EXPECT_EQ(g_variables.GetNumber(1234567), 77);
  // The same event and slot of another map, and another slot, are apart.
  g_variables.selfMapOverride = 4;
  // This read uses up the override, so the next one is back on map 3, where slot 6 was never
  // written.
  EXPECT_EQ(g_variables.GetNumber(1234567), 0);
  EXPECT_EQ(g_variables.GetNumber(1234566), 0);
}

// The override redirects a single read or write to another map and then falls back to -1, so a
// caller must set it again before each access meant for that map. 1000027 is event 2, slot 7.
TEST_F(StoreTest, TheMapOverrideHoldsForOneAccess) {
  g_map.mapId = 5;
  g_variables.selfMapOverride = 12;
  g_variables.SetNumber(1000027, 9);
  EXPECT_EQ(g_variables.selfMapOverride, -1);
  EXPECT_EQ(g_variables.mapSelfVariables[12][2][7], 9);
  EXPECT_EQ(g_variables.GetNumber(1000027), 0);  // map 5 now
  g_variables.selfMapOverride = 12;
  EXPECT_EQ(g_variables.GetNumber(1000027), 9);
}

// With map id -1 and no override there is no key to file the value under. The write must not
// create an entry for map -1, hence the check that the container stays empty.
TEST_F(StoreTest, SelfVariablesWithoutAMapReadZeroAndStoreNothing) {
  g_map.mapId = -1;
  g_variables.SetNumber(1000027, 9);
  EXPECT_TRUE(g_variables.mapSelfVariables.empty());
  EXPECT_EQ(g_variables.GetNumber(1000027), 0);
}

// Number and string reads share one message and the write has its own, so the recorded order is
// read, read, write.
TEST_F(StoreTest, TheObsoleteCommonSelfFormIsRefused) {
  EXPECT_EQ(g_variables.GetNumber(1500003), 0);
  EXPECT_EQ(g_variables.GetString(1500003), "<<ERROR>>");
  g_variables.SetString(1500003, nullptr, "x");
  const Report read = {"読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません", "LOC", ""};
  const Report write = {"格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません", "LOC", ""};
  EXPECT_EQ(reports_, (std::vector<Report>{read, read, write}));
}

// The digit after the leading 2 picks the set and the rest is the index: 2000010 is index 10 of
// set 0, which holds 0 to 9, and 2100003 is index 3 of set 1, which holds 0 to 2. The size
// reported is the index plus one, so 11 and 4.
TEST_F(StoreTest, AWriteBeyondASetReportsTheSizeItNeeds) {
  SizeSets(24, {10, 3});
  EXPECT_EQ(g_variables.GetNumber(2000010), 0);
  EXPECT_TRUE(reports_.empty());  // reading is silent
  g_variables.SetNumber(2000010, 5);
  g_variables.SetNumber(2100003, 5);
  ASSERT_EQ(reports_.size(), 2u);
  // This report puts the location on its first line and the id on its third, unlike those that
  // open with the message.
  EXPECT_EQ(reports_[0], (Report{"LOC",
                                 "エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを11個に増やしてください",
                                 "2000010"}));
  EXPECT_EQ(reports_[1][1], "エラー：以下の変数の保存領域が確保されていません、予備変数1のサイズを4個に増やしてください");
  // The refused write does not enlarge the set, unlike a write past the end of a variable database
  // type. The last index of each set is still accepted below.
  EXPECT_EQ(g_variables.variableSets[0].size(), 10u);
  g_variables.SetNumber(2000009, -4);
  g_variables.SetNumber(2100002, 8);
  EXPECT_EQ(g_variables.GetNumber(2000009), -4);
  EXPECT_EQ(g_variables.GetNumber(2100002), 8);
}

// System database types 14 to 23 supply the sizes of sets 0 to 9: the data count of type 14 + n is
// the size of set n.
TEST_F(StoreTest, TheSetsTakeTheirSizesFromTheSystemDatabase) {
  SizeSets(24, {100, 7, 0, 0, 0, 0, 0, 0, 0, 2});
  EXPECT_EQ(g_variables.variableSets.size(), 10u);
  EXPECT_EQ(g_variables.variableSets[0].size(), 100u);
  EXPECT_EQ(g_variables.variableSets[1].size(), 7u);
  EXPECT_EQ(g_variables.variableSets[9].size(), 2u);
  // With 15 types every set is empty; with 16 to 23 the missing ones are.
  SizeSets(15, {100});
  // Type 14 exists here with 100 entries, yet set 0 stays empty: 15 types are too few for any set
  // to be sized.
  EXPECT_TRUE(g_variables.variableSets[0].empty());
  g_systemDb = Vizu_Database();
  // 18 types end at type 17, which is set 3 with 7 entries. Set 4 would need type 18.
  SizeSets(18, {100, 5, 6, 7});
  EXPECT_EQ(g_variables.variableSets[3].size(), 7u);
  for (size_t set = 4; set < 10; ++set) EXPECT_TRUE(g_variables.variableSets[set].empty()) << set;
}

// A number read from a string id gives -1 and a report, whereas a number write is dropped silently
// and leaves the text as it was. A string never written reads as empty, not as "<<ERROR>>".
TEST_F(StoreTest, StringVariablesAreNoNumbers) {
  g_variables.SetString(3000005, nullptr, "abc");
  EXPECT_EQ(g_variables.GetNumber(3000005), -1);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], (Report{"「変数」呼び出し時の呼び出しIDが不適切です => ID 3000005", "LOC", ""}));
  g_variables.SetNumber(3000005, 12);
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(g_variables.GetString(3000005), "abc");
  EXPECT_EQ(g_variables.GetString(3000009), "");
  EXPECT_FALSE(Vizu_Variables::IsNumberId(3000005));
}

// Id 8000000 + n yields a value from 0 to n: the new generator state modulo n + 1, so 8000005
// takes it modulo 6. Reading 8000000 can only give 0 but still advances the generator by one step,
// which shifts later draws. A write draws nothing.
TEST_F(StoreTest, RandomNumbersDrawOnceFromTheGenerator) {
  NextRandom(RANDOM_SET, 12345);
  EXPECT_EQ(g_variables.GetNumber(8000000), 0);
  const uint32_t afterFirst = ParkMillerStep(12345);
  EXPECT_EQ(g_randomState, afterFirst);
  const int32_t value = g_variables.GetNumber(8000005);
  EXPECT_EQ(g_randomState, ParkMillerStep(afterFirst));
  EXPECT_EQ(static_cast<uint32_t>(value), ParkMillerStep(afterFirst) % 6);
  g_variables.SetNumber(8000005, 3);
  EXPECT_EQ(g_randomState, ParkMillerStep(afterFirst));
}

// 15000105 is common event 1, slot 5: two digits of slot, with the event number above them.
// Numbers and strings live in separate lists, so a write of the wrong type is reported and stored
// in neither.
TEST_F(StoreTest, CommonSelfSlotsFiveToNineHoldStrings) {
  SetCommonEvents(3);
  g_variables.SetNumber(15000105, 4);
  EXPECT_EQ(reports_.back(), (Report{"整数をコモンセルフの文字列域に代入しようとしました", "LOC", "15000105"}));
  // Reading a number from a string slot gives 0 and adds no report, unlike the 3000000 range,
  // which gives -1 and reports. The count of 2 further down depends on this.
  EXPECT_EQ(g_variables.GetNumber(15000105), 0);
  g_variables.SetString(15000105, nullptr, "name");
  EXPECT_EQ(g_variables.GetString(15000105), "name");
  EXPECT_FALSE(Vizu_Variables::IsNumberId(15000105));

  g_variables.SetNumber(15000110, 6);
  EXPECT_EQ(g_variables.GetNumber(15000110), 6);
  EXPECT_EQ(g_variables.commonSelfNumbers[1][10], 6);
  g_variables.SetString(15000110, nullptr, "x");
  EXPECT_EQ(reports_.back(), (Report{"文字列をコモンセルフの整数域に代入しようとしました", "LOC", "格納先 15000110"}));
  EXPECT_EQ(reports_.size(), 2u);
  // A common event that does not exist reads 0 and keeps nothing.
  g_variables.SetNumber(15000910, 6);
  EXPECT_EQ(g_variables.GetNumber(15000910), 0);
}

// The tens digit is the party member: 0 is the player and 1 to 5 are followers, so 9180060 asks
// for a sixth follower. Its number fields read -1, where a missing map event reads 0.
TEST_F(StoreTest, PartyMembersBeyondTheFollowersReadMinusOne) {
  for (int32_t field = 0; field < 9; ++field) EXPECT_EQ(g_variables.GetNumber(9180060 + field), -1) << field;
  EXPECT_EQ(g_variables.GetString(9180069), "<<ERROR>>");
  EXPECT_EQ(g_variables.GetNumber(9180050), 0);  // follower 5 exists
  EXPECT_TRUE(reports_.empty());
}

// 1250000000 lies between the variable and system databases and belongs to no kind. It still
// counts as a number id, so callers choose the number path and a write ends in this report.
TEST_F(StoreTest, ANumberWrittenOutsideTheDatabasesIsReported) {
  g_variables.SetNumber(1250000000, 7);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0], (Report{"格納先 1250000000 代入値 7  変数処理:エラー、代入できません", "LOC", ""}));
  EXPECT_EQ(g_variables.GetNumber(1250000000), 0);
  EXPECT_TRUE(Vizu_Variables::IsNumberId(1250000000));
}

// Variable database type 0 with a number item and a text item, 30 entries.
void MakeVariableDbType() {
  // The entries are assigned anew, so a second call brings a type that has grown back to 30
  // entries.
  g_variableDb.types.resize(1);
  DbTypeData& type = g_variableDb.types[0];
  type.itemIds = {1000, 2000};
  type.entries.assign(30, DbDataEntry());
  type.FitEntriesToItems();
  g_variableDb.typeDefs.resize(1);
  g_variableDb.typeDefs[0].itemDefaults = {0, 0};
}

// Up to editor version 318 a mere read past the end enlarges the type to the data number plus one,
// here 40 + 1 = 41. From 319 on the read leaves the 30 entries alone.
TEST_F(StoreTest, OldEditorVersionsGrowAVariableDatabaseTypeOnRead) {
  MakeVariableDbType();
  g_editorVersion = 318;
  EXPECT_EQ(g_variables.GetNumber(1100004000), 0);  // type 0, data 40, item 0
  EXPECT_EQ(g_variableDb.GetDataCount(0), 41);

  MakeVariableDbType();
  g_editorVersion = 319;
  g_variables.GetNumber(1100004000);
  EXPECT_EQ(g_variableDb.GetDataCount(0), 30);
}

TEST_F(StoreTest, DatabaseCellsAreReadAndWrittenByKind) {
  MakeVariableDbType();
  // The last two digits are the item and the digits above them the data number: 4500 is data 45,
  // item 0. The write grows the type to 46 entries.
  g_variables.SetNumber(1100004500, 31);  // data 45: grown on write
  EXPECT_EQ(g_variableDb.GetDataCount(0), 46);
  EXPECT_EQ(g_variables.GetNumber(1100004500), 31);
  g_variables.SetString(1100000101, nullptr, "text");
  EXPECT_EQ(g_variables.GetString(1100000101), "text");
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(Vizu_Variables::IsNumberId(1100000100));
  EXPECT_FALSE(Vizu_Variables::IsNumberId(1100000101));
  EXPECT_FALSE(Vizu_Variables::IsNumberId(1100000102));  // no such item

  // Item 1 is text and item 0 a number. A write of the wrong type is reported with the target id
  // on the third line.
  g_variables.SetNumber(1100000101, 5);
  EXPECT_EQ(reports_.back(),
            (Report{"可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました", "LOC", "格納先 1100000101"}));
  g_variables.SetString(1100000100, nullptr, "x");
  EXPECT_EQ(reports_.back(),
            (Report{"可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました", "LOC", "格納先 1100000100"}));

  // A snapshot's variable database is used in place of the live one.
  Vizu_Database snapshot = g_variableDb;
  // The snapshot is a copy, so the write through it must leave the live cell at 0.
  g_variables.SetNumber(1100000000, 8, &snapshot);
  EXPECT_EQ(g_variables.GetNumber(1100000000, &snapshot), 8);
  EXPECT_EQ(g_variables.GetNumber(1100000000), 0);
}

// In 9100040 the last digit is the field and the digits before it the event, here 4. Fields 0 and
// 1 are whole tiles, 2 and 3 half tiles, while x and y themselves are kept in half tiles.
TEST_F(StoreTest, EventFieldsAreReadAndWritten) {
  Vizu_Event& event = AddMapEvent(4);
  event.x = 7;
  event.y = -3;
  EXPECT_EQ(g_variables.GetNumber(9100040), 3);   // 7 half tiles: tile 3
  // -3 / 2 gives -1; rounding down would give -2.
  EXPECT_EQ(g_variables.GetNumber(9100041), -1);  // truncated toward zero
  EXPECT_EQ(g_variables.GetNumber(9100042), 7);
  g_variables.SetNumber(9100040, 5);
  EXPECT_EQ(event.x, 10);
  g_variables.SetNumber(9100043, 9);
  EXPECT_EQ(event.y, 9);
  g_variables.SetNumber(9100044, 12);
  EXPECT_EQ(g_variables.GetNumber(9100044), 12);

  // The pixel shifts slide the event (a pass-through one, on a 20 x 20 map).
  g_map.mapData.header.width = g_map.mapData.header.height = 20;
  event.passThrough = 1;
  event.shiftX = 3;
  g_variables.SetNumber(9100047, 10);  // slides by 7
  EXPECT_EQ(event.shiftX, 10);
  // y was 9 with no shift. Going up by 2 pixels crosses into half tile 8, and the shift becomes
  // the rest of that half tile, so position and shift together still describe the same spot.
  g_variables.SetNumber(9100048, -2);  // up by 2: into the half tile above
  EXPECT_EQ(event.y, 8);
  EXPECT_EQ(event.shiftY, g_tileSize / 2 - 2);

  // An empty trigger range reads as 0, and a write creates its first byte. Just the low eight bits
  // are kept, so 0x1FF is stored as 0xFF.
  event.triggerRange.clear();
  EXPECT_EQ(g_variables.GetNumber(9100045), 0);
  g_variables.SetNumber(9100045, 0x1FF);
  EXPECT_EQ(event.triggerRange, (std::vector<uint8_t>{0xFF}));
  EXPECT_EQ(g_variables.GetNumber(9100045), 255);

  g_variables.SetString(9100049, nullptr, "Chara.png");
  EXPECT_EQ(g_variables.GetString(9100049), "Chara.png");
  EXPECT_EQ(g_runState.eventGraphicsReload, 1);
  // No such event: 0, "<<ERROR>>", writes change nothing.
  EXPECT_EQ(g_variables.GetNumber(9100090), 0);
  EXPECT_EQ(g_variables.GetString(9100099), "<<ERROR>>");
  g_variables.SetNumber(9100090, 3);
  EXPECT_TRUE(reports_.empty());
}

// A position written during a map update's event pass files the event again
// in the map's cell index: the cell tests of the pass find it on its new cell
// and no longer on its old one.
TEST_F(StoreTest, APositionWrittenDuringAnEventPassMovesTheEventInTheCellIndex) {
  g_map.mapData.header.width = g_map.mapData.header.height = 20;
  struct Case {
    const char* name;
    int32_t field, value, x, y;
  };
  // A whole-tile 6 lands on half tile 12, while a precise 13 is stored as it is. The odd number is
  // a cell that a whole-tile write cannot reach.
  const Case cases[] = {
      {"whole X", 0, 6, 12, 4},
      {"whole Y", 1, 6, 4, 12},
      {"precise X", 2, 13, 13, 4},
      {"precise Y", 3, 13, 4, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing leaves one event per case, so an earlier case's event cannot occupy a tested cell.
    // It also ends the life of the previous reference, which is why the event is fetched again.
    g_mapEvents.clear();
    Vizu_Event& event = AddMapEvent(4);
    event.x = event.y = 4;
    event.passThrough = 0;
    event.SetGraphicName("sign.png");
    EventCellPass pass(g_map);
    // The event must be found on its starting cell first; otherwise the later check that it has
    // left would pass without proving anything.
    ASSERT_FALSE(IsCellFreeOfEvents(4, 4));
    g_variables.SetNumber(9100040 + c.field, c.value);
    EXPECT_FALSE(IsCellFreeOfEvents(c.x, c.y)) << "found on its new cell";
    EXPECT_TRUE(IsCellFreeOfEvents(4, 4)) << "gone from its old cell";
  }
}

// The page byte and the direction are written after the event took the page
// whose conditions hold now: that page, made active at the map's next
// refresh, leaves the written value in place.
TEST_F(StoreTest, APageByteOrDirectionWrittenSurvivesThePageThatBecameDue) {
  struct Case {
    const char* name;
    int32_t field, value;
  };
  for (const Case& c : {Case{"page byte", 5, 9}, Case{"direction", 6, 4}}) {
    SCOPED_TRACE(c.name);
    g_mapEvents.clear();
    Vizu_Event& event = AddMapEvent(4);
    event.eventData.pages.resize(2);
    // Page 1 brings direction 8 and page byte 3, both different from the written 4 and 9, so a
    // page applied after the write would show.
    event.eventData.pages[1].direction = 8;
    event.eventData.pages[1].keptBytes = {3, 0, 0};
    // The first page was taken before the second one's conditions held.
    event.pageIndex = event.appliedPage = 0;
    g_variables.SetNumber(9100040 + c.field, c.value);
    // The write has already moved the event to page 1, so this refresh finds nothing new to apply.
    // Were the value stored before the page was taken, the page's own values would replace it.
    g_mapEvents[0].Refresh(0);
    EXPECT_EQ(g_mapEvents[0].pageIndex, 1);
    EXPECT_EQ(g_variables.GetNumber(9100040 + c.field), c.value);
  }
}

TEST_F(StoreTest, DirectionWritesFollowTheDiagonalRule) {
  struct Case {
    bool follower;
    uint8_t diagonals;
    int32_t written, stored;
  };
  // Without diagonals an event turns 9, 7, 0 and 12 into 2, while a follower keeps the vertical
  // part: 9 and 7 become 8, and 3 becomes 2. With diagonals 9 and 1 stand, the centre 5 becomes 2
  // and -4 is raised to 1.
  const Case cases[] = {
      {false, 0, 9, 2}, {false, 0, 7, 2}, {false, 0, 8, 8}, {false, 0, 0, 2},  {false, 0, 12, 2},
      {true, 0, 9, 8},  {true, 0, 7, 8},  {true, 0, 3, 2},  {true, 0, 6, 6},   {false, 1, 5, 2},
      {false, 1, 9, 9}, {true, 1, 5, 2},  {true, 1, 1, 1},  {false, 1, -4, 1},
  };
  Vizu_Event& event = AddMapEvent(1);
  for (const Case& c : cases) {
    // The cast gives both arms a common base type, so the reference names the live object.
    // Follower 0 is party member 1, hence 9180016 against 9100016 for event 1.
    Vizu_Character& character = c.follower ? g_followers[0] : static_cast<Vizu_Character&>(event);
    character.eightDirFacing = c.diagonals;
    g_variables.SetNumber(c.follower ? 9180016 : 9100016, c.written);
    EXPECT_EQ(character.direction, c.stored) << c.follower << " " << int(c.diagonals) << " " << c.written;
  }
}

TEST_F(StoreTest, APartyMembersPageByteGoesIntoTheSystemState) {
  g_variables.SetNumber(9180005, 300);  // the player
  // The character holds one byte, 300 & 0xFF = 44, while the system state keeps the full 300.
  EXPECT_EQ(g_player.triggerRange[0], 300 & 0xFF);
  EXPECT_EQ(g_system.playerCompanionGraphic, 300);
  // Party member 2 sits at index 1 in both lists, because the player takes number 0 in the ids.
  g_variables.SetNumber(9180025, 17);  // follower 2
  EXPECT_EQ(g_followers[1].triggerRange[0], 17);
  EXPECT_EQ(g_system.followerCompanionGraphics[1], 17);
  EXPECT_EQ(g_variables.GetNumber(9180025), 17);
}

TEST_F(StoreTest, IsNumberIdTellsStringCells) {
  struct Case {
    int32_t id;
    bool number;
  };
  // The rows sit on the edges of the string ranges: slots 5 to 9 of a common event's self
  // variables, field 9 of events and party members, the 3000000 range and the ids from 9900000.
  // Ids of no kind, such as 1200000000, count as numbers.
  const Case cases[] = {
      {-1, true},          {1600004, true},     {1600005, false},   {1600009, false},  {1600010, true},
      {2999999, true},     {3000000, false},    {3999999, false},   {4000000, true},   {9100039, false},
      {9189999, false},    {9199999, false},    {9199998, true},    {9900000, false},  {9999999, false},
      {15000004, true},    {15000005, false},   {15000009, false},  {15000010, true},  {16000001, true},
      {1000000000, false}, {1200000000, true},  {1400000000, true},
  };
  for (const Case& c : cases) EXPECT_EQ(Vizu_Variables::IsNumberId(c.id), c.number) << c.id;
}

// FindNumberCell returns a pointer straight into the store, or null where no number cell exists.
// The second argument is the common event that the 1600000 range refers to, with -1 for none; ids
// from 15000000 carry their own event number and ignore it.
TEST_F(StoreTest, CellsAreFoundForBindingAndTheGenerationTellsWhenTheyGoStale) {
  SizeSets(24, {10});
  SetCommonEvents(3);
  int32_t* normal = g_variables.FindNumberCell(2000004, -1);
  ASSERT_NE(normal, nullptr);
  *normal = 11;
  EXPECT_EQ(g_variables.GetNumber(2000004), 11);
  EXPECT_EQ(g_variables.FindNumberCell(2000010, -1), nullptr);
  EXPECT_EQ(g_variables.FindNumberCell(1600003, 2), &g_variables.commonSelfNumbers[2][3]);
  EXPECT_EQ(g_variables.FindNumberCell(1600003, -1), nullptr);
  EXPECT_EQ(g_variables.FindNumberCell(1600006, 2), nullptr);
  EXPECT_EQ(g_variables.FindNumberCell(15000203, 0), &g_variables.commonSelfNumbers[2][3]);
  EXPECT_EQ(g_variables.FindNumberCell(15000205, 0), nullptr);
  // Three common events are numbered 0 to 2, so event 3 has no cell.
  EXPECT_EQ(g_variables.FindNumberCell(15000303, 0), nullptr);
  EXPECT_EQ(g_variables.FindNumberCell(3000000, 0), nullptr);

  // Growing the common lists, resetting or replacing the store changes the
  // generation; plain writes do not.
  uint64_t generation = g_variables.Generation();
  // A plain write leaves cells where they are, so a bound pointer may be kept as long as the
  // generation is unchanged.
  g_variables.SetNumber(2000004, 1);
  EXPECT_EQ(g_variables.Generation(), generation);
  ResizeCommonEventVector(5);
  g_variables.GrowCommonSelfLists();
  EXPECT_EQ(g_variables.commonSelfNumbers.size(), 5u);
  // Each common event has 100 number slots but 5 strings, for slots 5 to 9.
  EXPECT_EQ(g_variables.commonSelfNumbers[4].size(), 100u);
  EXPECT_EQ(g_variables.commonSelfStrings[4].size(), 5u);
  EXPECT_NE(g_variables.Generation(), generation);
  generation = g_variables.Generation();
  ResetVariables();
  EXPECT_NE(g_variables.Generation(), generation);
  generation = g_variables.Generation();
  // The copy comes from the same store, so an assignment that merely copied the generation would
  // leave it equal and hide that cells may have moved.
  Vizu_Variables copy = g_variables;
  g_variables = copy;
  EXPECT_NE(g_variables.Generation(), generation);
}

TEST(VariableIdKinds, RangesDecodeToTheirKinds) {
  struct Case {
    int32_t id;
    VariableIdKind kind;
  };
  // The pairs probe both sides of a border, such as 2099999 and 2100000. Kind follows from the id
  // alone: 1234567 is VAR_ID_NONE here although the store reads and writes it as a map self
  // variable.
  const Case cases[] = {
      {-7, VAR_ID_LITERAL},           {999999, VAR_ID_LITERAL},           {1000000, VAR_ID_MAP_SELF},
      {1100000, VAR_ID_THIS_EVENT_SELF}, {1234567, VAR_ID_NONE},          {1500000, VAR_ID_OLD_COMMON_SELF},
      {1699999, VAR_ID_THIS_COMMON_SELF}, {2099999, VAR_ID_NORMAL},       {2100000, VAR_ID_RESERVE},
      {3000000, VAR_ID_STRING},       {7999999, VAR_ID_NONE},             {8000000, VAR_ID_RANDOM},
      {9099999, VAR_ID_SYSTEM},       {9179999, VAR_ID_EVENT_INFO},       {9180000, VAR_ID_PARTY_INFO},
      {9190000, VAR_ID_THIS_EVENT_INFO}, {9900000, VAR_ID_SYSTEM_STRING}, {15999999, VAR_ID_COMMON_SELF},
      {1099999999, VAR_ID_USER_DB},   {1100000000, VAR_ID_VARIABLE_DB},   {1250000000, VAR_ID_NONE},
      {1399999999, VAR_ID_SYSTEM_DB}, {1400000000, VAR_ID_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfVariableId(c.id), c.kind) << c.id;
}

// Whole tiles are doubled into half tiles: 2,000,000,000 becomes 4,000,000,000, beyond the int32
// maximum of 2,147,483,647. The result is held at the nearest limit, where wrapping would put the
// player at an unrelated position.
TEST_F(StoreTest, AWholeTilePositionTooLargeForHalfTilesIsHeldToTheIntRange) {
  g_variables.SetNumber(VAR_ID_PARTY_INFO_BASE + 0, 2'000'000'000);
  g_variables.SetNumber(VAR_ID_PARTY_INFO_BASE + 1, -2'000'000'000);
  EXPECT_EQ(g_player.x, INT32_MAX);
  EXPECT_EQ(g_player.y, INT32_MIN);
}

}  // namespace
}  // namespace interpreter_testing
