#pragma once
// The saved state of the running game that is not tied to a map, a
// character, a picture or a variable: the play speed, the play time, the
// current BGM and BGS, most of the numbered system values, the colour tone
// and the flash, the panorama and fog settings, the key configuration, the
// screen filters, the font faces and the save command's settings. One
// instance, g_system; the restart point replaces it by a fresh one, and its
// record goes into every save file (system_state_record.cpp).
//
// Fields known to this state only by their system value number are named
// systemValueN; the numbers' meanings belong to the system values.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/interpreter_box.h"
#include "state/kit_image_ref.h"

// The map-setting table that the system-operations command fills and the
// tile drawing reads; not saved.
struct MapSettingTable {
  std::vector<std::string> names;
  std::vector<int32_t> offsetX, offsetY;
  std::vector<int32_t> frames, waits;  // each at least 1
};

// The screenshots the picture side takes of the map layer and of the whole
// screen: kept soft images and the images made from them.
struct ScreenshotImages {
  KitImageRef mapSoftImage, screenSoftImage;
  KitImageRef mapImage, screenImage;
  int32_t mapRequested = 0, screenRequested = 0;
};

// The input locks the save command keeps with a save: 14 switches, one per
// keyboard scan code, and the two device switches.
struct SavedInputLocks {
  std::array<uint8_t, 14> switches;
  std::array<uint8_t, 256> keys;
  std::array<uint8_t, 2> devices;
  SavedInputLocks() {
    switches.fill(1);
    keys.fill(1);
    devices.fill(1);
  }
  bool operator==(const SavedInputLocks&) const = default;
};

inline constexpr int32_t FONT_FACE_SLOTS = 5;
inline constexpr int32_t FOLLOWER_COUNT = 5;
inline constexpr int32_t BGM_ID_NONE = -100;
inline constexpr int32_t BGM_ID_BY_NAME = -3;

class Vizu_System {
 public:
  // The defaults, then ApplyScreenDefaults.
  Vizu_System();

  // The defaults that depend on the screen and tile size, the FrameSkip
  // setting and the editor version.
  void ApplyScreenDefaults();

  // Writes this state's save record at g_saveCursor; always true.
  bool WriteSave();
  // Reads the record of the save version g_saveVersion; false when the
  // record ends early (the cursor's overflow flag is then set).
  bool ReadSave();

  // The picture side's screen operations (least bodies until it lands).
  void ApplyScreenFilter(int32_t step);
  void ApplyColorTone(int32_t additive, int32_t neutral, int32_t* out);
  void UpdateColorTone();
  int32_t TakeScreenshot(int32_t kind);
  void MakeFilterScreen();

  float speedFactor = 1.0f;
  uint8_t reservedByte1 = 0, reservedByte2 = 0;
  int32_t playSeconds = 0;
  int32_t reservedInt = 0;
  int32_t secondMillis = 0;  // milliseconds into the current second
  int32_t currentBgmId = -1, currentBgsId = -1;
  int32_t measuredFps = 0, drawnFps = 0;
  // System values 0, 1, 2, 3, 4, 17, 18, 19 and 7, in this order.
  std::array<int32_t, 9> windowValues = {0, -1, -1, -1, -1, -1, -1, -1, 0};
  std::array<int16_t, 3> tone = {0, 0, 0};
  std::array<int16_t, 3> toneTarget = {0, 0, 0};
  std::array<int16_t, 3> toneStart = {0, 0, 0};
  int16_t toneFramesLeft = -1, toneFrames = -1;
  std::array<int16_t, 3> flashColor = {0, 0, 0};
  int16_t flashFramesLeft = -1, flashFrames = -1;
  int32_t hasSaveData = 0;
  int32_t frameSkip = 0;
  int32_t fontSize = 12;
  std::array<int32_t, 3> panoramaValues = {-1, 0, 0};        // system values 66 to 68
  std::array<int32_t, 5> fogValues = {-1, 0, 0, 0, 255};     // system values 61 to 65
  int16_t playerCompanionGraphic = 0;
  int32_t keyRepeatDelay = 16, keyRepeatInterval = 5;  // system values 15 and 16
  int32_t lastSaveSlot = -1;
  uint8_t moveDuringEvents = 0;
  int16_t systemValue5 = 0, systemValue6 = 0;
  uint8_t mapDisplay = 1;
  int16_t followerSpacing = 2;
  int32_t keyInputWait = 0;
  int16_t systemValue40 = 0, systemValue41 = 0;
  int32_t systemValue9 = 120, systemValue11 = 1000000, systemValue10 = 1;
  uint8_t systemValue14 = 1;
  int32_t scrollLocked = 0;
  int32_t systemValue21 = 0, systemValue73 = 0;
  int32_t commandState1 = -1, commandState2 = 20;
  uint8_t commandState3 = 0;
  std::vector<std::string> storedPartyGraphics;
  std::vector<int32_t> followerCompanionGraphics = std::vector<int32_t>(FOLLOWER_COUNT, -1);
  int32_t systemValue22 = 0, panoramaImage = 0, fogImage = 0, systemValue59 = 0, systemValue60 = 0;
  int32_t keyCode1 = 144, keyCode2 = 145, keyCode3 = 146;
  int32_t padMask1 = 0x10, padMask2 = 0x20, padMask3 = 0x40;
  int32_t frameCounter = 0;
  std::array<std::string, 2> messageTexts;
  int32_t bgmMasterVolume = 100, bgsMasterVolume = 100, seMasterVolume = 100;
  std::string currentBgmName, currentBgsName;
  int32_t currentBgmVolume = 0, currentBgmTempo = 0, currentBgmLoop = 0;
  int32_t currentBgsVolume = 0, currentBgsTempo = 0, currentBgsLoop = 0;
  std::string panoramaName, fogName;
  std::array<std::string, 3> furtherTexts;
  uint8_t cursorVisible = 1;
  uint8_t formationOn = 1;
  int32_t characterOffsetY = 0, systemValue42 = 1, routeRunsAtOnce = 0, systemValue23 = 10, tileImageMode = 0;
  MapSettingTable mapSettings;
  std::vector<int32_t> tileImageSizes;
  int32_t systemValue123 = 0, smoothMap = 0, systemValue125 = 5, systemValue127 = 0;
  int32_t systemValue129 = 100, systemValue130 = 100, cameraOffsetX = 0, cameraOffsetY = 0;
  uint8_t systemValue134 = 1, systemValue135 = 1;
  int32_t filterScreen = -1;
  int32_t filterValue = 0, filterEnabled = 0, filterValue2 = 0, filterValue3 = 0;
  std::array<std::array<int32_t, 12>, 2> screenFilters = {};
  ScreenshotImages screenshotGraph;
  int32_t mapMaskUse = 0, systemValue26 = -999, systemValue27 = -999;
  std::string fifthSlotFace;
  std::vector<std::string> fontFaces = std::vector<std::string>(FONT_FACE_SLOTS);
  std::vector<int32_t> fontFaceStates = std::vector<int32_t>(FONT_FACE_SLOTS, 0);
  int32_t intAfterFontFaces = -1;
  SavedInputLocks savedInputLocks;
  int32_t systemValue146 = 1;
  // The main interpreter: events started by triggers, reserved and
  // auto-start common events. Not part of the save record.
  InterpreterBox interpreter;
  // The parallax divisors of the panorama and the fog; not part of the save
  // record (a plane set by number takes its parallax again from its entry).
  int32_t panoramaParallax = 0, fogParallax = 0;

  // The panorama settings under their map-side names: the number (system
  // value 66; -1 none, -2 from the stored text), the scroll speeds (67, 68)
  // and the stored text's file name.
  int32_t& panoramaNumber() { return panoramaValues[0]; }
  int32_t& panoramaSpeedX() { return panoramaValues[1]; }
  int32_t& panoramaSpeedY() { return panoramaValues[2]; }
  std::string& panoramaText() { return panoramaName; }
};

extern Vizu_System g_system;

// Replaces g_system by a fresh one, as the restart point does.
void ResetSystemState();

// Clamps `value` to 0..2 and makes it the FrameSkip of g_system and of the
// player's settings, with the speed factor 1, 0.5 or 0.25.
void ApplyFrameSkip(int32_t value);
