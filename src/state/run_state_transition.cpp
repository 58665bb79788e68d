// The screen transition of the run state. The captured screen (work graph
// 0) is drawn over each new frame, faded out evenly or vanishing through a
// rule image, until its countdown runs out. The settings command loads the
// rule image (ruleGraphKept); a starting transition takes it as its own
// (transitionRuleGraph), so a new setting never pulls the image from under
// a running transition.
#include <algorithm>

#include "data/data_paths.h"
#include "platform/kit.h"
#include "platform/render/file_reader.h"
#include "state/database_seam.h"
#include "state/run_state.h"
#include "state/startup_globals.h"

namespace {

// The system-database type that names the rule images, by transition index.
constexpr int32_t kRuleImageType = 11;
// The brightness levels over which one pixel of a rule transition vanishes.
constexpr int kRuleBand = 64;

int32_t LoadRuleImage(const std::string& path) {
  if (!platform::HasKit()) return -1;
  platform::Kit& kit = platform::TheKit();
  return kit.renderer().LoadImageFile(platform::GameFileReader(kit.files()), path);
}

void ReleaseImage(int32_t handle) {
  if (handle >= 1 && platform::HasKit()) platform::TheKit().renderer().ReleaseImage(handle);
}

}  // namespace

void Vizu_RunState::LoadTransitionRule(int32_t index, int32_t time, int32_t waits) {
  if (ruleGraphKept >= 1 && ruleGraphKept != transitionRuleGraph) ReleaseImage(ruleGraphKept);
  ruleGraphKept = 0;
  if (index == -2) {
    if (!transitionRuleName.empty()) ruleGraphKept = LoadRuleImage(transitionRuleName);
    return;
  }
  if (index >= 0) {
    transitionRuleName = g_dataPath + TheDatabaseSeam().SystemString(kRuleImageType, index, 0);
    ruleGraphKept = LoadRuleImage(transitionRuleName);
    transitionEnabled = 0;
  } else {
    transitionRuleName.clear();
    transitionEnabled = 1;
  }
  transitionFramesSetting = time;
  transitionWaits = waits;
}

void Vizu_RunState::StartTransition() {
  screenFrozen = 0;
  transferBusy = 1;
  transitionFramesLeft = transitionFramesSetting;
  if (transitionRuleGraph != ruleGraphKept) ReleaseImage(transitionRuleGraph);
  transitionMode = transitionEnabled;
  transitionRuleGraph = ruleGraphKept;
  transitionFrames = transitionFramesDrawn = transitionFramesSetting;
}

void Vizu_RunState::DrawTransition() {
  if (transferBusy == 0) return;
  platform::Renderer* kit = platform::HasKit() ? &platform::TheKit().renderer() : nullptr;
  if (kit != nullptr) kit->SetDrawBrightness(255, 255, 255);
  if (transitionFramesDrawn >= 0 && transitionFrames > 0) {
    if (kit == nullptr) return;
    const int32_t share = static_cast<int32_t>(int64_t{transitionFramesDrawn} * 255 / transitionFrames);
    const platform::DrawState saved = kit->State();
    if (transitionMode != 0) {
      kit->SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), share);
      kit->DrawImage(0, 0, workGraphs[0], false);
    } else {
      kit->SetBlendMode(static_cast<int>(platform::BlendMode::Alpha), 255);
      kit->DrawWithRule(0, 0, workGraphs[0], transitionRuleGraph, 255 - share, kRuleBand, false);
    }
    kit->SetState(saved);
    return;
  }
  if (captureRequest != 0) {
    // The first run is over: capture what is drawn now and run once more.
    captureRequest = 0;
    if (kit != nullptr) kit->CaptureToImage(0, 0, g_screenWidth, g_screenHeight, workGraphs[0]);
    screenFrozen = 0;
    transferBusy = 1;
    transitionFramesLeft = transitionFramesDrawn = transitionFrames;
    return;
  }
  transferBusy = 0;
  transitionMode = -1;
  if (transitionRuleGraph != ruleGraphKept) {
    ReleaseImage(transitionRuleGraph);
    transitionRuleGraph = -1;
  }
}
