// Play and stop: the "SEandBGM" gate, the BGM change (a crossfade, or a
// start through the MIDI library), the BGS change, the sound-effect queue's
// new copies and stop requests, and the choice window's system sounds.
#include <algorithm>

#include "runtime/vizu_ini.h"
#include "sound/midi_library.h"
#include "sound/sound_entries.h"
#include "sound/sound_kit.h"
#include "sound/sound_levels.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/system_state.h"

using namespace sound_entries;
using sound_levels::FadeLength;
using sound_levels::MulDiv;

namespace {

constexpr int32_t STOP_ID = -1;
constexpr int32_t STOP_ID_16BIT = 65535;  // the sound command's literal id field has 16 bits
constexpr int32_t MIDI_START_VOLUME = -127;
constexpr int32_t MIDI_SHIFT_LIMIT = 24;
constexpr float TEMPO_SCALE = 0.01f;

// An absent id reads as 0, the same as not loaded, and the lookup adds no entry to the map.
int32_t HandleOf(const std::map<int32_t, int32_t>& handles, int32_t id) {
  auto found = handles.find(id);
  return found == handles.end() ? 0 : found->second;
}

// An id outside the table counts as 0, so it is treated as a kit sound and not as MIDI.
int32_t MidiMarkOf(const std::vector<int32_t>& marks, int32_t id) {
  return id >= 0 && static_cast<size_t>(id) < marks.size() ? marks[static_cast<size_t>(id)] : 0;
}

// The frequency for a tempo percent over the sound's own frequency.
int32_t TempoFrequency(const std::map<int32_t, int32_t>& baseFrequencies, int32_t handle, int32_t tempo) {
  // A sound of 44100 Hz at tempo 150 gives 66150. A handle with no recorded frequency gives 0.
  return MulDiv(HandleOf(baseFrequencies, handle), tempo, 100);
}

}  // namespace

// The percent is stored in either case and passed on at once if something is current: as a factor
// to the MIDI library, as a frequency to the kit. With no current sound only the number is kept.
void Vizu_SoundManager::SetTempo(int32_t kind, int32_t percent) {
  if (kind == SOUND_BGM) {
    bgmTempo = percent;
    if (bgmIsMidi) {
      sound_kit::MidiSetMasterTempo(static_cast<float>(percent) * TEMPO_SCALE);
    } else if (bgmHandle > 0) {
      sound_kit::SetFrequency(bgmHandle, TempoFrequency(baseFrequencyByHandle, bgmHandle, percent));
    }
  } else if (kind == SOUND_BGS) {
    bgsTempo = percent;
    if (bgsHandle > 0) sound_kit::SetFrequency(bgsHandle, TempoFrequency(baseFrequencyByHandle, bgsHandle, percent));
  }
}

int32_t Vizu_SoundManager::KitVolume(int64_t percent) const {
  // With the factor 2.5, 100 percent becomes 250 and 50 percent 125.
  return sound_levels::TruncToInt(static_cast<double>(percent) * volumeFactor);
}

void Vizu_SoundManager::Play(int32_t kind, int32_t id, int32_t fade, int32_t position, int32_t tag) {
  if (kind == SOUND_BGM || kind == SOUND_BGS) {
    // Music sounds with settings 2 and 3, sound effects with 1 and 3. When music is off the id is
    // still recorded as current, so the system state follows the game without a sound.
    if (g_seAndBgm != 2 && g_seAndBgm != 3) {
      if (id >= -1) (kind == SOUND_BGM ? g_system.currentBgmId : g_system.currentBgsId) = id;
      return;
    }
  } else if (kind == SOUND_SE) {
    if (g_seAndBgm != 1 && g_seAndBgm != 3) return;
  }
  // A -1 held in 16 bits reads back as 65535. It is turned back here so that the play methods need
  // to test for one stop id only.
  if (id == STOP_ID_16BIT) id = STOP_ID;
  // PlayBgm chooses between kit and MIDI library by the marks, so the preload has to come before
  // the switch.
  if (preloaded == 0) PreloadAll();
  switch (kind) {
    case SOUND_BGM:
      PlayBgm(id, std::max(fade, 0), position);
      break;
    case SOUND_BGS:
      PlayBgs(id, std::max(fade, 0), position);
      break;
    case SOUND_SE:
      PlaySe(id, fade, tag);
      break;
    default:
      break;
  }
}

void Vizu_SoundManager::PlayBgm(int32_t id, int32_t fade, int32_t position) {
  Vizu_System& sys = g_system;
  // Asking for the BGM that is already current does not restart it. Only a nonzero position moves
  // it, by stop, seek and play; otherwise just the base volume is refreshed.
  if (id == sys.currentBgmId) {
    if (id < 0) return;
    if (position != 0) {
      if (bgmIsMidi != 0) {
        sound_kit::MidiStop();
        sound_kit::MidiPlay(midiBgmListId, position, 0);
      } else {
        sound_kit::Stop(bgmHandle);
        sound_kit::SetPositionMs(bgmHandle, position);
        sound_kit::PlayLooping(bgmHandle, false);
      }
    }
    g_runState.bgmBaseVolume = PercentOr100(SOUND_BGM, id, ITEM_VOLUME);
    return;
  }
  // A BGM still fading out from the last change is cut off, unless it is the
  // one asked for now.
  if (prevBgmHandle != 0 && prevBgmHandle != HandleOf(handleById[SOUND_BGM], id)) {
    sound_kit::SetVolume(prevBgmHandle, 0);
    ReleaseIfUnused(SOUND_BGM, prevBgmHandle);
  }
  // Here a MIDI piece from the last change is still fading out under a kit BGM. If the current BGM
  // is itself MIDI, the library is busy with that one and is left alone.
  if (prevBgmIsMidi != 0 && bgmIsMidi == 0) {
    sound_kit::MidiStop();
    sound_kit::SleepMillis(1);
  }
  // Only now may the current BGM become the previous one, because the checks above need the older
  // pair. From here on the frame step can fade it out while the new one starts.
  prevBgmIsMidi = bgmIsMidi;
  prevBgmHandle = bgmHandle;

  if (id == STOP_ID) {
    prevBgmVolume = bgmVolume;
    bgmIsMidi = 0;
    bgmVolume = 0;
    if (fade == 0) {
      // Without a fade the sound goes at once. Ids from the limit upwards are the spare slots of
      // sounds given by name; their kit sound is not released here, but the slot below still loses
      // its handle.
      if (sys.currentBgmId < IdLimit(SOUND_BGM)) ReleaseKitSound(bgmHandle);
      auto current = handleById[SOUND_BGM].find(sys.currentBgmId);
      if (current != handleById[SOUND_BGM].end()) {
        ForgetHandle(current->second);
        current->second = 0;
      }
    }
    // Set only after the release above, which needs the old id to find the sound.
    sys.currentBgmId = STOP_ID;
    bgmHandle = 0;
    bgmFadeLeft = bgmFadeFrames = FadeLength(fade);
    bgmFadeFromVolume = 0;
    sys.currentBgmName.clear();
    return;
  }
  sys.currentBgmId = id;
  if (id < 0) return;
  const int32_t mark = MidiMarkOf(bgmIsMidiById, id);
  // A mark of -1, a MIDI file missing at the preload, matches neither branch: nothing starts,
  // although the id is already current.
  if (mark == 1) {
    StartMidiBgm(id, fade, position);
  } else if (mark == 0) {
    StartKitBgm(id, fade, position);
  }
}

void Vizu_SoundManager::StartMidiBgm(int32_t id, int32_t fade, int32_t position) {
  // Leaves before any fade or volume field changes.
  if (g_midiEnabled == 0) return;
  Vizu_System& sys = g_system;
  bgmIsMidi = 1;
  prevBgmVolume = bgmVolume;
  // The kit BGM that was current lives on in prevBgmHandle, set by PlayBgm.
  bgmHandle = 0;
  sound_kit::MidiSetMasterVolume(MIDI_START_VOLUME);
  bgmTempo = PercentOr100(SOUND_BGM, id, ITEM_TEMPO);
  sound_kit::MidiSetMasterTempo(static_cast<float>(bgmTempo) * TEMPO_SCALE);
  const int32_t volume = PercentOr100(SOUND_BGM, id, ITEM_VOLUME);
  bgmVolume = MulDiv(volume, sys.bgmMasterVolume, 100);
  g_runState.bgmBaseVolume = volume;
  bgmFadeFromVolume = 0;
  bgmFadeLeft = bgmFadeFrames = FadeLength(fade);
  // For a MIDI piece item 3 is a shift, limited to -24 to 24, so 30 becomes 24. For a kit BGM the
  // same item is the loop start in milliseconds.
  const int32_t shift = std::clamp(Number(SOUND_BGM, id, ITEM_EXTRA), -MIDI_SHIFT_LIMIT, MIDI_SHIFT_LIMIT);
  // The library's pieces are numbered from 1, so BGM id 0 is piece 1. The number is kept because a
  // later change of position has to play the same piece again.
  midiBgmListId = id + 1;
  sound_kit::MidiPlay(id + 1, position, shift);
  // At volume 0 the piece is started and then paused at once, and midiPaused records that.
  if (bgmVolume != 0) {
    g_runState.midiPaused = 0;
  } else {
    sound_kit::MidiPause();
    g_runState.midiPaused = 1;
  }
  sys.currentBgmName = FileName(SOUND_BGM, id);
  sys.currentBgmVolume = volume;
  sys.currentBgmTempo = bgmTempo;
  sys.currentBgmLoop = 0;
}

void Vizu_SoundManager::StartKitBgm(int32_t id, int32_t fade, int32_t position) {
  Vizu_System& sys = g_system;
  bgmIsMidi = 0;
  // Kind BGS on purpose: with kind BGM the handle, still the current one,
  // would count as in use.
  if (prevBgmHandle != 0) ReleaseIfUnused(SOUND_BGS, prevBgmHandle);
  const int32_t extra = Number(SOUND_BGM, id, ITEM_EXTRA);
  // When the load fails the volume and fade fields are set as for a play, but bgmHandle stays as
  // it was. The id was stored by PlayBgm, so asking again for the same one takes the branch for
  // the current BGM and does not retry.
  if (!LoadById(SOUND_BGM, id)) {
    bgmFadeLeft = bgmFadeFrames = FadeLength(fade);
    bgmVolume = Number(SOUND_BGM, id, ITEM_VOLUME);
    sys.currentBgmVolume = bgmVolume;
    sys.currentBgmTempo = bgmTempo;
    sys.currentBgmLoop = extra;
    return;
  }
  const int32_t handle = handleById[SOUND_BGM][id];
  // LoadById also answers true when there is nothing to load. The handle is then 0 and the request
  // ends like a stop.
  if (handle == 0) {
    sys.currentBgmId = STOP_ID;
    prevBgmVolume = bgmVolume;
    bgmVolume = 0;
    bgmHandle = 0;
    bgmFadeFromVolume = 0;
    g_runState.bgmBaseVolume = 0;
    sys.currentBgmName.clear();
    return;
  }
  bgmHandle = handle;
  // Saved before bgmVolume is overwritten. With an entry volume of 80 and a master volume of 50
  // the new one is 40, while bgmBaseVolume keeps the 80.
  prevBgmVolume = bgmVolume;
  const int32_t volume = PercentOr100(SOUND_BGM, id, ITEM_VOLUME);
  bgmVolume = MulDiv(volume, sys.bgmMasterVolume, 100);
  g_runState.bgmBaseVolume = volume;
  bgmFadeFromVolume = 0;
  bgmFadeLeft = bgmFadeFrames = FadeLength(fade);

  // A loop start in the entry wins over the tags of the file, and their loop end is then not
  // applied either. The entry counts in milliseconds, the tags in samples.
  if (extra != 0) {
    sound_kit::SetLoopStartMs(handle, extra);
  } else {
    const int32_t loopStart = HandleOf(loopStartByHandle, handle);
    if (loopStart != 0) {
      sound_kit::SetLoopStartFrames(handle, loopStart);
    } else {
      // Written even though it is 0, so that a loop start set for an earlier play of this handle
      // does not stay.
      sound_kit::SetLoopStartMs(handle, 0);
    }
    const int32_t loopEnd = HandleOf(loopEndByHandle, handle);
    if (loopEnd != 0) sound_kit::SetLoopEndFrames(handle, loopEnd);
  }

  int32_t tempo = Number(SOUND_BGM, id, ITEM_TEMPO);
  int32_t frequency = -1;
  // A tempo of 0 or less counts as 100, with -1 passed to the kit in place of a computed
  // frequency.
  if (tempo > 0) {
    frequency = TempoFrequency(baseFrequencyByHandle, handle, tempo);
  } else {
    tempo = 100;
  }
  bgmTempo = tempo;
  sound_kit::SetFrequency(handle, frequency);

  // If the handle is the one that was already current, it is neither silenced nor restarted, so
  // the sound runs on without a gap. Any other starts at 0 and is faded in.
  if (prevBgmHandle != handle) sound_kit::SetVolume(handle, 0);
  if (position >= 1) {
    sound_kit::SetPositionMs(handle, position);
    // The flag is false here because the position was just set; a start without a position passes
    // true.
    sound_kit::PlayLooping(handle, false);
  } else if (prevBgmHandle != handle) {
    sound_kit::PlayLooping(handle, true);
  }
  sys.currentBgmName = FileName(SOUND_BGM, id);
  sys.currentBgmVolume = volume;
  sys.currentBgmTempo = bgmTempo;
  sys.currentBgmLoop = extra;
}

void Vizu_SoundManager::PlayBgs(int32_t id, int32_t fade, int32_t position) {
  Vizu_System& sys = g_system;
  // Unlike the BGM, a BGS that is already current ignores the position as well.
  if (id == sys.currentBgsId) return;
  // An id below -1 does not cut off the BGS still fading out, and neither does asking for that
  // very sound again.
  if (prevBgsHandle != 0 &&
      ((id >= 0 && prevBgsHandle != HandleOf(handleById[SOUND_BGS], id)) || id == STOP_ID)) {
    sound_kit::SetVolume(prevBgsHandle, 0);
    ReleaseIfUnused(SOUND_BGS, prevBgsHandle);
  }
  prevBgsHandle = bgsHandle;
  // On failure currentBgsId keeps its old value, so the next request for this id tries to load
  // again.
  if (id >= 0 && !LoadById(SOUND_BGS, id)) {
    bgsFadeLeft = bgsFadeFrames = FadeLength(fade);
    bgsVolume = Number(SOUND_BGS, id, ITEM_VOLUME);
    sys.currentBgsVolume = bgsVolume;
    sys.currentBgsTempo = bgsTempo;
    sys.currentBgsLoop = Number(SOUND_BGS, id, ITEM_EXTRA);
    return;
  }
  if (id == STOP_ID) {
    prevBgsVolume = bgsVolume;
    bgsVolume = 0;
    if (fade == 0) {
      // As for the BGM, sounds in the spare slots are not released here. currentBgsId must still
      // hold the old id at this point.
      if (sys.currentBgsId < IdLimit(SOUND_BGS)) ReleaseKitSound(bgsHandle);
      auto current = handleById[SOUND_BGS].find(sys.currentBgsId);
      if (current != handleById[SOUND_BGS].end()) current->second = 0;
    }
    sys.currentBgsId = STOP_ID;
    sys.currentBgsName.clear();
    bgsHandle = 0;
    bgsFadeLeft = bgsFadeFrames = FadeLength(fade);
    bgsFadeFromVolume = 0;
    return;
  }
  // Ids below -1 skip the map, where operator[] would add an entry for them; they end as a stop
  // below.
  const int32_t handle = id < STOP_ID ? 0 : handleById[SOUND_BGS][id];
  if (handle == 0) {
    sys.currentBgsId = STOP_ID;
    prevBgsVolume = bgsVolume;
    bgsVolume = 0;
    bgsHandle = 0;
    bgsFadeLeft = bgsFadeFrames = FadeLength(fade);
    bgsFadeFromVolume = 0;
    g_runState.bgsBaseVolume = sys.currentBgsVolume;
    sys.currentBgsName.clear();
    return;
  }
  sys.currentBgsId = id;
  bgsHandle = handle;
  prevBgsVolume = bgsVolume;
  const int32_t volume = PercentOr100(SOUND_BGS, id, ITEM_VOLUME);
  bgsFadeFromVolume = 0;
  // Never 0 for a BGS that plays: a master volume of 0 gives 0, which is raised to 1.
  bgsVolume = std::max(1, MulDiv(volume, sys.bgsMasterVolume, 100));
  bgsFadeLeft = bgsFadeFrames = FadeLength(fade);
  g_runState.bgsBaseVolume = volume;

  const int32_t extra = Number(SOUND_BGS, id, ITEM_EXTRA);
  if (extra != 0) {
    sound_kit::SetLoopStartMs(handle, extra);
  } else {
    const int32_t loopStart = HandleOf(loopStartByHandle, handle);
    if (loopStart != 0) {
      sound_kit::SetLoopStartFrames(handle, loopStart);
    } else {
      sound_kit::SetLoopStartMs(handle, 0);
    }
  }
  const int32_t tempo = Number(SOUND_BGS, id, ITEM_TEMPO);
  // Only 0 stands for the default here, whereas the BGM treats negative tempos that way too.
  bgsTempo = tempo != 0 ? tempo : 100;
  sound_kit::SetFrequency(handle, tempo != 0 ? TempoFrequency(baseFrequencyByHandle, handle, tempo) : -1);

  // Silent before it starts; the frame step fades it in.
  sound_kit::SetVolume(handle, 0);
  if (position >= 1) {
    sound_kit::SetPositionMs(handle, position);
    sound_kit::PlayLooping(handle, false);
  } else {
    sound_kit::PlayLooping(handle, true);
  }
  sys.currentBgsName = FileName(SOUND_BGS, id);
  sys.currentBgsVolume = Number(SOUND_BGS, id, ITEM_VOLUME);
  sys.currentBgsTempo = bgsTempo;
  sys.currentBgsLoop = extra;
}

void Vizu_SoundManager::PlaySe(int32_t id, int32_t delay, int32_t tag) {
  const int32_t master = g_system.seMasterVolume;
  if (master <= 0) return;
  // The result is not needed, since a failed load shows below as a handle of 0.
  if (id >= 0) LoadById(SOUND_SE, id);
  if (id == STOP_ID) {
    if (delay == 0) {
      StopSe(tag);
    } else {
      // A delayed stop travels through the same queue as the sounds, with -1 in place of a handle.
      // All four lists get an element, as one index has to describe one copy.
      seHandles.push_back(-1);
      seDelays.push_back(delay);
      seTags.push_back(tag);
      seLoopItems.push_back(-1);
    }
    return;
  }
  if (id < 0) return;
  const int32_t loaded = HandleOf(handleById[SOUND_SE], id);
  if (loaded == 0) return;
  // Tag 0 plays the loaded handle itself, so a new play restarts that sound. Other tags, -1
  // included, get a duplicate, so that several can sound at once.
  const int32_t copy = tag == 0 ? loaded : sound_kit::Duplicate(loaded);
  // A copy without a handle would read as a stop request.
  if (copy <= 0) return;
  if (copy == loaded) DropStartedShares(loaded);
  seHandles.push_back(copy);
  seDelays.push_back(delay);
  seTags.push_back(tag);
  seLoopItems.push_back(Number(SOUND_SE, id, ITEM_EXTRA));

  const int32_t item1 = Number(SOUND_SE, id, ITEM_VOLUME);
  // Item 1 is taken as a percentage of the master volume: 80 with a master of 50 gives 40, and a
  // product of 0 is raised to 1. An item of 0 means the master volume alone.
  const int32_t volume = item1 != 0 ? std::max(1, MulDiv(item1, master, 100)) : master;
  sound_kit::SetVolume(copy, KitVolume(volume));
  const int32_t item2 = Number(SOUND_SE, id, ITEM_TEMPO);
  // The frequency is looked up under the loaded handle, because none is recorded here for the
  // duplicate.
  sound_kit::SetFrequency(copy, item2 != 0 ? TempoFrequency(baseFrequencyByHandle, loaded, item2) : -1);
}

// Erases the same index from all four lists to keep them parallel. Later copies move down by one,
// which a loop that calls this has to allow for.
void Vizu_SoundManager::RemoveSeCopy(size_t index) {
  const auto at = static_cast<std::ptrdiff_t>(index);
  seHandles.erase(seHandles.begin() + at);
  seDelays.erase(seDelays.begin() + at);
  seLoopItems.erase(seLoopItems.begin() + at);
  seTags.erase(seTags.begin() + at);
}

void Vizu_SoundManager::DropStartedShares(int32_t handle) {
  // Runs backwards, so a removal only moves copies already visited. Copies still waiting for their
  // delay stay.
  for (size_t i = seHandles.size(); i-- > 0;)
    if (seHandles[i] == handle && seTags[i] == 0 && seDelays[i] < 0) RemoveSeCopy(i);
}

void Vizu_SoundManager::StopSe(int32_t tag) {
  // The index advances only past copies that stay; after a removal the next copy is already at i.
  for (size_t i = 0; i < seHandles.size();) {
    if (tag != -1 && seTags[i] != tag) {
      ++i;
      continue;
    }
    sound_kit::Stop(seHandles[i]);
    // Only copies with a nonzero tag own their handle. With tag 0 it belongs to handleById and
    // must survive for the next play.
    if (seTags[i] != 0) ReleaseKitSound(seHandles[i]);
    RemoveSeCopy(i);
  }
  if (tag != 0 && tag != -1) return;
  const int32_t count = DataCount(SOUND_SE);
  for (const auto& [id, handle] : handleById[SOUND_SE]) {
    // The map is ordered by id, so the first id at or above the count ends the walk.
    if (id >= count) break;
    if (id >= 0 && handle != 0) sound_kit::Stop(handle);
  }
  // These effects lost their slot to a newer sound, so the walk over handleById no longer finds
  // them.
  for (int32_t handle : namedSeHandles)
    if (sound_kit::IsPlaying(handle) > 0) sound_kit::Stop(handle);
  namedSeHandles.clear();
}

void PlaySystemSound(int32_t id) {
  if (id < 0 || id >= DataCount(SOUND_SE) || FileName(SOUND_SE, id).empty()) return;
  // Tag -1 makes each play a duplicate, so quick repeats overlap and do not cut each other off.
  g_soundManager.Play(SOUND_SE, id, 0, 0, -1);
}
