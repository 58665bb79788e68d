// The frame loop of the running game: pacing, the flip of the frame drawn
// in the cycle before, input, one frame, the system keys and the frame
// clock, until the scene number leaves 1 or the window closes.
#include "catalogue/message_catalog.h"
#include "map/map_trace.h"
#include "platform/kit.h"
#include "platform/system/memory_refusal.h"
#include "runtime/error_reporter.h"
#include "runtime/input_replay.h"
#include "runtime/vizu_ini.h"
#include "shell/frame_clock.h"
#include "shell/game_screen.h"
#include "shell/system_keys.h"
#include "shell/vizu_scene.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "sound/midi_library.h"
#include "sound/sound_manager.h"

namespace {

// The cycle limit of a test run acts as the player closing the window once
// the last frame is shown: frame N is the last of a run of N frames. (A
// window that closes, or a game that ends, leaves the frame it was making
// unshown.)
bool LimitReached(Vizu_Scene& scene, platform::Kit& kit) {
  const bool sceneLimit = scene.cycleLimit > 0 && scene.cyclesRun >= scene.cycleLimit;
  if (!sceneLimit && !kit.FrameLimitReached()) return false;
  if (scene.pacing.lastDrawn) PresentGameScreen();
  scene.pacing.lastDrawn = 0;
  kit.EndFrame();
  kit.OnWindowNotice(platform::WindowNotice::CloseRequested);
  return true;
}

// During a replay, button 1 fast-forwards (faster with button 3) and button
// 2 ends the playback at the next cycle.
void ApplyReplaySpeedKeys(FramePacing& pacing) {
  if (g_replayPlaying != 0 && g_input.buttonDown[0]) {
    pacing.periodMs = g_input.buttonDown[2] ? 1 : 5;
  } else {
    pacing.periodMs = pacing.nominalPeriodMs;
  }
  if (g_replayPlaying != 0 && g_input.buttonDown[1]) g_replayFinished = 1;
}

}  // namespace

void Vizu_Scene::TraceTo(std::ostream* out) {
  trace = out;
  if (!platform::HasKit()) return;
  if (trace == nullptr) {
    platform::TheKit().SetFrameEndListener({});
  } else {
    platform::TheKit().SetFrameEndListener([this](int64_t ended) { TraceEndedFrames(ended); });
  }
}

void Vizu_Scene::TraceEndedFrames(int64_t ended) {
  if (trace == nullptr) return;
  while (framesTraced < ended) {
    ++framesTraced;
    traceLines.emplace_back(framesTraced, MapTraceLine(framesTraced));
  }
  bool wrote = false;
  while (!traceLines.empty() && traceLines.front().first <= ended) {
    *trace << traceLines.front().second << '\n';
    traceLines.pop_front();
    wrote = true;
  }
  // Out at once, so that whoever follows the trace of a run in a window sees
  // where everything stands now.
  if (wrote) trace->flush();
}

void Vizu_Scene::RunFrameLoop() {
  platform::Kit& kit = platform::TheKit();
  platform::Clock& clock = kit.clock();
  pacing.Start(g_frameMultiplier, clock.NowMillis());
  ResetCharacterSlots();
  kit.ProcessMessages();
  g_input.hatTrusted = 1;
  kit.ProcessMessages();
  // A hat that is not centred before the game has polled at all is taken
  // for a stuck one, and the directions ignore the hat until it centres.
  if (kit.input().PeekPad().direct.pov[0] != -1) g_input.hatTrusted = 0;

  const auto pump = [&kit] { return kit.ProcessMessages(); };
  for (;;) {
    if (!kit.ProcessMessages() || LimitReached(*this, kit)) return;
    pacing.Cycle(clock, g_system.speedFactor, g_system.measuredFps, g_runState.latenessCarry, pump);
    if (pacing.lastDrawn) PresentGameScreen();
    ++cyclesRun;
    kit.CountFrame();

    g_runState.cycleCounter = 0;
    g_input.Poll();
    if (g_replayPlaying != 0 && g_replayFinished != 0) {
      g_replayPlaying = g_replayFinished = 0;
      g_runState.sceneNumber = SCENE_RESTART;
      CloseWindows();
      return;
    }
    auto& stamps = g_runState.frameStamps;
    for (size_t i = stamps.size() - 1; i > 0; --i) stamps[i] = stamps[i - 1];
    stamps[0] = clock.NowMicros();

    // A request for memory that fails in the frame's work (one outside the
    // commands, which refuse their own) skips the rest of that frame.
    if (!platform::RanWithinMemory([this] { RunOneFrame(); }))
      ReportError(true,
                  GetCatalogText("【メモリ不足】フレームの処理に必要なメモリを確保できなかったため、このフレームの残りの処理を中止しました"),
                  "", "");
    if (trace != nullptr) {
      while (framesTraced < kit.FramesCounted()) {
        ++framesTraced;
        traceLines.emplace_back(framesTraced, MapTraceLine(framesTraced));
      }
    }
    if (g_runState.sceneNumber == SCENE_QUIT) return;
    HandleSystemKeys(this);
    // The frame may have changed a setting: the end a signal forces on a
    // hung game writes them as they are now.
    HandOverVizuIniAtEnd(g_system.frameSkip);
    TickFrameClock(true);
    if (g_runState.sceneNumber != SCENE_GAME) {
      CloseWindows();
      EnsureMidiPlayer();
      if (g_midiApi.stop != nullptr) g_midiApi.stop();
      g_soundManager.StopSe(0);
      g_soundManager.ReleaseSounds(true);
      return;
    }
    ApplyReplaySpeedKeys(pacing);
  }
}
