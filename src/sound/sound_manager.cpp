#include "sound/sound_manager.h"

#include <utility>

Vizu_SoundManager g_soundManager;

void Vizu_SoundManager::Play(int32_t kind, int32_t id, int32_t fadeFrames, int32_t startPosition,
                             int32_t seDuplicate) {
  (void)fadeFrames;
  (void)startPosition;
  (void)seDuplicate;
  if (id == 0xffff) id = -1;
  if (kind == SOUND_BGM) currentBgm = id;
  if (kind == SOUND_BGS) currentBgs = id;
}

int32_t Vizu_SoundManager::LoadFile(int32_t flag, int32_t id, const std::string& name) {
  (void)flag;
  (void)id;
  (void)name;
  return -1;
}

void ResetSoundManager() {
  Vizu_SoundManager fresh;
  g_soundManager = std::move(fresh);
}

void Vizu_SoundManager::ChangeVolume(int32_t kind, int32_t volume) {
  const bool bgm = kind == SOUND_BGM;
  int32_t& fadeLeft = bgm ? bgmFadeLeft : bgsFadeLeft;
  int32_t& current = bgm ? bgmVolume : bgsVolume;
  if (fadeLeft < 0) {
    fadeLeft = 3;
    (bgm ? bgmFadeFrames : bgsFadeFrames) = 3;
  }
  (bgm ? bgmFadeFromVolume : bgsFadeFromVolume) = current;
  current = volume;
}

void Vizu_SoundManager::ApplyOwnVolume(int32_t kind, int32_t volume) {
  const bool bgm = kind == SOUND_BGM;
  int32_t& fadeLeft = bgm ? bgmFadeLeft : bgsFadeLeft;
  if (fadeLeft < 0) {
    fadeLeft = 0;
    (bgm ? bgmFadeFrames : bgsFadeFrames) = 1;
  }
  (bgm ? bgmVolume : bgsVolume) = volume;
}

void Vizu_SoundManager::SetTempo(int32_t kind, int32_t percent) {
  (kind == SOUND_BGM ? bgmTempo : bgsTempo) = percent;
}
