#pragma once
// The unsaved state of the running game that several subsystems share: the
// scene number that drives the scene loop, the hand-over between the
// interpreter and the message and choice windows, the pending place
// transfer, the screen transition, the reset and redraw requests, the frame's
// time stamps, the sound id limits and the per-frame command counter.
// One instance, g_runState; the restart point replaces it by a fresh one.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "state/interpreter_handle.h"
#include "state/tile_view_range.h"

class Vizu_Interpreter;
class Vizu_Panorama;
class Vizu_Fog;
class Vizu_Tilemap;

// An int that the download worker writes while the game thread reads it;
// moved by value when the run state is replaced.
struct SharedInt {
  std::atomic<int32_t> value{0};
  SharedInt() = default;
  SharedInt(SharedInt&& other) noexcept : value(other.value.load()) {}
  SharedInt& operator=(SharedInt&& other) noexcept {
    value.store(other.value.load());
    return *this;
  }
};

// The platform this runtime runs on, where the game reads the system's version.
struct PlatformVersion {
  int32_t platformId = 2;
};

enum SceneNumber : int32_t { SCENE_QUIT = -1, SCENE_RESTART = 0, SCENE_GAME = 1 };
enum SoundKindIndex : int32_t { SOUND_KIND_BGM = 0, SOUND_KIND_BGS = 1, SOUND_KIND_SE = 2 };

class Vizu_RunState {
 public:
  Vizu_RunState();
  Vizu_RunState(Vizu_RunState&&) noexcept = default;
  Vizu_RunState& operator=(Vizu_RunState&&) noexcept = default;
  Vizu_RunState(const Vizu_RunState&) = delete;
  Vizu_RunState& operator=(const Vizu_RunState&) = delete;

  // Gives both work graphics the screen size rounded down to a multiple of
  // the screen scale, without alpha, cleared to black: one of that size is
  // kept, any other is released and made again.
  void MakeWorkGraphs();
  // Stores `setting` clamped to 0..1 unless it is -1; the cursor is never
  // confined (mouseClipEnable stays 0).
  void ClipMouseCursor(int32_t setting);
  // The sound id limits: the system database's data counts of the BGM, BGS
  // and SE types, each less the ten entries kept for sounds played by name;
  // the use of those entries starts again at the first.
  void SetSoundIdLimits();
  // --- The screen transition (run_state_transition.cpp).
  // Once per drawn frame, after the pictures, windows and flash: the
  // captured screen (workGraphs[0]) over the frame, faded or through the
  // rule image; when the countdown has run out, a pending capture starts a
  // second run, else the transition ends.
  void DrawTransition();
  // The settings: index 0 or more loads the rule image named by the system
  // database (type 11, that entry); -2 loads the kept name again and
  // changes nothing else; any other negative index is a plain fade.
  void LoadTransitionRule(int32_t index, int32_t time, int32_t waits);
  // Starts a transition over the screen already captured into
  // workGraphs[0], with the current settings.
  void StartTransition();

  int32_t sceneNumber = SCENE_RESTART;
  std::string messageText;
  std::string messageText2;
  std::string choiceText;
  int32_t messageWait = -1;
  int32_t messageSetting = 99;
  int32_t choiceRowCount = 0, choiceSetting = 0, choiceFlags = 0;
  int32_t choiceWait = -1;
  int32_t startingEventMark = -1;
  uint8_t windowOpen = 0;
  uint8_t transferPending = 0;
  uint8_t transferBusy = 0;
  int32_t transferMap = 0, transferX = 0, transferY = 0;
  InterpreterHandle messageOwner;
  InterpreterHandle choiceOwner;
  uint8_t windowState = 0, windowState2 = 0;
  uint8_t screenFrozen = 0;
  uint8_t transitionEnabled = 1;  // 1: a plain fade, no rule image
  int32_t transitionFramesLeft = 20;
  int32_t transitionFramesSetting = 20;
  int32_t ruleGraphKept = 0;
  std::array<int32_t, 2> workGraphs = {0, 0};  // [0] the captured screen, [1] shown while the map is off
  uint8_t captureRequest = 0;
  uint8_t resetInProgress = 0;
  int32_t messageValue = 0;
  uint8_t messageByte = 0, messageByte2 = 0;
  int32_t debugInfoMode = 0;
  int32_t choiceCursor = -1;
  uint8_t choiceByte = 0;
  int32_t cycleCounter = 0;
  uint8_t tilesetRefresh = 0;
  std::array<int64_t, 5> frameStamps = {};  // newest first
  int64_t drawTime = 0;
  PlatformVersion osVersion;
  std::string messageText3;
  uint8_t eventGraphicsReload = 0;
  std::array<std::string, 10> choiceRows;
  int32_t textInputActive = 0;
  uint8_t midiPaused = 0;
  int32_t systemValueA = 0, systemValueB = 0;
  std::array<int32_t, 3> soundIdLimits = {0, 0, 0};
  std::array<int32_t, 3> namedSoundRing = {0, 0, 0};  // BGM, BGS, SE: spare entries used by name
  uint8_t panoramaInvalid = 0, fogInvalid = 0;
  int32_t bgmBaseVolume = 0, bgsBaseVolume = 0;
  int32_t commandCounter = 0;
  int32_t oldTextLayout = 0;
  int32_t namedSoundVolume = 0;
  int32_t mouseClipSetting = 1;
  int32_t mouseClipEnable = 0;
  SharedInt httpStatus;
  uint8_t reloadLayers = 0;
  std::string errorText;
  uint8_t tileCacheDirty = 1;
  Vizu_Interpreter* currentInterpreter = nullptr;
  Vizu_Tilemap* activeTilemap = nullptr;
  int32_t latenessCarry = 0;
  TileViewRange tileDrawCache;
  int32_t secondStart = 0;
  int32_t transitionMode = -1;
  int32_t transitionRuleGraph = -1;
  int32_t transitionFramesDrawn = -1;
  int32_t transitionFrames = -1;
  std::string transitionRuleName;
  int32_t transitionWaits = 0;
  int32_t clearScreenRequest = 0;
  Vizu_Panorama* panoramaPlane = nullptr;
  Vizu_Fog* fogPlane = nullptr;
  uint8_t panoramaTextPending = 0, fogTextPending = 0;
  int32_t messageValue2 = 0;
  // How the game's date and time values read the clock (system values 75
  // and 83): 1 in UTC, and an offset in seconds added to the time.
  int32_t timeInUtc = 0;
  int32_t timeOffsetSeconds = 0;
};

extern Vizu_RunState g_runState;

// The size of the work graphics: the screen rounded down to a multiple of
// the screen scale.
void WorkGraphSize(int32_t& width, int32_t& height);

// Replaces g_runState by a fresh one, as the restart point does.
void ResetRunState();
