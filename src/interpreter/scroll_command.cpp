// The scroll command: moves the map display by an offset or back to the
// player, or locks and unlocks the display's following of the player.
#include <algorithm>

#include "interpreter/command_operands.h"
#include "interpreter/map_command_fields.h"
#include "interpreter/services/map_services.h"
#include "interpreter/variable_store.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "state/startup_globals.h"
#include "state/system_state.h"

namespace {

constexpr int32_t SCROLL_BY_OFFSET = 0, SCROLL_TO_PLAYER = 1, LOCK_DISPLAY = 2, UNLOCK_DISPLAY = 3;
constexpr int32_t WAIT_FOR_SCROLL = 0x100;
constexpr int32_t OFFSET_IN_PIXELS = 0x200;
constexpr int32_t SHIFT_X_VALUE = 131, SHIFT_Y_VALUE = 132;
// The clamp of a map that does not loop counts a screen of 20 x 15 tiles.
constexpr int64_t CLAMP_SCREEN_TILES_X = 20, CLAMP_SCREEN_TILES_Y = 15;

// The display origin (quarter pixels) that centres half-tile position `p`
// on a screen of `screenPixels`, displaced by `shift` pixels; clamped to
// the map's extent unless the map loops on this axis.
int64_t OriginCentring(int32_t p, int32_t shift, int32_t screenPixels, bool loops, int32_t mapTiles,
                       int64_t clampTiles) {
  const int64_t tile = g_tileSize;
  const int64_t scale = g_screenScale > 0 ? g_screenScale : 1;
  int64_t target = 2 * ((static_cast<int64_t>(p) + 1) * tile - screenPixels / scale - 2 * static_cast<int64_t>(shift));
  if (!loops) {
    const int64_t limit = (static_cast<int64_t>(mapTiles) - clampTiles) * tile * 4;
    target = std::min(target, limit);
    if (target < 0) target = 0;
  }
  return target;
}

}  // namespace

uint8_t Vizu_Interpreter::CommandScrollScreen() {
  const EventCommand* command = currentCommand();
  if (!command) return 1;
  const int32_t flags = ArgumentOr0(*command, 1);
  const int32_t mode = flags & 15;
  const int32_t speed = (flags >> 4) & 15;
  switch (mode) {
    case SCROLL_BY_OFFSET: {
      const int64_t dy = GetValue(ArgumentOr0(*command, 3));
      const int64_t dx = GetValue(ArgumentOr0(*command, 2));
      const int64_t unit = (flags & OFFSET_IN_PIXELS) ? 4 : static_cast<int64_t>(g_tileSize) * 4;
      TheMapServices().StartScroll(SaturateToInt32(dx * unit), SaturateToInt32(dy * unit), speed);
      waitScroll = (flags & WAIT_FOR_SCROLL) != 0;
      break;
    }
    case SCROLL_TO_PLAYER: {
      const int64_t targetX =
          OriginCentring(g_player.x, g_variables.GetSystemValue(SHIFT_X_VALUE), g_screenWidth, g_map.loopX != 0,
                         CurrentMapWidth(), CLAMP_SCREEN_TILES_X);
      const int64_t targetY =
          OriginCentring(g_player.y, g_variables.GetSystemValue(SHIFT_Y_VALUE), g_screenHeight, g_map.loopY != 0,
                         CurrentMapHeight(), CLAMP_SCREEN_TILES_Y);
      TheMapServices().StartScroll(SaturateToInt32(targetX - MapDisplayOriginX()),
                                   SaturateToInt32(targetY - MapDisplayOriginY()), speed);
      waitScroll = (flags & WAIT_FOR_SCROLL) != 0;
      break;
    }
    case LOCK_DISPLAY: g_system.scrollLocked = 1; break;
    case UNLOCK_DISPLAY: g_system.scrollLocked = 0; break;
    default: break;
  }
  return 1;
}
