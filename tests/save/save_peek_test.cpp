// A peek (a load into the snapshot cache only) keeps the variable
// database's section as checked bytes and reads it when a variable of that
// database is first used: the same values, the same refusals and the same
// bytes written back as a whole read gives.
#include "save_fixture.h"

namespace {

using save_testing::CountingSource;
using save_testing::GAME_TITLE;
using save_testing::SaveTest;

// Type 0, entry 1, item 0 of the variable database.
constexpr int32_t VARIABLE_DB_CELL = 1100000100;

class SavePeekTest : public SaveTest {
 protected:
  // Where the variable database's section starts and ends in `plain`.
  static std::pair<size_t, size_t> VariableDbSectionOf(std::vector<uint8_t> plain) {
    Vizu_SaveSnapshot scratch;
    const SaveReadResult read = ReadSaveFile(plain, GAME_TITLE, scratch);
    EXPECT_EQ(read.outcome, SaveReadOutcome::Ok);
    return {static_cast<size_t>(read.sectionEnds[SAVE_SECTION_VARIABLE_DB - 1]),
            static_cast<size_t>(read.sectionEnds[SAVE_SECTION_VARIABLE_DB])};
  }

  // The file a snapshot writes, plain.
  static std::vector<uint8_t> Written(Vizu_SaveSnapshot& snapshot) {
    CountingSource zero(0, 0);
    return BuildSaveFile(snapshot, GAME_TITLE, zero);
  }
};

TEST_F(SavePeekTest, KeptSectionGivesWhatAWholeReadGivesForEveryDamage) {
  MakeLiveGame();
  const std::vector<uint8_t> plain = PlainFileOfLiveGame();
  const auto [start, end] = VariableDbSectionOf(plain);
  ASSERT_LT(start, end);
  // Every byte of the section changed in a few ways, and the section cut
  // at every length (the file's closing marker kept).
  const std::vector<std::vector<uint8_t>> files = save_testing::DamagedCopies(plain, start, end);
  int kept = 0;
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    std::vector<uint8_t> forWhole = files[i], forPeek = files[i];
    Vizu_SaveSnapshot whole, peeked;
    const SaveReadOutcome wholeOutcome = ReadSaveFile(forWhole, GAME_TITLE, whole).outcome;
    const SaveReadOutcome peekOutcome =
        ReadSaveFile(forPeek, GAME_TITLE, peeked, SaveReadDepth::KeepSectionsAsBytes).outcome;
    ASSERT_EQ(peekOutcome, wholeOutcome) << SaveReadOutcomeName(wholeOutcome);
    if (wholeOutcome != SaveReadOutcome::Ok) continue;
    kept += peeked.KeepsSectionAsBytes(SAVE_SECTION_VARIABLE_DB) ? 1 : 0;
    EXPECT_EQ(peeked.GetNumber(VARIABLE_DB_CELL), whole.GetNumber(VARIABLE_DB_CELL));
    EXPECT_EQ(Written(peeked), Written(whole));
  }
  EXPECT_GT(kept, 0) << "some changed sections still read";
}

TEST_F(SavePeekTest, OnlyAVariableOfTheDatabaseReadsTheKeptSection) {
  MakeLiveGame();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  ResetSaveManager();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 2000003, "Save/SaveData"), 33);
  EXPECT_EQ(g_saveManager.ReadSaveString(1, 3000001, "Save/SaveData"), "saved text");
  Vizu_SaveSnapshot& snapshot = g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(1))];
  EXPECT_TRUE(snapshot.KeepsSectionAsBytes(SAVE_SECTION_VARIABLE_DB));
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, VARIABLE_DB_CELL, "Save/SaveData"), 77);
  EXPECT_FALSE(snapshot.KeepsSectionAsBytes(SAVE_SECTION_VARIABLE_DB));
}

TEST_F(SavePeekTest, ASnapshotWrittenBeforeItsDatabaseWasReadKeepsTheDatabase) {
  MakeLiveGame();
  UsePlainBodies();
  ASSERT_TRUE(SaveVizuToSlot(2, "Save/SaveData"));
  std::vector<uint8_t> before = Bytes(Path(2));
  Vizu_SaveSnapshot wholeRead;
  ASSERT_EQ(ReadSaveFile(before, GAME_TITLE, wholeRead).outcome, SaveReadOutcome::Ok);
  wholeRead.SetNumber(2000003, 34);
  const std::vector<uint8_t> expected = Written(wholeRead);
  ResetSaveManager();
  // A variable write peeks at the save, then the frame-end write rebuilds
  // it from the snapshot: the database section is read in the middle of
  // that write, on the cursor the write is using.
  WriteSaveNumber(2, 2000003, 34, "Save/SaveData");
  ASSERT_TRUE(g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(2))].KeepsSectionAsBytes(SAVE_SECTION_VARIABLE_DB));
  FlushPendingSaves();
  EXPECT_EQ(Bytes(Path(2)), expected);
  ResetSaveManager();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(2, VARIABLE_DB_CELL, "Save/SaveData"), 77);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(2, 2000003, "Save/SaveData"), 34);
}

TEST_F(SavePeekTest, CopiesAndMovesCarryTheKeptSection) {
  MakeLiveGame();
  std::vector<uint8_t> plain = PlainFileOfLiveGame();
  Vizu_SaveSnapshot peeked;
  ASSERT_EQ(ReadSaveFile(plain, GAME_TITLE, peeked, SaveReadDepth::KeepSectionsAsBytes).outcome,
            SaveReadOutcome::Ok);
  ASSERT_TRUE(peeked.KeepsSectionAsBytes(SAVE_SECTION_VARIABLE_DB));
  Vizu_SaveSnapshot copy = peeked;
  EXPECT_EQ(copy.GetNumber(VARIABLE_DB_CELL), 77);
  Vizu_SaveSnapshot moved = std::move(peeked);
  EXPECT_EQ(moved.GetNumber(VARIABLE_DB_CELL), 77);
  g_variableDb.SetInt(0, 1, 0, 5);
  moved.CaptureLiveState();
  EXPECT_FALSE(moved.KeepsSectionAsBytes(SAVE_SECTION_VARIABLE_DB)) << "a capture replaces the kept section";
  EXPECT_EQ(moved.GetNumber(VARIABLE_DB_CELL), 5);
}

}  // namespace
