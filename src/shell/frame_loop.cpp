// The frame loop of the running game: pacing, the flip of the frame drawn
// in the cycle before, input, one frame, the system keys and the frame
// clock, until the scene number leaves 1 or the window closes.
#include "catalogue/message_catalog.h"
#include "map/map_trace.h"
#include "platform/kit.h"
#include "platform/system/memory_refusal.h"
#include "runtime/error_reporter.h"
#include "runtime/memory_refusal_report.h"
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

// A request for memory that fails in a step of the cycle (the frame's work
// outside the commands, which refuse their own, or the showing of the frame
// drawn before) skips the rest of that step; the report says so.
void ReportRefusedFrame() {
  ReportMemoryRefusal([] {
    ReportError(true,
                GetCatalogText("【メモリ不足】フレームの処理に必要なメモリを確保できなかったため、このフレームの残りの処理を中止しました"),
                "", "");
  });
}

// Work off the game's thread refused for want of memory since the last
// frame (see platform::NoteRefusedOffThread), reported here, where a box can
// be shown.
void ReportWorkRefusedOffThread() {
  const unsigned refused = platform::TakeRefusedOffThread();
  if (refused == 0) return;
  ReportMemoryRefusal([refused] {
    using platform::RefusedWork;
    if ((refused & static_cast<unsigned>(RefusedWork::SoundReadAhead)) != 0)
      ReportError(true,
                  GetCatalogText("【メモリ不足】音声ファイルの先読みに必要なメモリを確保できなかったため、その音声の再生を終えました"),
                  "", "");
    if ((refused & static_cast<unsigned>(RefusedWork::SoundMixing)) != 0)
      ReportError(true, GetCatalogText("【メモリ不足】音声の合成に必要なメモリを確保できなかったため、その間の音声は無音になりました"),
                  "", "");
  });
}

// Runs one step of the cycle; false when it was refused for want of memory
// (and reported).
template <typename Step>
bool RanStep(Step&& step) {
  if (platform::RanWithinMemory(std::forward<Step>(step))) return true;
  ReportRefusedFrame();
  return false;
}

// The cycle limit of a test run acts as the player closing the window once
// the last frame is shown: frame N is the last of a run of N frames. (A
// window that closes, or a game that ends, leaves the frame it was making
// unshown.)
bool LimitReached(Vizu_Scene& scene, platform::Kit& kit) {
  const bool sceneLimit = scene.cycleLimit > 0 && scene.cyclesRun >= scene.cycleLimit;
  if (!sceneLimit && !kit.FrameLimitReached()) return false;
  if (scene.pacing.lastDrawn) (void)RanStep(PresentGameScreen);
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
  PrepareMemoryRefusalReports();
  kit.ProcessMessages();
  g_input.hatTrusted = 1;
  kit.ProcessMessages();
  // A hat that is not centred before the game has polled at all is taken
  // for a stuck one, and the directions ignore the hat until it centres.
  if (kit.input().PeekPad().direct.pov[0] != -1) g_input.hatTrusted = 0;

  const auto pump = [&kit] { return kit.ProcessMessages(); };
  for (;;) {
    if (!kit.ProcessMessages()) return;
    if (LimitReached(*this, kit)) return;
    bool leave = false;
    const bool started = RanStep([&] {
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
        leave = true;
        return;
      }
      auto& stamps = g_runState.frameStamps;
      for (size_t i = stamps.size() - 1; i > 0; --i) stamps[i] = stamps[i - 1];
      stamps[0] = clock.NowMicros();
    });
    if (leave) return;
    if (started) (void)RanStep([this] { RunOneFrame(); });
    ReportWorkRefusedOffThread();
    if (trace != nullptr) {
      (void)RanStep([&] {
        while (framesTraced < kit.FramesCounted()) {
          ++framesTraced;
          traceLines.emplace_back(framesTraced, MapTraceLine(framesTraced));
        }
      });
    }
    if (g_runState.sceneNumber == SCENE_QUIT) return;
    (void)RanStep([&] {
      HandleSystemKeys(this);
      // The frame may have changed a setting: the end a signal forces on a
      // hung game writes them as they are now.
      HandOverVizuIniAtEnd(g_system.frameSkip);
      TickFrameClock(true);
    });
    if (g_runState.sceneNumber != SCENE_GAME) {
      (void)RanStep([&] {
        CloseWindows();
        EnsureMidiPlayer();
        if (g_midiApi.stop != nullptr) g_midiApi.stop();
        g_soundManager.StopSe(0);
        g_soundManager.ReleaseSounds(true);
      });
      return;
    }
    ApplyReplaySpeedKeys(pacing);
  }
}
