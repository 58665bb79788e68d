// The manager's state: construction, sizing, reset, release of loaded
// sounds and the copy the restart point makes.
#include "sound/sound_manager.h"

#include <algorithm>

#include "sound/sound_entries.h"
#include "sound/sound_kit.h"

// The caches first: the manager's constructor and destructor empty them, so
// they are made before it and outlive it at the program's end.
std::array<std::map<std::string, int32_t>, 2> g_soundCaches;
std::array<std::map<std::string, platform::FileIdentity>, 2> g_soundCacheFiles;
Vizu_SoundManager g_soundManager;

namespace {

constexpr int32_t MIDI_MARK_SPARE = 20;  // marks beyond the data count of the BGM type

void ClearCaches() {
  for (auto& cache : g_soundCaches) cache.clear();
  for (auto& files : g_soundCacheFiles) files.clear();
}

// This wipes every mark to 0 as well as resizing, so marks set earlier are lost. A data count of
// 30 gives 50 marks; the clamp at 0 keeps a negative sum from turning into a huge size_t.
void SizeMidiMarks(std::vector<int32_t>& marks) {
  marks.assign(static_cast<size_t>(std::max(0, sound_entries::DataCount(SOUND_BGM) + MIDI_MARK_SPARE)), 0);
}

}  // namespace

Vizu_SoundManager::Vizu_SoundManager() { ClearCaches(); }

Vizu_SoundManager::~Vizu_SoundManager() {
  sound_kit::ReleaseAll();
  seHandles.clear();
  seDelays.clear();
  seLoopItems.clear();
  seTags.clear();
  ClearCaches();
}

Vizu_SoundManager& Vizu_SoundManager::Assign(const Vizu_SoundManager& other) {
  // The cast selects the assignment of the plain record, since the class deletes its own.
  static_cast<SoundManagerFields&>(*this) = other;
  return *this;
}

int32_t Vizu_SoundManager::SizeTables() {
  SizeMidiMarks(bgmIsMidiById);
  volumeFactor = 2.5;
  return 1;
}

bool Vizu_SoundManager::ReleaseSounds(bool all) {
  for (int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) {
    auto& handles = handleById[static_cast<size_t>(kind)];
    // The division folds three kinds into two caches: 0 and 1 (BGM, BGS) share cache 0, and 2 (SE)
    // has cache 1.
    auto& cache = g_soundCaches[static_cast<size_t>(kind / 2)];
    const int32_t count = sound_entries::DataCount(kind);
    for (int32_t id = 0; id < count; ++id) {
      auto found = handles.find(id);
      if (found == handles.end() || found->second == 0) continue;
      const int32_t handle = found->second;
      if (!all) {
        if (sound_kit::IsPlaying(handle) != 0) continue;
        // A copy still waiting for its delay does not play yet but will need this handle, so
        // IsPlaying alone would not protect it.
        if (kind == SOUND_SE && std::find(seHandles.begin(), seHandles.end(), handle) != seHandles.end()) continue;
      }
      ReleaseKitSound(handle);
      found->second = 0;
      // The cache is keyed by file name and the id does not tell the name, so the entry is
      // searched by its handle. Left in place, it would hand out a released handle.
      std::erase_if(cache, [handle](const auto& entry) { return entry.second == handle; });
    }
  }
  if (all) {
    // The walk above reaches only handles held by an id below the data count. This call also
    // covers the others, such as the duplicates that sound-effect copies own, after which the
    // retired lists would name only dead handles.
    sound_kit::ReleaseAll();
    ClearCaches();
    for (auto& retired : retiredHandles) retired.clear();
  }
  return true;
}

void Vizu_SoundManager::ForgetHandle(int32_t handle) {
  // Erasing an absent key does nothing, so calling this twice for one handle is harmless; the
  // immediate BGM stop can do that.
  baseFrequencyByHandle.erase(handle);
  loopStartByHandle.erase(handle);
  loopEndByHandle.erase(handle);
}

void Vizu_SoundManager::ReleaseKitSound(int32_t handle) {
  sound_kit::Release(handle);
  ForgetHandle(handle);
}

bool Vizu_SoundManager::InUse(int32_t kind, int32_t handle) const {
  switch (kind) {
    case SOUND_BGM:
      return handle == bgmHandle || handle == prevBgmHandle;
    case SOUND_BGS:
      return handle == bgsHandle || handle == prevBgsHandle;
    default:
      return std::find(seHandles.begin(), seHandles.end(), handle) != seHandles.end();
  }
}

void Vizu_SoundManager::ReleaseRetired() {
  for (int32_t kind : {SOUND_BGM, SOUND_BGS, SOUND_SE}) {
    auto& retired = retiredHandles[static_cast<size_t>(kind)];
    std::erase_if(retired, [&](int32_t handle) {
      // Below 0 the kit no longer knows the handle and only the list entry goes. Above 0 it still
      // sounds and waits for a later frame. At 0 InUse decides, because a queued sound effect is
      // silent until its delay ends.
      const int32_t playing = sound_kit::IsPlaying(handle);
      if (playing < 0) return true;  // released already
      if (playing > 0 || InUse(kind, handle)) return false;
      // A spare slot that still names it plays nothing until it is given
      // a sound again.
      for (auto& [id, held] : handleById[static_cast<size_t>(kind)])
        if (held == handle) held = 0;
      // StopSe walks this list, so a handle about to be released must leave it too.
      std::erase(namedSeHandles, handle);
      ReleaseKitSound(handle);
      return true;
    });
  }
}

int32_t Vizu_SoundManager::Reset() {
  SizeMidiMarks(bgmIsMidiById);
  ReleaseSounds(true);
  prevBgmHandle = bgmHandle = prevBgsHandle = bgsHandle = 0;
  bgmFadeLeft = bgsFadeLeft = bgmFadeFrames = bgsFadeFrames = -1;
  bgmVolume = bgsVolume = bgmTempo = bgsTempo = 100;
  loadedSeCount = 0;
  // The marks were just set to 0, under which PlayBgm sends every id to the kit. Clearing this
  // flag makes the next Play that passes its gate run PreloadAll again.
  preloaded = 0;
  bgmIsMidi = 0;
  ClearCaches();
  seHandles.clear();
  seDelays.clear();
  seLoopItems.clear();
  seTags.clear();
  namedSeHandles.clear();
  return 1;
}

void ResetSoundManager() {
  // The constructor empties the caches. Assign then overwrites the old handles without releasing
  // them, and the destructor of this local, at the end of the function, releases every kit sound.
  Vizu_SoundManager fresh;
  g_soundManager.Assign(fresh);
}

void Vizu_SoundManager::ChangeVolume(int32_t kind, int32_t volume) {
  const bool bgm = kind == SOUND_BGM;
  int32_t& fadeLeft = bgm ? bgmFadeLeft : bgsFadeLeft;
  int32_t& current = bgm ? bgmVolume : bgsVolume;
  // A fade already running keeps its remaining frames and only gets new end points. Going from 80
  // to 50 while idle sets 3 frames from 80 to 50; with 10 frames left it stays at 10.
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
  // 0 frames left of 1 differs from the idle -1, so the next update still has a step to do. A
  // running fade just gets the new target.
  if (fadeLeft < 0) {
    fadeLeft = 0;
    (bgm ? bgmFadeFrames : bgsFadeFrames) = 1;
  }
  (bgm ? bgmVolume : bgsVolume) = volume;
}
