#pragma once
// The sound manager (g_soundManager) for BGM, BGS and sound effects. Until
// the sound subsystem is built it plays nothing: its operations keep the
// bookkeeping the shell reads (the current ids) and nothing else.
#include <cstdint>
#include <string>

enum SoundKind : int32_t { SOUND_BGM = 0, SOUND_BGS = 1, SOUND_SE = 2 };

class Vizu_SoundManager {
 public:
  // Plays or stops (id -1) one sound of `kind`.
  void Play(int32_t kind, int32_t id, int32_t fadeFrames, int32_t startPosition, int32_t seDuplicate = 0);
  // Sizes the per-id tables from the system database.
  void SizeTables() {}
  // The per-frame fade and volume step.
  void Update() {}
  void StopSe(int32_t id) { (void)id; }
  // Deletes loaded sounds: all with 1, those not playing with 0.
  void ReleaseSounds(int32_t all) { (void)all; }
  // Loads a sound file by name into the sound file cache; its handle or -1.
  int32_t LoadFile(int32_t flag, int32_t id, const std::string& name);

  // A new volume for the current BGM or BGS (kind SOUND_BGM or SOUND_BGS):
  // while no fade runs a 3-frame fade starts, from the volume it has now.
  void ChangeVolume(int32_t kind, int32_t volume);
  // A new volume after a change of the kind's own (master) volume: while no
  // fade runs the next update applies it.
  void ApplyOwnVolume(int32_t kind, int32_t volume);
  // The playback tempo in percent of the current BGM or BGS. Until playback
  // is built only the value is kept.
  void SetTempo(int32_t kind, int32_t percent);

  int32_t currentBgm = -1, currentBgs = -1;
  // Frames left of the running fade (-1 idle) and its length, per BGM and BGS.
  int32_t bgmFadeLeft = -1, bgsFadeLeft = -1;
  int32_t bgmFadeFrames = -1, bgsFadeFrames = -1;
  // The volume in percent the current sound fades to, and from.
  int32_t bgmVolume = 100, bgsVolume = 100;
  int32_t bgmFadeFromVolume = 0, bgsFadeFromVolume = 0;
  int32_t bgmTempo = 100, bgsTempo = 100;
};

extern Vizu_SoundManager g_soundManager;

// Replaces g_soundManager by a fresh one, as the restart point does.
void ResetSoundManager();
