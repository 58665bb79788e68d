/*
 * Holds the one system state and derives its defaults from the start-up globals. The constructor
 * reads the globals as they stand at that moment, so a change of screen size, scale or tile size
 * shows only after ApplyScreenDefaults or ResetSystemState runs.
 */
#include "state/system_state.h"

#include <algorithm>
#include <utility>

#include "data/basic_settings.h"
#include "runtime/vizu_ini.h"
#include "state/startup_globals.h"

Vizu_System g_system;

Vizu_System::Vizu_System() { ApplyScreenDefaults(); }

void Vizu_System::ApplyScreenDefaults() {
  // The width before scaling: 640 at scale 2 gives 320, hence font size 12.
  const int32_t width = g_screenWidth / std::max(1, g_screenScale);
  const int32_t tile = g_tileSize;
  fontSize = width < 640 ? 12 : width < 800 ? 22 : 28;
  bgmMasterVolume = bgsMasterVolume = seMasterVolume = 100;
  systemValue23 = width < 640 ? 5 : 10;
  characterOffsetY = 0;
  systemValue5 = static_cast<int16_t>(tile * 10);
  // Fractions are cut off: a tile of 32 gives 137 from 137.6.
  systemValue6 = static_cast<int16_t>(static_cast<int32_t>(tile * 4.3));
  systemValue40 = static_cast<int16_t>(static_cast<int32_t>(tile * 4.7));
  systemValue41 = static_cast<int16_t>(static_cast<int32_t>(tile * 12.5));
  const int32_t skip = std::clamp(g_frameSkip, 0, 2);
  frameSkip = skip;
  // Writing the clamped value back keeps the setting and state equal; 5 becomes 2, with speed
  // 0.25.
  g_frameSkip = skip;
  speedFactor = skip == 0 ? 1.0f : skip == 1 ? 0.5f : 0.25f;
  systemValue123 = 0;
  systemValue125 = 5;
  smoothMap = 0;
  systemValue129 = systemValue130 = 100;
  filterValue = filterEnabled = 0;
  mapFilter = screenFilter = ScreenFilterState();
  const int32_t choiceValue = g_editorVersion < 230 ? -999 : 14 / std::max(1, g_screenScale);
  systemValue26 = systemValue27 = choiceValue;
  intAfterFontFaces = -1;
  fifthSlotFace.clear();
  fontFaces.assign(FONT_FACE_SLOTS, std::string());
  fontFaceStates.assign(FONT_FACE_SLOTS, 0);
  savedInputLocks = SavedInputLocks();
  systemValue146 = 1;
}

// The new state takes its frame skip from g_frameSkip, so the player's setting survives the reset.
void ResetSystemState() {
  Vizu_System fresh;
  g_system = std::move(fresh);
}

void ApplyFrameSkip(int32_t value) {
  const int32_t skip = std::clamp(value, 0, 2);
  g_system.frameSkip = skip;
  g_frameSkip = skip;
  g_system.speedFactor = skip == 0 ? 1.0f : skip == 1 ? 0.5f : 0.25f;
}
