#pragma once
// The operations the event commands call on the sound manager. The default
// services call g_soundManager; a test installs its own to record the calls
// and to answer for sounds no mixer plays.
#include <cstdint>
#include <memory>
#include <string>

class SoundServices {
 public:
  virtual ~SoundServices() = default;
  // Plays (id -1: stops) the sound `id` of `kind` (0 BGM, 1 BGS, 2 SE); for
  // a sound effect `fade` is the delay and `tag` groups the copy.
  virtual void Play(int32_t kind, int32_t id, int32_t fade, int32_t position, int32_t tag);
  // Enters a sound given by file name into a spare entry and plays it: the
  // entry's id, or -10 when nothing is left to do ("INITIALIZE").
  virtual int32_t PlayNamed(int32_t kind, int32_t fade, int32_t item3, int32_t volume, int32_t tempo,
                            int32_t position, const std::string& name);
  // Loads the sound of an entry without playing it.
  virtual void LoadById(int32_t kind, int32_t id);
  // Stops the sound of an entry and lets its file go.
  virtual void StopAndRelease(int32_t kind, int32_t id);
  // Lets the loaded sounds go: every one, or (false) those not playing.
  virtual void ReleaseSounds(bool all);
  // The play position and the length, in milliseconds, of the current BGM
  // (kind 0) or BGS (kind 1); 0 when none sounds.
  virtual int32_t PositionMs(int32_t kind);
  virtual int32_t LengthMs(int32_t kind);
  // The length in milliseconds of the sound file `path`, loaded or not; -1
  // when it cannot be told.
  virtual int32_t FileLengthMs(const std::string& path);
};

SoundServices& TheSoundServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallSoundServices(std::unique_ptr<SoundServices> services);
