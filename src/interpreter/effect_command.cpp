// The effect command (290): starts an effect on a range of pictures, on one
// character or on the map's zoom, or works the mask screen. It only writes
// the start values; the picture update, the character update and the map
// update animate them.
#include <algorithm>
#include <cstdint>
#include <string>

#include "catalogue/catalog_format.h"
#include "interpreter/command_operands.h"
#include "interpreter/picture_watch_trace.h"
#include "interpreter/services/map_services.h"
#include "interpreter/services/picture_services.h"
#include "interpreter/services/text_services.h"
#include "interpreter/vizu_interpreter.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "state/system_state.h"

namespace {

enum : int32_t { TARGET_PICTURES = 0, TARGET_CHARACTER = 1, TARGET_MAP_ZOOM = 2, TARGET_MASK = 3 };
// Operand positions (argument 0 is the code).
enum : size_t { FLAGS = 1, FRAMES = 2, FIRST = 3, LAST = 4, P1 = 5, P2 = 6, P3 = 7 };

// The picture effects that switch mask use on and off for a range.
constexpr int32_t PICTURES_USE_MASK = 1001;
constexpr int32_t PICTURES_LEAVE_MASK = 1002;
// Every picture number the mask's reset reaches.
constexpr int32_t ALL_PICTURES_FIRST = -2147483647;
constexpr int32_t ALL_PICTURES_LAST = 2147483646;
// Character ids of the party: the player and followers 1..5.
constexpr int32_t PLAYER_ID = -2;
constexpr int32_t FIRST_FOLLOWER_ID = -3, LAST_FOLLOWER_ID = -7;

// A character's colour word from three offsets of -100..100 around 100 %.
int32_t CharacterColorWord(int32_t red, int32_t green, int32_t blue) {
  const auto channel = [](int32_t v) { return 100 + std::clamp(v, -100, 100); };
  return channel(red) * 65536 + channel(green) * 256 + channel(blue);
}

// target - (target - start) x left / frames, truncated toward zero.
int32_t Between(int32_t target, int32_t start, int32_t left, int32_t frames) {
  return SaturateToInt32(int64_t{target} - (int64_t{target} - start) * left / frames);
}

// The character flag of mask use for the characters f..l: followers by
// their ids, the player, the running event (-1) and the map events.
void SetMaskUse(int32_t f, int32_t l, uint8_t use, int32_t runningEventId) {
  for (int32_t id = std::max(f, LAST_FOLLOWER_ID); id <= std::min(l, FIRST_FOLLOWER_ID); ++id) {
    g_followers[static_cast<size_t>(-id - 3)].useMaskScreen = use;
  }
  if (f <= PLAYER_ID && PLAYER_ID <= l) g_player.useMaskScreen = use;
  if (f <= -1 && -1 <= l && runningEventId != -1) {
    const int32_t at = g_map.mapData.FindEventIndex(runningEventId);
    if (at >= 0 && static_cast<size_t>(at) < g_mapEvents.size()) g_mapEvents[static_cast<size_t>(at)].useMaskScreen = use;
  }
  for (Vizu_Event& event : g_mapEvents) {
    if (event.id >= f && event.id <= l) event.useMaskScreen = use;
  }
}

}  // namespace

uint8_t Vizu_Interpreter::CommandEffect() {
  const EventCommand* current = currentCommand();
  if (!current) return 1;
  const EventCommand& command = *current;
  const auto value = [&](size_t operand) { return GetValue(ArgumentOr0(command, operand)); };
  const int32_t flags = ArgumentOr0(command, FLAGS);
  const int32_t target = flags & 15;
  const int32_t effect = (flags >> 4) & 255;
  PictureServices& pictures = ThePictureServices();
  const auto expandedName = [&](bool valuesOnly) {
    return TheTextServices().ExpandEscapeCodes(StringOrEmpty(command, 0), eventId, commonEventNumber, mapNumber,
                                               valuesOnly);
  };

  switch (target) {
    case TARGET_PICTURES: {
      const int32_t a = value(FIRST), b = value(LAST);
      const int32_t p1 = value(P1), p2 = value(P2), p3 = value(P3);
      const int32_t frames = value(FRAMES);
      const int32_t first = std::min(a, b), last = std::max(a, b);
      pictures.ApplyEffect(first, last, effect, p1, p2, p3, frames);
      TracePictureWatch(first, last, GetCatalogText("Effect"));
      return 1;
    }
    case TARGET_CHARACTER: {
      Vizu_Character* character = GetCharacter(ArgumentOr0(command, FIRST));
      if (!character) return 1;
      Vizu_Character& c = *character;
      MapServices& map = TheMapServices();
      switch (effect) {
        case 0: {
          const int32_t p1 = value(P1), p2 = value(P2), p3 = value(P3);
          c.flashColor = CharacterColorWord(p1, p2, p3);
          c.flashTotal = c.flashLeft = value(FRAMES);
          return 1;
        }
        case 1:
          c.shakeAmpX = value(P1);
          c.shakeAmpY = value(P2);
          c.shakeCount = value(P3);
          c.shakePeriod = std::max(value(FRAMES), 1);
          c.shakePhase = SaturateToInt32(int64_t{c.shakePeriod} * 2);
          return 1;
        case 2:
        case 3: {
          const int32_t p1 = value(P1), p2 = value(P2), p3 = value(P3);
          c.cycleColor = CharacterColorWord(p1, p2, p3);
          c.cyclePeriod = value(FRAMES);
          c.cyclePos = 0;
          c.cycleMode = effect == 2 ? 0 : 1;
          return 1;
        }
        case 4: {
          const int32_t now = Between(c.fadeTarget, c.fadeStart, c.fadeLeft, std::max(c.fadeTotal, 1));
          c.fadeStart = now;
          c.fadeTarget = value(P1);
          c.fadeTotal = c.fadeLeft = value(FRAMES);
          return 1;
        }
        case 5: c.drawValueA = value(P1); return 1;
        case 6: c.height = value(P1); return 1;
        case 7: {
          const int32_t dx = value(P1), dy = value(P2);
          map.SlideBy(c, dx, dy);
          return 1;
        }
        // Taken as stored: a variable address is a large number here.
        case 8: c.standAnime = std::clamp(ArgumentOr0(command, P1), 0, 1); return 1;
        case 50:
        case 51: {
          // The appearance of the page whose conditions hold is applied
          // first, so the command's graphic wins.
          if (c.id >= 0) map.Refresh(c, 1);
          const std::string name = expandedName(false);
          if (effect == 50) {
            map.SetGraphicName(c, name);
          } else {
            map.SetOverlayGraphicName(c, name, value(P1));
          }
          map.ReloadSprite(c);
          return 1;
        }
        default: return 1;
      }
    }
    case TARGET_MAP_ZOOM: {
      if (effect != 0) return 1;
      const int32_t zoom = std::max(value(P3), 1);
      const int32_t frames = value(FRAMES);
      const int32_t y = value(P2);
      const int32_t x = value(P1);
      Vizu_Map& m = g_map;
      const int32_t f = std::max(m.zoomFrames, 1);
      const int32_t now = Between(m.zoomTarget, m.zoomStart, m.zoomLeft, f);
      m.zoomStart = now;
      if (now == 100) {
        // Not zoomed: the point jumps to the new one instead of travelling.
        m.zoomStartX = x;
        m.zoomStartY = y;
      } else {
        m.zoomStartX = Between(m.zoomTargetX, m.zoomStartX, m.zoomLeft, f);
        m.zoomStartY = Between(m.zoomTargetY, m.zoomStartY, m.zoomLeft, f);
      }
      m.zoomTargetX = x;
      m.zoomTargetY = y;
      m.zoomTarget = zoom;
      m.zoomFrames = m.zoomLeft = frames;
      return 1;
    }
    case TARGET_MASK: {
      if (effect > 10) return 1;
      const int32_t a = value(FIRST), b = value(LAST);
      const int32_t f = std::min(a, b), l = std::max(a, b);
      switch (effect) {
        case 0:
        case 1:
        case 2: {
          const int32_t p1 = value(P1), p2 = value(P2), p3 = value(P3);
          const int32_t frames = value(FRAMES);
          if (effect == 0) {
            pictures.ApplyEffect(ALL_PICTURES_FIRST, ALL_PICTURES_LAST, PICTURES_LEAVE_MASK, p1, p2, p3, frames);
            pictures.ClearMask();
          } else {
            pictures.ApplyEffect(f, l, effect == 1 ? PICTURES_USE_MASK : PICTURES_LEAVE_MASK, p1, p2, p3, frames);
          }
          return 1;
        }
        case 3:
        case 4: pictures.FillMask(effect == 3 ? 0 : 1); return 1;
        case 5:
        case 6: {
          const int32_t x = value(P1), y = value(P2);
          pictures.LoadMask(x, y, effect == 5 ? 0 : 1, ArgumentOr0(command, P3), expandedName(true));
          return 1;
        }
        case 7:
        case 8: SetMaskUse(f, l, effect == 7 ? 1 : 0, eventId); return 1;
        default: g_system.mapMaskUse = effect == 9 ? 1 : 0; return 1;
      }
    }
    default: return 1;
  }
}
