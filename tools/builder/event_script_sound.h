#pragma once
// Command layouts of the sound command (140), appended to an EventScript:
// music, ambience and sound effects by entry number, from a variable, or by
// file name.
#include <cstdint>
#include <string>

#include "event_script.h"

// The sound kinds and operations of the flags word.
enum ScriptSoundKind : int32_t { SCRIPT_BGM = 0, SCRIPT_BGS = 1, SCRIPT_SE = 2 };
enum ScriptSoundOperation : int32_t {
  SCRIPT_SOUND_PLAY = 0,
  SCRIPT_SOUND_PRELOAD = 1,
  SCRIPT_SOUND_STOP = 2,
  SCRIPT_SOUND_RELEASE_IDLE = 3,
};
// Where the sound comes from: the entry number in the flags word, an entry
// number operand (a literal or a variable), or a file name.
enum ScriptSoundSource : int32_t { SCRIPT_SOUND_BY_NUMBER = 0, SCRIPT_SOUND_BY_OPERAND = 1, SCRIPT_SOUND_BY_NAME = 2 };

int32_t SoundWord(int32_t operation, int32_t kind, int32_t entry, int32_t source);

// Plays entry `entry` of the kind's database type (65535 stops the kind),
// fading in over `fade` frames (a sound effect waits them instead), from
// `positionMs` into the sound when not 0; a sound effect's copy grouped by
// `seTag` when not 0.
EventScript& PlaySound(EventScript& script, int32_t kind, int32_t entry, int32_t fade = 0, int32_t positionMs = 0,
                       int32_t seTag = 0);
// Plays the entry an operand names (a literal or a variable address).
EventScript& PlaySoundOf(EventScript& script, int32_t kind, int32_t entryOperand, int32_t fade = 0);
// Plays a file of the data folder by name at a volume and tempo in percent,
// from `positionMs` into it; a sound effect's copy grouped by `seTag`.
EventScript& PlaySoundFile(EventScript& script, int32_t kind, const std::string& fileName, int32_t fade = 0,
                           int32_t volume = 100, int32_t tempo = 100, int32_t positionMs = 0, int32_t seTag = 0);
// Loads entry `entry` of the kind's database type, or a file by name,
// without playing it.
EventScript& PreloadSound(EventScript& script, int32_t kind, int32_t entry);
EventScript& PreloadSoundFile(EventScript& script, int32_t kind, const std::string& fileName);
// Lets go of every loaded sound that is not playing.
EventScript& ReleaseIdleSounds(EventScript& script);
// Stops the kind's sound and lets its file go.
EventScript& StopSound(EventScript& script, int32_t kind, int32_t entry);
