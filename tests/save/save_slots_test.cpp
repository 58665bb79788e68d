// Saving to slots and the variables inside save files, and the snapshots
// they work on.
#include "runtime/input_replay.h"
#include "save_fixture.h"

namespace {

using save_testing::SaveTest;

// The tests of this fixture compare reads_ and writes_ with exact counts, so a case that is about
// the file and not the memory calls ResetSaveManager after its own save.
class SaveSlotsTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    InstrumentFiles();
  }
};

// Covers slot -1 and the self-variable ids that a save is not asked for. The manager is not reset
// between the cases, so nothing may pile up: a snapshot or pending write left by one case also
// fails the cases after it, and the first failing trace names the culprit.
TEST_F(SaveSlotsTest, RefusalsTouchNoFile) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"number, slot -1", [] { EXPECT_EQ(g_saveManager.ReadSaveNumber(-1, 2000003, "Save/SaveData"), 0); }},
      {"number, map self", [] { EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 1100005, "Save/SaveData"), 0); }},
      {"number, common self", [] { EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 1600005, "Save/SaveData"), 0); }},
      {"string, slot -1",
       [] {
         // A refused text read answers with an error text, while a refused number read answers 0.
         // The common-self case below is refused with an empty text instead.
         EXPECT_EQ(g_saveManager.ReadSaveString(-1, 3000001, "Save/SaveData"),
                   "ERROR -1番目以下のデータを読みに行っています");
       }},
      {"string, common self", [] { EXPECT_EQ(g_saveManager.ReadSaveString(1, 1600005, "Save/SaveData"), ""); }},
      {"write number, slot -1", [] { WriteSaveNumber(-1, 2000003, 1, "Save/SaveData"); }},
      {"write number, map self", [] { WriteSaveNumber(1, 1100005, 1, "Save/SaveData"); }},
      {"write number, common self", [] { WriteSaveNumber(1, 1600005, 1, "Save/SaveData"); }},
      {"write string, slot -1", [] { WriteSaveString(-1, 3000001, "x", "Save/SaveData"); }},
      {"write string, common self", [] { WriteSaveString(1, 1600005, "x", "Save/SaveData"); }},
  };
  for (const Case& refusal : cases) {
    SCOPED_TRACE(refusal.name);
    refusal.call();
    EXPECT_EQ(reads_, 0);
    EXPECT_TRUE(g_saveManager.snapshots.empty());
    EXPECT_TRUE(g_saveManager.pendingWrites.empty());
    // A variable write to an absent slot creates its file at once, before any flush, so a missing
    // Save folder shows that the refusal came before that step.
    EXPECT_FALSE(Exists(folder_.path().string() + "/Save"));
  }
  EXPECT_TRUE(reports_.empty());
}

// The same id 1100005 is refused when read as a number. The returned text is not compared, because
// the file read alone shows that the call went past the refusal.
TEST_F(SaveSlotsTest, MapSelfStringIdIsReadFromTheSave) {
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  // Without this reset the snapshot kept by the save would answer and reads_ would stay 0.
  ResetSaveManager();
  g_saveManager.ReadSaveString(1, 1100005, "Save/SaveData");
  EXPECT_EQ(reads_, 1) << "only the common-self range is refused for texts";
}

TEST_F(SaveSlotsTest, SystemValue24TellsWhetherASlotHoldsASave) {
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  ResetSaveManager();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 9000024, "Save/SaveData"), 1);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(2, 9000024, "Save/SaveData"), 0);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 9000024, "Save/SaveData"), 1);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(2, 9000024, "Save/SaveData"), 0);
  // Four questions cost two file attempts: slot 1 is answered from its snapshot the second time,
  // and the failed attempt at slot 2 is remembered as well.
  EXPECT_EQ(reads_, 2) << "each file is tried once";
  EXPECT_EQ(g_variables.GetNumber(9000024), 0) << "the live system state has no save data";
}

// There is no ResetSaveManager after the save here: the values must come from memory, with reads_
// still 0.
TEST_F(SaveSlotsTest, ReadAfterASaveUsesTheSnapshotJustSaved) {
  MakeLiveGame();
  ASSERT_TRUE(SaveVizuToSlot(2, "Save/SaveData"));
  EXPECT_EQ(g_saveManager.ReadSaveNumber(2, 2000003, "Save/SaveData"), 33);
  EXPECT_EQ(g_saveManager.ReadSaveString(2, 3000001, "Save/SaveData"), "saved text");
  EXPECT_EQ(reads_, 0);
}

// Slot -2 becomes the suffix -02. A whole save accepts a negative slot, unlike the variable reads
// and writes, which refuse slot -1.
TEST_F(SaveSlotsTest, NegativeSlotSavesUnderItsOwnName) {
  EXPECT_TRUE(SaveVizuToSlot(-2, "Save/SaveData"));
  EXPECT_TRUE(Exists(folder_.path().string() + "/Save/SaveData-02.sav"));
  EXPECT_EQ(g_system.lastSaveSlot, -2);
}

TEST_F(SaveSlotsTest, SavingDuringAReplayDoesNothing) {
  g_replayPlaying = 1;
  // The caller is told the save succeeded although nothing is written, no snapshot is kept and the
  // last slot stays at its initial -1.
  EXPECT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  g_replayPlaying = 0;
  EXPECT_EQ(writes_, 0);
  EXPECT_TRUE(g_saveManager.snapshots.empty());
  EXPECT_EQ(g_system.lastSaveSlot, -1);
}

TEST_F(SaveSlotsTest, SlotZeroNameLeavingTheFolderIsRefusedAndReportedOnlyInATestPlay) {
  EXPECT_FALSE(SaveVizuToSlot(0, "../x.sav"));
  // This name has no parent step; a drive prefix alone is enough for the refusal.
  EXPECT_FALSE(SaveVizuToSlot(0, "C:x.sav"));
  EXPECT_TRUE(reports_.empty());
  g_testPlay = 1;
  // The name starts inside the game folder: the first parent step cancels Save, the second one
  // leaves the folder. A check of the beginning alone would let it pass.
  EXPECT_FALSE(SaveVizuToSlot(0, "Save/../../x.sav"));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][1], "ゲームフォルダ外部にはファイル出力できません。");
  EXPECT_EQ(writes_, 0);
}

// A name that ends in a separator names a folder, not a save file: with a
// backslash as with a slash, nothing is written at the name.
TEST_F(SaveSlotsTest, ANameEndingInASeparatorIsRefusedAsAFolder) {
  for (const std::string name : {"Slot/", "Slot\\", "Deep/Slot\\", "Deep\\Slot/"}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so that the count of 1 below belongs to this name only.
    reports_.clear();
    EXPECT_FALSE(SaveVizuToSlot(0, name));
    // If the refused save had left a pending write, the flush would try it again and add a second
    // report.
    FlushPendingSaves();
    ASSERT_EQ(reports_.size(), 1u) << "refused once, not written at the flush";
    EXPECT_EQ(reports_[0][0], "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
    // A writer that dropped the trailing separator would leave a plain file under one of these two
    // names.
    EXPECT_FALSE(std::filesystem::is_regular_file(folder_.path() / "Slot"));
    EXPECT_FALSE(std::filesystem::is_regular_file(folder_.path() / "Deep/Slot"));
  }
}

TEST_F(SaveSlotsTest, WritesInOneFrameMakeOneFileWrite) {
  MakeLiveGame();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  const std::vector<uint8_t> before = Bytes(Path(1));
  // Forgets the snapshot, so the first variable write has to load the file. If it started from
  // empty values, the flush would lose the 33 checked at the end.
  ResetSaveManager();
  // The save above already counted as a write; from here only the flush may add one.
  writes_ = 0;
  WriteSaveNumber(1, 2000004, 40, "Save/SaveData");
  WriteSaveNumber(1, 2000005, 50, "Save/SaveData");
  WriteSaveString(1, 3000002, "more", "Save/SaveData");
  EXPECT_EQ(Bytes(Path(1)), before) << "the file keeps its content until the frame ends";
  EXPECT_EQ(writes_, 0);
  FlushPendingSaves();
  EXPECT_EQ(writes_, 1);
  ResetSaveManager();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 2000003, "Save/SaveData"), 33) << "the loaded content stays";
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 2000005, "Save/SaveData"), 50);
  EXPECT_EQ(g_saveManager.ReadSaveString(1, 3000002, "Save/SaveData"), "more");
}

TEST_F(SaveSlotsTest, WriteToAnAbsentSlotCreatesAnEmptyFileNowAndTheSaveAtTheFlush) {
  WriteSaveNumber(3, 2000003, 8, "Save/SaveData");
  ASSERT_TRUE(Exists(Path(3)));
  EXPECT_TRUE(Bytes(Path(3)).empty());
  const std::string key = Vizu_SaveManager::MakeSaveKey(Path(3));
  // The slot counts as loaded and not missing although no save was read, so later calls work on
  // the snapshot in memory.
  EXPECT_EQ(g_saveManager.loadedMarks[key], 1);
  EXPECT_EQ(g_saveManager.missingMarks[key], 0);
  // Pending writes are looked up by the path itself, the marks by the key made from it.
  EXPECT_EQ(g_saveManager.pendingWrites[Path(3)], 1);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(3, 9000024, "Save/SaveData"), 0) << "no save data until written";
  FlushPendingSaves();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(3, 9000024, "Save/SaveData"), 1);
  ResetSaveManager();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(3, 2000003, "Save/SaveData"), 8);
  EXPECT_EQ(g_variables.GetNumber(2000003), 0) << "the live game is untouched";
}

// A save file that cannot be made ready: a file stands where its folder
// would be, or a folder at its own name (which is no save file).
TEST_F(SaveSlotsTest, WriteThatCannotPrepareItsFileIsReportedAndKeptInMemory) {
  const struct {
    const char* name;
    std::function<void()> plant;
    // The name before the slot number and extension are added: with slot 1, Folded/Data becomes
    // Folded/Data01.sav, which is where the second case plants its folder.
    std::string text;
  } cases[] = {
      {"AFileWhereItsFolderWouldBe", [this] { folder_.Write("Blocked", "a file where the folder would be"); },
       "Blocked/Data"},
      {"AFolderAtItsName", [this] { std::filesystem::create_directories(folder_.path() / "Folded/Data01.sav"); },
       "Folded/Data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reports_.clear();
    c.plant();
    WriteSaveNumber(1, 2000003, 8, c.text);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
    // The value stays readable from the snapshot although its file could not be prepared.
    EXPECT_EQ(g_saveManager.ReadSaveNumber(1, 2000003, c.text), 8);
    FlushPendingSaves();
    // The failed preparation does not cancel the pending write: one report comes from the variable
    // write, the second from the flush.
    EXPECT_EQ(reports_.size(), 2u) << "and again by the frame-end write";
  }
}

// Snapshots: values of their own, linked to their own system state.
class SaveSnapshotTest : public SaveTest {};

TEST_F(SaveSnapshotTest, CaptureIsIndependentOfTheLiveGameBothWays) {
  MakeLiveGame();
  g_mapEvents.clear();
  Vizu_SaveSnapshot snapshot;
  snapshot.CaptureLiveState();
  // One change in each of four separately held parts: variables, pictures, player and variable
  // database. A part shared with the snapshot would show the new value below.
  g_variables.SetNumber(2000003, 1);
  g_pictureList.pictures[0].number = 50;
  g_player.x = 0;
  g_variableDb.SetInt(0, 1, 0, 1);
  EXPECT_EQ(snapshot.GetNumber(2000003), 33);
  EXPECT_EQ(snapshot.Pictures().pictures[0].number, 3);
  EXPECT_EQ(snapshot.player.x, 12);
  EXPECT_EQ(snapshot.VariableDb().GetInt(0, 1, 0), 77);
  snapshot.SetNumber(2000004, 5);
  // Id 9000025 stands for lastSaveSlot, so this write goes through the snapshot's store into its
  // linked system state. A store still linked to the live state would change g_system instead.
  snapshot.SetNumber(9000025, 8);
  EXPECT_EQ(g_variables.GetNumber(2000004), 0);
  EXPECT_EQ(g_system.lastSaveSlot, -1);
  EXPECT_EQ(snapshot.system.lastSaveSlot, 8);
}

TEST_F(SaveSnapshotTest, StoreReadsItsOwnSystemValuesAfterAMoveFromATemporary) {
  Vizu_SaveSnapshot snapshot;
  snapshot.system.hasSaveData = 1;
  // The store reads system values through a pointer. After this assignment it must point at the
  // target's own system, since the temporary is gone at the end of the statement.
  snapshot = Vizu_SaveSnapshot();
  snapshot.system.lastSaveSlot = 5;
  EXPECT_EQ(snapshot.variables->LinkedSystem(), &snapshot.system);
  EXPECT_EQ(snapshot.GetNumber(9000025), 5);
  // A copy needs the same relinking: with the old link it would answer 5, not 6.
  Vizu_SaveSnapshot copy = snapshot;
  copy.system.lastSaveSlot = 6;
  EXPECT_EQ(copy.GetNumber(9000025), 6);
  EXPECT_EQ(snapshot.GetNumber(9000025), 5);
}

// Both a capture and a reset replace the other parts, so the record has to pass through each of
// them.
TEST_F(SaveSnapshotTest, ReplayRecordSurvivesCaptureAndReset) {
  Vizu_SaveSnapshot snapshot;
  snapshot.replay.codes = {250, 7};
  snapshot.replay.values = {1, 0};
  snapshot.CaptureLiveState();
  snapshot.ResetPartsKeepingReplay();
  EXPECT_EQ(snapshot.replay.codes, (std::vector<uint8_t>{250, 7}));
}

TEST_F(SaveSnapshotTest, DestroyingASnapshotLeavesTheLiveScreenshotsAlone) {
  g_system.screenshotGraph.mapRequested = 1;
  // The live state owns handle 41 from here on; the captured copy holds the same number without
  // owning it.
  g_system.screenshotGraph.mapImage.Adopt(41);
  {
    Vizu_SaveSnapshot snapshot;
    snapshot.CaptureLiveState();
    EXPECT_EQ(snapshot.system.screenshotGraph.mapImage.handle(), 41);
    EXPECT_FALSE(snapshot.system.screenshotGraph.mapImage.owned()) << "a copy never releases the image";
    // Drops the captured state by assignment, and the end of the block destroys what is left.
    // Neither may release handle 41, which the live state still uses.
    snapshot = Vizu_SaveSnapshot();
  }
  EXPECT_EQ(g_system.screenshotGraph.mapImage.handle(), 41);
  EXPECT_TRUE(g_system.screenshotGraph.mapImage.owned());
  EXPECT_EQ(g_system.screenshotGraph.mapRequested, 1);
}

}  // namespace
