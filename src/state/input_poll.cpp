// Vizu_Input::Poll: the order of one poll, and the reading of the pad, the
// keyboard, the mouse and the action buttons.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/kit.h"
#include "runtime/input_replay.h"
#include "state/startup_globals.h"
#include "state/stick_geometry.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

constexpr double kPadDeadZone = 0.15;
// Compared with the raw trigger value, where 255 is fully pulled.
constexpr int32_t kTriggerThreshold = 10;
constexpr int32_t kStickThreshold = 50;
constexpr int32_t kScanEnter = 28, kScanSpace = 57, kScanNumpadEnter = 156, kScanNumpad0 = 82;
constexpr int32_t kScanInsert = 210, kScanEscape = 1, kScanBackspace = 14, kScanLeftShift = 42;
constexpr int32_t kScanRightShift = 54, kScanPlaybackCancel = 148;

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

enum class PadFamily { Switch, PlayStation, Other };

// Sorts pads by how ReadPad must read their axes and triggers; a name not listed counts as Other.
PadFamily FamilyOf(platform::PadType type) {
  const std::string_view name = platform::PadTypeName(type);
  if (name == "SWITCH_JOY_CON_L" || name == "SWITCH_JOY_CON_R" || name == "SWITCH_PRO_CON" ||
      name == "SWITCH_HORI_PAD")
    return PadFamily::Switch;
  if (name == "PS_DUAL_SHOCK_3" || name == "PS_DUAL_SHOCK_4" || name == "PS_DUAL_SENSE")
    return PadFamily::PlayStation;
  return PadFamily::Other;
}

}  // namespace

Vizu_Input g_input;

// The enable tables start at 1, since a 0 would mask the key or button out.
Vizu_Input::Vizu_Input() {
  keyEnabled.fill(1);
  basicEnabled.fill(1);
  playerEnabled.fill(1);
}

void Vizu_Input::Poll() {
  if (!platform::HasKit()) return;
  platform::Kit& kit = platform::TheKit();
  if (!deadZoneSet_) {
    kit.input().SetPadDeadZone(kPadDeadZone);
    deadZoneSet_ = true;
  }
  PollSnapshot(kit.PollInput());
}

// Runs one poll in a fixed order: devices first, then directions and buttons, then the winners,
// digits and repeats made from them. The simulated input is cleared last, so it counts for a
// single poll.
void Vizu_Input::PollSnapshot(const platform::InputSnapshot& snapshot) {
  // Once a replay has run out, the state stays as its last frame left it.
  if (g_replayPlaying != 0 && g_replayFinished != 0) return;
  dirDown.fill(0);
  ctrlDown = shiftDown = escDown = 0;
  const bool active = snapshot.windowActive;
  ReadPad(snapshot, active);
  touches = snapshot.touches;
  touchCount = active ? snapshot.touchCount : 0;

  lastKeys = keys;
  rawKeys = snapshot.keys;
  if (active) {
    keys = snapshot.keys;
  } else {
    keys.fill(0);
  }
  ReadHat(active);
  // A simulated key gets through even when the key is disabled or the window is inactive.
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = ((keys[i] != 0 && keyEnabled[i] != 0) || simKeys[i] != 0) ? 1 : 0;
  // Kept apart because ClearSimulation wipes simKeys before the poll ends.
  simEnterKey = simKeys[kScanEnter];

  // The left stick as an angle in tenths of a degree clockwise from right.
  stickAngle_ = static_cast<double>(StickAngle(stickX, stickY));
  stickMagnitude_ = StickMagnitude(stickX, stickY);

  dir8 = dir4 = 0;
  // During playback the directions come from the recording, so the live direction, mouse and
  // modifier readers are skipped.
  const bool playback = g_replayPlaying != 0;
  if (!playback) {
    ReadDirectionsLive(active);
    ReadMouse(snapshot, active);
    ReadModifiers(active);
  }
  if (playback) {
    ReadButtonsPlayback();
  } else {
    ReadButtonsLive(active);
  }
  // These presses follow buttonEff, which playback fills from the recording; buttonPressed follows
  // the devices instead.
  for (size_t i = 0; i < buttonEff.size(); ++i) buttonEffPressed[i] = buttonEff[i] && !lastEff_[i];
  lastEff_ = buttonEff;
  button1Frames = buttonEff[0] ? button1Frames + 1 : 0;
  button2Frames = buttonEff[1] ? button2Frames + 1 : 0;

  UpdateWinners();
  UpdateDigits();
  UpdateRepeat();
  ReadFunctionKeys(active);
  ClearSimulation();
  // The window state of the two polls before the next one, older first; ReadMouse needs both for
  // the wheel.
  activeBefore_ = {activeBefore_[1], active};
}

void Vizu_Input::ReadPad(const platform::InputSnapshot& snapshot, bool active) {
  const platform::PadView& pad = snapshot.pad;
  padButtons = 0;
  const bool xinput = platform::IsXInputStyle(pad.type);
  if (active && padEnabled) {
    padButtons = pad.flags;
    padState = pad.direct;
    xinputState = pad.xinput;
    if (xinput) {
      // A trigger pulled far enough also counts as a pad button, so the button masks can match it.
      if (xinputState.leftTrigger >= kTriggerThreshold) padButtons |= PAD_BIT_BUTTON4;
      if (xinputState.rightTrigger >= kTriggerThreshold) padButtons |= PAD_BIT_RIGHT_TRIGGER;
    }
    // ReadDirectionsLive ignores the hat until hatTrusted is set. A pad that reports 0 without
    // ever being centred would otherwise hold up.
    if (padState.pov[0] == -1) hatTrusted = 1;
  } else {
    padState = platform::PadDirectState{};
  }

  if (!(active && padEnabled)) {
    stickX = stickY = stickZ = rstickX = rstickY = 0;
    // -1 marks triggers without an analogue reading; a real reading starts at 0.
    triggerL = triggerR = -1;
    return;
  }
  stickX = padState.x;
  stickY = padState.y;
  stickZ = padState.z;
  axesRaw = {padState.x, padState.y, padState.rx, padState.ry, padState.rz};
  rstickX = padState.rx;
  rstickY = padState.ry;
  if (xinput) {
    // Scales 0 to 255 up to 0 to 1000, rounding down: 128 gives 501.
    triggerL = xinputState.leftTrigger * 1000 / 255;
    triggerR = xinputState.rightTrigger * 1000 / 255;
    return;
  }
  triggerL = triggerR = -1;
  // With the setting at 0 the triggers stay at -1 and the right stick keeps the rx and ry axes
  // read above.
  if (g_system.systemValue146 == 0) return;
  const bool left = padState.buttons[6] != 0, right = padState.buttons[7] != 0;
  switch (FamilyOf(pad.type)) {
    case PadFamily::Switch:
      triggerL = left ? 1000 : 0;
      triggerR = right ? 1000 : 0;
      break;
    case PadFamily::PlayStation:
      rstickX = padState.z;
      rstickY = padState.rz;
      // An axis from -1000 to 1000 becomes 0 to 1000, so a middle reading of 0 gives 500. It
      // counts only while the trigger's button is held.
      triggerL = left ? (padState.rx + 1000) / 2 : 0;
      triggerR = right ? (padState.ry + 1000) / 2 : 0;
      break;
    case PadFamily::Other:
      rstickX = padState.z;
      rstickY = padState.rz;
      // A held button whose axis reads 0 counts as fully pulled.
      triggerL = left ? (padState.rx == 0 ? 1000 : padState.rx) : 0;
      triggerR = right ? (padState.ry == 0 ? 1000 : padState.ry) : 0;
      break;
  }
}

// Keeps the hat's last straight direction and derives a 4-way one from it. Angles are hundredths
// of a degree clockwise from up, so 9000 is right.
void Vizu_Input::ReadHat(bool active) {
  if (!(active && padEnabled)) {
    hatRaw = hatStraight = hat4 = -1;
    // ReadDirectionsLive looks at this field later in the poll and takes 0 as up, so an unread hat
    // must be -1.
    padState.pov[0] = -1;
    return;
  }
  hatRaw = padState.pov[0];
  if (hatRaw < 0) return;  // centred: the last direction stays
  if (hatRaw % 9000 == 0) {
    hatStraight = hat4 = hatRaw;
    return;
  }
  if (hatRaw % 9000 != 4500) return;
  // A diagonal counts as the direction pressed after the one held before.
  switch (hatRaw) {
    // Up held first (0) and then up-right (4500) gives 9000, right. hatStraight is left alone on a
    // diagonal, so the answer holds while the hat stays there.
    case 4500: hat4 = hatStraight == 0 ? 9000 : 0; break;
    case 13500: hat4 = hatStraight == 9000 ? 18000 : hatStraight == 18000 ? 9000 : 18000; break;
    case 22500: hat4 = hatStraight == 18000 ? 27000 : 18000; break;
    case 31500: hat4 = hatStraight == 27000 ? 0 : hatStraight == 0 ? 27000 : 0; break;
    default: break;
  }
}

// Merges simulated input, stick, keys and hat into dirDown. Opposite directions may both be set
// here; UpdateWinners settles them.
void Vizu_Input::ReadDirectionsLive(bool active) {
  struct DirectionSource {
    int32_t key1, key2;
    int32_t enable;
  };
  static constexpr DirectionSource kSources[4] = {
      {200, 72, ENABLE_UP}, {208, 80, ENABLE_DOWN}, {203, 75, ENABLE_LEFT}, {205, 77, ENABLE_RIGHT}};
  const int32_t angle = static_cast<int32_t>(stickAngle_);
  const bool stickOn = useStick && stickMagnitude_ >= kStickThreshold;
  // The sectors are 135 degrees wide and overlap, so diagonals set two directions: 450 lies in
  // both down (225 to 1575) and right (below 676). Right wraps past 0, hence its two tests.
  const bool stickIn[4] = {InRange(angle, 2025, 3375), InRange(angle, 225, 1575), InRange(angle, 1125, 2475),
                           angle < 676 || angle > 2924};
  const int32_t hat = padState.pov[0];
  // The shared bounds make diagonals here too: 4500 is both up and right. A centred hat (-1) is in
  // no range.
  const bool hatIn[4] = {InRange(hat, 0, 4500) || InRange(hat, 31500, 36000), InRange(hat, 13500, 22500),
                         InRange(hat, 22500, 31500), InRange(hat, 4500, 13500)};
  for (int32_t d = 0; d < 4; ++d) {
    const DirectionSource& source = kSources[d];
    const bool byDevice = active && basicEnabled[source.enable] &&
                          ((stickOn && stickIn[d]) || Key(source.key1) || Key(source.key2));
    const bool byHat = hatTrusted && useHat && hatIn[d];
    dirDown[d] = (simDir[d] || byDevice || byHat) ? 1 : 0;
  }
}

void Vizu_Input::ReadMouse(const platform::InputSnapshot& snapshot, bool active) {
  mouseDown.fill(0);
  mousePressed.fill(0);
  const bool reading = active && mouseEnabled;
  if (reading) {
    mouseX = snapshot.mouseX;
    mouseY = snapshot.mouseY;
  }
  if (simMouseX != NOT_FAKED) mouseX = simMouseX;
  if (simMouseY != NOT_FAKED) mouseY = simMouseY;
  const bool inside = InRange(mouseX, 0, g_screenWidth) && InRange(mouseY, 0, g_screenHeight);
  // simMouse holds left, middle, right; the mouse fields left, right, middle.
  const uint8_t faked[3] = {simMouse[0], simMouse[2], simMouse[1]};
  for (int32_t i = 0; i < 3; ++i) {
    // A press has to begin inside the screen, but a button already held stays held when dragged
    // out of it.
    const bool held = reading && snapshot.mouseButtons[i] && (inside || mouseLast[i]);
    mouseDown[i] = (faked[i] || held) ? 1 : 0;
    mousePressed[i] = mouseDown[i] && !mouseLast[i];
  }
  mouseLast = mouseDown;
  if (simWheelSet) {
    wheel = simWheel;
  } else {
    // The window must also have been active in the two polls before, so the wheel reads 0 for the
    // first two polls after it becomes active again.
    wheel = reading && activeBefore_[0] && activeBefore_[1] ? snapshot.wheel : 0;
  }
  // Taken before the clamp and the scaling, so the cursor test below can still see a position
  // above the window.
  mouseRawX = mouseX;
  mouseRawY = mouseY;

  if (g_system.cursorVisible == 0 && platform::HasKit()) {
    bool show = cursorShown_;
    if (!active) {
      show = true;
    } else if (mouseRawY < -1 && !cursorShown_) {
      // At exactly -1 neither this test nor the next one applies, so the cursor keeps its state at
      // the border.
      show = true;
    } else if (mouseRawY >= 0 && cursorShown_) {
      show = false;
    }
    if (show != cursorShown_) platform::TheKit().window().SetCursorVisible(show);
    cursorShown_ = show;
  }

  mouseX = std::clamp(mouseX, 0, g_screenWidth);
  mouseY = std::clamp(mouseY, 0, g_screenHeight);
  // The clamp comes first because the screen size is in unscaled pixels: at scale 2 and width 640,
  // x = 640 becomes 320. The movement below is therefore in scaled pixels.
  if (g_screenScale >= 2) {
    mouseX /= g_screenScale;
    mouseY /= g_screenScale;
  }
  mouseDX = mouseX - mouseLastX;
  mouseDY = mouseY - mouseLastY;
  mouseLastX = mouseX;
  mouseLastY = mouseY;
}

void Vizu_Input::ReadModifiers(bool active) {
  ctrlDown = active && (Key(157) || Key(29));
  shiftDown = active && (Key(42) || Key(54));
  sysKeyDown = active && (Key(183) || Key(70) || Key(197));
  altDown = active && (Key(56) || Key(184));
  enterDown = active && Key(kScanEnter);
  // Read from rawKeys, so neither an inactive window nor a disabled key hides it.
  winKeyDown = rawKeys[219] || rawKeys[220];
  ctrlPressed = ctrlDown && !lastCtrl_;
  shiftPressed = shiftDown && !lastShift_;
  sysKeyPressed = sysKeyDown && !lastSysKey_;
  enterPressed = enterDown && !lastEnter_;
  winKeyPressed = winKeyDown && !lastWinKey_;
  // Stored only after the presses are worked out, or no press would ever show.
  lastCtrl_ = ctrlDown;
  lastShift_ = shiftDown;
  lastSysKey_ = sysKeyDown;
  lastEnter_ = enterDown;
  lastWinKey_ = winKeyDown;
}

// A simulated button bypasses basicEnabled, while keys and pad need it. Button 4 has no key and
// comes from the pad alone.
void Vizu_Input::ReadButtonsLive(bool active) {
  const Vizu_System& s = g_system;
  const bool device[3] = {
      (padButtons & s.padMask1) || KeyCode(s.keyCode1) || Key(kScanEnter) || Key(kScanSpace) ||
          Key(kScanNumpadEnter),
      (padButtons & s.padMask2) || KeyCode(s.keyCode2) || Key(kScanNumpad0) || Key(kScanInsert) ||
          Key(kScanEscape) || Key(kScanBackspace),
      (padButtons & s.padMask3) || KeyCode(s.keyCode3) || Key(kScanLeftShift) || Key(kScanRightShift)};
  for (int32_t b = 0; b < 3; ++b) buttonDown[b] = (simButton[b] || (basicEnabled[b] && device[b])) ? 1 : 0;
  buttonDown[3] = (active && (padButtons & PAD_BIT_BUTTON4)) ? 1 : 0;
  escDown = Key(kScanEscape);
  escPressed = escDown && !lastEsc_;
  lastEsc_ = escDown;
  for (size_t i = 0; i < buttonDown.size(); ++i) buttonPressed[i] = buttonDown[i] && !lastButton_[i];
  lastButton_ = buttonDown;
  buttonEff = buttonDown;
  // Passes on the held directions before UpdateWinners has run. Playback puts the same kind of
  // state back into dirDown and buttonEff, and the winners and repeats are worked out again from
  // it.
  g_replay.RecordFrame(ReplayMask(dirDown[0], dirDown[1], dirDown[2], dirDown[3], buttonEff[0], buttonEff[1],
                                  buttonEff[2], buttonEff[3]));
}

// The devices still fill buttonDown and buttonPressed, so a real press can be told from the
// recorded ones, which go to buttonEff.
void Vizu_Input::ReadButtonsPlayback() {
  const Vizu_System& s = g_system;
  buttonDown[0] = (padButtons & s.padMask1) || KeyCode(s.keyCode1) || Key(kScanEnter) || Key(kScanSpace);
  buttonDown[1] = (padButtons & s.padMask2) || KeyCode(s.keyCode2) || Key(kScanNumpad0) || Key(kScanInsert) ||
                  Key(kScanPlaybackCancel) || Key(kScanEscape) || Key(kScanBackspace);
  buttonDown[2] = (padButtons & s.padMask3) || Key(kScanLeftShift) || Key(kScanRightShift) || KeyCode(s.keyCode3);
  buttonDown[3] = 0;
  for (size_t i = 0; i < buttonDown.size(); ++i) buttonPressed[i] = buttonDown[i] && !lastButton_[i];
  lastButton_ = buttonDown;
  bool up = false, down = false, left = false, right = false, b1 = false, b2 = false, b3 = false, b4 = false;
  g_replay.PlayFrame(up, down, left, right, b1, b2, b3, b4);
  dirDown = {up, down, left, right};
  buttonEff = {b1, b2, b3, b4};
}

void Vizu_Input::ReadFunctionKeys(bool active) {
  static constexpr int32_t kScans[FKEY_COUNT] = {60, 61, 62, 63, 64, 65, 67, 66, 68, 87, 88};
  for (int32_t i = 0; i < FKEY_COUNT; ++i) {
    fkeyDown[i] = active && Key(kScans[i]);
    fkeyPressed[i] = fkeyDown[i] && !lastFkey_[i];
  }
  // Needs the previous poll's keys, so lastFkey_ is replaced after it.
  f10Released = lastFkey_[FKEY_F10] && !fkeyDown[FKEY_F10];
  lastFkey_ = fkeyDown;
}

void Vizu_Input::ClearSimulation() {
  simButton.fill(0);
  simDir.fill(0);
  simKeys.fill(0);
  simMouse.fill(0);
  simWheelSet = 0;
  simUsed = 0;
  // The mouse needs a marker of its own, since 0 is a valid position to fake.
  simMouseX = simMouseY = simWheel = NOT_FAKED;
}
