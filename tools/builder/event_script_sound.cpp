#include "event_script_sound.h"

#include "data/event_command_codes.h"

int32_t SoundWord(int32_t operation, int32_t kind, int32_t entry, int32_t source) {
  return (operation & 15) | (kind & 15) << 4 | (entry & 0xFFFF) << 8 | (source & 15) << 24;
}

EventScript& PlaySound(EventScript& script, int32_t kind, int32_t entry, int32_t fade, int32_t positionMs) {
  return script.Command(CMD_SOUND,
                        {SoundWord(SCRIPT_SOUND_PLAY, kind, entry, SCRIPT_SOUND_BY_NUMBER), fade, 0, positionMs});
}

EventScript& PlaySoundOf(EventScript& script, int32_t kind, int32_t entryOperand, int32_t fade) {
  return script.Command(CMD_SOUND,
                        {SoundWord(SCRIPT_SOUND_PLAY, kind, 0, SCRIPT_SOUND_BY_OPERAND), fade, entryOperand, 0});
}

EventScript& PlaySoundFile(EventScript& script, int32_t kind, const std::string& fileName, int32_t fade,
                           int32_t volume, int32_t tempo, int32_t positionMs) {
  return script.Command(CMD_SOUND, {SoundWord(SCRIPT_SOUND_PLAY, kind, 0, SCRIPT_SOUND_BY_NAME), fade, 0, positionMs,
                                    volume, tempo, 0},
                        {fileName});
}

EventScript& StopSound(EventScript& script, int32_t kind, int32_t entry) {
  return script.Command(CMD_SOUND, {SoundWord(SCRIPT_SOUND_STOP, kind, entry, SCRIPT_SOUND_BY_NUMBER), 0, 0, 0});
}
