// One frame: the update order of both editor-version orders, the stop
// check, drawing only when the frame is due, the reset after a return to the
// title (sounds played by file name among it), and the display origin of a
// place transfer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/basic_settings.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "state/database_seam.h"
#include "shell/frame_steps.h"
#include "shell/vizu_scene.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "builder/database_writer.h"
#include "data/database.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/error_log.h"
#include "runtime/game_folders.h"
#include "sound/midi_library.h"
#include "sound/sound_manager.h"
#include "temp_folder.h"
#include "../state/shell_state_fixture.h"

namespace {

using Trace = std::vector<std::string>;

// Stands in for the game's frame steps: each override only writes its name, and the arguments the
// tests care about, to a list, and none calls the base class, so a frame run with it moves no
// player and draws nothing. What the tests read is therefore the order in which
// Vizu_Scene::RunOneFrame calls the steps. A new step of FrameSteps that is not overridden here
// would run its base version during these tests and leave no mark in the list.
class RecordingSteps : public FrameSteps {
 public:
  // Only a reference is kept, so the list must outlive the installed steps.
  explicit RecordingSteps(Trace& trace) : trace_(trace) {}
  // The flag is read at the moment of the call, which lets a test tell the reset's extra map
  // update from the ordinary one.
  void MapUpdate() override { Note(g_keepEventAppearance ? "map(keep)" : "map"); }
  void PlayerUpdate(int32_t input, int32_t motion) override {
    Note("player(" + std::to_string(input) + "," + std::to_string(motion) + ")");
  }
  void PlanesUpdate(Vizu_Scene&) override { Note("planes"); }
  void DownloadPoll() override { Note("download"); }
  void MainInterpreter() override {
    Note("main");
    // Raised in the middle of the frame, as an event command could do it. It stays raised until a
    // test lowers it.
    if (stopAtMain) g_stopFrame = 1;
  }
  void ParallelCommonEvents() override { Note("parallel"); }
  void ChoiceWindowUpdate() override { Note("choice"); }
  void MessageWindowUpdate() override { Note("message"); }
  void PicturesUpdate() override { Note("pictures"); }
  void SoundUpdate() override { Note("sound"); }
  void ColorToneUpdate() override { Note("tone"); }
  void FlushSaves() override { Note("saves"); }
  void DrawMapScene(Vizu_Scene&) override { Note("draw map"); }
  void DrawPictures(int32_t layer) override { Note("draw pictures " + std::to_string(layer)); }
  void DrawWindows() override { Note("draw windows"); }
  void DrawKeyInputFields() override { Note("draw key input"); }
  bool stopAtMain = false;

 private:
  void Note(const std::string& step) { trace_.push_back(step); }
  Trace& trace_;
};

class OneFrameTest : public shell_testing::ShellStateTest {
 protected:
  // Every test starts with a map already current and the game scene chosen. Without the map number
  // the first frame would carry out the start transfer, which FirstFrameLoadsTheStartMap brings
  // about on purpose.
  void SetUp() override {
    ShellStateTest::SetUp();
    ResetMap();
    ResetPlayer();
    auto steps = std::make_unique<RecordingSteps>(trace);
    // The pointer is taken before the move. From then on the installed steps own the object, and
    // the pointer only serves to set stopAtMain.
    steps_ = steps.get();
    InstallFrameSteps(std::move(steps));
    scene_ = std::make_unique<Vizu_Scene>();
    g_map.mapId = 1;  // a map is loaded: no first transfer
    g_runState.sceneNumber = SCENE_GAME;
  }
  // The scene goes first, while the map events its sprites point at still exist, and the recorder
  // is replaced before the list it refers to is destroyed.
  void TearDown() override {
    scene_.reset();
    InstallFrameSteps(nullptr);
    ResetMap();
    ResetSoundManager();
    ShellStateTest::TearDown();
  }
  // Runs one frame and returns a copy of its steps alone, so a result kept by a test is not
  // changed by a later call. The draw flag is set by hand here, which keeps the tests independent
  // of real time.
  Trace RunFrame(bool draw) {
    trace.clear();
    scene_->pacing.drawThisFrame = draw ? 1 : 0;
    scene_->RunOneFrame();
    return trace;
  }

  Trace trace;
  RecordingSteps* steps_ = nullptr;
  std::unique_ptr<Vizu_Scene> scene_;
};

// The five steps that both update orders run in the same sequence.
const Trace kWindowsToTone = {"choice", "message", "pictures", "sound", "tone"};

Trace Joined(std::initializer_list<Trace> parts) {
  Trace all;
  for (const Trace& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// From 231 on the player is updated twice: once with motion only, before the interpreters, and
// once with input only, after them.
TEST_F(OneFrameTest, NewerEditorsMoveThePlayerBeforeTheInterpreters) {
  g_editorVersion = 231;
  EXPECT_EQ(RunFrame(false), Joined({{"map", "player(0,1)", "planes", "download", "main", "parallel", "player(1,0)"},
                                     kWindowsToTone,
                                     {"saves"}}));
}

// Up to 230 a single player update takes both input and motion, and it follows the interpreters.
// 230 and 231 are the two sides of the boundary.
TEST_F(OneFrameTest, OlderEditorsRunTheInterpretersFirstAndThePlanesLast) {
  g_editorVersion = 230;
  EXPECT_EQ(RunFrame(false),
            Joined({{"map", "main", "parallel", "player(1,1)"}, kWindowsToTone, {"planes", "download", "saves"}}));
}

TEST_F(OneFrameTest, ADrawnFrameDrawsItsLayersInOrder) {
  const Trace trace = RunFrame(true);
  // The drawing steps are the last five of the frame, after the saves.
  const Trace drawing(trace.end() - 5, trace.end());
  EXPECT_EQ(drawing, (Trace{"draw map", "draw pictures 0", "draw windows", "draw pictures 1", "draw key input"}));
  EXPECT_EQ(scene_->pacing.lastDrawn, 1);
  EXPECT_EQ(RunFrame(false).back(), "saves");
  EXPECT_EQ(scene_->pacing.lastDrawn, 0) << "an undrawn frame is not flipped next cycle";
}

TEST_F(OneFrameTest, AStoppedFrameNeitherDrawsNorWritesSaves) {
  // The stop check comes right after the parallel events in both orders. With 230 this also cuts
  // off the planes and the download poll, which with 231 have already run by then.
  for (int editor : {230, 231}) {
    g_editorVersion = editor;
    steps_->stopAtMain = true;
    const Trace trace = RunFrame(true);
    EXPECT_EQ(trace.back(), "parallel") << editor;
    EXPECT_EQ(scene_->pacing.lastDrawn, 0);
    // The flag is global, so it would otherwise still be raised when the next editor's frame
    // starts.
    g_stopFrame = 0;
  }
}

TEST_F(OneFrameTest, FrozenScreenIsNotDrawn) {
  // Drawing is asked for and still left out, while the updates run through to the saves.
  g_runState.screenFrozen = 1;
  EXPECT_EQ(RunFrame(true).back(), "saves");
}

TEST_F(OneFrameTest, FrameCounterWraps) {
  // The highest value the counter reaches: the next frame gives 0, not 10000000.
  g_system.frameCounter = 9999999;
  RunFrame(false);
  EXPECT_EQ(g_system.frameCounter, 0);
}

// The data counts come from g_systemDb, where the entries of sounds played
// by name are written too; the entries are also recorded.
class SoundCounts : public DatabaseSeam {
 public:
  int32_t SystemDataCount(int32_t type) override { return g_systemDb.GetDataCount(type); }
  // Field 0 takes the file name and fields 1 to 3 the numbers, matching the four items
  // OneFrameSoundTest::SetUp gives each sound type.
  void EnterSoundEntry(int32_t type, int32_t id, const std::string& name, int32_t a, int32_t b, int32_t c) override {
    entered.push_back(std::to_string(type) + ":" + std::to_string(id) + ":" + name);
    g_systemDb.SetString(type, id, 0, name);
    g_systemDb.SetInt(type, id, 1, a);
    g_systemDb.SetInt(type, id, 2, b);
    g_systemDb.SetInt(type, id, 3, c);
  }
  std::vector<std::string> entered;
};

// A MIDI library that records the pieces it is told to forget.
std::vector<int>& DeletedPieces() {
  // One list for the whole process, reachable from a lambda without captures. SetUp empties it, or
  // pieces from an earlier test would be counted.
  static std::vector<int> deleted;
  return deleted;
}

class OneFrameSoundTest : public OneFrameTest {
 protected:
  // The order matters: the database needs its types before the seam can count their entries, and
  // the ID limits and the sound tables are set up once those counts can be had.
  void SetUp() override {
    OneFrameTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(folder_.path());
    g_dataFolder = "Data/";
    g_systemDb = Vizu_Database();
    g_systemDb.kind = DbKind::System;
    const std::vector<DbItemSpec> items = {{"File", DB_KIND_TEXT, 0}, {"Volume", DB_KIND_NUMBER, 0},
                                           {"Tempo", DB_KIND_NUMBER, 0}, {"Extra", DB_KIND_NUMBER, 0}};
    // Type 0 is a filler, so that the sound types get the numbers 1 to 3, with 30, 25 and 40
    // entries.
    AddDatabaseType(g_systemDb, "Maps", items, 1);
    for (int32_t count : {30, 25, 40}) AddDatabaseType(g_systemDb, "Sounds", items, count);
    auto seam = std::make_unique<SoundCounts>();
    counts_ = seam.get();
    InstallDatabaseSeam(std::move(seam));
    g_runState.SetSoundIdLimits();
    ResetSoundManager();
    g_soundManager.SizeTables();
    DeletedPieces().clear();
    g_midiApi.deletePiece = [](int list) { DeletedPieces().push_back(list); };
  }
  // Sounds are let go while the kit, whose mixer their handles belong to, is still installed.
  void TearDown() override {
    ResetSoundManager();
    ResetMidiLibrary();
    g_systemDb = Vizu_Database();
    platform::RemoveKit();
    OneFrameTest::TearDown();
  }
  // A short tone as a WAV file below the data folder.
  void PutTone(const std::string& name) {
    std::string wav = "RIFF";
    const uint32_t frames = 4000;
    // Appends the lowest byte first, as WAV files store their numbers.
    auto le = [&wav](uint32_t v, int bytes) {
      for (int i = 0; i < bytes; ++i) wav.push_back(static_cast<char>(v >> (8 * i)));
    };
    // The size after this field: 36 bytes of headers plus 4000 samples of 2 bytes, 8036 in all.
    le(36 + frames * 2, 4);
    wav += "WAVEfmt ";
    // The format chunk: 16 bytes long, PCM, one channel, 22050 samples a second, 44100 bytes a
    // second (22050 * 2), 2 bytes per sample frame, 16 bits.
    le(16, 4), le(1, 2), le(1, 2), le(22050, 4), le(44100, 4), le(2, 2), le(16, 2);
    wav += "data";
    le(frames * 2, 4);
    // A square wave with a period of 50 samples, 441 Hz. The cast keeps the bits of the negative
    // half: -8000 is written as 57536.
    for (uint32_t i = 0; i < frames; ++i) le(static_cast<uint16_t>(i % 50 < 25 ? 8000 : -8000), 2);
    folder_.Write("Data/" + name, wav);
  }

  testing_support::TempFolder folder_;
  SoundCounts* counts_ = nullptr;
};

TEST_F(OneFrameSoundTest, ResetReplaysSoundsPlayedByName) {
  // The content is WAV data in spite of the name, and the test expects it to load all the same.
  PutTone("town.ogg");
  g_runState.resetInProgress = 1;
  g_system.currentBgmId = BGM_ID_BY_NAME;
  g_system.currentBgmName = "town.ogg";
  g_system.currentBgsId = 17;  // at the BGS limit: entered by name, but the name is empty
  const Trace trace = RunFrame(false);
  EXPECT_EQ(trace.front(), "map(keep)") << "the reset updates the map once keeping the events' looks";
  EXPECT_EQ(g_system.currentBgmId, 20);
  // An empty name ends as no BGS at all and enters nothing, so the list below holds the BGM alone.
  EXPECT_EQ(g_system.currentBgsId, -1);
  EXPECT_EQ(counts_->entered, (std::vector<std::string>{"1:20:town.ogg"}));
  EXPECT_EQ(g_runState.namedSoundRing[SOUND_KIND_BGM], 1);
  // Looking up a missing key this way would add a 0, which the next check catches.
  const int32_t town = g_soundCaches[0]["Data/town.ogg"];
  EXPECT_NE(town, 0);
  EXPECT_EQ(g_soundManager.handleById[SOUND_BGM][20], town) << "the slot takes the cached handle";
  EXPECT_EQ(g_soundManager.bgmHandle, town);
  EXPECT_EQ(platform::TheKit().mixer().IsPlaying(town), 1);
  EXPECT_EQ(g_runState.resetInProgress, 0);
  g_runState.resetInProgress = 0;
  EXPECT_NE(RunFrame(false).front(), "map(keep)") << "the reset runs once";
}

TEST_F(OneFrameSoundTest, ABgsRestoredByNameLeavesTheMidiMarkOfTheBgmWithItsSlotNumber) {
  PutTone("brook.wav");
  const int32_t bgsSlot = g_runState.soundIdLimits[SOUND_KIND_BGS];
  // The table is indexed by BGM number. The BGS restored below gets the same number in its own
  // list, and must not be taken for that BGM.
  g_soundManager.bgmIsMidiById[static_cast<size_t>(bgsSlot)] = 1;
  g_runState.resetInProgress = 1;
  g_system.currentBgsId = BGM_ID_BY_NAME;
  g_system.currentBgsName = "brook.wav";
  RunFrame(false);
  EXPECT_EQ(g_system.currentBgsId, bgsSlot);
  EXPECT_NE(g_soundManager.bgsHandle, 0);
  // BGS files share cache 0 with the BGM.
  EXPECT_EQ(g_soundManager.bgsHandle, g_soundCaches[0]["Data/brook.wav"]);
  EXPECT_EQ(g_soundManager.bgmIsMidiById[static_cast<size_t>(bgsSlot)], 1);
  EXPECT_TRUE(DeletedPieces().empty()) << "no MIDI piece is deleted";
}

// Player positions are in half tiles and origins in quarter pixels. Down the map the middle case
// gives (2 * 40 + 2) * 32 - 960 = 1664. Looping across lifts the limits for X only: the last case
// would give -768 for Y and is still held at 0.
struct TransferCase {
  std::string name;
  int32_t mapWidth, mapHeight;
  uint8_t loopX;
  int32_t x, y;
  int32_t originX, originY;
};

class TransferOrigin : public OneFrameTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferOrigin, FollowsThePlayerWithinTheMap) {
  const TransferCase& c = GetParam();
  // The transfer goes to map 1, already current since SetUp, so the size written here is the one
  // the origin is limited by.
  g_map.mapData.header.width = c.mapWidth;
  g_map.mapData.header.height = c.mapHeight;
  g_map.loopX = c.loopX;
  g_runState.transferMap = 1;
  g_runState.transferX = c.x;
  g_runState.transferY = c.y;
  scene_->ExecuteTransfer();
  EXPECT_EQ(g_map.displayX, c.originX);
  EXPECT_EQ(g_map.displayY, c.originY);
  EXPECT_EQ(g_player.x, c.x);
  EXPECT_EQ(g_followers[4].y, c.y) << "the followers gather on the player";
}

// 640 x 480 at tile size 32: X = (2x + 2) * 32 - 1280, at most 4 * (w * 32 - 640).
INSTANTIATE_TEST_SUITE_P(
    Maps, TransferOrigin,
    ::testing::Values(TransferCase{"SmallMapGivesZero", 10, 8, 0, 6, 6, 0, 0},
                      TransferCase{"MiddleOfALargeMap", 100, 100, 0, 60, 40, 2624, 1664},
                      TransferCase{"RightEdgeIsClamped", 40, 40, 0, 78, 2, 2560, 0},
                      TransferCase{"LoopingMapKeepsNegative", 40, 40, 1, 2, 2, -1088, 0}),
    [](const ::testing::TestParamInfo<TransferCase>& info) { return info.param.name; });

TEST_F(OneFrameTest, TheDebugWindowIsRefreshedOnEveryFrameThatRunsItsUpdate) {
  struct Case {
    const char* name;
    bool draw, frozen, stopped;
    int refreshed;
  };
  for (const Case& c : {Case{"drawn", true, false, false, 1}, Case{"skipped", false, false, false, 1},
                        Case{"frozen in a transition", true, true, false, 1},
                        Case{"stopped by a load", true, false, true, 0}}) {
    SCOPED_TRACE(c.name);
    // Raised by hand before each frame. A refresh lowers it, so a flag still up afterwards means
    // the frame ended at the stop check before getting there.
    g_debugWindowDirty = 1;
    g_runState.screenFrozen = c.frozen ? 1 : 0;
    steps_->stopAtMain = c.stopped;
    RunFrame(c.draw);
    g_stopFrame = 0;
    EXPECT_EQ(g_debugWindowDirty, c.refreshed ? 0 : 1);
  }
}

// A transfer in mid-step: the player arrives standing, its walk cycle and
// stop count started again, as after a jump.
TEST_F(OneFrameTest, ATransferResetsThePlayersMotion) {
  g_map.mapData.header.width = 20;
  g_map.mapData.header.height = 20;
  struct Case {
    const char* name;
    uint8_t walkAnime, stepAnime;
    int16_t pattern;
  };
  // Either kind of animation brings the pattern back to the base pattern, 1. With neither, the
  // pattern 2 is a chosen look and stays.
  for (const Case& c : {Case{"walking", 1, 0, 1}, Case{"stepping in place", 0, 1, 1}, Case{"no animation", 0, 0, 2}}) {
    SCOPED_TRACE(c.name);
    g_player.walkAnime = c.walkAnime;
    g_player.stepAnime = c.stepAnime;
    g_player.basePattern = 1;
    g_player.pattern = 2;  // a step's frame
    g_player.animCounter = 5.5;
    g_player.animStep = 1;
    g_player.stopCount = 40;
    g_runState.transferMap = 1;
    g_runState.transferX = 6;
    g_runState.transferY = 6;
    scene_->ExecuteTransfer();
    EXPECT_EQ(g_player.pattern, c.pattern);
    EXPECT_EQ(g_player.animCounter, 0.0);
    EXPECT_EQ(g_player.animStep, -1);
    EXPECT_EQ(g_player.stopCount, 0);
  }
}

TEST_F(OneFrameTest, EventSpritesAreBoundAgainWhenTheEventListChanges) {
  // Checks the links both ways by address, since events and sprites hold pointers to each other.
  const auto bound = [this] {
    if (scene_->eventSprites.size() != g_mapEvents.size()) return false;
    for (size_t i = 0; i < g_mapEvents.size(); ++i)
      if (scene_->eventSprites[i].character() != &g_mapEvents[i] || g_mapEvents[i].sprite != &scene_->eventSprites[i])
        return false;
    return true;
  };
  g_mapEvents.emplace_back();
  RunFrame(false);
  EXPECT_TRUE(bound()) << "a grown list";
  // Asking for more than the capacity forces a new buffer. The number of events stays the same, so
  // comparing sizes alone would miss that every sprite now points at freed memory.
  g_mapEvents.reserve(g_mapEvents.capacity() + 8);  // the events move
  RunFrame(false);
  EXPECT_TRUE(bound()) << "a moved list";
  g_mapEvents.clear();
  RunFrame(false);
  EXPECT_TRUE(scene_->eventSprites.empty()) << "an emptied list";
}

TEST_F(OneFrameTest, FirstFrameLoadsTheStartMap) {
  // Undoes SetUp's current map, so that the frame itself has to carry out the pending transfer to
  // map 3.
  g_map.mapId = -1;
  g_runState.transferMap = 3;
  RunFrame(false);
  EXPECT_EQ(g_map.mapId, 3);
}

}  // namespace
