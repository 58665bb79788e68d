/*
 * Forwards each sound operation to g_soundManager with its arguments unchanged and returns the
 * manager's answer as it is. No state is kept here, so what plays or is loaded is known to the
 * manager alone.
 */
#include "interpreter/services/sound_services.h"

#include "interpreter/services/service_slot.h"
#include "sound/sound_manager.h"

void SoundServices::Play(int32_t kind, int32_t id, int32_t fade, int32_t position, int32_t tag) {
  g_soundManager.Play(kind, id, fade, position, tag);
}

// The returned id matters to the caller: the sound command passes it on to Play, LoadById or
// StopAndRelease, and ends early on -10.
int32_t SoundServices::PlayNamed(int32_t kind, int32_t fade, int32_t item3, int32_t volume, int32_t tempo,
                                 int32_t position, const std::string& name) {
  return g_soundManager.PlayNamed(kind, fade, item3, volume, tempo, position, name);
}

void SoundServices::LoadById(int32_t kind, int32_t id) { g_soundManager.LoadById(kind, id); }

void SoundServices::StopAndRelease(int32_t kind, int32_t id) { g_soundManager.StopAndRelease(kind, id); }

void SoundServices::ReleaseSounds(bool all) { g_soundManager.ReleaseSounds(all); }

int32_t SoundServices::PositionMs(int32_t kind) { return g_soundManager.PositionMs(kind); }

int32_t SoundServices::LengthMs(int32_t kind) { return g_soundManager.LengthMs(kind); }

int32_t SoundServices::FileLengthMs(const std::string& path) { return g_soundManager.FileLengthMs(path); }

SoundServices& TheSoundServices() { return ServiceSlot<SoundServices>::Get(); }

void InstallSoundServices(std::unique_ptr<SoundServices> services) {
  ServiceSlot<SoundServices>::Install(std::move(services));
}
