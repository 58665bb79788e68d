#include "state/run_state.h"

#include <algorithm>
#include <utility>

#include "data/basic_settings.h"
#include "platform/kit.h"
#include "state/database_seam.h"
#include "state/startup_globals.h"

Vizu_RunState g_runState;

Vizu_RunState::Vizu_RunState() {
  if (g_editorVersion <= 202) oldTextLayout = 1;
}

void WorkGraphSize(int32_t& width, int32_t& height) {
  const int32_t scale = std::max(1, g_screenScale);
  width = scale * (g_screenWidth / scale);
  height = scale * (g_screenHeight / scale);
}

void Vizu_RunState::MakeWorkGraphs() {
  startingEventMark = -1;
  int32_t width = 0, height = 0;
  WorkGraphSize(width, height);
  for (int32_t& graph : workGraphs) {
    if (!platform::HasKit()) {
      graph = -1;
      continue;
    }
    platform::Renderer& renderer = platform::TheKit().renderer();
    // A work image of the right size is cleared and kept: a restart makes
    // them several times, and fresh screen-sized images cost page faults.
    int oldWidth = 0, oldHeight = 0;
    const int target = renderer.DrawTarget();
    if (graph > 0 && renderer.ImageSize(graph, oldWidth, oldHeight) && oldWidth == width && oldHeight == height &&
        renderer.SetDrawTarget(graph)) {
      renderer.Clear();
      renderer.SetDrawTarget(target);
      continue;
    }
    if (graph > 0) platform::TheKit().ReleaseHandle(graph);
    graph = renderer.MakeImage(width, height, false);
  }
}

void Vizu_RunState::ClipMouseCursor(int32_t setting) {
  if (setting != -1) mouseClipSetting = std::clamp(setting, 0, 1);
  // The cursor is never confined to the window: mouseClipEnable stays 0.
}

void ResetRunState() {
  Vizu_RunState fresh;
  g_runState = std::move(fresh);
}

void Vizu_RunState::SetSoundIdLimits() {
  for (int32_t kind = 0; kind < 3; ++kind) {
    soundIdLimits[kind] = TheDatabaseSeam().SystemDataCount(kind + 1) - 10;
    namedSoundRing[kind] = 0;
  }
}
