#include "save/save_apply.h"

#include <string>
#include <utility>
#include <vector>

#include "data/common_events_file.h"
#include "data/database.h"
#include "data/save_cursor.h"
#include "picture/graph_cache.h"
#include "picture/picture_host.h"
#include "picture/picture_list.h"
#include "runtime/input_replay.h"
#include "save/save_sections.h"
#include "save/saved_variable_store.h"
#include "sound/sound_manager.h"
#include "state/common_event_names.h"
#include "state/database_seam.h"
#include "state/interpreter_seam.h"
#include "state/run_state.h"
#include "state/saved_input_locks.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "text/font_cache.h"
#include "text/text_icons.h"

SaveSectionTargets LiveSectionTargets() {
  const SaveSectionCalls& calls = TheSaveSectionCalls();
  SavedVariableStore* live = calls.liveVariableStore ? calls.liveVariableStore() : nullptr;
  return {&g_map, &g_system, live, &g_player, &g_pictureList, &g_variableDb, &g_replay};
}

void EmptyLiveEvents() {
  g_mapEvents.clear();
  g_map.parallelCommonEvents.clear();
}

namespace {

// The run state's caption mode that makes the next frame build the title
// caption again.
constexpr int32_t CAPTION_REBUILD_TITLE = -10;

// The game as a fresh start would have it, before the sections are read.
void ResetLiveGame() {
  g_soundManager.Play(SOUND_BGM, -1, 0, 0, -1);
  g_soundManager.Play(SOUND_BGS, -1, 0, 0, -1);
  ReleaseGraphCache();
  // Every image of the old game goes, not only the cached ones: pictures,
  // screenshots, window and sprite images alike. The next frame and the
  // steps below make what the loaded game needs.
  ThePictureHost().ReleaseAllImages();
  g_runState.MakeWorkGraphs();
  g_runState.resetInProgress = 1;
  // The map is reset in place, not replaced: its tileset list is game data
  // read at the restart point, and the next map the loaded game enters
  // takes its tileset from it.
  g_map.Reset();
  SelectDefaultFonts();
  g_fontCache.Clear();
  LoadTextIcons();

  // The main interpreter outlives the fresh system state: the load command
  // that got here runs on it (or on one of its children) and stops it once
  // the load is done.
  InterpreterBox mainInterpreter = std::move(g_system.interpreter);
  ResetSystemState();
  g_system.interpreter = std::move(mainInterpreter);
  TheInterpreterSeam().RebuildVariables();
  ResetPlayer();
  g_pictureList.Clear(true);
  g_variableDb = Vizu_Database();

  if (g_testPlay) {
    // A test play may have changed the common events since the start.
    ForgetCommonEventLookups();
    if (g_commonEvents.empty()) ResizeCommonEventVector(1);
    LoadCommonEvents();
    BuildCommonEventNameIndex();
    TheInterpreterSeam().PrepareCommonEvents();
  }
  ApplyFrameSkip(g_system.frameSkip);
  // The sound-effect copies stay playing but are no longer tracked.
  g_soundManager.seHandles.clear();
  g_soundManager.seDelays.clear();
  g_soundManager.seLoopItems.clear();
  g_soundManager.seTags.clear();
  TheDatabaseSeam().LoadDatabases(false);
  TheDatabaseSeam().LinkDatabases();
}

// The loaded system state's settings that act elsewhere.
void CarrySettingsOver() {
  CopyInputLocksFromSave(g_system.savedInputLocks, g_input);
  g_map.refreshRequested = 1;
  // The player keeps the low byte of system value 36 as its companion
  // graphic; the followers take it from there.
  if (g_player.triggerRange.empty()) g_player.triggerRange.resize(1);
  g_player.triggerRange[0] = static_cast<uint8_t>(g_system.playerCompanionGraphic);
  g_runState.LoadTransitionRule(g_system.transitionRuleIndex, g_system.transitionTime, g_system.transitionWaits);
  // An empty name too: a face cleared before the save is cleared again.
  const std::vector<std::string> faces = g_system.fontFaces;
  for (size_t slot = 0; slot < faces.size(); ++slot) g_fontCache.SetSlotFace(static_cast<int32_t>(slot), faces[slot]);
  // The next frame builds the title caption again (a test play keeps its
  // frame-rate caption).
  if (!g_testPlay) g_runState.debugInfoMode = CAPTION_REBUILD_TITLE;
}

}  // namespace

bool ApplySaveToLiveGame(std::vector<uint8_t> file, const SaveReadResult& read) {
  ResetLiveGame();
  g_saveUtf8 = read.utf8 ? 1 : 0;
  g_saveVersion = read.version;
  g_saveCursor.StartReading(std::move(file));
  g_saveCursor.position = read.sectionsStart;
  SaveSectionTargets live = LiveSectionTargets();
  const bool applied = ReadSaveSections(live, true);
  g_saveCursor.Reset();
  if (live.variables) live.variables->LinkTo(&g_system);
  CarrySettingsOver();
  return applied;
}
