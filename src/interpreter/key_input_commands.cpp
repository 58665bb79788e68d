// The key-input command (reads one input into a variable, optionally
// waiting for it), the simulated inputs of one poll, the input locks, and
// the drawing of the key-input field.
#include "data/database.h"
#include "interpreter/command_operands.h"
#include "interpreter/vizu_interpreter.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

constexpr int32_t WAIT_FOR_INPUT = 0x80;
constexpr int32_t KEY_CODE_FOLLOWS = 0x1000;
constexpr int32_t KEY_CODE_FIRST = 100, KEY_CODE_LAST = 355;
constexpr int32_t PAD_CODE_FIRST = 301, PAD_BUTTONS = 15;
constexpr int32_t COLOR_TYPE = 12;  // system database: the key-input field's colours, entries 10..12

// A key code (100..355) as a scan code; codes outside press the first or last.
size_t ScanCodeOf(int32_t code) {
  // Clamping keeps the result within 0..255, usable as an index into the per-key arrays: 100 gives
  // 0, 130 gives 30, 355 gives 255.
  if (code < KEY_CODE_FIRST) return 0;
  if (code > KEY_CODE_LAST) return 255;
  return static_cast<size_t>(code - KEY_CODE_FIRST);
}

// The buttons and directions named by the low byte of a flags word, as
// (bit, enable index, sim index) with directions after the buttons.
struct NamedInput {
  int32_t bit;
  InputEnableIndex enableIndex;
  int32_t simIndex;  // button 0..2, or direction DIR_*
  bool isDirection;
};
// Bit 0x08 has no entry, so it is ignored by both the simulate and the lock command.
constexpr NamedInput NAMED_INPUTS[] = {
    {0x01, ENABLE_BUTTON1, 0, false},      {0x02, ENABLE_BUTTON2, 1, false},  {0x04, ENABLE_BUTTON3, 2, false},
    {0x10, ENABLE_DOWN, DIR_DOWN, true},   {0x20, ENABLE_LEFT, DIR_LEFT, true}, {0x40, ENABLE_RIGHT, DIR_RIGHT, true},
    {0x80, ENABLE_UP, DIR_UP, true},
};

int32_t FirstPadButtonDown() {
  // Button n sits at bit 4 + n, so the lowest button held wins: 0x10 gives 301, 0x20 gives 302.
  // The result 0 means none is held.
  for (int32_t n = 0; n < PAD_BUTTONS; ++n)
    if (g_input.padButtons & (0x10 << n)) return PAD_CODE_FIRST + n;
  return 0;
}

uint8_t ColorChannel(int32_t entry, int32_t item) {
  const int32_t* cell = g_systemDb.FindIntCell(COLOR_TYPE, entry, item);
  // A missing cell counts as 0, and the clamp keeps a value from spilling into the neighbouring
  // channel when EntryColor packs it.
  const int32_t value = cell ? *cell : 0;
  return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Item 0 goes to the highest of the three bytes: items 255, 128, 0 give 0xFF8000.
uint32_t EntryColor(int32_t entry) {
  return (static_cast<uint32_t>(ColorChannel(entry, 0)) << 16) | (static_cast<uint32_t>(ColorChannel(entry, 1)) << 8) |
         ColorChannel(entry, 2);
}

}  // namespace

// Without the wait flag the input is read and stored at once. With it, only the starting state is
// recorded, and UpdateKeyInputWait stores the result once an input arrives.
uint8_t Vizu_Interpreter::CommandKeyInput() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  const int32_t flags = ArgumentOr0(*command, 2);
  // Cleared first, so a code from an earlier key-input command can't carry over into one that
  // names none.
  keyTestCode = 0;
  if ((flags & KEY_CODE_FOLLOWS) && command->arguments.size() >= 4) keyTestCode = GetValue(command->arguments[3]);
  if (flags & WAIT_FOR_INPUT) {
    waitKeyInput = true;
    // What is down now is not an answer.
    QueryKeyboardKey(true, false, keyHeldAtStart, -1);
    // Remembered so that QueryPadButton can be told which button was already down when the wait
    // began.
    padHeldAtStart = FirstPadButtonDown();
    return 1;
  }
  // waitKeyInput is not set on this path, so the call reads the command at the current line and
  // stores even a 0.
  UpdateKeyInputWait();
  return 1;
}

uint8_t Vizu_Interpreter::CommandSimulateKeys() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  Vizu_Input& in = g_input;
  const int32_t flags = ArgumentOr0(*command, 1);
  // The top four bits choose the kind. The cast to unsigned makes the shift fill with zeros, so a
  // negative flags word still gives 0..15.
  const uint32_t kind = static_cast<uint32_t>(flags) >> 28;
  switch (kind) {
    case 0:
      for (const NamedInput& named : NAMED_INPUTS) {
        if (!(flags & named.bit)) continue;
        if (named.isDirection)
          in.simDir[static_cast<size_t>(named.simIndex)] = 1;
        else
          in.simButton[static_cast<size_t>(named.simIndex)] = 1;
      }
      break;
    case 1: in.simKeys[ScanCodeOf(GetValue(ArgumentOr0(*command, 2)))] = 1; break;
    case 2:
      // simMouse holds left, middle, right.
      if (flags & 0x01) in.simMouse[0] = 1;
      // The flags name right before middle while the array holds middle before right, so bits 0x02
      // and 0x04 cross over.
      if (flags & 0x02) in.simMouse[2] = 1;
      if (flags & 0x04) in.simMouse[1] = 1;
      if (flags & 0x08) {
        in.simMouseX = GetValue(ArgumentOr0(*command, 2));
        in.simMouseY = GetValue(ArgumentOr0(*command, 3));
      }
      // Argument 2 is the wheel amount here but the X position under 0x08; with both bits set, one
      // number serves both.
      if (flags & 0x10) {
        in.simWheelSet = 1;
        in.simWheel = GetValue(ArgumentOr0(*command, 2));
      }
      break;
    default: break;
  }
  in.simUsed = 1;
  return 1;
}

// Kind 0 locks named buttons and directions, separately for general use and for the player; kind 1
// locks whole devices or single keys. Inputs whose bit isn't set keep their state.
uint8_t Vizu_Interpreter::CommandLockKeys() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  Vizu_Input& in = g_input;
  const int32_t flags = ArgumentOr0(*command, 1);
  const uint32_t kind = static_cast<uint32_t>(flags) >> 28;
  if (kind == 0) {
    // Mode 0 opens fully, 0x100 keeps the input for events only, 0x200 locks.
    const uint8_t basic = (flags & 0x200) ? 0 : 1;
    // The mask covers both mode bits, so 0x200 shuts the player out as well: 0x100 gives basic 1
    // and player 0, 0x200 gives 0 and 0.
    const uint8_t player = (flags & 0x300) ? 0 : 1;
    for (const NamedInput& named : NAMED_INPUTS) {
      if (!(flags & named.bit)) continue;
      in.basicEnabled[static_cast<size_t>(named.enableIndex)] = basic;
      in.playerEnabled[static_cast<size_t>(named.enableIndex)] = player;
    }
  } else if (kind == 1) {
    const uint8_t enabled = (flags & 0x100) ? 0 : 1;
    switch (flags & 15) {
      case 0: {
        const int32_t code = GetValue(ArgumentOr0(*command, 2));
        // -1 means every key. It has to be tested before ScanCodeOf, which would clamp it to the
        // first key.
        if (code == -1)
          in.keyEnabled.fill(enabled);
        else
          in.keyEnabled[ScanCodeOf(code)] = enabled;
        break;
      }
      case 1: in.mouseEnabled = enabled; break;
      case 2: in.padEnabled = enabled; break;
      case 3:
        in.keyEnabled.fill(enabled);
        in.mouseEnabled = in.padEnabled = enabled;
        break;
      default: break;
    }
  }
  return 1;
}

TextFieldLook CurrentTextFieldLook() {
  TextFieldLook look;
  // The field's position is stored in unscaled units, so it is multiplied up to screen pixels: 10
  // at scale 2 becomes 20. A scale below 1 counts as 1.
  const int32_t scale = g_screenScale > 0 ? g_screenScale : 1;
  look.x = static_cast<int32_t>(g_system.systemValue40) * scale;
  look.y = static_cast<int32_t>(g_system.systemValue41) * scale;
  const int32_t font = g_system.systemValue42;
  // Numbers outside 0..3 become -1, which the kit's text field draws with its default antialiased
  // type.
  look.fontType = font >= 0 && font <= 3 ? font : -1;
  look.textColor = EntryColor(10);
  look.conversionBackground = EntryColor(11);
  look.underlineColor = EntryColor(12);
  return look;
}

void Vizu_Interpreter::DrawKeyInputField() {
  // The field belongs to the interpreter that is actually running, the last in the chain of
  // children. Fields held further up the chain are not drawn.
  Vizu_Interpreter* innermost = this;
  while (innermost->child()) innermost = innermost->child();
  if (innermost->textField) innermost->textField->Draw(CurrentTextFieldLook());
}
