#pragma once
// The game scene object: what the running game draws and paces — the
// character sprites, the tile-map renderer, the panorama and fog, the
// message and choice windows, the frame pacing — and the table of scene
// functions. Start-up builds one in RunVizu's frame, where it lives until
// the scene loop ends; the two windows are reached through g_messageWindow
// and g_choiceWindow, the planes through the run state.
#include <array>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "map/map_drawing.h"
#include "shell/frame_pacing.h"
#include "text/message_windows.h"

class Vizu_Scene {
 public:
  using SceneFunction = void (*)(Vizu_Scene&);

  Vizu_Scene();
  ~Vizu_Scene();
  Vizu_Scene(const Vizu_Scene&) = delete;
  Vizu_Scene& operator=(const Vizu_Scene&) = delete;

  // Rebuilds every character sprite from the current characters, a fresh
  // tile-map renderer, and clears the planes.
  void ResetCharacterSlots();
  // Binds a sprite to each map event again when the list was rebuilt, grew
  // or moved since the sprites were made (none points at a moved event).
  void KeepEventSpritesBound();
  // The windows' images again, and the mask screen made and left unused.
  void InitWindows();
  // The scene functions: 0 does nothing, 1 runs the frame loop.
  static void RunIdleScene(Vizu_Scene& scene);
  static void RunVizuScene(Vizu_Scene& scene);
  // Cycles of pacing, input, one frame and the frame clock until the scene
  // number is no longer 1 or the window closes.
  void RunFrameLoop();
  // One frame of the running game: update, then drawing when it is due.
  void RunOneFrame();
  // Carries out the run state's transfer target.
  void ExecuteTransfer();
  // Everything of the map: panorama, lower pictures, tiles interleaved with
  // the characters, fog.
  void DrawMapScene();

  Vizu_CharacterSprite playerSprite;
  std::vector<Vizu_CharacterSprite> followerSprites;
  Vizu_Tilemap tilemap;
  int32_t displayOriginX = 0, displayOriginY = 0;  // pixels
  Vizu_Panorama panorama;
  Vizu_Fog fog;
  std::vector<Vizu_CharacterSprite> eventSprites;
  CharacterDrawLists drawLists;
  Vizu_MessageWindow messageWindow;
  Vizu_ChoiceWindow choiceWindow;
  FramePacing pacing;
  std::array<SceneFunction, 2> sceneFunctions = {&Vizu_Scene::RunIdleScene, &Vizu_Scene::RunVizuScene};
  // For test runs: the frame loop ends as if the window were closed after
  // this many cycles (0: no limit).
  int64_t cycleLimit = 0;
  int64_t cyclesRun = 0;
  // The harness's trace: a line of MapTraceLine for every frame of the
  // kit's count, written as the frame ends, when its screenshot is taken: a
  // frame the run ends before showing has no line. A frame of the loop gets
  // its line once its update has run; the passes of a box that waits for
  // the player are frames too, each traced as it ends, with the game
  // standing still. Null for none.
  std::ostream* trace = nullptr;
  int64_t framesTraced = 0;
  std::deque<std::pair<int64_t, std::string>> traceLines;  // made, their frame not ended yet
  // Writes the trace to `out` from now on (null: no more) and has the kit
  // tell the scene of every frame that ends, while the scene lives.
  void TraceTo(std::ostream* out);
  // Makes the lines the loop did not of the counted frames up to `ended`
  // (a box's passes) and writes the lines of the frames that have ended.
  void TraceEndedFrames(int64_t ended);

 private:
  void DrawFrame();
  void CloseWindows();
};
