/*
 * Appends every form of the sound command. SoundWord packs operation, kind, entry and source into
 * the first operand, and the source decides whether the sound is named by that word, by operand 3
 * or by string 0.
 */
#include "event_script_sound.h"

#include <utility>
#include <vector>

#include "data/event_command_codes.h"

// Playing sound effect 5 by number gives 0x20 | 0x500 = 0x520. The entry keeps only 16 bits, so a
// larger variable address does not fit and has to go through PlaySoundOf.
int32_t SoundWord(int32_t operation, int32_t kind, int32_t entry, int32_t source) {
  return (operation & 15) | (kind & 15) << 4 | (entry & 0xFFFF) << 8 | (source & 15) << 24;
}

EventScript& PlaySound(EventScript& script, int32_t kind, int32_t entry, int32_t fade, int32_t positionMs,
                       int32_t seTag) {
  std::vector<int32_t> operands = {SoundWord(SCRIPT_SOUND_PLAY, kind, entry, SCRIPT_SOUND_BY_NUMBER), fade, 0,
                                   positionMs};
  // The tag is operand 7: the volume and tempo before it are the name form's.
  if (seTag != 0) operands.insert(operands.end(), {0, 0, seTag});
  return script.Command(CMD_SOUND, std::move(operands));
}

// The entry field of the word stays 0 because this source takes the entry from operand 3.
EventScript& PlaySoundOf(EventScript& script, int32_t kind, int32_t entryOperand, int32_t fade) {
  return script.Command(CMD_SOUND,
                        {SoundWord(SCRIPT_SOUND_PLAY, kind, 0, SCRIPT_SOUND_BY_OPERAND), fade, entryOperand, 0});
}

EventScript& PlaySoundFile(EventScript& script, int32_t kind, const std::string& fileName, int32_t fade,
                           int32_t volume, int32_t tempo, int32_t positionMs, int32_t seTag) {
  // All seven operands are written even when the tag is 0, since volume and tempo are needed here
  // anyway.
  return script.Command(CMD_SOUND, {SoundWord(SCRIPT_SOUND_PLAY, kind, 0, SCRIPT_SOUND_BY_NAME), fade, 0, positionMs,
                                    volume, tempo, seTag},
                        {fileName});
}

EventScript& PreloadSound(EventScript& script, int32_t kind, int32_t entry) {
  return script.Command(CMD_SOUND, {SoundWord(SCRIPT_SOUND_PRELOAD, kind, entry, SCRIPT_SOUND_BY_NUMBER), 0, 0, 0});
}

EventScript& PreloadSoundFile(EventScript& script, int32_t kind, const std::string& fileName) {
  // Uses the same seven-operand layout as PlaySoundFile, with volume and tempo at its default of
  // 100 percent.
  return script.Command(CMD_SOUND, {SoundWord(SCRIPT_SOUND_PRELOAD, kind, 0, SCRIPT_SOUND_BY_NAME), 0, 0, 0, 100, 100, 0},
                        {fileName});
}

EventScript& ReleaseIdleSounds(EventScript& script) {
  return script.Command(CMD_SOUND, {SoundWord(SCRIPT_SOUND_RELEASE_IDLE, 0, 0, SCRIPT_SOUND_BY_NUMBER), 0, 0, 0});
}

EventScript& StopSound(EventScript& script, int32_t kind, int32_t entry) {
  return script.Command(CMD_SOUND, {SoundWord(SCRIPT_SOUND_STOP, kind, entry, SCRIPT_SOUND_BY_NUMBER), 0, 0, 0});
}
