/*
 * Packs colours, lengths and switches into operand words and appends the screen commands; tone and
 * flash share one command and differ in a single bit.
 */
#include "event_script_screen.h"

#include "data/event_command_codes.h"

namespace {
constexpr int32_t kFlashBit = 0x1000000;
constexpr int32_t kWaitsBit = 1 << 16;
}  // namespace

// Channels take one byte each, red lowest: 100, 100, 100 gives 0x646464, and 256 would wrap to 0.
int32_t ScreenToneWord(int32_t redPercent, int32_t greenPercent, int32_t bluePercent, bool flash) {
  return (redPercent & 0xFF) | (greenPercent & 0xFF) << 8 | (bluePercent & 0xFF) << 16 | (flash ? kFlashBit : 0);
}

EventScript& ScreenTone(EventScript& script, int32_t redPercent, int32_t greenPercent, int32_t bluePercent,
                        int32_t frames) {
  return script.Command(CMD_SCREEN_TONE, {ScreenToneWord(redPercent, greenPercent, bluePercent), frames});
}

EventScript& ScreenFlash(EventScript& script, int32_t redPercent, int32_t greenPercent, int32_t bluePercent,
                         int32_t frames) {
  return script.Command(CMD_SCREEN_TONE, {ScreenToneWord(redPercent, greenPercent, bluePercent, true), frames});
}

EventScript& SetTransition(EventScript& script, int32_t index, int32_t frames, bool waits) {
  // The length keeps 16 bits so that it cannot reach the wait bit: 30 frames with waiting gives
  // 0x1001E.
  return script.Command(CMD_SET_TRANSITION, {index, (frames & 0xFFFF) | (waits ? kWaitsBit : 0)});
}

EventScript& PrepareTransition(EventScript& script) { return script.Command(CMD_PREPARE_TRANSITION); }

EventScript& RunTransition(EventScript& script) { return script.Command(CMD_RUN_TRANSITION); }
