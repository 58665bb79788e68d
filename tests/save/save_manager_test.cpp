// The save manager: paths and keys, the marks, writing through a temporary
// file with its failures, the frame-end flush, and the snapshot cache.
#include "platform/time/wall_clock.h"
#include "save_fixture.h"

#include "platform/files/swept_folders.h"
#include "platform/files/whole_file_writer.h"
#include "temp_folder.h"
#include "moved_game_folder.h"


namespace {

using save_testing::SaveTest;

// These tests drive the global manager through whole saves, loads and single variable writes, then
// look into its maps. Snapshots and the loaded and missing marks are filed under the folded key,
// pending writes under the path as it was spelled. A variable write changes only the snapshot and
// marks the path as pending, and a flush brings it to the disk. Where the file itself has to be
// judged, the manager is reset before the next read, since the cache would answer otherwise.
class SaveManagerTest : public SaveTest {};

TEST_F(SaveManagerTest, PathsAndKeys) {
  const std::string folder = g_vizuFolder;
  // The number is padded to two digits and never cut: 3 gives 03, 123 stays, and -1 gives -01 with
  // the sign in front. Slot 0 adds neither number nor ending.
  const std::vector<std::pair<int32_t, std::string>> cases = {
      {3, "Save/SaveData03.sav"}, {7, "Save/SaveData07.sav"}, {123, "Save/SaveData123.sav"},
      {0, "Save/SaveData"},       {-1, "Save/SaveData-01.sav"}, {-2, "Save/SaveData-02.sav"}};
  for (const auto& [slot, name] : cases) EXPECT_EQ(Vizu_SaveManager::MakeSavePath(slot, "Save/SaveData"), folder + name);
  EXPECT_EQ(Vizu_SaveManager::MakeSaveKey("/G/Save/SaveData07.sav"), "/g/save/savedata07.sav");
  // The bytes C3 84 are a capital letter in UTF-8 and stay as they are, while the ABC before them
  // is folded.
  EXPECT_EQ(Vizu_SaveManager::MakeSaveKey("Ünï/ABC\xC3\x84"), "Ünï/abc\xC3\x84") << "ASCII only";
}

// The key folds the letters A to Z and nothing beside them, so "SaveZ" and
// "savez" share one snapshot while "Save@" and "Save`" do not.
TEST_F(SaveManagerTest, TheKeyFoldsExactlyTheCapitalLetters) {
  // The rows stand on both sides of each end of the two letter ranges. Folding adds 32, so a range
  // one too wide would turn '@' (64) into '`' (96) and let two different files share a snapshot.
  const std::vector<std::pair<char, char>> rows = {{'@', '@'}, {'A', 'a'}, {'Z', 'z'}, {'[', '['},
                                                   {'`', '`'}, {'a', 'a'}, {'z', 'z'}, {'{', '{'}};
  for (const auto& [letter, folded] : rows) {
    SCOPED_TRACE(std::string(1, letter));
    EXPECT_EQ(Vizu_SaveManager::MakeSaveKey(std::string("Save") + letter), std::string("save") + folded);
  }
}

TEST_F(SaveManagerTest, SaveWritesTheFileAndMarksItLoaded) {
  MakeLiveGame();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  const std::string path = Path(1);
  const std::string key = Vizu_SaveManager::MakeSaveKey(path);
  EXPECT_TRUE(Exists(path)) << "created with its capitals";
  EXPECT_EQ(testing_support::TemporariesIn(std::filesystem::path(path).parent_path()), 0);
  EXPECT_EQ(g_saveManager.loadedMarks[key], 1);
  EXPECT_EQ(g_saveManager.missingMarks[key], 0);
  // Asked by path, where the marks above are asked by key. An entry that is absent reads as 0 too,
  // so this holds whether the save cleared the path or never entered it.
  EXPECT_EQ(g_saveManager.pendingWrites[path], 0);
  EXPECT_EQ(g_system.lastSaveSlot, 1);
  EXPECT_EQ(g_saveManager.snapshots[key].system.lastSaveSlot, -1) << "captured before the slot is set";
  EXPECT_EQ(g_saveManager.snapshots[key].system.hasSaveData, 1);
}

TEST_F(SaveManagerTest, PeekOfAnotherManagerRewritesTheSameBytes) {
  MakeLiveGame();
  // A round trip from file to snapshot to file: anything the reader dropped or changed would show
  // as a difference in the bytes of slot 2.
  for (const bool seeded : {true, false}) {
    SCOPED_TRACE(seeded ? "seeded" : "plain");
    seeded ? UseSeeds(42, 0x5151) : UsePlainBodies();
    ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
    ResetSaveManager();
    ASSERT_TRUE(g_saveManager.LoadSaveFile(1, false, false, "Save/SaveData"));
    // The write takes its content from the snapshot under the path's key, so what was read from
    // slot 1 is filed under slot 2 to be written there.
    g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(2))] =
        g_saveManager.snapshots[Vizu_SaveManager::MakeSaveKey(Path(1))];
    // Set again, so that the second write starts from the same seeds as the first. Otherwise the
    // files could differ although the content is the same.
    seeded ? UseSeeds(42, 0x5151) : UsePlainBodies();
    ASSERT_TRUE(g_saveManager.WriteSaveFile(Path(2), SAVE_WRITE_COMMAND));
    EXPECT_EQ(Bytes(Path(2)), Bytes(Path(1)));
  }
}

TEST_F(SaveManagerTest, SeedsAndFillerComeFromTheClocksSecondOfEachSave) {
  MakeLiveGame();
  // Takes out the installed random source, so that the seeds come from the clock, which the test
  // then pins.
  InstallSaveRandomSource(nullptr);
  // Only the headers are compared. The bodies differ in any case: the second save already carries
  // the slot number that the first one set.
  const auto header = [this](int32_t slot) {
    const std::vector<uint8_t> file = Bytes(Path(slot));
    return std::vector<uint8_t>(file.begin(), file.begin() + SAVE_HEADER_SIZE);
  };
  platform::PinWallClock(1'700'000'000);
  const bool first = SaveVizuToSlot(1, "Save/SaveData") && SaveVizuToSlot(2, "Save/SaveData");
  platform::PinWallClock(1'700'000'001);
  const bool next = SaveVizuToSlot(3, "Save/SaveData");
  // The clock is released before the first ASSERT, which would otherwise leave the test with the
  // time still pinned.
  platform::PinWallClock(std::nullopt);
  ASSERT_TRUE(first && next);
  EXPECT_EQ(header(1), header(2)) << "two saves within one second";
  EXPECT_NE(header(3), header(1)) << "a save in the next second";
  EXPECT_TRUE(header(1)[0] || header(1)[3] || header(1)[9]);
}

TEST_F(SaveManagerTest, FreeSpaceOfSizeLess200WritesOneByteLessFails) {
  InstrumentFiles();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  const std::vector<uint8_t> old = Bytes(Path(1));
  const uint64_t length = old.size();
  g_variables.SetNumber(2000003, 5);

  // The limit is the file's length less 200, and it is inclusive: a save of 5000 bytes would go
  // through with 4800 bytes free and be refused with 4799.
  freeSpace_ = length - 200;
  EXPECT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  const std::vector<uint8_t> second = Bytes(Path(1));
  EXPECT_NE(second, old);

  g_variables.SetNumber(2000003, 6);
  freeSpace_ = length - 201;
  // Marked by hand to show that a refused save takes the path off the pending list as well, so the
  // end of the frame doesn't try it again.
  g_saveManager.pendingWrites[Path(1)] = 1;
  EXPECT_FALSE(SaveVizuToSlot(1, "Save/SaveData"));
  EXPECT_EQ(Bytes(Path(1)), second) << "the old file stays";
  EXPECT_EQ(g_saveManager.pendingWrites[Path(1)], 0);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "セーブ処理エラー：ハードディスク容量が足りませんでした");
  EXPECT_EQ(reports_[0][2], "LOC");
}

TEST_F(SaveManagerTest, WriteFailingHalfwayKeepsTheOldFile) {
  InstrumentFiles();
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  const std::vector<uint8_t> old = Bytes(Path(1));
  failWrites_ = true;
  // The changed number makes a new save differ from the old one, so equal bytes below mean that
  // the old file was left alone.
  g_variables.SetNumber(2000003, 9);
  EXPECT_FALSE(SaveVizuToSlot(1, "Save/SaveData"));
  EXPECT_EQ(Bytes(Path(1)), old);
  EXPECT_EQ(testing_support::TemporariesIn(std::filesystem::path(Path(1)).parent_path()), 0) << "no temporary file is left";
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "エラー：セーブデータが保存できませんでした、ファイルのアクセス権限を確認してください");
  EXPECT_EQ(reports_[0][1], "Save/SaveData01.sav") << "the report names the path below the game folder";
}

TEST_F(SaveManagerTest, FreeSpaceThatCannotBeAskedLetsTheWriteGoOn) {
  InstrumentFiles();
  // The empty optional stands for an answer that could not be had. Only a shortage that is known
  // refuses a save.
  freeSpace_.reset();
  EXPECT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
}

// The free space is asked of the save folder the walk holds open, never of
// its path: with the game folder moved away and another put at its old
// path, whose save folder leads to a file system with no room at all, the
// save is still written in the game folder held.
TEST_F(SaveManagerTest, FreeSpaceIsAskedOfTheHeldSaveFolderNotOfItsPath) {
  namespace fs = std::filesystem;
  const fs::path game = folder_.path();
  fs::create_directories(game / "Save");
  const testing_support::MovedHeldGameFolder held(game);
  ASSERT_TRUE(held.Held());
  // Possible only now that the held folder has been moved off this path. From here on, a lookup by
  // path finds this new folder, and only the held one leads to the moved game.
  fs::create_directories(game);
  fs::create_directory_symlink("/proc", game / "Save");  // no block free there

  EXPECT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  EXPECT_TRUE(fs::is_regular_file(held.Moved() / "Save/SaveData01.sav"));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SaveManagerTest, TemporariesLeftByKilledSavesAreNeverReadAndAreRemoved) {
  // A killed save's temporary may hold a whole save; it is still not the slot's.
  ASSERT_TRUE(SaveVizuToSlot(2, "Save/SaveData"));
  const std::filesystem::path folder = std::filesystem::path(Path(1)).parent_path();
  constexpr long NO_SUCH_PROCESS = 1L << 30;  // above every process number the system gives
  const std::string killed = platform::WholeFileTemporaryName("SaveData01.sav", NO_SUCH_PROCESS, "0123abcd", 0);
  PutBytes((folder / killed).string(), Bytes(Path(2)));
  PutBytes(Path(1) + ".writing", std::vector<uint8_t>(5000, 0x19));  // a file of the game's
  // The next run, whose first write into the folder looks for such files.
  platform::ForgetSweptFolders();
  ResetSaveManager();
  // The leftover holds a complete save, yet slot 1 has no file of its own name, so the load must
  // fail.
  EXPECT_FALSE(g_saveManager.LoadSaveFile(1, false, false, "Save/SaveData"));
  EXPECT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  EXPECT_FALSE(Exists((folder / killed).string()));
  EXPECT_TRUE(Exists(Path(1) + ".writing"));
  ResetSaveManager();
  EXPECT_TRUE(g_saveManager.LoadSaveFile(1, false, false, "Save/SaveData"));
}

TEST_F(SaveManagerTest, SaveOutsideTheGameFolderIsNotWritten) {
  const std::filesystem::path outside = folder_.path().parent_path() / ("outside_" + folder_.path().filename().string());
  std::filesystem::create_directories(outside);
  // The first way out: the save folder itself is a link that leads elsewhere. The second, further
  // down, uses slot 0, whose name is taken as given, so the ".." reaches the path unchanged.
  std::filesystem::create_symlink(outside, folder_.path() / "Save");
  EXPECT_FALSE(SaveVizuToSlot(1, "Save/SaveData"));
  EXPECT_TRUE(std::filesystem::is_empty(outside));
  std::filesystem::remove_all(outside);
  EXPECT_FALSE(SaveVizuToSlot(0, "../escape.sav"));
  EXPECT_FALSE(Exists(folder_.path().parent_path().string() + "/escape.sav"));
}

TEST_F(SaveManagerTest, ClearCacheKeepsPendingWritesAndLastLoadedPath) {
  ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
  ASSERT_TRUE(g_saveManager.LoadSaveFile(1, false, true, "Save/SaveData"));
  g_saveManager.pendingWrites["x"] = 1;
  const std::string last = g_saveManager.lastLoadedPath;
  EXPECT_FALSE(last.empty());
  g_saveManager.ClearCache();
  EXPECT_TRUE(g_saveManager.snapshots.empty());
  EXPECT_TRUE(g_saveManager.loadedMarks.empty());
  EXPECT_TRUE(g_saveManager.missingMarks.empty());
  EXPECT_EQ(g_saveManager.lastLoadedPath, last);
  EXPECT_EQ(g_saveManager.pendingWrites["x"], 1);
  // "x" is no save's path, so it is taken out before a later flush could try to write it.
  g_saveManager.pendingWrites.clear();
}

TEST_F(SaveManagerTest, DestroyingOrReplacingTheManagerWritesNothing) {
  InstrumentFiles();
  WriteSaveNumber(1, 2000003, 4, "Save/SaveData");
  EXPECT_TRUE(g_saveManager.HasPendingWrites());
  {
    Vizu_SaveManager dropped;
    // The pending write moves into the local manager, which is destroyed at the end of the block.
    // Its destructor must not write it out, and neither must the reset that follows.
    dropped = std::move(g_saveManager);
  }
  ResetSaveManager();
  EXPECT_EQ(writes_, 0);
  EXPECT_FALSE(g_saveManager.HasPendingWrites());
  EXPECT_TRUE(Bytes(Path(1)).empty()) << "only the empty file of the write's probe";
}

TEST_F(SaveManagerTest, FlushWritesPendingPathsInByteOrderOnce) {
  InstrumentFiles();
  WriteSaveNumber(2, 2000003, 1, "Save/SaveData");
  WriteSaveNumber(2, 2000004, 2, "Save/SaveData");
  WriteSaveNumber(1, 2000003, 3, "Save/SaveData");
  // Another path, but the same key: it gets a pending entry of its own while its number goes into
  // the snapshot of slot 2.
  WriteSaveNumber(2, 2000005, 4, "SAVE/SaveData");
  g_saveManager.pendingWrites[Path(3)] = 0;
  EXPECT_EQ(writes_, 0);
  FlushPendingSaves();
  // Capitals sort before small letters, so the path under "SAVE" comes first, then slot 1 and slot
  // 2 under "Save". That is why slot 2's file is written twice, and why the order of the calls
  // above doesn't matter.
  ASSERT_EQ(writtenFiles_.size(), 3u) << "three paths, each once; the one marked 0 is skipped";
  // Each is written into its temporary beside it, in the folder found
  // without regard to case.
  EXPECT_NE(writtenFiles_[0].find("Save/.SaveData02.sav."), std::string::npos) << writtenFiles_[0];
  EXPECT_NE(writtenFiles_[1].find("Save/.SaveData01.sav."), std::string::npos) << writtenFiles_[1];
  EXPECT_NE(writtenFiles_[2].find("Save/.SaveData02.sav."), std::string::npos) << writtenFiles_[2];
  EXPECT_TRUE(g_saveManager.pendingWrites.empty());

  ResetSaveManager();
  EXPECT_EQ(g_saveManager.ReadSaveNumber(2, 2000004, "Save/SaveData"), 2);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(2, 2000005, "Save/SaveData"), 4) << "both cases share one snapshot";
}

TEST_F(SaveManagerTest, FrameEndWriteFailureIsReportedWithItsOwnLocation) {
  InstrumentFiles();
  WriteSaveNumber(1, 2000003, 1, "Save/SaveData");
  // Switched on only after the variable write, so that the failure falls into the flush.
  failWrites_ = true;
  FlushPendingSaves();
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][2], "セーブデータへの変数の書き込み(フレーム終了時処理)");
  // A path whose write failed is dropped, so one failure gives one report and not a new one at
  // each frame's end.
  EXPECT_TRUE(g_saveManager.pendingWrites.empty());
}

}  // namespace
