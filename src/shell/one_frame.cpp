// One frame of the running game: the first map, the reset after a return to
// the title or a load, the frame counter, the update in the order of the
// game's editor version, pending saves, and the drawing in layer order.
#include <algorithm>

#include "data/basic_settings.h"
#include "data/common_events_file.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/pictures.h"
#include "platform/kit.h"
#include "runtime/game_folders.h"
#include "state/common_event_names.h"
#include "state/database_seam.h"
#include "shell/frame_steps.h"
#include "shell/game_screen.h"
#include "shell/tools/debug_info.h"
#include "shell/tools/debug_window.h"
#include "runtime/error_log.h"
#include "shell/vizu_scene.h"
#include "state/interpreter_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "sound/sound_manager.h"

namespace {

constexpr int32_t FRAME_COUNTER_WRAP = 10000000;
// Editor versions above this one move the player before the interpreters.
constexpr int32_t LAST_INTERPRETER_FIRST_VERSION = 230;

int64_t NowMicros() { return platform::HasKit() ? platform::TheKit().clock().NowMicros() : 0; }

// A BGM or BGS that was playing by file name gets a new entry at the id
// limit of its kind; an empty name stops it instead.
int32_t RegisterSoundPlayedByName(int32_t kind, int32_t id) {
  const int32_t limit = g_runState.soundIdLimits[kind];
  if (id != BGM_ID_BY_NAME && id < limit) return id;
  const Vizu_System& s = g_system;
  const bool bgm = kind == SOUND_KIND_BGM;
  const std::string& name = bgm ? s.currentBgmName : s.currentBgsName;
  if (name.empty()) return -1;
  TheDatabaseSeam().EnterSoundEntry(kind + 1, limit, name, bgm ? s.currentBgmVolume : s.currentBgsVolume,
                                    bgm ? s.currentBgmTempo : s.currentBgsTempo,
                                    bgm ? s.currentBgmLoop : s.currentBgsLoop);
  // The file goes through the cache of BGM and BGS; the kind's own mark is
  // kept, so a BGS does not clear the MIDI mark of the BGM of the same slot.
  g_soundManager.LoadFile(kind, limit, name);
  g_soundManager.handleById[static_cast<size_t>(kind)][limit] = g_soundCaches[0][g_dataFolder + name];
  ++g_runState.namedSoundRing[kind];
  return limit;
}

// The reset work of the first frame after a return to the title or a load.
void ResetAfterRestart(Vizu_Scene& scene) {
  g_runState.textInputActive = 0;
  g_system.keyInputWait = -1;
  scene.choiceWindow.Close();
  ReleaseGraphCache();
  scene.ResetCharacterSlots();
  scene.choiceWindow.LoadCursorImage();
  scene.messageWindow.Close();
  scene.messageWindow.LoadWindowImage();

  g_runState.resetInProgress = 0;
  g_stopFrame = 0;
  const int32_t bgm = g_system.currentBgmId, bgs = g_system.currentBgsId;
  g_system.currentBgmId = g_system.currentBgsId = BGM_ID_NONE;
  const int32_t bgmId = RegisterSoundPlayedByName(SOUND_KIND_BGM, bgm);
  const int32_t bgsId = RegisterSoundPlayedByName(SOUND_KIND_BGS, bgs);
  g_soundManager.Play(SOUND_BGM, bgmId, 20, 0, -1);
  g_soundManager.Play(SOUND_BGS, bgsId, 20, 0, -1);

  TheDatabaseSeam().LinkDatabases();
  ForgetCommonEventLookups();
  if (g_commonEvents.empty()) ResizeCommonEventVector(1);
  LoadCommonEvents(COMMON_EVENTS_FILE_NAME);
  BuildCommonEventNameIndex();
  TheInterpreterSeam().PrepareCommonEvents();
  if (g_runState.reloadLayers) g_map.ReloadLayers(g_map.mapId);
  TheInterpreterSeam().ResetMainInterpreter(true);
  g_keepEventAppearance = 1;
  TheFrameSteps().MapUpdate();
  g_keepEventAppearance = 0;
  if (g_runState.clearScreenRequest) {
    ClearGameScreen();
    PresentGameScreen();
    g_runState.clearScreenRequest = 0;
  }
}

bool FrameStopped() {
  return g_stopFrame != 0 || g_runState.resetInProgress != 0 || g_runState.sceneNumber == SCENE_QUIT;
}

// Windows, pictures, sound, the transition countdown, the mouse clip and
// the colour tone, in this order.
void UpdateScreenParts() {
  FrameSteps& steps = TheFrameSteps();
  steps.ChoiceWindowUpdate();
  steps.MessageWindowUpdate();
  steps.PicturesUpdate();
  steps.SoundUpdate();
  g_runState.transitionFramesLeft = std::max(-10, g_runState.transitionFramesLeft - g_frameMultiplier);
  g_runState.transitionFramesDrawn = std::max(-10, g_runState.transitionFramesLeft - g_frameMultiplier);
  if (platform::HasKit() && platform::TheKit().WindowActive()) g_runState.ClipMouseCursor(-1);
  steps.ColorToneUpdate();
}

// The update in the order of the game's editor version; false when the
// frame stops after the interpreters.
bool RunUpdate(Vizu_Scene& scene) {
  FrameSteps& steps = TheFrameSteps();
  steps.MapUpdate();
  if (g_editorVersion > LAST_INTERPRETER_FIRST_VERSION) {
    steps.PlayerUpdate(0, 1);
    steps.PlanesUpdate(scene);
    steps.DownloadPoll();
    steps.MainInterpreter();
    steps.ParallelCommonEvents();
    if (FrameStopped()) return false;
    steps.PlayerUpdate(1, 0);
    if (g_runState.transferPending) scene.ExecuteTransfer();
    UpdateScreenParts();
  } else {
    steps.MainInterpreter();
    steps.ParallelCommonEvents();
    if (FrameStopped()) return false;
    steps.PlayerUpdate(1, 1);
    if (g_runState.transferPending) scene.ExecuteTransfer();
    UpdateScreenParts();
    steps.PlanesUpdate(scene);
    steps.DownloadPoll();
  }
  return true;
}

}  // namespace

void Vizu_Scene::RunOneFrame() {
  if (g_map.mapId == -1) ExecuteTransfer();
  if (g_runState.sceneNumber == SCENE_QUIT) return;
  if (g_runState.resetInProgress) ResetAfterRestart(*this);
  g_system.frameCounter = (g_system.frameCounter + 1) % FRAME_COUNTER_WRAP;
  if (g_runState.tilesetRefresh) {
    g_runState.tilesetRefresh = 0;
    tilemap.RefreshTileset();
    if (g_system.tileImageMode == 1) tilemap.LoadTilesetImages();
  }
  if (!RunUpdate(*this)) return;

  TheFrameSteps().FlushSaves();
  g_runState.frameStamps[0] = NowMicros() - g_runState.frameStamps[0];
  displayOriginX = g_map.displayX / 4;
  displayOriginY = g_map.displayY / 4;
  tilemap.scrollX = displayOriginX;
  tilemap.scrollY = displayOriginY;
  KeepEventSpritesBound();
  if (g_runState.eventGraphicsReload) {
    for (Vizu_CharacterSprite& sprite : eventSprites) sprite.LoadGraphics();
  }
  pacing.lastDrawn = 0;
  if (pacing.drawThisFrame == 1 && g_runState.screenFrozen == 0) DrawFrame();
  // The debug window follows the log on every frame that ran its update,
  // drawn or not (skipped frames, a frozen screen during a transition).
  if (g_debugWindowDirty) RefreshDebugWindow();
}

void Vizu_Scene::DrawFrame() {
  FrameSteps& steps = TheFrameSteps();
  pacing.lastDrawn = 1;
  const int64_t start = NowMicros();
  FitGameScreen();
  g_system.ApplyScreenFilter(FILTER_STAGE_BEGIN);
  // The target stage 0 chose: the filter buffer while the filters are on.
  ClearDrawTarget();
  pacing.speedAccumulator = 0;
  if (platform::HasKit()) platform::TheKit().renderer().SetSampling(0);
  if (g_runState.captureRequest) {
    g_runState.DrawTransition();
  } else {
    g_system.ApplyColorTone(false, false, nullptr);  // the darkening pass
    if (g_system.mapDisplay) {
      steps.DrawMapScene(*this);
    } else {
      ShowImageOnGameScreen(g_runState.workGraphs[1]);
    }
    g_system.ApplyColorTone(true, false, nullptr);  // the brightening pass
    if (platform::HasKit()) {
      // Back to plain drawing: brightness 255, the game's sampling, no blending.
      platform::Renderer& kit = platform::TheKit().renderer();
      kit.SetDrawBrightness(255, 255, 255);
      kit.SetSampling(g_drawMode);
      kit.SetBlendMode(static_cast<int>(platform::BlendMode::None), 255);
    }
    g_system.ApplyScreenFilter(FILTER_STAGE_MAP);
    if (g_system.TakeScreenshot(SCREENSHOT_MAP) == 1) RefreshPicturesOfFile("<MAP_SCREENSHOT>");
    steps.DrawPictures(0);
    steps.DrawWindows();
    steps.DrawPictures(1);
    if (g_system.flashFramesLeft > 0 && g_system.flashFrames > 0) {
      const int alpha = g_system.flashFramesLeft * 255 / g_system.flashFrames;
      uint32_t colour = 0;
      for (int16_t channel : g_system.flashColor) colour = (colour << 8) | static_cast<uint32_t>(std::clamp<int>(channel, 0, 255));
      BlendGameScreen(colour, alpha);
    }
    g_runState.DrawTransition();
    steps.DrawKeyInputFields();
  }
  DrawDebugInfo();
  g_system.ApplyScreenFilter(FILTER_STAGE_SCREEN);
  g_runState.eventGraphicsReload = 0;
  g_runState.drawTime = NowMicros() - start;
}

void Vizu_Scene::ExecuteTransfer() {
  Vizu_RunState& run = g_runState;
  run.transferPending = 0;
  const bool mapChanges = run.transferMap != g_map.mapId;
  if (mapChanges) {
    g_soundManager.ReleaseSounds(false);
    g_map.Setup(run.transferMap);
    if (run.sceneNumber == SCENE_QUIT) return;
    g_map.PlayMapAudio();
  }
  g_player.MoveTo(run.transferX, run.transferY, 1);

  const int32_t tile = g_tileSize;
  const int32_t scale = std::max(1, g_screenScale);
  const int32_t width = g_screenWidth / scale, height = g_screenHeight / scale;
  int32_t originX = (2 * run.transferX + 2) * tile - 2 * (width + 2 * g_system.cameraOffsetX);
  int32_t originY = (2 * run.transferY + 2) * tile - 2 * (height + 2 * g_system.cameraOffsetY);
  if (!g_map.loopX) {
    originX = std::min(originX, 4 * (g_map.Width() * tile - width));
    if (originX < 0) originX = 0;
  }
  if (!g_map.loopY) {
    originY = std::min(originY, 4 * (g_map.Height() * tile - height));
    if (originY < 0) originY = 0;
  }
  g_map.displayX = originX;
  g_map.displayY = originY;
  // The player arrives standing, as after a jump: the standing frame, and
  // the walk cycle and the stop count start again.
  if (g_player.walkAnime || g_player.stepAnime) g_player.pattern = g_player.basePattern;
  g_player.stopCount = 0;
  g_player.animCounter = 0.0;
  g_player.animStep = -1;
  g_map.refreshRequested = 1;
  TheFrameSteps().MapUpdate();
  if (mapChanges) {
    ReleaseGraphCache();
    ResetCharacterSlots();
  }
  g_player.GatherFollowers();
}
