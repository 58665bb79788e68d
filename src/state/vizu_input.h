#pragma once
// The one input state of the runtime (g_input): once per frame Poll turns
// the kit's keyboard, mouse and first pad into the virtual inputs the game
// reads — four directions (with the newest-press-wins rules and key repeat),
// four action buttons, the mouse, the function keys and a few modifiers.
// Event commands fake inputs for one poll (the sim fields) and lock them
// (the enable bytes); in replay playback the record drives the directions
// and action buttons.
#include <array>
#include <cstdint>

#include "platform/input/input_state.h"
#include "platform/input/pad.h"

// Indexes of the four directions and of the function keys.
enum InputDirection : int32_t { DIR_UP = 0, DIR_DOWN = 1, DIR_LEFT = 2, DIR_RIGHT = 3 };
enum FunctionKeyIndex : int32_t {
  FKEY_F2, FKEY_F3, FKEY_F4, FKEY_F5, FKEY_F6, FKEY_F7, FKEY_F9, FKEY_F8, FKEY_F10, FKEY_F11, FKEY_F12,
  FKEY_COUNT
};
// Indexes of the enable bytes basicEnabled and playerEnabled.
enum InputEnableIndex : int32_t {
  ENABLE_BUTTON1, ENABLE_BUTTON2, ENABLE_BUTTON3, ENABLE_UP, ENABLE_DOWN, ENABLE_LEFT, ENABLE_RIGHT, ENABLE_COUNT
};

inline constexpr int32_t NOT_FAKED = -1000;
inline constexpr int32_t PAD_BIT_BUTTON4 = 0x4000;
inline constexpr int32_t PAD_BIT_RIGHT_TRIGGER = 0x8000;

class Vizu_Input {
 public:
  Vizu_Input();

  // One poll of the kit (the first poll also sets pad 1's dead zone).
  void Poll();
  // One poll of a given snapshot; what Poll does after taking it.
  void PollSnapshot(const platform::InputSnapshot& snapshot);

  std::array<uint8_t, 3> mouseLast{};  // left, right, middle
  std::array<uint8_t, 4> dirDown{};
  uint8_t ctrlDown = 0, shiftDown = 0, ctrlPressed = 0, shiftPressed = 0, altDown = 0;
  std::array<uint8_t, 4> dirPressed{};
  std::array<uint8_t, 2> vertWinner{};  // up, down
  std::array<uint8_t, 2> horzWinner{};  // left, right
  std::array<uint8_t, 4> dir4Winner{};
  std::array<uint8_t, 3> mouseDown{}, mousePressed{};
  int32_t mouseX = 0, mouseY = 0;
  int32_t dir8 = 0, dir4 = 0, dirPressedDigit = 0, dir4Repeat = 0, dir8Changed = 0, dir8Repeat = 0;
  int32_t wheel = 0, mouseDX = 0, mouseDY = 0;
  int32_t dirVert = 0, dirVertPressed = 0, dirVertRepeat = 0;
  int32_t dirHorz = 0, dirHorzPressed = 0, dirHorzRepeat = 0;
  std::array<uint8_t, 4> buttonDown{}, buttonPressed{}, buttonEff{}, buttonEffPressed{};
  std::array<uint8_t, FKEY_COUNT> fkeyDown{}, fkeyPressed{};
  uint8_t f10Released = 0;
  uint8_t sysKeyDown = 0, sysKeyPressed = 0;
  int32_t mouseLastX = 0, mouseLastY = 0, mouseRawX = 0, mouseRawY = 0;
  std::array<uint8_t, 256> keys{}, rawKeys{}, lastKeys{};
  int32_t button1Repeat = 0, button2Repeat = 0, button1Frames = 0, button2Frames = 0;
  uint8_t enterDown = 0, enterPressed = 0;
  int32_t padButtons = 0;
  std::array<uint8_t, 3> simButton{};
  std::array<uint8_t, 4> simDir{};
  std::array<uint8_t, 256> simKeys{};
  std::array<uint8_t, 3> simMouse{};  // left, middle, right
  uint8_t simWheelSet = 0;
  int32_t simMouseX = NOT_FAKED, simMouseY = NOT_FAKED, simWheel = NOT_FAKED;
  uint8_t simUsed = 0;
  std::array<uint8_t, 256> keyEnabled{};
  std::array<uint8_t, ENABLE_COUNT> basicEnabled{}, playerEnabled{};
  uint8_t mouseEnabled = 1, padEnabled = 1;
  uint8_t escDown = 0, escPressed = 0;
  uint8_t hatTrusted = 1;
  uint8_t winKeyDown = 0, winKeyPressed = 0;
  platform::PadDirectState padState;
  platform::PadXState xinputState;
  uint8_t simEnterKey = 0;
  int32_t hatRaw = -1, hatStraight = -1, hat4 = -1;
  int32_t stickX = 0, stickY = 0, rstickX = 0, rstickY = 0;
  int32_t triggerL = -1, triggerR = -1;
  int32_t stickZ = 0;
  std::array<int32_t, 5> axesRaw{};
  // Switches of the game's input settings: the pad's hat and left stick
  // move the directions.
  uint8_t useHat = 1, useStick = 1;
  // The fingers on a touch screen at the last poll (kit screen pixels).
  std::array<platform::TouchPoint, platform::kMaxTouchPoints> touches{};
  int32_t touchCount = 0;

 private:
  friend void ResetInputState();
  void ReadPad(const platform::InputSnapshot& snapshot, bool active);
  void ReadHat(bool active);
  void ReadDirectionsLive(bool active);
  void ReadMouse(const platform::InputSnapshot& snapshot, bool active);
  void ReadModifiers(bool active);
  void ReadButtonsLive(bool active);
  void ReadButtonsPlayback();
  void UpdateWinners();
  void UpdateDigits();
  void UpdateRepeat();
  void ReadFunctionKeys(bool active);
  void ClearSimulation();
  bool Key(int32_t scanCode) const { return scanCode >= 0 && scanCode < 256 && keys[scanCode] != 0; }
  bool KeyCode(int32_t code) const { return Key(code - 100); }

  // What the last poll saw, for the newly-pressed flags.
  std::array<uint8_t, 4> lastDir_{};
  std::array<uint8_t, 4> lastButton_{}, lastEff_{};
  uint8_t lastCtrl_ = 0, lastShift_ = 0, lastSysKey_ = 0, lastEnter_ = 0, lastEsc_ = 0, lastWinKey_ = 0;
  std::array<uint8_t, FKEY_COUNT> lastFkey_{};
  int32_t lastDir8_ = 0;
  std::array<bool, 2> activeBefore_ = {true, true};  // the two previous polls
  int32_t holdCounter_ = 0;
  bool cursorShown_ = true;
  bool deadZoneSet_ = false;
  double stickAngle_ = 0;
  int32_t stickMagnitude_ = 0;
};

extern Vizu_Input g_input;

// Clears the keys, fakes, pad, winners, wheel, mouse movement, repeats and
// sticks, and opens every lock; run at every restart.
void ResetInputState();

// The key-input command's searches of the keyboard and of the pad buttons.
int32_t QueryKeyboardKey(bool remember, bool newOnly, int32_t& lastCode, int32_t code);
int32_t QueryPadButton(bool remember, bool newOnly, int32_t& lastCode, int32_t code);

// Whether hold count `n` is a repeat frame for a delay and an interval
// counted in 1/60-second frames.
bool IsRepeatFrame(int32_t n, int32_t delay, int32_t interval);
