// The sound command (plays, preloads, stops and lets go of music, ambience
// and sound effects, by entry number or by file name) and the colour tone
// command (a tone change of the whole screen, or a flash).
#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "interpreter/command_operands.h"
#include "interpreter/services/sound_services.h"
#include "interpreter/services/text_services.h"
#include "interpreter/vizu_interpreter.h"
#include "state/system_state.h"
#include "text/token_conversions.h"

namespace {

// The sound command's flags word: operation, kind, entry number, source.
constexpr int32_t SOUND_PLAY = 0, SOUND_PRELOAD = 1, SOUND_STOP = 2, SOUND_RELEASE_IDLE = 3;
constexpr int32_t SOURCE_IN_FLAGS = 0, SOURCE_OPERAND = 1, SOURCE_FILE_NAME = 2;
constexpr int32_t KIND_SE = 2;
constexpr int32_t NO_SOUND = -2;          // an id that is neither played nor loaded
constexpr int32_t NAMED_DONE = -10;       // the file-name form has done all there is
constexpr size_t WITH_POSITION = 5;       // int arguments from which operand 4 counts
constexpr size_t WITH_SE_TAG = 8;         // int arguments from which operand 7 tags an SE

// The colour tone command.
constexpr int32_t FLASH_BIT = 0x1000000;
constexpr size_t WITH_CHANNEL_OPERANDS = 4;  // int arguments from which operands 3..5 give the channels
constexpr int64_t FLASH_BASE = 255;

int32_t HundredIfZero(int32_t percent) { return percent == 0 ? 100 : percent; }

int16_t ClampToInt16(int64_t value) {
  return static_cast<int16_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// A percentage 0..200 (100 neutral) as a channel offset -255..255,
// truncated toward zero; larger percentages from variables run on.
int64_t ChannelOfPercent(int64_t percent) { return (percent - 100) * 255 / 100; }

}  // namespace

uint8_t Vizu_Interpreter::CommandSound() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  const int32_t flags = ArgumentOr0(*command, 1);
  const int32_t operation = flags & 15;
  const int32_t kind = (flags >> 4) & 15;
  const int32_t source = (flags >> 24) & 15;
  const size_t argumentCount = command->arguments.size();

  int32_t id = source == SOURCE_IN_FLAGS ? (flags >> 8) & 0xFFFF : -1;
  const int32_t position = argumentCount >= WITH_POSITION ? GetValue(ArgumentOr0(*command, 4)) : 0;
  if (source == SOURCE_OPERAND) {
    id = GetValue(ArgumentOr0(*command, 3));
    if (operation == SOUND_STOP && id == -1) return 1;
  }
  // The fade operand is read where it is used, once for the entry by file
  // name and once more for the play: a variable behind it (a random number,
  // a database cell) is read that many times, and not at all by the others.
  const auto fade = [&] { return GetValue(ArgumentOr0(*command, 2)); };
  if (source == SOURCE_FILE_NAME) {
    const std::string name = TokensToEscapeText(
        TheTextServices().ExpandEscapeCodes(StringOrEmpty(*command, 0), eventId, commonEventNumber, mapNumber, true));
    const int32_t namedFade = fade();
    const int32_t volume = HundredIfZero(GetValue(ArgumentOr0(*command, 5)));
    const int32_t tempo = HundredIfZero(GetValue(ArgumentOr0(*command, 6)));
    const int32_t item3 = kind != KIND_SE ? GetValue(ArgumentOr0(*command, 7)) : 0;
    id = TheSoundServices().PlayNamed(kind, namedFade, item3, volume, tempo, position, name);
    if (id == NAMED_DONE) return 1;
  }

  switch (operation) {
    case SOUND_PLAY:
      if (id != NO_SOUND) {
        const int32_t playFade = fade();
        const int32_t tag =
            kind == KIND_SE && argumentCount >= WITH_SE_TAG ? GetValue(ArgumentOr0(*command, 7)) : 0;
        TheSoundServices().Play(kind, id, playFade, position, tag);
      }
      break;
    case SOUND_PRELOAD:
      if (id != NO_SOUND) TheSoundServices().LoadById(kind, id);
      break;
    case SOUND_STOP: TheSoundServices().StopAndRelease(kind, id); break;
    case SOUND_RELEASE_IDLE: TheSoundServices().ReleaseSounds(false); break;
    default: break;
  }
  return 1;
}

uint8_t Vizu_Interpreter::CommandScreenTone() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  const int32_t colour = ArgumentOr0(*command, 1);
  // Frames + 1 in 64 bits: a large or negative variable neither wraps nor
  // leaves a duration below 0 in the 16-bit fields.
  const int16_t length = static_cast<int16_t>(
      std::clamp<int64_t>(int64_t{GetValue(ArgumentOr0(*command, 2))} + 1, 0, std::numeric_limits<int16_t>::max()));
  std::array<int64_t, 3> channels{};
  if (command->arguments.size() >= WITH_CHANNEL_OPERANDS) {
    for (size_t i = 0; i < 3; ++i) channels[i] = ChannelOfPercent(GetValue(ArgumentOr0(*command, 3 + i)));
  } else {
    for (size_t i = 0; i < 3; ++i) channels[i] = ChannelOfPercent((colour >> (8 * i)) & 0xFF);
  }

  if (colour & FLASH_BIT) {
    for (size_t i = 0; i < 3; ++i) g_system.flashColor[i] = ClampToInt16(FLASH_BASE + channels[i]);
    g_system.flashFramesLeft = g_system.flashFrames = length;
  } else {
    g_system.toneStart = g_system.tone;
    for (size_t i = 0; i < 3; ++i) g_system.toneTarget[i] = ClampToInt16(channels[i]);
    g_system.toneFramesLeft = g_system.toneFrames = length;
  }
  return 1;
}
