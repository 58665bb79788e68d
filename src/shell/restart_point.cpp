#include "shell/restart_point.h"

#include <utility>

#include "catalogue/system_language.h"
#include "data/basic_settings.h"
#include "data/common_events_file.h"
#include "data/data_paths.h"
#include "data/program_exit.h"
#include "data/tile_set.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "runtime/input_replay.h"
#include "runtime/random_generator.h"
#include "save/save_manager.h"
#include "state/common_event_names.h"
#include "state/database_seam.h"
#include "shell/shutdown.h"
#include "shell/vizu_scene.h"
#include "shell/window_caption.h"
#include "state/interpreter_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "runtime/vizu_ini.h"
#include "sound/sound_kit.h"
#include "sound/sound_manager.h"
#include "text/font_cache.h"
#include "text/text_icons.h"

namespace {

// The start position of the system database: map, then X and Y in tiles.
constexpr int32_t START_POSITION_TYPE = 7;

void ReleaseGraphics(Vizu_Scene& scene) {
  ReleaseGraphCache();
  ClearMaskScreen();
  g_runState.MakeWorkGraphs();
  g_pictureList.Clear(true);
  scene.InitWindows();
}

void ReadBasicSettingsAgain() {
  // The copy in the game folder stands in only for a missing file: a damaged
  // or unreadable one has been reported by its own name. A file missing from
  // both places is reported by the path where it belongs, not by the game
  // folder's (and only once: start-up has said it already).
  const std::string wanted = g_dataPath + "BasicData/Vizu.dat";
  if (g_vizuSettings.Load(wanted, false) == 0 && g_vizuSettings.lastRead == BasicSettingsRead::Missing) {
    const std::string standIn = g_vizuFolder + "Vizu.dat";
    if (platform::TheKit().HasGameFiles() && platform::TheKit().files().FileExists(standIn)) {
      g_vizuSettings.Load(standIn, true);
    } else {
      g_vizuSettings.ReportMissing(wanted);
    }
  }
  if (!g_systemLanguageName.empty() && g_systemLanguageName != "Japanese") SetSystemLanguage(LANGUAGE_ENGLISH);
  g_drawMode = g_vizuSettings.Byte(BYTE_DRAW_MODE);
  g_runInBackground = g_vizuSettings.Byte(BYTE_RUN_INACTIVE);
  platform::Kit& kit = platform::TheKit();
  kit.SetRunWhileInactive(g_runInBackground != 0);
  kit.window().SetCursorVisible(g_system.cursorVisible != 0);
}

void ReadCommonEvents() {
  ForgetCommonEventLookups();
  InitCommonEventVector();
  // The reader has said why; the game cannot run without them.
  if (LoadCommonEvents(COMMON_EVENTS_FILE_NAME) == 0) Shutdown(EXIT_CODE_FAILED_RUN);
  BuildCommonEventNameIndex();
}

void ResetSound() {
  // Tag -1: the stop of the sound effects takes every copy, duplicates too.
  for (int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) g_soundManager.Play(kind, -1, 0, 0, -1);
  for (int i = 0; i < 3; ++i) g_soundManager.Update();
  sound_kit::ReleaseAll();
  ResetSoundManager();
  g_soundManager.SizeTables();
  g_soundManager.Update();
}

void StartInputRecording() {
  if (g_replayPlaying == 0) {
    Vizu_Replay fresh;
    g_replay = std::move(fresh);
  } else if (!g_replay.values.empty()) {
    NextRandom(RANDOM_SET, g_replay.values.front());
  }
}

// A fresh run state; the work graphics made for the run stay with it.
void RebuildRunState() {
  g_runState.MakeWorkGraphs();
  const auto workGraphs = g_runState.workGraphs;
  ResetRunState();
  g_runState.workGraphs = workGraphs;
  g_runState.SetSoundIdLimits();
}

void SetStartPosition() {
  DatabaseSeam& db = TheDatabaseSeam();
  g_runState.sceneNumber = SCENE_GAME;
  g_map.mapId = -1;
  g_runState.transferPending = 0;
  g_runState.transferMap = db.SystemCell(START_POSITION_TYPE, 0, 0);
  g_runState.transferX = db.SystemCell(START_POSITION_TYPE, 0, 1) * 2;
  g_runState.transferY = db.SystemCell(START_POSITION_TYPE, 0, 2) * 2;
}

}  // namespace

void RunRestartPoint(Vizu_Scene& scene, bool& firstLoad) {
  DatabaseSeam& db = TheDatabaseSeam();
  InterpreterSeam& interpreter = TheInterpreterSeam();
  ReleaseGraphics(scene);
  ReadBasicSettingsAgain();
  ReadCommonEvents();
  UpdateWindowCaption(2);
  ResetSound();
  g_stopFrame = 0;
  StartInputRecording();
  if (!firstLoad || g_testPlay) db.LoadDatabases(false);
  firstLoad = false;
  SelectDefaultFonts();
  LoadTextIcons();
  RebuildRunState();
  // A fresh load of the variable database. The load above, or the start-up's
  // on the first pass, has just made one and nothing has run on it since;
  // only when that load found fault with the files is it made again (and
  // the fault shown again).
  if (!db.VariableDatabaseLoadedCleanly()) db.LoadVariableDatabase();

  interpreter.RebuildVariables();
  ResetSystemState();
  ResetPlayer();
  g_player.SetGraphicName(g_vizuSettings.Text(TEXT_PLAYER_GRAPHIC));
  ResetMap();
  ResetPictureList();
  ResetInputState();
  interpreter.SetDefaultSystemValues();
  g_player.ApplyVizuSettings();
  g_system.frameSkip = g_frameSkip;
  ApplyFrameSkip(g_system.frameSkip);
  ResetSaveManager();

  SetStartPosition();
  g_runState.MakeWorkGraphs();
  LoadTileSets(g_map.tileSets);
  if (g_testPlay) {
    db.LinkDatabases();
    g_runState.debugInfoMode = 1;
  } else {
    g_runState.debugInfoMode = -10;
  }
  UpdateWindowCaption(3);
  interpreter.PrepareCommonEvents();
  UpdateWindowCaption(4);
  interpreter.ResetMainInterpreter(true);
  // Only the links: the name maps are rebuilt by the start-up, by the reset
  // of the first frame after a return to the title and, in a test play, above.
  db.SetLinks();
}
