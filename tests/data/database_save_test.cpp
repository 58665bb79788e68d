// The variable database's section of a save: written and read back, cut,
// and reconciled with a game whose variable database changed since.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/save_cursor.h"
#include "database_fixture.h"

namespace {

using data_testing::DatabaseTest;

// Upgrades old token texts by marking them, so a test can see which were.
class MarkingUpgradeHost final : public DataHost {
 public:
  std::string UpgradeOldTokens(std::string_view text) override { return "up:" + std::string(text); }
};

// The helpers share two globals, g_variableDb for the game and g_saveCursor for the bytes. A test
// first puts a game in place, then takes a section with SectionOf and reads it with ReadSection.
// The section holds values and item ids but no names, so a read depends on the files that the last
// PutGameVariableDb wrote.
class VariableDbSaveTest : public DatabaseTest {
 protected:
  // The game's variable database as its files say, loaded as at a restart.
  void PutGameVariableDb(const Vizu_Database& db, const DatabaseFileShape& shape = {}) {
    PutDatabase(VARIABLE_DB_NAME, db, {}, shape);
    // One test calls this twice, so the earlier game's contents are dropped before the new files
    // are loaded.
    g_variableDb = Vizu_Database();
    // A failed ASSERT leaves only this helper, not the calling test, which would then run on with
    // the version and the layout not recorded.
    ASSERT_EQ(g_variableDb.Load(VARIABLE_DB_NAME), 1);
    // The version has to be kept right after Load, because constructing another Vizu_Database puts
    // g_dbVersion back to 0xC1.
    g_variableDbFileVersion = g_dbVersion;
    RecordVariableDbInitialLayout();
  }

  // Type 0 with item 0 "Count", a number whose default is 5, and item 1 "Label", a text. The tests
  // address values as type, entry, item, so (0, 2, 1) is the label of entry 2.
  static Vizu_Database Store(int32_t entries) {
    Vizu_Database db;
    AddDatabaseType(db, "Store", {{"Count", DB_KIND_NUMBER, 5}, {"Label", DB_KIND_TEXT, 0}}, entries);
    return db;
  }

  // The section of `db` as the save writer writes it (measured, then real).
  static std::vector<uint8_t> SectionOf(Vizu_Database db) {
    // The first pass only counts, leaving the number of bytes in position; the second fills the
    // buffer. Both run on the same by-value copy and must agree on the size.
    g_saveCursor.StartWriting(true);
    db.WriteToSave();
    const int32_t measured = g_saveCursor.position;
    g_saveCursor.StartWriting(false);
    db.WriteToSave();
    // EXPECT is needed here, since a fatal ASSERT does not compile in a function that returns a
    // value.
    EXPECT_EQ(g_saveCursor.Size(), measured);
    return g_saveCursor.buffer;
  }

  // Returns 1 for a section read whole and 0 for a refused one. The cursor is left as the read
  // left it, so the caller can still check its overflow and position. The bytes are taken by
  // value, so one section can be read several times.
  int32_t ReadSection(Vizu_Database& into, std::vector<uint8_t> bytes) {
    g_saveCursor.StartReading(std::move(bytes));
    return into.ReadFromSave();
  }
};

TEST_F(VariableDbSaveTest, SectionReadsBackIdentical) {
  Vizu_Database game = Store(3);
  // With this source an entry is named by its first text, which is why GetDataName(0, 2) below
  // gives the label set for entry 2.
  game.types[0].dataNameSource = DB_NAMES_FROM_FIRST_TEXT;
  PutGameVariableDb(game);
  g_variableDb.SetInt(0, 0, 0, -77);
  // Control bytes have to survive as well as multi-byte characters. The "!" also ends the \x07
  // escape, as it is not a hex digit.
  g_variableDb.SetString(0, 2, 1, "言葉\x01\x03\x07!");
  const std::vector<uint8_t> section = SectionOf(g_variableDb);
  EXPECT_EQ(section[0], 'o');

  Vizu_Database read;
  ASSERT_EQ(ReadSection(read, section), 1);
  EXPECT_FALSE(g_saveCursor.overflow);
  // The read must stop exactly at the section's end, or whatever is read after it would start at
  // the wrong byte.
  EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size());
  ASSERT_EQ(read.types.size(), 1u);
  EXPECT_EQ(read.types[0].itemIds, g_variableDb.types[0].itemIds);
  EXPECT_EQ(read.types[0].dataNameSource, DB_NAMES_FROM_FIRST_TEXT);
  ASSERT_EQ(read.types[0].entries.size(), 3u);
  for (size_t data = 0; data < 3; ++data) {
    EXPECT_EQ(read.types[0].entries[data].intValues, g_variableDb.types[0].entries[data].intValues);
    EXPECT_EQ(read.types[0].entries[data].stringValues, g_variableDb.types[0].entries[data].stringValues);
  }
  EXPECT_EQ(read.GetTypeName(0), "Store") << "the definitions come from the game's files";
  EXPECT_EQ(read.GetDataName(0, 2), "言葉\x01\x03\x07!");
  EXPECT_FALSE(g_saveDbMode);
}

TEST_F(VariableDbSaveTest, EveryCutOfTheSectionOverflows) {
  PutGameVariableDb(Store(2));
  const std::vector<uint8_t> section = SectionOf(g_variableDb);
  // The lengths run from 0 to one byte short of the whole, so each cut lacks at least the final
  // byte. The full length is left out because it reads well.
  for (size_t length = 0; length < section.size(); ++length) {
    SCOPED_TRACE(length);
    Vizu_Database read;
    EXPECT_EQ(ReadSection(read, std::vector<uint8_t>(section.begin(), section.begin() + static_cast<long>(length))), 0);
    EXPECT_TRUE(g_saveCursor.overflow);
    EXPECT_FALSE(g_saveDbMode);
  }
}

TEST_F(VariableDbSaveTest, HugeCountsOverflowWithoutAllocating) {
  PutGameVariableDb(Store(1));
  std::vector<uint8_t> section = SectionOf(g_variableDb);
  // The entry count of type 0: after 'o', T, -2, source, N and N ids.
  const size_t entryCount = 1 + 4 + 4 + 4 + 4 + 2 * 4;
  // Byte 25 starts the little-endian entry count and byte 28 is its highest, so 1 becomes
  // 0x7F000001, over two thousand million. It is still positive, so a test for negative counts
  // alone would let it through.
  section[entryCount + 3] = 0x7F;
  Vizu_Database read;
  EXPECT_EQ(ReadSection(read, section), 0);
  // Taken anew, because the first section still holds the damaged entry count.
  section = SectionOf(g_variableDb);
  section[1 + 4 + 4 + 4] = 101;  // more items than a type may have
  EXPECT_EQ(ReadSection(read, section), 0);
  EXPECT_TRUE(g_saveCursor.overflow);
}

TEST_F(VariableDbSaveTest, MarkerByteIsNotChecked) {
  PutGameVariableDb(Store(1));
  std::vector<uint8_t> section = SectionOf(g_variableDb);
  section[0] = 'x';
  Vizu_Database read;
  EXPECT_EQ(ReadSection(read, section), 1);
  // 5 is the default of "Count" as entry 0 stored it, so the fields behind the marker are still
  // read from their right places.
  EXPECT_EQ(read.GetInt(0, 0, 0), 5);
}

TEST_F(VariableDbSaveTest, TypesAndItemsTheGameGainedGetTheirDefaults) {
  Vizu_Database old = Store(2);
  // Ids, names and text cells shrink together, so that the older game is consistent in itself.
  old.types[0].itemIds.resize(1);  // the save knew only "Count"
  old.typeDefs[0].itemNames.resize(1);
  for (DbDataEntry& entry : old.types[0].entries) entry.stringValues.Clear();
  // 12 differs from the default 5, which tells a saved value from one filled in later.
  old.types[0].entries[1].intValues[0] = 12;
  PutGameVariableDb(old);
  // The section must be taken before the newer game replaces g_variableDb below.
  const std::vector<uint8_t> section = SectionOf(g_variableDb);

  Vizu_Database game = Store(4);
  AddDatabaseType(game, "Flags", {{"On", DB_KIND_NUMBER, 1}, {"Off", DB_KIND_NUMBER, 9}, {"Why", DB_KIND_TEXT, 0}}, 3);
  // An added number item needs a name, a default, an id and one value in every entry.
  game.typeDefs[0].itemNames.push_back("Extra");
  game.typeDefs[0].itemDefaults.push_back(33);
  game.types[0].itemIds.push_back(1001);
  for (DbDataEntry& entry : game.types[0].entries) entry.intValues.push_back(33);
  PutGameVariableDb(game);

  Vizu_Database read;
  ASSERT_EQ(ReadSection(read, section), 1);
  ASSERT_EQ(read.types.size(), 2u);
  // The game's file has four entries and the save two; the save decides for a type it knows.
  EXPECT_EQ(read.GetDataCount(0), 2) << "the saved entries stay";
  EXPECT_EQ(read.GetItemCount(0), 3);
  EXPECT_EQ(read.GetInt(0, 1, 0), 12);
  EXPECT_EQ(read.GetString(0, 1, 1), "");
  EXPECT_EQ(read.GetInt(0, 1, 2), 33);
  // The gained text item must have a real cell behind it that can be written, not just read as
  // empty.
  EXPECT_TRUE(read.SetString(0, 0, 1, "x"));
  // A type the save lacks gets one entry of defaults, although the game's file has three.
  EXPECT_EQ(read.GetDataCount(1), 1);
  EXPECT_EQ(read.GetInt(1, 0, 0), 1);
  EXPECT_EQ(read.GetInt(1, 0, 1), 9);
  EXPECT_EQ(read.GetString(1, 0, 2), "");
  EXPECT_TRUE(read.SetString(1, 0, 2, "y"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(VariableDbSaveTest, DefinitionsAreReadByTheVersionOfTheGamesFile) {
  DatabaseFileShape oldest;
  oldest.versionByte = DB_VERSION_OLDEST;
  PutGameVariableDb(Store(1), oldest);
  const std::vector<uint8_t> section = SectionOf(g_variableDb);
  Vizu_Database read;  // constructing a database puts the version back to 0xC1
  ASSERT_EQ(ReadSection(read, section), 1);
  ASSERT_EQ(read.typeDefs.size(), 1u);
  EXPECT_EQ(read.GetItemName(0, 1), "Label");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(VariableDbSaveTest, SaveWithoutTypesStaysEmpty) {
  PutGameVariableDb(Store(1));
  Vizu_Database empty;
  const std::vector<uint8_t> section = SectionOf(empty);
  Vizu_Database read;
  ASSERT_EQ(ReadSection(read, section), 1);
  // A save with no types at all gains none from the game, unlike one that lacks only some. The
  // definitions are still loaded, so typeDefs and types differ in size here.
  EXPECT_TRUE(read.types.empty());
  EXPECT_EQ(read.typeDefs.size(), 1u);
}

TEST_F(VariableDbSaveTest, TextsOfOldSavesAreUpgradedAndDataFilesNever) {
  InstallDataHost(std::make_unique<MarkingUpgradeHost>());
  Vizu_Database game = Store(1);
  game.types[0].entries[0].stringValues.Set(0, "old");
  PutGameVariableDb(game);
  // The host was installed before the files were loaded, so an upgrade during Load would show here
  // as "up:old".
  EXPECT_EQ(g_variableDb.GetString(0, 0, 1), "old");
  const std::vector<uint8_t> section = SectionOf(g_variableDb);

  Vizu_Database read;
  // 124 is the last save version whose texts are upgraded; from 125 on they are taken as they are.
  g_saveVersion = 124;
  ASSERT_EQ(ReadSection(read, section), 1);
  EXPECT_EQ(read.GetString(0, 0, 1), "up:old");
  g_saveVersion = 125;
  ASSERT_EQ(ReadSection(read, section), 1);
  EXPECT_EQ(read.GetString(0, 0, 1), "old");
}

// Texts end at their first zero, and a length below 1 or past the section
// fails the read, alike in a UTF-8 save (whose texts go straight into the
// entry) and in one of the game's code page.
TEST_F(VariableDbSaveTest, TextsEndAtTheirFirstZeroAndBadLengthsFail) {
  Vizu_Database game = Store(1);
  game.types[0].entries[0].stringValues.Set(0, "abcde");
  PutGameVariableDb(game);
  const std::vector<uint8_t> section = SectionOf(g_variableDb);
  // The last record: the text's length, then "abcde" and its zero.
  const size_t length = section.size() - 10;
  // Guards the offset: 4 bytes of length and 6 of text make the last 10 bytes of the section.
  ASSERT_EQ(section[length], 6);
  struct Case {
    const char* name;
    int32_t length;
    std::string bytes;  // in place of "abcde\0"
    bool reads;
    std::string text;
  };
  for (const int32_t utf8 : {1, 0})
    for (const Case& c : std::vector<Case>{{"zero inside", 6, std::string("ab\0de\0", 6), true, "ab"},
                                           {"no zero at the end", 6, "abcdef", true, "abcdef"},
                                           {"zero length", 0, std::string("abcde\0", 6), false, ""},
                                           {"negative length", -6, std::string("abcde\0", 6), false, ""},
                                           {"past the end", 7, std::string("abcde\0", 6), false, ""}}) {
      SCOPED_TRACE(std::string(c.name) + (utf8 ? ", UTF-8" : ", code page"));
      std::vector<uint8_t> bytes = section;
      // The length is stored lowest byte first, so -6 becomes FA FF FF FF.
      for (size_t i = 0; i < 4; ++i) bytes[length + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.length) >> (8 * i));
      // Each replacement is exactly six bytes and ends the section, so a length of 7 reaches one
      // byte past the end.
      std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + static_cast<long>(length + 4));
      g_saveUtf8 = utf8;
      Vizu_Database read;
      ASSERT_EQ(ReadSection(read, bytes), c.reads ? 1 : 0);
      EXPECT_EQ(g_saveCursor.overflow, !c.reads);
      if (c.reads) {
        EXPECT_EQ(read.GetString(0, 0, 1), c.text);
        EXPECT_EQ(read.GetInt(0, 0, 0), 5);
      }
    }
}

TEST_F(VariableDbSaveTest, SaveTextsInTheCodePageAreConverted) {
  PutGameVariableDb(Store(1));
  g_variableDb.SetString(0, 0, 1, "abc");
  std::vector<uint8_t> section = SectionOf(g_variableDb);
  // "あ" in code page 932 in place of "abc" (same length).
  const size_t text = section.size() - 4;
  section[text] = 0x82;
  section[text + 1] = 0xA0;
  section[text + 2] = 0;
  g_saveUtf8 = 0;
  Vizu_Database read;
  ASSERT_EQ(ReadSection(read, section), 1);
  EXPECT_EQ(read.GetString(0, 0, 1), "あ");
}

}  // namespace
