// The variable store's save record: exact round trips, the sizing rules of
// a read into a store of another shape, damaged records, old versions and
// code pages, the random generator's state, and a record written by an
// independent python3 struct writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/save_cursor.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store_saves.h"
#include "save/saved_variable_store.h"
#include "runtime/char_code_types.h"
#include "variables_fixture.h"

namespace interpreter_testing {
namespace {

// A record's bytes, built by hand.
class RecordBytes {
 public:
  // Writes the lowest byte first, the order the record uses: 10000 (0x2710) becomes 10 27 00 00.
  // The shift is made on the unsigned value, so that negative numbers give their two's complement
  // bytes.
  RecordBytes& Int32(int32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
  }
  // The short form of a number, used here for the text lengths of old saves.
  RecordBytes& Int16(int16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    return *this;
  }
  RecordBytes& Byte(uint8_t value) {
    bytes.push_back(value);
    return *this;
  }
  // The length counts the closing zero byte, so "old text" with its 8 letters is written as 9. The
  // short form puts that length into two bytes instead of four.
  RecordBytes& Text(const std::string& text, bool shortLength = false) {
    const int32_t length = static_cast<int32_t>(text.size()) + 1;
    shortLength ? Int16(static_cast<int16_t>(length)) : Int32(length);
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    return *this;
  }
  std::vector<uint8_t> bytes;
};

class RecordTest : public VariablesTest {
 protected:
  // Both passes of the save writer: the measuring pass must advance exactly
  // as far as the real one.
  static std::vector<uint8_t> Write(Vizu_Variables& store) {
    // The measuring pass moves the position but stores nothing, which the check for an empty
    // buffer confirms.
    g_saveCursor.StartWriting(true);
    EXPECT_TRUE(store.WriteSave());
    // Taken now because the second StartWriting begins the position again.
    const int32_t measured = g_saveCursor.position;
    EXPECT_TRUE(g_saveCursor.buffer.empty());
    g_saveCursor.StartWriting(false);
    store.WriteSave();
    EXPECT_EQ(g_saveCursor.position, measured);
    EXPECT_EQ(g_saveCursor.Size(), measured);
    return g_saveCursor.buffer;
  }
  // The cursor receives its own copy of the bytes, so one record can be read several times. Unless
  // restoreRandom is given, the random generator is left alone.
  static bool Read(Vizu_Variables& store, std::vector<uint8_t> bytes, bool restoreRandom = false) {
    g_saveCursor.StartReading(std::move(bytes));
    return store.ReadSave(restoreRandom);
  }
  // An empty record (no maps, 10 empty sets, no strings, no common events)
  // up to the field that `build` writes in place of the rest.
  static RecordBytes Head() { return RecordBytes().Int32(1); }

  static std::vector<uint8_t> PythonRecord(const std::string& mode) {
    // The mode and the process id in the name keep test processes that run side by side out of
    // each other's files.
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("vizu_record_" + mode + "_" + std::to_string(::getpid()));
    const std::string command = std::string("python3 ") + VIZU_INTERPRETER_TEST_DIR + "/variable_record_writer.py " +
                                mode + " " + out.string();
    // A failed script is reported here but does not stop the function; the caller then gets
    // whatever bytes could be read, possibly none.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(out, std::ios::binary);
    // The brackets around the first iterator are needed: without them the line could be read as
    // the declaration of a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    return bytes;
  }
};

TEST_F(RecordTest, AFullStoreRoundTripsByteForByte) {
  SizeSets(24, {5, 2, 0, 0, 0, 0, 0, 0, 0, 1});
  SetCommonEvents(3);
  Vizu_Variables& store = g_variables;
  // The two extremes of the range would reveal a value that loses its sign or its top byte on the
  // way.
  store.variableSets[0] = {1, -2, 3, INT32_MIN, INT32_MAX};
  store.variableSets[9][0] = 9;
  store.mapSelfVariables.resize(3);
  // Indexed by map, event and slot. The three events have 2, 0 and 10 slots, so the slot count has
  // to be saved for each event, and an empty one must not shift the next.
  store.mapSelfVariables[2] = {{4, 5}, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 7}};
  // Longer than an int16_t can count (32,767), so the text survives only with a length of four
  // bytes.
  const std::string longText(40000, 'x');
  store.stringVariables = {"", "abc", longText, "日本"};
  // Index 99 is the last of a common event's 100 numbers, and index 4 below the last of its 5
  // texts.
  store.commonSelfNumbers[1][99] = -8;
  store.commonSelfStrings[2][4] = "slot nine";
  NextRandom(RANDOM_SET, 4242);
  const std::vector<uint8_t> first = Write(store);

  // Empties the store first, so that values left from the writing cannot pass for values read.
  ResetVariables();
  ASSERT_TRUE(Read(g_variables, first));
  EXPECT_EQ(g_variables.mapSelfVariables[2][1].size(), 0u);
  EXPECT_EQ(g_variables.mapSelfVariables[2][2][9], 7);
  EXPECT_EQ(g_variables.stringVariables[2], longText);
  EXPECT_EQ(g_variables.variableSets[0][3], INT32_MIN);
  EXPECT_EQ(g_variables.commonSelfStrings[2][4], "slot nine");
  // Writing again and comparing the bytes also covers the fields that have no check of their own
  // above.
  EXPECT_EQ(Write(g_variables), first);
}

TEST_F(RecordTest, ASetReadIntoALargerStoreKeepsItsSize) {
  SizeSets(24, {5000});
  for (size_t i = 0; i < 5000; ++i) g_variables.variableSets[0][i] = static_cast<int32_t>(i) + 1;
  const std::vector<uint8_t> record = Write(g_variables);
  SizeSets(24, {6000});
  // A value beyond the 5000 saved ones. The read must turn it into 0: loading replaces the whole
  // set and does not lay the save over the old contents.
  g_variables.variableSets[0][5500] = 3;
  ASSERT_TRUE(Read(g_variables, record));
  ASSERT_EQ(g_variables.variableSets[0].size(), 6000u);
  EXPECT_EQ(g_variables.variableSets[0][4999], 5000);
  EXPECT_EQ(g_variables.variableSets[0][5000], 0);
  EXPECT_EQ(g_variables.variableSets[0][5500], 0);
}

// A peek makes its store fresh from the record (ReadSaveAsFresh), into a
// store that held nothing yet or into the one of an earlier peek: either
// way it must become what Reset then ReadSave makes, sets the save holds
// fewer values of padded with zeros to the game's sizes.
TEST_F(RecordTest, AStoreMadeFreshByTheRecordIsAResetStoreReadOver) {
  SizeSets(24, {300, 0, 50});
  SetCommonEvents(3);
  for (size_t i = 0; i < 300; ++i) g_variables.variableSets[0][i] = static_cast<int32_t>(i) - 7;
  // Shrinks set 2 from the game's 50 values to 20, so the save holds fewer than the sizes of its
  // own game.
  g_variables.variableSets[2].assign(20, 9);
  g_variables.stringVariables = {"one", "two"};
  g_variables.commonSelfNumbers[1][4] = 44;
  const std::vector<uint8_t> record = Write(g_variables);
  // The game's sizes now differ from the save in both directions: set 0 has 200 against 300 saved,
  // sets 1 and 2 have more than was saved, and there are 5 common events against 3.
  SizeSets(24, {200, 10, 60});
  SetCommonEvents(5);

  Vizu_Variables expected;
  // The reference result comes from the ordinary way, a default-made store read over by the
  // record.
  ASSERT_TRUE(Read(expected, record));
  Vizu_Variables unfilled{Vizu_Variables::Unfilled{}};
  Vizu_Variables reused;
  // Leftovers of an earlier peek, chosen so that each would show: 123 in a set the save holds
  // empty, six texts against two, and two maps against none.
  reused.variableSets[1].assign(10, 123);
  reused.stringVariables.assign(6, "old");
  reused.mapSelfVariables.assign(2, {});
  for (Vizu_Variables* store : {&unfilled, &reused}) {
    SCOPED_TRACE(store == &unfilled ? "unfilled" : "reused");
    // Each round starts the cursor again with a fresh copy, since the read before has used it up.
    g_saveCursor.StartReading(record);
    ASSERT_TRUE(store->ReadSaveAsFresh());
    EXPECT_EQ(store->variableSets, expected.variableSets);
    EXPECT_EQ(store->variableSets[1], std::vector<int32_t>(10, 0)) << "padded to the game's size with zeros";
    EXPECT_EQ(store->stringVariables, expected.stringVariables);
    EXPECT_EQ(store->mapSelfVariables, expected.mapSelfVariables);
    EXPECT_EQ(store->commonSelfNumbers, expected.commonSelfNumbers);
    EXPECT_EQ(store->commonSelfStrings, expected.commonSelfStrings);
    // Compared with a fixed number, as a fresh store has no override set.
    EXPECT_EQ(store->selfMapOverride, -1);
  }
}

// A peek's store keeps its record as bytes and reads a normal or reserve
// variable straight from them: each set's saved values, and 0 past them
// (the bytes there are the next set's), as the built store would give.
TEST_F(RecordTest, AStoreKeptAsTheRecordsBytesReadsEachSetUpToItsSavedValues) {
  SizeSets(24, {3, 2});
  g_variables.variableSets[0] = {1, 2, 3};
  g_variables.variableSets[1] = {4, 5};
  // The bytes are shared and constant, because the store goes on reading from them after the
  // cursor has passed.
  const auto file = std::make_shared<const std::vector<uint8_t>>(Write(g_variables));
  SaveSectionCalls calls;
  AddVariableStoreSaveCalls(calls);
  const std::unique_ptr<SavedVariableStore> store = calls.makeVariableStore(nullptr, true);
  g_saveCursor.StartReading(*file);
  // Walks over the section to find and check its parts without building any set. KeepSection then
  // hands over the bytes that the noted places refer to.
  ASSERT_TRUE(store->StepOverSave());
  store->KeepSection({file, 0, static_cast<int32_t>(file->size()), g_saveVersion, false});
  // None of these reads may need the variable database, so the supplier has nothing to give.
  const VariableDbOf noDatabase = [] { return nullptr; };
  constexpr int32_t NORMAL = VAR_ID_NORMAL_BASE, RESERVE1 = VAR_ID_NORMAL_BASE + 100'000;
  // Reserve variables begin 100,000 ids further on and belong to set 1. NORMAL + 3 is the first id
  // past the three saved values; reading on there would return bytes of the next set where 0 is
  // expected.
  const std::vector<std::pair<int32_t, int32_t>> reads = {
      {NORMAL + 0, 1}, {NORMAL + 2, 3}, {NORMAL + 3, 0}, {RESERVE1 + 0, 4}, {RESERVE1 + 1, 5}, {RESERVE1 + 2, 0}};
  for (const auto& [id, value] : reads) EXPECT_EQ(store->GetNumber(id, noDatabase), value) << id;
  // Guards the purpose of the bytes: right values alone could also come from a store that was
  // built on the first read.
  EXPECT_TRUE(store->KeepsSectionAsBytes()) << "read without building the store";
}

TEST_F(RecordTest, FewerStringsInTheSaveLeaveTheRestEmpty) {
  g_variables.stringVariables = {"a", "b", "c"};
  const std::vector<uint8_t> record = Write(g_variables);
  ResetVariables();
  // Ten texts in the game against three in the save: the size stays ten, and no "old" may remain.
  g_variables.stringVariables.assign(10, "old");
  ASSERT_TRUE(Read(g_variables, record));
  EXPECT_EQ(g_variables.stringVariables,
            (std::vector<std::string>{"a", "b", "c", "", "", "", "", "", "", ""}));
}

TEST_F(RecordTest, CommonEventsAddedSinceTheSaveGetFreshSlots) {
  SetCommonEvents(40);
  g_variables.commonSelfNumbers[39][0] = 5;
  const std::vector<uint8_t> record = Write(g_variables);
  SetCommonEvents(50);
  ASSERT_TRUE(Read(g_variables, record));
  ASSERT_EQ(g_variables.commonSelfNumbers.size(), 50u);
  ASSERT_EQ(g_variables.commonSelfStrings.size(), 50u);
  // The last saved event keeps its value, and events 40 to 49, which the save does not know, get
  // 100 numbers and 5 texts each.
  EXPECT_EQ(g_variables.commonSelfNumbers[39][0], 5);
  for (size_t i = 40; i < 50; ++i) {
    EXPECT_EQ(g_variables.commonSelfNumbers[i].size(), 100u);
    EXPECT_EQ(g_variables.commonSelfStrings[i].size(), 5u);
  }
}

TEST_F(RecordTest, ARecordCutInsideAStringFailsWithTheOverflowFlag) {
  g_variables.stringVariables = {std::string(100, 'y')};
  std::vector<uint8_t> record = Write(g_variables);
  // Cut the record 50 bytes into the string (the sections after it included).
  const size_t stringStart = 4 + 4 + 4 + 10 * 4 + 4 + 4;
  record.resize(stringStart + 50);
  ResetVariables();
  EXPECT_FALSE(Read(g_variables, record));
  // The flag tells a record that ended too early from one whose numbers are out of range.
  EXPECT_TRUE(g_saveCursor.overflow);
}

TEST_F(RecordTest, CountsOutOfRangeFailWithoutTheOverflowFlag) {
  // Takes the record by value and appends ten empty sets, so the cases can go on to the fields
  // that follow the sets.
  auto sets = [](RecordBytes record) {
    record.Int32(10);
    for (int i = 0; i < 10; ++i) record.Int32(0);
    return record;
  };
  // Each record ends right after its bad count. The count must therefore be refused by its range
  // before anything more is read, as a further read would run off the end and set the overflow
  // flag. The limits are shown by the first number beyond them: 10000 sets, 10001 common events,
  // 10001 common strings.
  const std::vector<std::pair<const char*, RecordBytes>> cases = {
      {"negative map count", Head().Int32(-1)},
      {"negative event count", Head().Int32(1).Int32(-1)},
      {"set count above 9999", Head().Int32(0).Int32(10000)},
      {"negative set count", Head().Int32(0).Int32(-1)},
      {"negative set size", Head().Int32(0).Int32(1).Int32(-1)},
      {"negative string count", sets(Head().Int32(0)).Int32(-1)},
      {"common events above 10000", sets(Head().Int32(0)).Int32(0).Int32(10001)},
      {"negative common events", sets(Head().Int32(0)).Int32(0).Int32(-1)},
      {"negative common string count", sets(Head().Int32(0)).Int32(0).Int32(0).Int32(-1)},
      {"common string count above 10000", sets(Head().Int32(0)).Int32(0).Int32(0).Int32(10001)},
  };
  for (const auto& [name, record] : cases) {
    ResetVariables();
    EXPECT_FALSE(Read(g_variables, record.bytes)) << name;
    EXPECT_FALSE(g_saveCursor.overflow) << name;
  }
}

TEST_F(RecordTest, CountsLargerThanTheRecordFailBeforeAnythingIsSized) {
  auto sets = [](RecordBytes record) {
    record.Int32(10);
    for (int i = 0; i < 10; ++i) record.Int32(0);
    return record;
  };
  // These counts are not negative and break none of the range limits tested above, such as 9000
  // common events under the limit of 10000, but the record has no bytes left for them. The slot
  // count is a single byte, so 200 is enough to exceed what remains.
  const std::vector<std::pair<const char*, RecordBytes>> cases = {
      {"map count", Head().Int32(2000000000)},
      {"event count", Head().Int32(1).Int32(2000000000)},
      {"slot count", Head().Int32(1).Int32(1).Byte(200)},
      {"set size", Head().Int32(0).Int32(1).Int32(1000000000)},
      {"string count", sets(Head().Int32(0)).Int32(1000000000)},
      {"common events", sets(Head().Int32(0)).Int32(0).Int32(9000)},
  };
  for (const auto& [name, record] : cases) {
    ResetVariables();
    EXPECT_FALSE(Read(g_variables, record.bytes)) << name;
    EXPECT_TRUE(g_saveCursor.overflow) << name;
    // A store sized from the count first would have to allocate for 2,000,000,000 maps. One entry
    // is allowed, since the cases with a bad event or slot count hold one valid map.
    EXPECT_LT(g_variables.mapSelfVariables.size(), 2u) << name;
    EXPECT_LT(g_variables.stringVariables.size(), 2u) << name;
  }
}

TEST_F(RecordTest, OldSavesHoldInt16TextLengths) {
  // Builds a whole record with a single text whose length has two bytes, followed by no common
  // events and no common strings.
  auto record = [](const std::string& text) {
    RecordBytes bytes = Head().Int32(0).Int32(10);
    for (int i = 0; i < 10; ++i) bytes.Int32(0);
    bytes.Int32(1).Text(text, true).Int32(0).Int32(0);
    return bytes.bytes;
  };
  g_saveVersion = 110;
  ASSERT_TRUE(Read(g_variables, record("old text")));
  EXPECT_EQ(g_variables.stringVariables[0], "old text");
  // The old form never held more than 6,499 bytes: a longer text is damage.
  ASSERT_TRUE(Read(g_variables, record(std::string(6499, 'z'))));
  EXPECT_FALSE(Read(g_variables, record(std::string(6500, 'z'))));
  g_saveVersion = 111;
  // From version 111 the length has four bytes. The 9 is then joined with the letters "ol" into
  // 1,819,213,833, far more than the record holds, so the read fails.
  EXPECT_FALSE(Read(g_variables, record("old text")));
}

TEST_F(RecordTest, ACodePageSaveHasItsTextsConverted) {
  struct Case {
    const char* mode;
    int32_t charCodeType;
    std::string expected;
  };
  const Case cases[] = {{"cp932", 1, "日本語のテキスト"}, {"cp1252", 5, "Café über €5"}};
  for (const Case& c : cases) {
    g_charCodeIndex = c.charCodeType;
    // Marks the save as not UTF-8; the texts are then converted from the code page chosen by
    // g_charCodeIndex.
    g_saveUtf8 = 0;
    ResetVariables();
    ASSERT_TRUE(Read(g_variables, PythonRecord(c.mode))) << c.mode;
    EXPECT_EQ(g_variables.stringVariables[0], c.expected) << c.mode;
  }
  // Puts the code page back to that of the first case, as the loop ends on the other one.
  g_charCodeIndex = 1;
}

TEST_F(RecordTest, OnlyAnAppliedLoadContinuesTheSavedRandomSequence) {
  NextRandom(RANDOM_SET, 777);
  const std::vector<uint8_t> record = Write(g_variables);
  // Moves the generator away from the saved state, so the two reads below can be told apart.
  NextRandom(RANDOM_SET, 31337);
  Vizu_Variables snapshot;
  // Reading into a store of its own, as a peek does, must not disturb the running game's sequence.
  ASSERT_TRUE(Read(snapshot, record, false));
  EXPECT_EQ(g_randomState, 31337u);
  ASSERT_TRUE(Read(g_variables, record, true));
  // The next number is one step on from the saved 777, not from 31337, so the load has put the
  // state back.
  EXPECT_EQ(NextRandom(RANDOM_NEXT), static_cast<int32_t>(ParkMillerStep(777)));
}

TEST_F(RecordTest, ARecordOfAnIndependentWriterIsReadAndReproduced) {
  const std::vector<uint8_t> record = PythonRecord("record");
  // Stops here when the script gave nothing, before an empty record is read.
  ASSERT_FALSE(record.empty());
  // The random state is restored as well. Without it the write at the end would save the current
  // state and differ from the record.
  ASSERT_TRUE(Read(g_variables, record, true));
  EXPECT_EQ(g_variables.variableSets[0], (std::vector<int32_t>{1, 2, 3, INT32_MIN}));
  EXPECT_EQ(g_variables.variableSets[9], (std::vector<int32_t>{7}));
  EXPECT_EQ(g_variables.mapSelfVariables[1][1], (std::vector<int32_t>{5, -6}));
  EXPECT_EQ(g_variables.stringVariables[2], "日本");
  EXPECT_EQ(g_variables.commonSelfNumbers[0][99], 297);
  EXPECT_EQ(g_variables.commonSelfStrings[0][4], "e");
  // A mistake made alike in the writer and the reader would pass the round trips above; comparing
  // with bytes from another program brings it to light.
  EXPECT_EQ(Write(g_variables), record);
}

}  // namespace
}  // namespace interpreter_testing
