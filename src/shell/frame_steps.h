#pragma once
// The steps of one frame that reach into the subsystems, each a call the
// frame makes in its fixed order. The default steps call the subsystems;
// tests install steps that record the order.
#include <cstdint>
#include <memory>

class Vizu_Scene;

class FrameSteps {
 public:
  virtual ~FrameSteps() = default;
  virtual void MapUpdate();
  virtual void PlayerUpdate(int32_t inputPhase, int32_t motionPhase);
  virtual void PlanesUpdate(Vizu_Scene& scene);
  virtual void DownloadPoll();
  virtual void MainInterpreter();
  virtual void ParallelCommonEvents();
  virtual void ChoiceWindowUpdate();
  virtual void MessageWindowUpdate();
  virtual void PicturesUpdate();
  virtual void SoundUpdate();
  virtual void ColorToneUpdate();
  virtual void FlushSaves();
  // Drawing: the map part (panorama, pictures below the map, tiles with the
  // characters, fog), a picture layer, the windows and the key-input fields.
  virtual void DrawMapScene(Vizu_Scene& scene);
  virtual void DrawPictures(int32_t layer);
  virtual void DrawWindows();
  virtual void DrawKeyInputFields();
};

FrameSteps& TheFrameSteps();
// Installs `steps`; nullptr goes back to the default steps.
void InstallFrameSteps(std::unique_ptr<FrameSteps> steps);
