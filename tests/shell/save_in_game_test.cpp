// Saving and loading in whole runs of the demo with the game's interpreter:
// the save command at one frame, changes, the load command at a later frame
// bring back the saved variables, map, position and music; a save with a recorded
// input, loaded for replay, starts the game again from the title and plays
// the input back.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <filesystem>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_save.h"
#include "builder/save_file_writer.h"
#include "builder/event_script_variables.h"
#include "demo_game.h"
#include "demo_music_and_dusk.h"
#include "demo_save_point.h"
#include "demo_town.h"
#include "game_run_fixture.h"
#include "platform/backend/headless/input_script.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "runtime/input_replay.h"
#include "save/save_manager.h"
#include "save/save_snapshot.h"
#include "shell/frame_steps.h"
#include "shell/game_database_seam.h"
#include "shell/game_interpreter_seam.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

using game_testing::DEMO_PLAY_FRAME;
using game_testing::DemoAt;
using game_testing::GameEventsRunTest;

constexpr int32_t NORMAL = 2'000'000;
constexpr int32_t MARK_VARIABLE = NORMAL + 60;
constexpr int32_t BGM_MEADOW = 0;

// Gives the idle main interpreter `script` to run this frame.
void RunOnMain(const EventScript& script) {
  Vizu_Interpreter* main = AsInterpreter(g_system.interpreter);
  ASSERT_NE(main, nullptr);
  ASSERT_FALSE(main->Running()) << "the demo's own events have finished";
  main->ownCommands = script.Build();
  main->UseOwnCommands();
  main->line = 0;
}

void SetVariableTo(EventScript& script, int32_t variable, int32_t value) {
  SetVariable(script, NORMAL + variable, value, 0, VariableFlags(0, 0));
}

EventScript SaveCommand(SaveOperation operation, int32_t slot) {
  EventScript script;
  SaveLoad(script, operation, slot);
  return script;
}

// The game's own frame steps, with work of the test's before the main
// interpreter's update of chosen frames, counted from the start of play
// ("New game" picked on the title menu).
class ScriptedFrames final : public FrameSteps {
 public:
  using Work = std::function<void(int32_t frame)>;
  explicit ScriptedFrames(Work work) : work_(std::move(work)) {}
  void MainInterpreter() override {
    ++frame_;
    work_(frame_ - DEMO_PLAY_FRAME);
    FrameSteps::MainInterpreter();
  }

 private:
  Work work_;
  int32_t frame_ = 0;
};

class SaveInGameTest : public GameEventsRunTest {
 protected:
  void TearDown() override {
    g_replayPlaying = g_replayFinished = 0;
    g_replay = Vizu_Replay();
    GameEventsRunTest::TearDown();
  }
};

struct GameState {
  int32_t mark = 0, mapId = 0, bgm = 0, displayX = 0, x = 0, y = 0;
  bool operator==(const GameState&) const = default;
};

GameState StateNow() {
  return {g_variables.GetNumber(MARK_VARIABLE), g_map.mapId, g_system.currentBgmId, g_map.displayX, g_player.x,
          g_player.y};
}

TEST_F(SaveInGameTest, ALoadAtFrameTwoHundredBringsBackTheGameSavedAtFrameOneHundred) {
  GameState saved, changed, loaded;
  InstallFrameSteps(std::make_unique<ScriptedFrames>([&](int32_t frame) {
    switch (frame) {
      case 90:
        g_variables.SetNumber(MARK_VARIABLE, 123);
        g_soundManager.Play(SOUND_BGM, BGM_MEADOW, 0, 0, -1);
        break;
      case 100:
        saved = StateNow();
        RunOnMain(SaveCommand(SaveOperation::Save, 1));
        break;
      case 150:
        // Another value, the house, no music.
        g_variables.SetNumber(MARK_VARIABLE, 999);
        g_soundManager.Play(SOUND_BGM, -1, 0, 0, -1);
        g_runState.transferPending = 1;
        g_runState.transferMap = DEMO_HOUSE_MAP;
        g_runState.transferX = 6;
        g_runState.transferY = 8;
        break;
      case 199: changed = StateNow(); break;
      case 200: RunOnMain(SaveCommand(SaveOperation::Load, 1)); break;
      case 202: loaded = StateNow(); break;
      default: break;
    }
  }));
  StartNewGame();
  EXPECT_EQ(Run(DemoAt(210)), 0);
  EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].text);
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu_ErrorLog.txt")) << folder().Read("Vizu_ErrorLog.txt");
  EXPECT_TRUE(std::filesystem::exists(game() / "Save" / "SaveData01.sav"));
  EXPECT_EQ(saved.mark, 123);
  EXPECT_EQ(saved.mapId, DEMO_TOWN_MAP);
  EXPECT_EQ(saved.bgm, BGM_MEADOW);
  EXPECT_EQ(changed.mark, 999);
  EXPECT_EQ(changed.mapId, DEMO_HOUSE_MAP);
  EXPECT_NE(changed.bgm, BGM_MEADOW);
  EXPECT_NE(std::pair(changed.x, changed.y), std::pair(saved.x, saved.y));
  EXPECT_EQ(loaded, saved);
  EXPECT_EQ(g_system.lastSaveSlot, 1);
}

TEST_F(SaveInGameTest, ASaveLoadedForReplayStartsFromTheTitleAndPlaysItsInputBack) {
  // The record: the generator's state, then 200 frames holding down.
  constexpr int32_t SEED = 4242, DOWN = 0x02, HELD_FRAMES = 200;
  int32_t downFrames = 0, restartedMark = -1;
  InstallFrameSteps(std::make_unique<ScriptedFrames>([&](int32_t frame) {
    if (frame == 50) {
      g_variables.SetNumber(MARK_VARIABLE, 7);
      Vizu_SaveSnapshot snapshot;
      snapshot.CaptureLiveState();
      SaveFileShape shape;
      shape.title = DEMO_TITLE;
      shape.sections = SaveSectionsOf(snapshot);
      shape.withReplay = true;
      shape.replay = {{REPLAY_CODE_SEED, SEED}, {HELD_FRAMES, DOWN}};
      const std::vector<uint8_t> bytes = WriteSaveFrame(shape);
      folder().Write("Save/SaveData01.sav", std::string(bytes.begin(), bytes.end()));
      RunOnMain(SaveCommand(SaveOperation::Replay, 1));
    }
    if (frame == 52) restartedMark = g_variables.GetNumber(MARK_VARIABLE);
    if (frame > 52 && g_replayPlaying && g_input.dirDown[DIR_DOWN]) ++downFrames;
  }));
  StartNewGame();
  EXPECT_EQ(Run(DemoAt(120)), 0);
  EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].text);
  EXPECT_EQ(restartedMark, 0) << "the game started again from the title";
  EXPECT_EQ(g_replayPlaying, 1);
  EXPECT_GT(downFrames, 50) << "the recorded input drives the game";
  EXPECT_GT(g_replay.framesPlayed, 50);
}

// The demo's save crystal, played with keys: Save to slot 1, then Load,
// whose slot list shows slot 1 used on the town and the others empty, and
// the load of slot 1 that brings the saved value back.
TEST_F(SaveInGameTest, TheSaveCrystalSavesAndItsLoadListShowsTheSavedMap) {
  std::vector<std::string> loadRows;
  InstallFrameSteps(std::make_unique<ScriptedFrames>([&](int32_t frame) {
    if (frame == 100 || frame == 300) {
      g_variables.SetNumber(MARK_VARIABLE, frame == 100 ? 5 : 6);
      EventScript call;
      SetVariableTo(call, DEMO_SAVE_PLACE_VARIABLE, DEMO_TOWN_MAP);
      call.Call(500'000 + DEMO_SAVE_MENU_EVENT);
      RunOnMain(call);
    }
    if (frame > 300 && loadRows.empty() && g_runState.choiceRows[0].rfind("Slot 1", 0) == 0)
      loadRows.assign(g_runState.choiceRows.begin(), g_runState.choiceRows.begin() + 4);
  }));
  // The menu shows its line and its choice together. Save: pick Save, pick
  // slot 1, close "Saved". Load: down to Load, pick it, pick slot 1.
  std::string keys;
  for (int frame : {130, 160, 190}) keys += std::to_string(DemoAt(frame)) + " key press Z\n";
  keys += std::to_string(DemoAt(315)) + " key press Down\n";
  for (int frame : {330, 360}) keys += std::to_string(DemoAt(frame)) + " key press Z\n";
  StartNewGame(keys);

  EXPECT_EQ(Run(DemoAt(400)), 0);
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu_ErrorLog.txt")) << folder().Read("Vizu_ErrorLog.txt");
  EXPECT_TRUE(std::filesystem::exists(game() / "Save" / "SaveData01.sav"));
  EXPECT_FALSE(std::filesystem::exists(game() / "Save" / "SaveData02.sav"));
  ASSERT_EQ(loadRows.size(), 4u);
  EXPECT_EQ(loadRows[0].rfind("Slot 1: Town, 0 min ", 0), 0u) << loadRows[0];
  EXPECT_EQ(loadRows[1], std::string("Slot 2: ") + DEMO_SAVE_EMPTY_LABEL);
  EXPECT_EQ(loadRows[2], std::string("Slot 3: ") + DEMO_SAVE_EMPTY_LABEL);
  EXPECT_EQ(loadRows[3], "Back");
  EXPECT_EQ(g_variables.GetNumber(MARK_VARIABLE), 5) << "slot 1 was loaded";
  EXPECT_EQ(g_system.lastSaveSlot, 1);
}

// The dusk falls about 20 seconds into the town's day whenever a game is
// loaded: a game saved in daylight and loaded dims after the delay, and one
// saved after the dusk comes back dimmed, however long play went on before.
constexpr int32_t DUSK_DONE = DEMO_DUSK_DELAY + DEMO_DUSK_FRAMES;

struct DuskLoad {
  const char* name;
  int32_t saveAt, loadAt;  // frames of play
};

void PrintTo(const DuskLoad& c, std::ostream* out) { *out << c.name; }

class DuskAfterALoad : public SaveInGameTest, public ::testing::WithParamInterface<DuskLoad> {};

TEST_P(DuskAfterALoad, FallsAsInANewGame) {
  const DuskLoad& c = GetParam();
  std::vector<int16_t> toneAfterLoad;
  InstallFrameSteps(std::make_unique<ScriptedFrames>([&](int32_t frame) {
    if (frame == c.saveAt) RunOnMain(SaveCommand(SaveOperation::Save, 1));
    if (frame == c.loadAt) RunOnMain(SaveCommand(SaveOperation::Load, 1));
    if (frame == c.loadAt + 10) toneAfterLoad.assign(g_system.tone.begin(), g_system.tone.end());
  }));
  StartNewGame();
  EXPECT_EQ(Run(DemoAt(c.loadAt + DUSK_DONE + 30)), 0);
  EXPECT_TRUE(boxes().empty()) << (boxes().empty() ? "" : boxes()[0].text);
  const std::vector<int16_t> dusk(std::begin(DEMO_DUSK_TONE), std::end(DEMO_DUSK_TONE));
  EXPECT_EQ(std::vector<int16_t>(g_system.tone.begin(), g_system.tone.end()), dusk);
  EXPECT_EQ(g_variables.GetNumber(DemoNormal(DEMO_DAY_VARIABLE)), DEMO_DAY_DUSK);
  if (c.saveAt > DUSK_DONE) {
    EXPECT_EQ(toneAfterLoad, dusk) << "the dusk came back with the game";
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, DuskAfterALoad,
                         ::testing::Values(DuskLoad{"SavedInDaylight", 100, 600},
                                           DuskLoad{"SavedAtDusk", DUSK_DONE + 60, DUSK_DONE + 300}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save the disk refuses (a file stands where the Save folder goes): the
// crystal says the slot could not be saved, after the error box.
TEST_F(SaveInGameTest, TheSaveCrystalSaysSoWhenTheSaveFailed) {
  std::vector<std::string> messages;
  InstallFrameSteps(std::make_unique<ScriptedFrames>([&](int32_t frame) {
    if (frame == 100) {
      EventScript call;
      SetVariableTo(call, DEMO_SAVE_PLACE_VARIABLE, DEMO_TOWN_MAP);
      call.Call(500'000 + DEMO_SAVE_MENU_EVENT);
      RunOnMain(call);
    }
    const std::string& shown = g_runState.messageText;
    if (!shown.empty() && (messages.empty() || messages.back() != shown)) messages.push_back(shown);
  }));
  std::filesystem::remove_all(game() / "Save");
  folder().Write("Save", "a file where the folder goes");
  // Save, slot 1, the error box, the crystal's answer.
  std::string keys;
  for (int frame : {130, 160, 190, 220, 250}) keys += std::to_string(DemoAt(frame)) + " key press Z\n";
  StartNewGame(keys);

  EXPECT_EQ(Run(DemoAt(300)), 0);
  const auto said = [&](const std::string& text) {
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(said("slot 1 could not be saved")) << ::testing::PrintToString(messages);
  EXPECT_FALSE(said("Saved to slot")) << ::testing::PrintToString(messages);
}

}  // namespace
