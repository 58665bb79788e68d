// Where the current BGM and BGS play and how long they last, as the
// variable operation reads them.
#include <algorithm>

#include "sound/sound_kit.h"
#include "sound/sound_manager.h"
#include "state/system_state.h"

namespace {

// The kit's answer, with its -1 for an unknown handle read as 0.
int32_t KnownOrZero(int32_t ms) { return std::max(ms, 0); }

}  // namespace

int32_t Vizu_SoundManager::PositionMs(int32_t kind) const {
  if (kind == SOUND_BGM) {
    if (g_system.currentBgmId == -1) return 0;
    return bgmIsMidi ? sound_kit::MidiPositionMs() : KnownOrZero(sound_kit::PositionMs(bgmHandle));
  }
  if (kind == SOUND_BGS && g_system.currentBgsId != -1) return KnownOrZero(sound_kit::PositionMs(bgsHandle));
  return 0;
}

int32_t Vizu_SoundManager::LengthMs(int32_t kind) const {
  if (kind == SOUND_BGM) {
    if (g_system.currentBgmId == -1) return 0;
    return bgmIsMidi ? sound_kit::MidiLengthMs(midiBgmListId) : KnownOrZero(sound_kit::LengthMs(bgmHandle));
  }
  if (kind == SOUND_BGS && g_system.currentBgsId != -1) return KnownOrZero(sound_kit::LengthMs(bgsHandle));
  return 0;
}
