// The frame step: the BGM and BGS fades (a crossfade moves the old sound
// down while the new one comes up, and releases the old one at the end) and
// the sound-effect queue (due copies start, finished ones go).
#include <algorithm>
#include <vector>

#include "data/basic_settings.h"
#include "sound/sound_kit.h"
#include "sound/sound_levels.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

using sound_levels::MidiLevel;
using sound_levels::MidiMasterVolume;
using sound_levels::TruncToInt;

namespace {

constexpr double MIDI_FADE_SLOPE = 127.0;

// The counter after one frame: idle once it has reached 0.
int32_t CountDown(int32_t left) { return left <= 0 ? -1 : std::max(0, left - g_frameMultiplier); }

// The MIDI master volume of the BGM that fades out.
void SendMidiFadeOut(int32_t prevVolume, int32_t left, int32_t frames) {
  const double level = MidiLevel(prevVolume) - (frames - left) * MIDI_FADE_SLOPE / frames;
  sound_kit::MidiSetMasterVolume(MidiMasterVolume(level, g_editorVersion));
  if (left == 0) sound_kit::MidiStop();
}

}  // namespace

void Vizu_SoundManager::Update() {
  volumeFactor = g_editorVersion > sound_levels::OLD_VOLUME_SCALE_VERSION ? 2.5 : 1.0;
  sound_kit::SelectCurve(volumeFactor == 1.0);
  UpdateBgm();
  UpdateBgs();
  UpdateSeQueue();
  ReleaseRetired();
}

void Vizu_SoundManager::UpdateBgm() {
  if (bgmFadeLeft == -1) return;
  const int32_t left = bgmFadeLeft;
  // Every writer starts a fade of at least one frame; a shorter one would divide by 0.
  const int32_t frames = std::max(1, bgmFadeFrames);
  const double out = static_cast<double>(left) / frames;            // share of the old sound
  const double in = static_cast<double>(frames - left) / frames;  // share of the new one
  if (g_system.currentBgmId == -1) {
    if (prevBgmIsMidi != 0) {
      SendMidiFadeOut(prevBgmVolume, left, frames);
    } else if (prevBgmHandle != 0) {
      sound_kit::SetVolume(prevBgmHandle, KitVolume(TruncToInt(out * prevBgmVolume)));
      if (left == 0) sound_kit::Stop(prevBgmHandle);
    }
  } else {
    if (prevBgmIsMidi != 0 && bgmIsMidi == 0) SendMidiFadeOut(prevBgmVolume, left, frames);
    if (prevBgmIsMidi == 0) {
      if (prevBgmHandle == bgmHandle) prevBgmHandle = 0;
      if (prevBgmHandle != 0) sound_kit::SetVolume(prevBgmHandle, KitVolume(TruncToInt(out * prevBgmVolume)));
    }
    const int64_t fadeFrom = int64_t{bgmFadeFromVolume} * left / frames;
    if (bgmIsMidi != 0) {
      if ((bgmVolume != 0 && g_system.bgmMasterVolume != 0) || left != 0) {
        if (g_runState.midiPaused != 0 && bgmVolume != 0) {
          g_runState.midiPaused = 0;
          sound_kit::MidiRestart();
        }
        const double level = in * bgmVolume + static_cast<double>(fadeFrom);
        sound_kit::MidiSetMasterVolume(MidiMasterVolume(MidiLevel(level), g_editorVersion));
      } else if (g_runState.midiPaused == 0) {
        sound_kit::MidiPause();
        g_runState.midiPaused = 1;
      }
    } else if (bgmHandle != 0) {
      sound_kit::SetVolume(bgmHandle, KitVolume(int64_t{TruncToInt(in * bgmVolume)} + fadeFrom));
    }
  }
  if (prevBgmHandle != 0 && left == 0) {
    ReleaseIfUnused(SOUND_BGM, prevBgmHandle);
    prevBgmHandle = 0;
  }
  bgmFadeLeft = CountDown(left);
}

void Vizu_SoundManager::UpdateBgs() {
  if (bgsFadeLeft == -1) return;
  const int32_t left = bgsFadeLeft;
  const int32_t frames = std::max(1, bgsFadeFrames);
  const double out = static_cast<double>(left) / frames;
  const double in = static_cast<double>(frames - left) / frames;
  if (prevBgsHandle == bgsHandle) prevBgsHandle = 0;
  if (prevBgsHandle != 0) sound_kit::SetVolume(prevBgsHandle, KitVolume(TruncToInt(out * prevBgsVolume)));
  if (bgsHandle != 0) {
    const double level = in * bgsVolume + static_cast<double>(int64_t{bgsFadeFromVolume} * left / frames);
    sound_kit::SetVolume(bgsHandle, KitVolume(TruncToInt(level)));
  }
  if (left == 0) {
    // Stopped, it plays no more once faded out, as the BGM: a sound given
    // by name that no slot holds any longer (stopped with no fade) would
    // else play on unheard, held for good.
    if (g_system.currentBgsId == -1 && prevBgsHandle != 0) sound_kit::Stop(prevBgsHandle);
    ReleaseIfUnused(SOUND_BGS, prevBgsHandle);
    prevBgsHandle = 0;
  }
  bgsFadeLeft = CountDown(left);
}

void Vizu_SoundManager::UpdateSeQueue() {
  // Due copies start; a due stop request stops its tag and ends the pass.
  // (A copy the kit reports as not playing needs no stop: the kit has
  // nothing of it sounding, so none is sent.)
  for (size_t i = 0; i < seHandles.size(); ++i) {
    const int32_t handle = seHandles[i];
    if (seDelays[i] != 0) continue;
    if (handle == -1) {
      StopSe(seTags[i]);
      break;
    }
    sound_kit::PlayOnce(handle);
  }
  // Finished copies go (the lists are compacted in one pass, order kept);
  // the others count down once. A finished copy's own duplicate is released
  // (it is not playing, so no stop is needed first); the loaded sounds that
  // finished copies shared are released together after the pass when no
  // copy left uses them, as one by one.
  std::vector<int32_t> finishedShared;
  size_t kept = 0;
  for (size_t i = 0; i < seHandles.size(); ++i) {
    const int32_t handle = seHandles[i];
    if (seDelays[i] < 0 && sound_kit::IsPlaying(handle) <= 0) {
      if (seTags[i] != 0) {
        ReleaseKitSound(handle);
      } else {
        finishedShared.push_back(handle);
      }
      continue;
    }
    seHandles[kept] = handle;
    seDelays[kept] = seDelays[i] > 0 ? std::max(0, seDelays[i] - g_frameMultiplier) : -1;
    seLoopItems[kept] = seLoopItems[i];
    seTags[kept] = seTags[i];
    ++kept;
  }
  seHandles.resize(kept);
  seDelays.resize(kept);
  seLoopItems.resize(kept);
  seTags.resize(kept);
  ReleaseIfUnused(SOUND_SE, finishedShared);
}
