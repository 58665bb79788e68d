/*
 * Passes each step of a frame on to the subsystem that does the work, through virtual methods that
 * a replacement object can override one by one. Callers fetch the current object with
 * TheFrameSteps, and InstallFrameSteps swaps it. The object holds no state of its own: the steps
 * work on globals, on the interpreter seam or on the scene handed in.
 */
#include "shell/frame_steps.h"

#include "map/characters.h"
#include "map/vizu_map.h"
#include "net/download.h"
#include "picture/pictures.h"
#include "save/save_manager.h"
#include "shell/vizu_scene.h"
#include "state/interpreter_seam.h"
#include "state/system_state.h"
#include "sound/sound_manager.h"
#include "text/message_windows.h"

void FrameSteps::MapUpdate() { g_map.Update(); }
void FrameSteps::PlayerUpdate(int32_t inputPhase, int32_t motionPhase) { g_player.Update(inputPhase, motionPhase); }
void FrameSteps::PlanesUpdate(Vizu_Scene& scene) {
  scene.panorama.Update();
  scene.fog.Update();
}
void FrameSteps::DownloadPoll() { g_download.Poll(); }
void FrameSteps::MainInterpreter() { TheInterpreterSeam().UpdateMainInterpreter(); }
void FrameSteps::ParallelCommonEvents() { TheInterpreterSeam().UpdateParallelCommonEvents(); }
void FrameSteps::ChoiceWindowUpdate() {
  // A null pointer makes the step do nothing, so a frame can run while no window exists.
  if (g_choiceWindow != nullptr) g_choiceWindow->Update();
}
void FrameSteps::MessageWindowUpdate() {
  if (g_messageWindow != nullptr) g_messageWindow->Update();
}
void FrameSteps::PicturesUpdate() { UpdatePictures(); }
void FrameSteps::SoundUpdate() { g_soundManager.Update(); }
void FrameSteps::ColorToneUpdate() { g_system.UpdateColorTone(); }
void FrameSteps::FlushSaves() { FlushPendingSaves(); }
void FrameSteps::DrawMapScene(Vizu_Scene& scene) { scene.DrawMapScene(); }
void FrameSteps::DrawPictures(int32_t layer) { DrawPictureLayer(layer); }
void FrameSteps::DrawWindows() { DrawTextWindows(); }
void FrameSteps::DrawKeyInputFields() { TheInterpreterSeam().DrawKeyInputFields(); }

namespace {
// Built on first use, so the default steps answer even when nothing was installed.
std::unique_ptr<FrameSteps>& InstalledSteps() {
  static std::unique_ptr<FrameSteps> steps = std::make_unique<FrameSteps>();
  return steps;
}
}  // namespace

FrameSteps& TheFrameSteps() { return *InstalledSteps(); }

// Destroys the object installed before, so a reference kept from TheFrameSteps dangles after this
// call.
void InstallFrameSteps(std::unique_ptr<FrameSteps> steps) {
  InstalledSteps() = steps ? std::move(steps) : std::make_unique<FrameSteps>();
}
