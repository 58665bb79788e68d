// The key-input command's reading of the input state: one device as the
// command's flags word asks, stored as a number. Run once by the command
// itself (the present state, 0 included) or once a frame while the command
// waits (the first input that is not 0 ends the wait).
#include <cstdlib>

#include "interpreter/command_operands.h"
#include "interpreter/hat_digits.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "state/startup_globals.h"
#include "state/stick_geometry.h"
#include "state/vizu_input.h"

namespace {

// These two are system value numbers, not settings themselves; ReadButtonsAndDirections looks up
// the repeat modes under them.
constexpr int32_t BUTTON1_REPEAT_VALUE = 59;
constexpr int32_t BUTTON2_REPEAT_VALUE = 60;

// The values match bits 8..11 of the command's flags word.
enum KeyInputDevice : int32_t {
  DEVICE_BUTTONS = 0, DEVICE_KEYBOARD = 1, DEVICE_PAD = 2, DEVICE_MOUSE = 3, DEVICE_ANALOG = 4, DEVICE_HAT = 5,
  DEVICE_TOUCH = 6
};

int32_t ReadMouse(int32_t flags, int32_t subKind, bool waiting) {
  const Vizu_Input& in = g_input;
  switch (subKind) {
    case 0: {
      // A waiting command looks at new presses only, so a button still held from before doesn't
      // answer it. When several buttons qualify, the first one tested wins.
      const auto& buttons = waiting ? in.mousePressed : in.mouseDown;
      // left, right, middle in the order the flags name them
      if ((flags & 0x10) && buttons[0]) return 20;
      if ((flags & 0x20) && buttons[1]) return 21;
      if ((flags & 0x40) && buttons[2]) return 22;
      return 0;
    }
    // Positions and the wheel are read the same way whether waiting or not. A waiting command
    // therefore ends as soon as the value is not 0.
    case 1: return in.mouseX;
    case 2: return in.mouseY;
    case 3: return in.wheel;
    default: return 0;
  }
}

// Sub-kinds 1..4 read one stick and 5..8 the other, each as Y, X, angle and magnitude. Note that Y
// comes before X.
int32_t ReadAnalog(int32_t subKind) {
  const Vizu_Input& in = g_input;
  switch (subKind) {
    case 1: return in.stickY;
    case 2: return in.stickX;
    case 3: return StickAngle(in.stickX, in.stickY);
    case 4: return StickMagnitude(in.stickX, in.stickY);
    case 5: return in.rstickY;
    case 6: return in.rstickX;
    case 7: return StickAngle(in.rstickX, in.rstickY);
    case 8: return StickMagnitude(in.rstickX, in.rstickY);
    case 9: return in.triggerL;
    case 10: return in.triggerR;
    case 11: return in.stickZ;
    // axesRaw holds x, y, rx, ry, rz.
    case 12: return in.axesRaw[2];
    case 13: return in.axesRaw[3];
    case 14: return in.axesRaw[4];
    default: return 0;
  }
}

int32_t ClampedTouchCoordinate(int32_t pixels, int32_t screenPixels) {
  const int32_t scale = g_screenScale > 0 ? g_screenScale : 1;
  // Converts screen pixels to unscaled units and limits them to the screen, upper edge included.
  // At scale 2 on a screen 1280 wide, 1000 gives 500 and 1400 gives 640.
  const int32_t value = pixels / scale;
  if (value < 0) return 0;
  return value > screenPixels / scale ? screenPixels / scale : value;
}

// No such touch point, or an unknown sub-kind, gives -1 and not 0, because 0 is a valid
// coordinate. UpdateKeyInputWait takes -1 as a result like any other non-zero number.
int32_t ReadTouch(int32_t point, int32_t subKind) {
  const Vizu_Input& in = g_input;
  // The point is checked against the reported count and also against the fixed maximum, so the
  // index stays inside the array whatever the count says.
  if (point < 0 || point >= in.touchCount || point >= platform::kMaxTouchPoints) return -1;
  const platform::TouchPoint& touch = in.touches[static_cast<size_t>(point)];
  switch (subKind) {
    case 1: return ClampedTouchCoordinate(touch.x, g_screenWidth);
    case 2: return ClampedTouchCoordinate(touch.y, g_screenHeight);
    // The absolute value of INT32_MIN doesn't fit in 32 bits and std::abs on it is undefined, so
    // that id is mapped to INT32_MAX by hand.
    case 3: return touch.id == INT32_MIN ? INT32_MAX : std::abs(touch.id);
    default: return -1;
  }
}

// One direction digit held (not waiting), or newly pressed, or held on a
// repeat frame while the gate is open (waiting).
int32_t OneDirection(int32_t direction, int32_t digit, bool waiting, bool gateOpen) {
  const Vizu_Input& in = g_input;
  const size_t d = static_cast<size_t>(direction);
  if (!waiting) return in.dirDown[d] ? digit : 0;
  if (in.dirPressed[d]) return digit;
  // A direction that stays held answers a wait only on a repeat frame, and not while a held action
  // button has closed the gate.
  return in.dirDown[d] && in.dir4Repeat != 0 && gateOpen ? digit : 0;
}

int32_t ReadDirections(int32_t subKind, bool waiting, bool gateOpen) {
  const Vizu_Input& in = g_input;
  // When not waiting, the held direction is returned and the gate plays no part. When waiting, the
  // repeat value is used, which a closed gate turns into 0.
  const auto repeatOr0 = [&](int32_t held, int32_t repeat) { return !waiting ? held : gateOpen ? repeat : 0; };
  switch (subKind) {
    case 1: return repeatOr0(in.dir4, in.dir4Repeat);
    case 2: return repeatOr0(in.dir8, in.dir8Repeat);
    case 3: return OneDirection(DIR_UP, 8, waiting, gateOpen);
    case 4: return OneDirection(DIR_DOWN, 2, waiting, gateOpen);
    case 5: return OneDirection(DIR_LEFT, 4, waiting, gateOpen);
    case 6: return OneDirection(DIR_RIGHT, 6, waiting, gateOpen);
    case 7: return repeatOr0(in.dirVert, in.dirVertRepeat);
    case 8: return repeatOr0(in.dirHorz, in.dirHorzRepeat);
    default: return 0;
  }
}

// Action buttons 1..3 (as the flags name them), then the directions.
int32_t ReadButtonsAndDirections(int32_t flags, int32_t subKind, bool waiting) {
  const Vizu_Input& in = g_input;
  const int32_t repeat1 = g_variables.GetSystemValue(BUTTON1_REPEAT_VALUE);
  const int32_t repeat2 = g_variables.GetSystemValue(BUTTON2_REPEAT_VALUE);
  // The gate closes when an action button that the flags ask for is held and its repeat mode is
  // odd. From then on repeats of the inputs tested later are suppressed, while new presses of
  // buttons and single directions still count.
  bool gateOpen = true;
  if (flags & 0x10) {
    // While waiting, a new press always answers; a held button answers only in repeat mode 1, on
    // frames where its repeat value is 1. Mode 3 would not repeat the button but would still close
    // the gate below.
    if (!waiting ? in.buttonEff[0] != 0 : in.buttonEffPressed[0] != 0 || (repeat1 == 1 && in.button1Repeat == 1))
      return 10;
    if ((repeat1 & 1) && in.buttonEff[0]) gateOpen = false;
  }
  if (flags & 0x20) {
    if (!waiting ? in.buttonEff[1] != 0
                 : in.buttonEffPressed[1] != 0 || (gateOpen && repeat2 == 1 && in.button2Repeat == 1))
      return 11;
    if ((repeat2 & 1) && in.buttonEff[1]) gateOpen = false;
  }
  // Button 3 has no repeat: a wait needs a new press. The buttons are tested in order 1, 2, 3
  // before the directions, so a button wins when both are down.
  if ((flags & 0x40) && (!waiting ? in.buttonEff[2] : in.buttonEffPressed[2])) return 12;
  return ReadDirections(subKind, waiting, gateOpen);
}

}  // namespace

// Shared by the immediate read and the wait. It finds the command again, splits its flags into
// device and sub-kind, reads that device and stores the number.
void Vizu_Interpreter::UpdateKeyInputWait() {
  // During a stopped frame or while the text field is open nothing is read or stored, and a wait
  // in progress stays in force.
  if (g_stopFrame || g_variables.GetSystemValue(TEXT_FIELD_STATE_VALUE) == TEXT_FIELD_OPEN) return;
  const bool waiting = waitKeyInput;
  const std::vector<EventCommand>* list = commands();
  // While waiting, the line already stands one past the key-input command, so the command is at
  // line - 1. In the immediate read the line is still on it.
  const int32_t at = waiting ? line - 1 : line;
  if (!list || at < 0 || at >= static_cast<int32_t>(list->size())) {
    // No command to read: a wait could never end, so it ends here.
    waitKeyInput = false;
    return;
  }
  const EventCommand& command = (*list)[static_cast<size_t>(at)];
  const int32_t flags = ArgumentOr0(command, 2);
  // Flags 0x390 split into device 3 (mouse), sub-kind 0, the wait bit 0x80 and the left-button bit
  // 0x10, so the result is 20 once the left button is newly pressed.
  const int32_t device = (flags >> 8) & 15;
  const int32_t subKind = flags & 15;
  int32_t result = 0;
  switch (device) {
    case DEVICE_BUTTONS: result = ReadButtonsAndDirections(flags, subKind, waiting); break;
    // keyTestCode and the held-at-start values were set by CommandKeyInput and must stay unchanged
    // for as long as the wait lasts.
    case DEVICE_KEYBOARD: result = QueryKeyboardKey(false, waiting, keyHeldAtStart, keyTestCode); break;
    case DEVICE_PAD: result = QueryPadButton(false, waiting, padHeldAtStart, keyTestCode); break;
    case DEVICE_MOUSE: result = ReadMouse(flags, subKind, waiting); break;
    case DEVICE_ANALOG: result = ReadAnalog(subKind); break;
    case DEVICE_HAT: result = HatDigit(subKind, g_input.hatRaw, g_input.hat4); break;
    // For touch, argument 3 is the number of the touch point. It is evaluated on each call, so a
    // wait follows changes to the value behind it.
    case DEVICE_TOUCH: result = ReadTouch(GetValue(ArgumentOr0(command, 3)), subKind); break;
    default: break;
  }
  if (waiting) {
    // 0 means no input yet: the wait goes on and the target variable keeps its old value.
    if (result == 0) return;
    waitKeyInput = false;
  }
  // Argument 1 is handed over as it stands, without GetValue, because it names the variable to
  // write and not a value to read.
  SetVariable(ArgumentOr0(command, 1), result);
}
