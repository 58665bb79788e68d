// Loading saves: peeks answered from the marks, refused files renamed and
// reported, applied loads that validate the whole file before the live
// game is touched, and replay loads.
#include "builder/save_file_writer.h"
#include "platform/backend/headless/headless_backend.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "save_fixture.h"
#include "text/font_cache.h"
#include "text/font_cache_host.h"
#include "state/run_state.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

using save_testing::GAME_TITLE;
using save_testing::ProgramEnded;
using save_testing::SaveTest;

// The fixture saves a live game to slot 1, keeps that file's bytes in saved_ and then empties the
// manager, so a test starts with a good file on disk and nothing cached. The tests damage or
// reframe the file, or change the live globals, and go through a peek, an applied load or a replay
// load. They judge the outcome by the return value, the files left in the save folder, the texts
// in reports_, the count in reads_ and the live game itself.
class SaveLoaderTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    InstrumentFiles();
    MakeLiveGame();
    ASSERT_TRUE(SaveVizuToSlot(1, "Save/SaveData"));
    saved_ = Bytes(Path(1));
    // A save leaves its snapshot cached and its slot marked as loaded. Without this reset the
    // first peek would be answered from that cache, and the bytes a test puts into the file would
    // never be looked at.
    ResetSaveManager();
    // Zeroed last, so that whatever the set-up itself counted is dropped and a test sees only its
    // own reads.
    reads_ = 0;
  }

  // Peek and Apply differ only in the second argument: a peek fills the manager's cache and leaves
  // the live game alone, an applied load replaces the live game. The third argument, off in both,
  // asks for a replay load.
  bool Peek(int32_t slot = 1) { return g_saveManager.LoadSaveFile(slot, false, false, "Save/SaveData"); }
  bool Apply(int32_t slot = 1) { return g_saveManager.LoadSaveFile(slot, true, false, "Save/SaveData"); }

  // The saved game as a frame with the given shape changes.
  std::vector<uint8_t> Framed(const std::function<void(SaveFileShape&)>& change) {
    Vizu_SaveSnapshot snapshot;
    // Captured at the moment of the call, so the frame carries the globals as they are then. A
    // test that wants the good state in the file has to build the frame before it changes them.
    snapshot.CaptureLiveState();
    SaveFileShape shape;
    shape.title = GAME_TITLE;
    shape.sections = SaveSectionsOf(snapshot);
    // Runs after title and sections are filled in, so a test can override either, and a frame is
    // refused only for what the change altered.
    change(shape);
    return WriteSaveFrame(shape);
  }

  std::vector<uint8_t> saved_;
};

TEST_F(SaveLoaderTest, PeekReadsTheFileOnceAndThenAnswersFromTheCache) {
  ASSERT_TRUE(Peek());
  EXPECT_EQ(reads_, 1);
  // Three bytes can't pass for a save, so the second peek can succeed only if it leaves the file
  // unread.
  PutBytes(Path(1), {1, 2, 3});
  EXPECT_TRUE(Peek()) << "a peek of a loaded path does not look at the file";
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(g_saveManager.lastLoadedPath, Vizu_SaveManager::MakeSaveKey(Path(1)));
}

TEST_F(SaveLoaderTest, MissingFileIsTriedOnceAndNegativeSlotsNever) {
  EXPECT_FALSE(Peek(5));
  // The first try leaves a missing mark under the slot's key, and that mark answers this second
  // peek: reads_ stays at 1.
  EXPECT_FALSE(Peek(5));
  EXPECT_EQ(reads_, 1);
  EXPECT_EQ(g_saveManager.missingMarks[Vizu_SaveManager::MakeSaveKey(Path(5))], 1);
  // A negative slot is turned away before the disk is asked, whether peeked or applied, and it is
  // no error worth a report.
  EXPECT_FALSE(Peek(-1));
  EXPECT_FALSE(Apply(-1));
  EXPECT_EQ(reads_, 1);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SaveLoaderTest, SlotZeroReadsTheFileOfThatName) {
  // Slot 0 takes the given name as the whole file name, with no number and no ending added, so
  // this reaches the file that the set-up wrote as slot 1.
  EXPECT_TRUE(g_saveManager.LoadSaveFile(0, false, false, "Save/SaveData01.sav"));
}

TEST_F(SaveLoaderTest, EmptyFileFailsWithoutAWord) {
  // Twenty zero bytes count as an empty save, not as a damaged one: the load fails, but the file
  // keeps its name and the player is told nothing.
  PutBytes(Path(1), std::vector<uint8_t>(20, 0));
  EXPECT_FALSE(Peek());
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(Exists(Path(1)));
}

TEST_F(SaveLoaderTest, DamagedFilesAreRenamedNeverReplacedAndReported) {
  const std::string key = Vizu_SaveManager::MakeSaveKey(Path(1));
  PutBytes(Path(1), std::vector<uint8_t>(saved_.begin(), saved_.end() - 5));
  EXPECT_FALSE(Peek());
  EXPECT_FALSE(Exists(Path(1)));
  EXPECT_EQ(Bytes(Path(1) + ".broken"), std::vector<uint8_t>(saved_.begin(), saved_.end() - 5));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "セーブデータが破損しています、.brokenファイルに置き換えました");
  EXPECT_EQ(g_saveManager.snapshots[key].system.hasSaveData, 0);
  // The refused slot is marked neither as loaded nor as missing for good: the flipped file put in
  // its place below is read without a reset of the manager.
  EXPECT_NE(g_saveManager.loadedMarks[key], 1);

  std::vector<uint8_t> flipped = saved_;
  // One bit changes and the length stays, so this damage can't be noticed by the size, as the cut
  // file's could.
  flipped[40] ^= 0x40;
  PutBytes(Path(1), flipped);
  EXPECT_FALSE(Peek()) << "a check mismatch renames and reports, and the program goes on";
  // The name ending in .broken is taken by the cut file, so an x is added. Both damaged files
  // survive, each with its own bytes.
  EXPECT_EQ(Bytes(Path(1) + ".brokenx"), flipped);
  EXPECT_EQ(Bytes(Path(1) + ".broken"), std::vector<uint8_t>(saved_.begin(), saved_.end() - 5));
  EXPECT_EQ(reports_.size(), 2u);
}

// The writer keeps the picture list's order, ascending without repeats: a
// save whose pictures come otherwise is damaged. Its load leaves the live
// pictures as they were, and a range shown over them then keeps them whole.
TEST_F(SaveLoaderTest, PicturesOutOfOrderOrRepeatedMakeASaveDamaged) {
  InstallOwnedSections();
  const struct {
    const char* what;
    std::vector<int32_t> numbers;
  } cases[] = {{"out of order", {9, 3}}, {"repeated", {2, 2, 2, 2}}, {"both", {100, 36, 36}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A .broken file left by the round before would satisfy the check below even if this round
    // renamed nothing.
    std::filesystem::remove(Path(2) + ".broken");
    reports_.clear();
    g_pictureList.pictures.assign(c.numbers.size(), Vizu_Picture{});
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      g_pictureList.pictures[i].number = c.numbers[i];
      g_pictureList.pictures[i].fileName = "p.png";
    }
    PutBytes(Path(2), PlainFileOfLiveGame());
    // The file now holds the bad list, so the live game is made anew with pictures 3 and 9. Any
    // other number found after the refused load would have leaked out of the file.
    MakeLiveGame();
    EXPECT_FALSE(Apply(2));
    EXPECT_TRUE(Exists(Path(2) + ".broken"));
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], "セーブデータが破損しています、.brokenファイルに置き換えました");
    std::vector<int32_t> live;
    for (const Vizu_Picture& p : g_pictureList.pictures) live.push_back(p.number);
    EXPECT_EQ(live, (std::vector<int32_t>{3, 9}));

    // The range runs over the live pictures 3 and 9. They must be found and kept in place, at
    // index 2 and index 8, so that 120 entries result and the entry at index i has number i + 1.
    ShowPictures(1, 120, "<SQUARE>", PictureShowArgs{}, true);
    ASSERT_EQ(g_pictureList.pictures.size(), 120u);
    for (size_t i = 0; i < 120; ++i) EXPECT_EQ(g_pictureList.pictures[i].number, static_cast<int32_t>(i) + 1);
  }
  g_pictureList = Vizu_PictureList();
}

TEST_F(SaveLoaderTest, WrongMarkerIsReportedWithoutTheKey) {
  PutBytes(Path(1), Framed([](SaveFileShape& shape) { shape.tail = {}; }));
  std::vector<uint8_t> bad = Bytes(Path(1));
  // Nothing but the last byte is changed in a frame that is otherwise as written, and that alone
  // must get the file renamed.
  bad.back() = 0x18;
  PutBytes(Path(1), bad);
  EXPECT_FALSE(Peek());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][1], "");
  EXPECT_TRUE(Exists(Path(1) + ".broken"));
}

TEST_F(SaveLoaderTest, AnotherGamesSaveIsRenamedWithOneMoreXEachTime) {
  const std::vector<uint8_t> other = Framed([](SaveFileShape& shape) { shape.title = "Desert"; });
  for (const char* suffix : {".anotherVizu", ".anotherVizux"}) {
    // The refusal moves the file away, so each round puts it back. The second round finds
    // .anotherVizu taken and must go on to .anotherVizux.
    PutBytes(Path(1), other);
    EXPECT_FALSE(Peek());
    EXPECT_TRUE(Exists(Path(1) + suffix)) << suffix;
  }
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_[0][0], "【セーブエラー】");
  EXPECT_EQ(reports_[0][1], "異なるゲーム「Desert」のセーブデータをロードしようとしました。セーブファイル名を変更します");
  // The report has to give the name the file really received, added x included, because it asks
  // the player to delete that file.
  EXPECT_NE(reports_[1][2].find("SaveData01.sav.anotherVizux」 を削除して下さい"), std::string::npos) << reports_[1][2];
}

TEST_F(SaveLoaderTest, NewerVersionIsRefused) {
  // A version that is too new is handled like another game's save, with the same suffix and the
  // same heading. Only the second text tells the two apart.
  PutBytes(Path(1), Framed([](SaveFileShape& shape) { shape.version = 143; }));
  EXPECT_FALSE(Peek());
  EXPECT_TRUE(Exists(Path(1) + ".anotherVizu"));
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "【セーブエラー】");
  EXPECT_EQ(reports_[0][1], "新しい実行ファイルで生成されたセーブデータをロードしようとしました。");
}

TEST_F(SaveLoaderTest, AppliedLoadPutsTheSaveIntoTheLiveGame) {
  // Each live value is set away from the saved one: -1 against 33, map 9 against 4, x of 1 against
  // 12. The added map event is there for the load to clear.
  g_variables.SetNumber(2000003, -1);
  g_map.mapId = 9;
  g_player.x = 1;
  g_mapEvents.emplace_back();
  g_system.lastSaveSlot = 4;
  // Fills the cache first, so that the applied load could take a snapshot from it. The two reads
  // counted at the end show that it went to the file instead.
  ASSERT_TRUE(Peek(1));
  ASSERT_TRUE(Apply());
  EXPECT_EQ(g_variables.GetNumber(2000003), 33);
  EXPECT_EQ(g_variables.GetString(3000001), "saved text");
  // The variables keep a pointer to the system state. After the load it must lead to the live one:
  // the cache is emptied, and a pointer into a snapshot would be left dangling.
  EXPECT_EQ(g_variables.systemState, &g_system);
  EXPECT_EQ(g_map.mapId, 4);
  EXPECT_EQ(g_player.x, 12);
  ASSERT_EQ(g_pictureList.pictures.size(), 2u);
  EXPECT_EQ(g_variableDb.GetInt(0, 1, 0), 77);
  EXPECT_TRUE(g_mapEvents.empty());
  // The file holds the slot number from before its own save, so the 1 comes from the slot being
  // loaded and not from the file.
  EXPECT_EQ(g_system.lastSaveSlot, 1);
  EXPECT_TRUE(g_saveManager.snapshots.empty()) << "an applied load empties the cache";
  EXPECT_EQ(g_runState.resetInProgress, 1);
  EXPECT_EQ(mapReadsApplied_.back(), true);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(reads_, 2) << "apply always reads the file";
}

TEST_F(SaveLoaderTest, AppliedLoadKeepsTheGamesTileSets) {
  // Read at the start, not saved: a loaded game that then moves to another
  // map finds that map's tileset.
  g_map.tileSets.assign(3, TileSet{});
  g_map.tileSets[2].name = "Orchard";
  ASSERT_TRUE(Apply());
  ASSERT_EQ(g_map.tileSets.size(), 3u);
  EXPECT_EQ(g_map.tileSets[2].name, "Orchard");
}

TEST_F(SaveLoaderTest, AppliedLoadCarriesTheLoadedSettingsOver) {
  // Of 0x1207 only the low byte, 0x07, is expected in triggerRange after the load, in place of the
  // 255 put there below.
  g_system.playerCompanionGraphic = 0x1207;
  SavedInputLocks locks;
  // (basic, player) of button 1, 2, 3, down, left, right, up.
  locks.switches = {1, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0};
  locks.keys[30] = 0;
  locks.devices = {0, 1};
  g_system.savedInputLocks = locks;
  ASSERT_TRUE(SaveVizuToSlot(2, "Save/SaveData"));
  // The live state is wiped after the save, so the values checked below can have come only out of
  // the file.
  g_system = Vizu_System();
  g_player.triggerRange.assign(1, 255);
  g_input = Vizu_Input();
  g_runState.debugInfoMode = 0;

  ASSERT_TRUE(Apply(2));
  EXPECT_EQ(g_player.triggerRange[0], 0x07) << "the player's copy of the companion graphic";
  // The saved pairs are unpacked as basic, then player: button 1 has (1, 0) and is shut for the
  // player only, button 3 has (0, 1) and is shut on the basic side, and up has (0, 0) and is shut
  // on both.
  EXPECT_EQ(g_input.playerEnabled[ENABLE_BUTTON1], 0);
  EXPECT_EQ(g_input.basicEnabled[ENABLE_DOWN], 1);
  EXPECT_EQ(g_input.playerEnabled[ENABLE_DOWN], 1);
  EXPECT_EQ(g_input.basicEnabled[ENABLE_BUTTON3], 0);
  EXPECT_EQ(g_input.playerEnabled[ENABLE_LEFT], 0);
  EXPECT_EQ(g_input.basicEnabled[ENABLE_RIGHT], 1);
  EXPECT_EQ(g_input.playerEnabled[ENABLE_UP], 0);
  EXPECT_EQ(g_input.basicEnabled[ENABLE_UP], 0);
  EXPECT_EQ(g_input.keyEnabled[30], 0);
  EXPECT_EQ(g_input.mouseEnabled, 0);
  EXPECT_EQ(g_runState.debugInfoMode, -10) << "the title caption is built again";
  g_input = Vizu_Input();
}

TEST_F(SaveLoaderTest, RefusedAppliedLoadLeavesTheLiveGameAsItWas) {
  // The files are built before the loop touches the live game, so they carry 33 and map 4. A load
  // that applied one by mistake would show these instead of -7 and 9.
  const std::vector<std::vector<uint8_t>> refused = {
      std::vector<uint8_t>(saved_.begin(), saved_.end() - 1), Framed([](SaveFileShape& s) { s.title = "X"; }),
      Framed([](SaveFileShape& s) { s.version = 143; })};
  for (const auto& file : refused) {
    g_variables.SetNumber(2000003, -7);
    g_map.mapId = 9;
    g_mapEvents.assign(2, Vizu_Event{});
    PutBytes(Path(1), file);
    EXPECT_FALSE(Apply());
    EXPECT_EQ(g_variables.GetNumber(2000003), -7);
    EXPECT_EQ(g_map.mapId, 9);
    EXPECT_EQ(g_mapEvents.size(), 2u);
    EXPECT_EQ(g_runState.resetInProgress, 0);
  }
  EXPECT_EQ(reports_.size(), 3u) << "each refusal reported, none swallowed";
}

TEST_F(SaveLoaderTest, AppliedSaveWithoutVariableDatabaseEndsTheProgram) {
  g_variableDb = Vizu_Database();
  ASSERT_TRUE(SaveVizuToSlot(2, "Save/SaveData"));
  ResetSaveManager();
  // The end of the program arrives as a thrown ProgramEnded. If the load merely returned, the code
  // would still be -100 and the check would fail.
  int code = -100;
  try {
    Apply(2);
  } catch (const ProgramEnded& ended) {
    code = ended.code;
  }
  EXPECT_EQ(code, 1) << "the run ended on an error";
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0][0], "マップならびに可変DB情報が保存されていないセーブデータをロードしました、ゲームを終了します");
}

TEST_F(SaveLoaderTest, ReplayLoadHandsTheRecordOver) {
  PutBytes(Path(1), Framed([](SaveFileShape& shape) {
    shape.withReplay = true;
    // Each pair is a code and its value: {250, 777} comes back as values[0] of 777, and the 12 of
    // the second pair as codes[1].
    shape.replay = {{250, 777}, {12, 0x05}, {3, 0x01}};
  }));
  g_system.lastSaveSlot = 6;
  g_runState.sceneNumber = SCENE_GAME;
  // With the apply flag off and the replay flag on, the record goes to g_replay and the scene to
  // the restart. The slot number of the live game, 6, stays.
  ASSERT_TRUE(g_saveManager.LoadSaveFile(1, false, true, "Save/SaveData"));
  EXPECT_EQ(g_runState.sceneNumber, SCENE_RESTART);
  EXPECT_EQ(g_replayPlaying, 1);
  EXPECT_EQ(g_replayFinished, 0);
  ASSERT_EQ(g_replay.codes.size(), 3u);
  EXPECT_EQ(g_replay.values[0], 777);
  EXPECT_EQ(g_replay.codes[1], 12);
  EXPECT_EQ(g_system.lastSaveSlot, 6);
}

TEST_F(SaveLoaderTest, ReplayLoadOfAFileWithoutRecordKeepsTheSnapshotsOwn) {
  Vizu_Replay fresh;
  // A file without a record is no failure. The replay handed over is then the one a new snapshot
  // starts with, which has a single code.
  ASSERT_TRUE(g_saveManager.LoadSaveFile(1, false, true, "Save/SaveData"));
  EXPECT_EQ(g_replay.codes, fresh.codes);
  EXPECT_EQ(g_replay.codes.size(), 1u);
}

TEST_F(SaveLoaderTest, AppliedLoadReleasesEveryImageOfTheOldGame) {
  platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
  platform::Renderer& renderer = platform::TheKit().renderer();
  // Images the old game holds outside the graphics cache: windows,
  // sprites, screenshots, pictures, and views cut from them.
  std::vector<int> old;
  for (int i = 0; i < 40; ++i) old.push_back(renderer.MakeImage(32, 16, i % 2 == 0));
  old.push_back(renderer.DeriveImage(old[0], 0, 0, 8, 8));
  // Everything is gathered into locals first and checked only after the kit is removed, because a
  // failing ASSERT leaves the test at once and would leave the kit installed.
  const bool applied = Apply();
  const size_t left = renderer.ImageCount();
  std::vector<int> alive;
  for (const int image : old) {
    int width = 0, height = 0;
    if (renderer.ImageSize(image, width, height)) alive.push_back(image);
  }
  platform::RemoveKit();
  ASSERT_TRUE(applied);
  EXPECT_TRUE(alive.empty()) << alive.size() << " images of the old game are still alive";
  EXPECT_LE(left, 2u) << "only the load's own work images are left";
}

TEST_F(SaveLoaderTest, ApplyThatFailsInTheLiveGameKeepsTheSlotAndTheCache) {
  ASSERT_TRUE(SaveVizuToSlot(2, "Save/SaveData"));
  // A live picture reader that fails after the system state was read; the
  // file itself reads cleanly.
  SaveSectionCalls calls = TheSaveSectionCalls();
  // Copied out before it is replaced, since the new reader still calls it and calls itself is
  // moved away below.
  const auto read = calls.readPictures;
  // The file's own check reads with apply off and passes. Only the read into the live game fails,
  // so the error comes after the point where a bad file would have been refused.
  calls.readPictures = [read](Vizu_PictureList& pictures, bool apply) { return !apply && read(pictures, apply); };
  InstallSaveSectionCalls(std::move(calls));
  // Puts slot 1 into the cache, so that there is something the failed load of slot 2 could wrongly
  // empty.
  ASSERT_TRUE(Peek(1));
  EXPECT_FALSE(Apply(2));
  EXPECT_NE(g_system.lastSaveSlot, 2) << "not the slot of a load that failed";
  EXPECT_EQ(g_saveManager.loadedMarks[Vizu_SaveManager::MakeSaveKey(Path(1))], 1) << "the cache stays";
}

// The font fields of the live system state, as the game wires them.
class LiveSystemFontsHost final : public FontCacheHost {
 public:
  SystemFontFieldsRef SystemFonts() override {
    return {g_system.fontFaces, g_system.fontFaceStates, g_system.fifthSlotFace};
  }
};

TEST_F(SaveLoaderTest, AppliedLoadClearsTheFacesThatTheSaveHadCleared) {
  InstallFontCacheHost(std::make_unique<LiveSystemFontsHost>());
  g_fontCache = Vizu_FontCache();
  SelectDefaultFonts();
  // Slot 4 cleared before the save, its face field left with an old face.
  g_system.fontFaces[4].clear();
  // Index 4 is the fifth slot. Its entry in the list is empty while the separate field still names
  // a face, and the load has to follow the empty entry: the field ends as the default face.
  g_system.fifthSlotFace = "Old Serif";
  const bool saved = SaveVizuToSlot(2, "Save/SaveData");
  const bool applied = saved && Apply(2);
  // The results are copied before the host is taken out and the font cache reset, as the default
  // face to compare with is lost by that.
  const std::string fifth = g_system.fifthSlotFace;
  const int32_t state = g_system.fontFaceStates[4];
  const std::string defaultFace = g_fontCache.defaultFace;
  InstallFontCacheHost(nullptr);
  g_fontCache = Vizu_FontCache();
  ASSERT_TRUE(applied);
  EXPECT_EQ(fifth, defaultFace);
  EXPECT_EQ(state, 0) << "no face given";
}

}  // namespace
