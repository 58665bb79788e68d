// Sounds given by file name: the name (up to four lines) goes into the next
// of the kind's ten spare entries of the system database, the file is loaded
// through the cache, and the caller plays the entry like any other. Naming
// the BGM or BGS that already sounds only glides it to the new volume and
// tempo; "INITIALIZE" stops the music and resets the manager.
#include <algorithm>

#include "data/database.h"
#include "runtime/game_folders.h"
#include "runtime/leading_number.h"
#include "sound/sound_entries.h"
#include "sound/sound_kit.h"
#include "sound/sound_levels.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/system_state.h"

using namespace sound_entries;
using sound_levels::MulDiv;

namespace {

constexpr int32_t SPARE_SLOTS = 10;
constexpr float TEMPO_SCALE = 0.01f;

// The result has at least one element, even for an empty text, so lines[0] may be read unchecked.
// A trailing break adds an empty last line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

int32_t HandleOf(const std::map<int32_t, int32_t>& map, int32_t key) {
  auto found = map.find(key);
  return found == map.end() ? 0 : found->second;
}

}  // namespace

int32_t Vizu_SoundManager::PlayNamed(int32_t kind, int32_t fade, int32_t item3, int32_t volume, int32_t tempo,
                                     int32_t position, std::string name) {
  // Tested on the raw text before any line splitting, so it must be the whole name, and before the
  // kind check, so the kind does not matter. Both stops come before Reset, which sets the current
  // handles to 0.
  if (name == "INITIALIZE") {
    Play(SOUND_BGM, -1, 0, 0, -1);
    Play(SOUND_BGS, -1, 0, 0, -1);
    Reset();
    return NAMED_SOUND_HANDLED;
  }
  if (kind < SOUND_BGM || kind > SOUND_SE) return -1;
  const auto k = static_cast<size_t>(kind);
  // Stored before the name is checked, so an empty name still changes it; a volume on the second
  // line replaces it below.
  g_runState.namedSoundVolume = volume;
  // The spare slots start at the kind's id limit and the ring picks one of them: with a limit of
  // 100 and a ring of 3 the slot is 103.
  const int32_t slot = IdLimit(kind) + g_runState.namedSoundRing[k];
  // The entry must exist before its items are written, so the count grows to slot + 1. Database
  // types are numbered one above the sound kinds.
  if (DataCount(kind) <= slot) g_systemDb.SetDataCount(kind + 1, slot + 1);

  // Removed first, so that a text with "\r\n" breaks splits like one with "\n".
  std::erase(name, '\r');
  const size_t firstBreak = name.find('\n');
  // A break at 0 means an empty first line and at 1 a name of a single character; both count as no
  // name, and the caller stops the kind.
  if (name.empty() || firstBreak == 0 || firstBreak == 1) return -1;
  const std::vector<std::string> lines = SplitLines(name);
  const std::string& fileName = lines[0];
  // Lines that are present override the arguments, missing ones leave them. "a.ogg", "80", "120"
  // gives volume 80 and tempo 120 and keeps the item3 passed in.
  if (lines.size() > 1) volume = g_runState.namedSoundVolume = ReadLeadingNumber(lines[1]);
  if (lines.size() > 2) tempo = ReadLeadingNumber(lines[2]);
  if (lines.size() > 3) item3 = ReadLeadingNumber(lines[3]);

  const std::string path = g_dataFolder + fileName;
  if (position != 0) {
    // Loaded afresh, so that it can start at the position.
    for (auto& cache : g_soundCaches) {
      auto cached = cache.find(path);
      if (cached == cache.end()) continue;
      // Handle and cache entry go together, otherwise the name would still lead to a released
      // handle.
      ReleaseKitSound(cached->second);
      cache.erase(cached);
    }
  }
  LoadFile(kind, slot, fileName);
  // If LoadFile stored nothing under the path, operator[] inserts a 0 here, which reads as not
  // loaded.
  const int32_t handle = g_soundCaches[k / 2][path];

  auto& handles = handleById[k];
  switch (kind) {
    case SOUND_BGM:
      // A MIDI BGM has no kit handle, so it is recognised by its file name. A glide returns before
      // the entry and the ring are written, so the same slot serves the next call.
      if (bgmIsMidi != 0 ? fileName == g_system.currentBgmName : handle != 0 && handle == bgmHandle)
        return GlideNamedBgm(fade, volume, tempo, position);
      handles[slot] = handle;
      break;
    case SOUND_BGS:
      if (handle == bgsHandle) return GlideNamedBgs(fade, volume, tempo);
      handles[slot] = handle;
      break;
    default: {
      // A sound effect still playing from the slot's last use stays stoppable.
      const int32_t previous = HandleOf(handles, slot);
      if (previous != 0 && sound_kit::IsPlaying(previous) > 0 &&
          std::find(namedSeHandles.begin(), namedSeHandles.end(), previous) == namedSeHandles.end())
        namedSeHandles.push_back(previous);
      handles[slot] = handle;
      break;
    }
  }

  const int32_t type = kind + 1;
  g_systemDb.SetString(type, slot, ITEM_FILE, fileName);
  g_systemDb.SetInt(type, slot, ITEM_VOLUME, volume);
  g_systemDb.SetInt(type, slot, ITEM_TEMPO, tempo);
  if (kind != SOUND_SE) g_systemDb.SetInt(type, slot, ITEM_EXTRA, item3);
  int32_t& ring = g_runState.namedSoundRing[k];
  // Adding 9 modulo 10 steps one slot back: ring 4 clears slot 3, ring 0 clears slot 9. The entry
  // used before this one loses its file name, and only then does the ring advance.
  g_systemDb.SetString(type, IdLimit(kind) + (ring + SPARE_SLOTS - 1) % SPARE_SLOTS, ITEM_FILE, "");
  ring = (ring + 1) % SPARE_SLOTS;
  return slot;
}

int32_t Vizu_SoundManager::GlideNamedBgm(int32_t fade, int32_t volume, int32_t tempo, int32_t position) {
  // At least one frame, so that a fade of 0 still leaves a step that brings in the new volume.
  const int32_t frames = std::max(1, sound_levels::FadeLength(fade));
  // Must run before bgmVolume takes its new value, as the glide starts from the old one.
  bgmFadeFromVolume = prevBgmVolume = bgmVolume;
  bgmFadeLeft = bgmFadeFrames = frames;
  bgmVolume = MulDiv(volume, g_system.bgmMasterVolume, 100);
  bgmTempo = tempo;
  if (bgmIsMidi != 0) {
    // The MIDI library takes a factor and the kit a frequency: tempo 120 is 1.2 here, while a kit
    // sound of 44100 Hz would be set to 52920.
    sound_kit::MidiSetMasterTempo(static_cast<float>(tempo) * TEMPO_SCALE);
    if (position != 0) {
      sound_kit::MidiStop();
      sound_kit::MidiPlay(midiBgmListId, position, 0);
    }
  } else {
    if (position != 0) {
      sound_kit::Stop(bgmHandle);
      sound_kit::SetPositionMs(bgmHandle, position);
      sound_kit::PlayLooping(bgmHandle, false);
    }
    sound_kit::SetFrequency(bgmHandle, MulDiv(HandleOf(baseFrequencyByHandle, bgmHandle), tempo, 100));
  }
  g_system.currentBgmVolume = bgmVolume;
  g_system.currentBgmTempo = bgmTempo;
  return NAMED_SOUND_HANDLED;
}

// The BGS counterpart has no MIDI case and takes no position: the running sound is only retuned
// and faded.
int32_t Vizu_SoundManager::GlideNamedBgs(int32_t fade, int32_t volume, int32_t tempo) {
  const int32_t frames = std::max(1, sound_levels::FadeLength(fade));
  bgsFadeFromVolume = prevBgsVolume = bgsVolume;
  bgsFadeLeft = bgsFadeFrames = frames;
  bgsVolume = MulDiv(volume, g_system.bgsMasterVolume, 100);
  bgsTempo = tempo;
  sound_kit::SetFrequency(bgsHandle, MulDiv(HandleOf(baseFrequencyByHandle, bgsHandle), tempo, 100));
  g_system.currentBgsVolume = bgsVolume;
  g_system.currentBgsTempo = bgsTempo;
  return NAMED_SOUND_HANDLED;
}
