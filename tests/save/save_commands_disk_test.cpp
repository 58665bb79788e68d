// The save commands with the real save manager: a variable written into a
// save waits for the next flush, a read of a missing save gives 0 all the
// same, and a load made by the main interpreter keeps it alive and stops it.
#include "builder/event_script.h"
#include "builder/event_script_save.h"
#include "builder/event_script_variables.h"
#include "interpreter/vizu_interpreter.h"
#include "save_fixture.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

using save_testing::SaveTest;

constexpr int32_t NORMAL = 2'000'000;
constexpr int32_t STRING = 3'000'000;

class SaveCommandsOnDiskTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    g_runState.sceneNumber = SCENE_GAME;
    g_frameMultiplier = 1;
  }
  void TearDown() override {
    g_system.interpreter.reset();
    ResetInterpreterGlobals();
    g_stopFrame = 0;
    SaveTest::TearDown();
  }
  // The main interpreter (held by the system state, as in the game) runs
  // `script` for one frame.
  static Vizu_Interpreter& RunOnMain(const EventScript& script) {
    if (!AsInterpreter(g_system.interpreter)) g_system.interpreter = std::make_unique<Vizu_Interpreter>();
    Vizu_Interpreter& main = *AsInterpreter(g_system.interpreter);
    main.Reset(false);
    main.ownCommands = script.Build();
    main.UseOwnCommands();
    main.line = 0;
    g_runState.commandCounter = 0;
    main.Update();
    return main;
  }
  static int32_t ReadInFreshManager(int32_t slot, int32_t id) {
    ResetSaveManager();
    return g_saveManager.ReadSaveNumber(slot, id, "Save/SaveData");
  }
};

TEST_F(SaveCommandsOnDiskTest, AWriteReachesTheFileAtTheNextSaveCommand) {
  g_variables.SetNumber(NORMAL + 5, 11);
  EventScript save;
  SaveLoad(save, SaveOperation::Save, 1);
  RunOnMain(save);
  EXPECT_EQ(ReadInFreshManager(1, NORMAL + 5), 11);

  EventScript write;
  WriteSaveData(write, 77, 1, NORMAL + 5);
  RunOnMain(write);
  EXPECT_TRUE(g_saveManager.HasPendingWrites());
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, NORMAL + 5, "Save/SaveData"), 77) << "the snapshot holds it";

  EventScript other;
  SaveLoad(other, SaveOperation::Save, 2);
  RunOnMain(other);
  EXPECT_FALSE(g_saveManager.HasPendingWrites());
  EXPECT_EQ(ReadInFreshManager(1, NORMAL + 5), 77);
  EXPECT_EQ(ReadInFreshManager(2, NORMAL + 5), 11);
}

// The music volumes written into a save change the save's values, and the
// live game's volumes stay as they are.
TEST_F(SaveCommandsOnDiskTest, AVolumeWrittenIntoASaveLeavesTheLiveGameAlone) {
  constexpr int32_t BGM_VOLUME = 9'000'095, BGS_VOLUME = 9'000'097;
  g_system.currentBgmVolume = 80;
  g_system.currentBgsVolume = 70;
  EventScript save;
  SaveLoad(save, SaveOperation::Save, 1);
  RunOnMain(save);
  EventScript write;
  WriteSaveData(write, 40, 1, BGM_VOLUME);
  WriteSaveData(write, 30, 1, BGS_VOLUME);
  RunOnMain(write);
  EXPECT_EQ(g_system.currentBgmVolume, 80);
  EXPECT_EQ(g_system.currentBgsVolume, 70);
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, BGM_VOLUME, "Save/SaveData"), 40) << "the snapshot holds it";
  EXPECT_EQ(g_saveManager.ReadSaveNumber(1, BGS_VOLUME, "Save/SaveData"), 30);
  EventScript flush;
  SaveLoad(flush, SaveOperation::Save, 2);
  RunOnMain(flush);
  EXPECT_EQ(ReadInFreshManager(1, BGM_VOLUME), 40) << "and the file";
  EXPECT_EQ(ReadInFreshManager(1, BGS_VOLUME), 30);
}

TEST_F(SaveCommandsOnDiskTest, AReadOfAMissingSaveWritesZeroAllTheSame) {
  g_variables.SetNumber(NORMAL + 1, 99);
  g_variables.SetString(STRING + 1, nullptr, "old");
  EventScript script;
  ReadSaveData(script, NORMAL + 1, 9, NORMAL + 5);
  ReadSaveData(script, STRING + 1, 9, STRING + 1);
  RunOnMain(script);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 1), 0);
  EXPECT_EQ(g_variables.GetString(STRING + 1), "");
  EXPECT_TRUE(reports_.empty());
}

TEST_F(SaveCommandsOnDiskTest, ALoadByTheMainInterpreterRestoresTheGameAndStopsIt) {
  MakeLiveGame();
  EventScript save;
  SaveLoad(save, SaveOperation::Save, 1);
  RunOnMain(save);
  g_variables.SetNumber(NORMAL + 3, -5);
  g_map.mapId = 9;

  EventScript load;
  SaveLoad(load, SaveOperation::Load, 1);
  SetVariable(load, NORMAL + 3, 1000, 0, VariableFlags(0, 0));
  Vizu_Interpreter& main = RunOnMain(load);
  ASSERT_EQ(AsInterpreter(g_system.interpreter), &main) << "the main interpreter outlives the load";
  EXPECT_EQ(main.commands(), nullptr);
  EXPECT_EQ(g_stopFrame, 1);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 3), 33) << "the line after the load did not run";
  EXPECT_EQ(g_map.mapId, 4);
  EXPECT_EQ(g_system.lastSaveSlot, 1);
}

}  // namespace
