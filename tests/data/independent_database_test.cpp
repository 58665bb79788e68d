// The databases' ".dat" and ".project" files and the variable database's save
// section, written by a short python script from their published layout
// (tests/data/independent/database_files.py), not by our builder: the three
// forms of a type record, the newest and oldest versions, code-page texts,
// and a save section of an older game layout, each field checked.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/save_cursor.h"
#include "database_fixture.h"
#include "test_fonts.h"

#ifndef VIZU_INDEPENDENT_FIXTURES
#error "VIZU_INDEPENDENT_FIXTURES must name the folder the fixture scripts write to"
#endif

namespace {

// Returns the file's bytes unchanged, so the loader meets exactly what the script wrote. The
// folder comes from the build through VIZU_INDEPENDENT_FIXTURES, and the #error above stops a
// build that does not set it.
std::vector<uint8_t> Fixture(const std::string& name) {
  return testing_support::ReadFileBytes(std::string(VIZU_INDEPENDENT_FIXTURES) + "/" + name);
}

// Each test installs a fixture into the game folder and then lets the program's own loader find it
// there. The results land in shared globals such as g_userDb and g_dbVersion, so a test checks
// those as well as the return value.
class IndependentDatabases : public data_testing::DatabaseTest {
 protected:
  // Installs the fixture `stem` as the database `name` of the game and loads it.
  int32_t Load(Vizu_Database& db, const std::string& name, const std::string& stem) {
    // A database is a pair: the ".dat" holds the values and the ".project" the definitions, so
    // both must be in place before the load. The stem picks the fixture, while the name is what
    // the loader looks for.
    Put("Data/" + name + ".dat", Fixture(stem + ".dat"));
    Put("Data/" + name + ".project", Fixture(stem + ".project"));
    return db.Load(name);
  }
};

// Copies the texts into plain strings so that a whole list compares in one step. The comparison
// covers the length too, so a missing or extra text fails as well as a wrong one.
std::vector<std::string> Texts(const DbDataEntry& entry) {
  std::vector<std::string> texts;
  for (size_t i = 0; i < entry.stringValues.size(); ++i) texts.emplace_back(entry.stringValues[i]);
  return texts;
}

TEST_F(IndependentDatabases, NewestVersionReadsEveryFormOfTypeRecord) {
  ASSERT_EQ(Load(g_userDb, USER_DB_NAME, "db_newest_utf8"), 1);  // version 0xC2, end byte 0xC0
  EXPECT_EQ(g_dbVersion, 0xC2);
  ASSERT_EQ(g_userDb.types.size(), 3u);

  const DbTypeData& hero = g_userDb.types[0];
  EXPECT_EQ(hero.formatMarker, -2);
  EXPECT_EQ(hero.dataNameSource, DB_NAMES_FROM_SYSTEM_DB);
  // IDs from 1000 stand for numbers and from 2000 for texts, each counted on its own. These four
  // items therefore give every entry two numbers and two texts, and ID 1001, the third item, is
  // intValues[1].
  EXPECT_EQ(hero.itemIds, (std::vector<int32_t>{1000, 2000, 1001, 2001}));
  ASSERT_EQ(hero.entries.size(), 3u);
  // The int32 limits here and in the next entry show that sign and full width survive the reading.
  EXPECT_EQ(hero.entries[0].intValues, (std::vector<int32_t>{-1, INT32_MAX}));
  EXPECT_EQ(Texts(hero.entries[0]), (std::vector<std::string>{"名前", ""}));
  EXPECT_EQ(hero.entries[1].intValues, (std::vector<int32_t>{INT32_MIN, 0}));
  // A text of 400 characters is longer than a one-byte length could tell. The short entry after it
  // comes out right only if the long one was consumed exactly.
  EXPECT_EQ(Texts(hero.entries[1]), (std::vector<std::string>{std::string(400, 'L'), "ab"}));
  EXPECT_EQ(hero.entries[2].intValues, (std::vector<int32_t>{7, 8}));
  EXPECT_EQ(Texts(hero.entries[2]), (std::vector<std::string>{"x", "y"}));

  const DbTypeData& old = g_userDb.types[1];  // no marker: kept as marked, source 0
  EXPECT_EQ(old.formatMarker, -2);
  EXPECT_EQ(old.dataNameSource, 0);
  EXPECT_EQ(old.itemIds, (std::vector<int32_t>{1000}));
  ASSERT_EQ(old.entries.size(), 1u);
  EXPECT_EQ(old.entries[0].intValues, (std::vector<int32_t>{42}));
  EXPECT_EQ(old.entries[0].stringValues.size(), 0u);

  const DbTypeData& bare = g_userDb.types[2];  // marker -1: no source field
  EXPECT_EQ(bare.formatMarker, -1);
  EXPECT_EQ(bare.dataNameSource, 0);
  // A type with no items and no entries is valid and still takes its place in the list.
  EXPECT_TRUE(bare.itemIds.empty());
  EXPECT_TRUE(bare.entries.empty());

  // Definitions match types by index: typeDefs[0] has four item names for the four item IDs above
  // and three data names for the three entries.
  ASSERT_EQ(g_userDb.typeDefs.size(), 3u);
  const DbTypeDef& def = g_userDb.typeDefs[0];
  EXPECT_EQ(def.typeName, "勇者");
  EXPECT_EQ(def.itemNames, (std::vector<std::string>{"HP", "名", "Atk", ""}));
  EXPECT_EQ(def.dataNames, (std::vector<std::string>{"一", "", "three"}));
  EXPECT_EQ(def.typeNote, "メモ");
  // Only a lower bound, because the list may be longer than the items; the checks below need index
  // 3 to exist.
  ASSERT_GE(def.itemFlags.size(), 4u);
  EXPECT_EQ(def.itemFlags[2], 255);
  EXPECT_EQ(def.itemFlags[3], 7);
  ASSERT_EQ(def.itemTexts.size(), 4u);  // sized to the items
  EXPECT_EQ(def.itemTexts[0], "i0");
  EXPECT_EQ(def.itemTexts[2], "i2");
  EXPECT_EQ(def.itemTexts[3], "");
  // An item's text list and number list need not be equally long: item 0 has two texts but one
  // number.
  ASSERT_EQ(def.itemTextLists.size(), 4u);
  EXPECT_EQ(def.itemTextLists[0], (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(def.itemTextLists[2], (std::vector<std::string>{"c"}));
  ASSERT_EQ(def.itemNumberLists.size(), 4u);
  EXPECT_EQ(def.itemNumberLists[0], (std::vector<int32_t>{-1}));
  EXPECT_EQ(def.itemNumberLists[1], (std::vector<int32_t>{1, 2}));
  // There is one default per item, text items included, so the index is the item's place and not
  // its place among the numbers.
  EXPECT_EQ(def.itemDefaults, (std::vector<int32_t>{-5, 0, INT32_MAX, 3}));
  EXPECT_EQ(g_userDb.typeDefs[1].typeName, "Old");
  EXPECT_EQ(g_userDb.typeDefs[1].dataNames, (std::vector<std::string>{"only"}));
  EXPECT_EQ(g_userDb.typeDefs[1].itemDefaults, (std::vector<int32_t>{9}));
  // The empty definition keeps its place, so the indexes of types and definitions stay in step.
  EXPECT_EQ(g_userDb.typeDefs[2].typeName, "");
  EXPECT_TRUE(g_userDb.typeDefs[2].itemNames.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(IndependentDatabases, OldestVersionInTheCodePageHasNoPerItemBlock) {
  // The expected texts below are UTF-8 although the file holds code page 932, so the loader must
  // convert them. Half-width kana take one byte there and kanji two, so "ｶﾅ名" mixes both widths.
  ASSERT_EQ(Load(g_userDb, USER_DB_NAME, "db_oldest_cp932"), 1);
  EXPECT_EQ(g_dbVersion, 0xC0);
  ASSERT_EQ(g_userDb.types.size(), 1u);
  const DbTypeData& type = g_userDb.types[0];
  EXPECT_EQ(type.formatMarker, -3);
  EXPECT_EQ(type.dataNameSource, DB_NAMES_FROM_FIRST_TEXT);
  // The text item comes first here. Entries count numbers and texts apart, so the only number is
  // still intValues[0], though it belongs to the second item.
  EXPECT_EQ(type.itemIds, (std::vector<int32_t>{2000, 1000}));
  ASSERT_EQ(type.entries.size(), 1u);
  EXPECT_EQ(type.entries[0].intValues, (std::vector<int32_t>{-9}));
  EXPECT_EQ(Texts(type.entries[0]), (std::vector<std::string>{"ｶﾅ名"}));
  ASSERT_EQ(g_userDb.typeDefs.size(), 1u);
  const DbTypeDef& def = g_userDb.typeDefs[0];
  EXPECT_EQ(def.typeName, "旧型");
  EXPECT_EQ(def.itemNames, (std::vector<std::string>{"文", "num"}));
  EXPECT_EQ(def.dataNames, (std::vector<std::string>{"データ"}));
  EXPECT_EQ(def.typeNote, "注");
  // The defaults are still sized to the two items and filled with zeros.
  EXPECT_EQ(def.itemDefaults, (std::vector<int32_t>{0, 0}));
}

TEST_F(IndependentDatabases, AnEndByteOutsideTheVersionsIsReportedAndLeavesNoDefinitions) {
  // The pair is put in place by hand because Load takes one stem for both files, and here a bad
  // ".dat" goes with a good ".project".
  Put("Data/" + std::string(USER_DB_NAME) + ".dat", Fixture("db_bad_end.dat"));
  Put("Data/" + std::string(USER_DB_NAME) + ".project", Fixture("db_newest_utf8.project"));
  EXPECT_EQ(g_userDb.Load(USER_DB_NAME), 0);
  // The failed load does not clear the type that was read from the ".dat", so callers must go by
  // the return value and not by whether types exist.
  EXPECT_EQ(g_userDb.types.size(), 1u);
  // Empty even though a readable ".project" with three definitions lies beside the ".dat".
  EXPECT_TRUE(g_userDb.typeDefs.empty());
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(IndependentDatabases, SaveSectionOfAnOlderLayoutGetsTheGamesNewItemsAndTypes) {
  // The game's own database is loaded first, because its layout is what the older save has to be
  // fitted to.
  ASSERT_EQ(Load(g_variableDb, VARIABLE_DB_NAME, "db_variable"), 1);
  // ReadFromSave takes no arguments, so the game's version and layout reach it through shared
  // state. Both are therefore set before the save is read.
  g_variableDbFileVersion = g_dbVersion;
  RecordVariableDbInitialLayout();

  // A separate object, so nothing checked below can be left over from the loaded game database.
  Vizu_Database fromSave;
  g_saveCursor.StartReading(Fixture("db_variable_save_section.bin"));
  ASSERT_EQ(fromSave.ReadFromSave(), 1);
  // No overflow and a position at the end together mean that the section was read to its last byte
  // and no further.
  EXPECT_FALSE(g_saveCursor.overflow);
  EXPECT_EQ(g_saveCursor.position, g_saveCursor.Size());
  // This flag is global, so it must not stay set once the read has returned.
  EXPECT_FALSE(g_saveDbMode);

  ASSERT_EQ(fromSave.types.size(), 2u);
  const DbTypeData& store = fromSave.types[0];
  EXPECT_EQ(store.dataNameSource, DB_NAMES_AS_EARLIER_TYPE);
  EXPECT_EQ(store.NumberItemCount(), 2);  // the saved number and text items, and the game's new number item
  EXPECT_EQ(store.TextItemCount(), 1);
  ASSERT_EQ(store.entries.size(), 3u);
  const std::vector<int32_t> savedNumbers = {-100, INT32_MAX, 0};
  const std::vector<std::string> savedTexts = {"保存", "", std::string(300, 'T')};
  // The saved number keeps place 0 and the new item follows it: entry 1 becomes {INT32_MAX, -12}
  // with an empty text.
  for (size_t e = 0; e < 3; ++e) {
    ASSERT_EQ(store.entries[e].intValues.size(), 2u) << e;
    EXPECT_EQ(store.entries[e].intValues[0], savedNumbers[e]) << e;
    EXPECT_EQ(store.entries[e].intValues[1], -12) << e;  // the new item's default
    EXPECT_EQ(Texts(store.entries[e]), (std::vector<std::string>{savedTexts[e]})) << e;
  }
  const DbTypeData& later = fromSave.types[1];  // a type the game gained: one entry of defaults
  ASSERT_EQ(later.entries.size(), 1u);
  EXPECT_EQ(later.entries[0].intValues, (std::vector<int32_t>{6}));
  // A gained type brings its definition along, so types and definitions stay equal in number.
  ASSERT_EQ(fromSave.typeDefs.size(), 2u);
  EXPECT_EQ(fromSave.typeDefs[1].typeName, "Later");
}

}  // namespace
