// Other information of the variable operation plus: the map and its size,
// the music's ids, positions and lengths, the mouse, what the interpreters
// run, memory figures, the game's language and the pad.
#include <algorithm>

#include "data/basic_settings.h"
#include "interpreter/pad_type_numbers.h"
#include "interpreter/services/sound_services.h"
#include "interpreter/variable_plus_info.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "platform/system/system_info.h"
#include "runtime/saturate.h"
#include "sound/sound_manager.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace {

constexpr int32_t COMMON_EVENT_RUN_BASE = 500'000;
constexpr int BYTES_TO_MIB = 20;

// A mouse button: 2 pressed at this poll, 1 held, 0 up (left, right, middle).
int32_t MouseButton(size_t index) {
  if (g_input.mousePressed[index]) return 2;
  return g_input.mouseDown[index] ? 1 : 0;
}

// The lowest id of the map events under the mouse cursor, -1 none. The
// cursor counts on the map (display origin added, wrapped onto the map's
// pixels); an event is hit across its tile and, unless both of its rows
// collide, only on the lower half of it.
int32_t EventUnderMouse() {
  const int64_t t = g_tileSize;
  const int64_t mapW = int64_t{g_map.Width()} * t, mapH = int64_t{g_map.Height()} * t;
  int64_t mx = int64_t{g_input.mouseX} + g_map.displayX / 4, my = int64_t{g_input.mouseY} + g_map.displayY / 4;
  if (mapW > 0) mx %= mapW;
  if (mapH > 0) my %= mapH;
  int32_t found = -1;
  for (const Vizu_Event& event : g_map.events) {
    const int64_t dx = mx - event.realX / 4, dy = my - event.realY / 4;
    const int64_t top = event.fullTileCollision ? 0 : t / 2;
    if (dx >= 0 && dx < t && dy >= top && dy < t && (found < 0 || event.id < found)) found = event.id;
  }
  return found;
}

// The interpreter the main interpreter runs in its innermost call (the
// first child at every level), or nullptr while it is idle.
const Vizu_Interpreter* InnermostMainCall() {
  const Vizu_Interpreter* run = AsInterpreter(g_system.interpreter);
  if (run == nullptr || !run->Running()) return nullptr;
  while (run->child() != nullptr) run = run->child();
  return run;
}

int32_t InnermostRunning() {
  const Vizu_Interpreter* run = InnermostMainCall();
  if (run == nullptr) return -1;
  if (run->commonEventNumber >= 0) return SaturateToInt32(int64_t{COMMON_EVENT_RUN_BASE} + run->commonEventNumber);
  return run->eventId;
}

int32_t InnermostLine() {
  const Vizu_Interpreter* run = InnermostMainCall();
  if (run == nullptr || (run->commonEventNumber < 0 && run->eventId < 0)) return -1;
  return run->line;
}

int32_t MiB(uint64_t bytes) { return static_cast<int32_t>(std::min<uint64_t>(bytes >> BYTES_TO_MIB, INT32_MAX)); }

// The game's language as the data's character-code type names it.
int32_t GameLanguageNumber() {
  static constexpr std::array<int32_t, 10> kByCodeType = {1, 1, 6, 5, 4, 2, 3, 0, 0, 0};
  const int32_t type = g_vizuSettings.charCodeType() % 100;
  return type >= 0 && type < 10 ? kByCodeType[static_cast<size_t>(type)] : 0;
}

// A sound id of the system state, or -1 for one played by file name.
int32_t SoundIdBelowLimit(int32_t id, int32_t limit) { return id < limit ? id : -1; }

}  // namespace

int32_t OtherInformation(const Vizu_Interpreter& run, int32_t info) {
  switch (info) {
    case 0: return g_runState.transferPending ? g_runState.transferMap : g_map.mapId;
    case 1: return SoundIdBelowLimit(g_system.currentBgmId, g_runState.soundIdLimits[SOUND_KIND_BGM]);
    case 2: return SoundIdBelowLimit(g_system.currentBgsId, g_runState.soundIdLimits[SOUND_KIND_BGS]);
    case 3: return TheSoundServices().PositionMs(SOUND_BGM);
    case 4: return TheSoundServices().PositionMs(SOUND_BGS);
    case 5: return TheSoundServices().LengthMs(SOUND_BGM);
    case 6: return TheSoundServices().LengthMs(SOUND_BGS);
    case 7: return MouseButton(0);
    case 8: return MouseButton(1);
    case 9: return MouseButton(2);
    case 10: return g_input.wheel;
    case 11: return g_input.mouseDX;
    case 12: return g_input.mouseDY;
    case 13: return EventUnderMouse();
    case 14: return run.eventId;
    case 15: return g_map.Width();
    case 16: return g_map.Height();
    case 17: return run.commonEventNumber;
    case 18: return InnermostRunning();
    case 19: return InnermostLine();
    case 20: return g_input.mouseX;
    case 21: return g_input.mouseY;
    case 22: return MiB(platform::ReadProcessMemory().residentBytes);
    case 23: return MiB(platform::ReadAvailableMemory());
    case 24: return GameLanguageNumber();
    case 25: return g_map.mapData.header.tileSetNumber;
    case 26: return static_cast<int32_t>(g_map.events.size());
    case 27: return PadTypeNumber(ConnectedPadType());
    default: return 0;
  }
}
