// Character information of the variable operation plus: a character's
// position, direction, screen place, page and graphic state.
#include <optional>

#include "data/basic_settings.h"
#include "interpreter/services/map_services.h"
#include "interpreter/variable_plus_info.h"
#include "map/characters.h"
#include "map/vizu_map.h"
#include "state/startup_globals.h"

namespace {

// From this editor version an erased map event answers -1 for its page,
// trigger, pattern and cell.
constexpr int32_t ERASED_ANSWERS_VERSION = 321;
// From this version an event without an active page has trigger -1.
constexpr int32_t NO_PAGE_TRIGGER_VERSION = 230;
constexpr int32_t FILE_SHEET_COLUMNS_ANSWER = 4;

// (v + span) mod span, as the position informations wrap a coordinate onto
// the map (a position further off than one span stays negative); a span of
// 0 (no map, a damaged file) leaves v as it is.
int32_t WrapOnto(int64_t v, int64_t span) {
  if (span == 0) return static_cast<int32_t>(v);
  return static_cast<int32_t>((v + span) % span);
}

// The character walks, jumps, or its fine position is still on its way.
bool IsMovingNow(const Vizu_Character& c) {
  return c.moving != 0 || c.jumpCount > 0 || c.realX != Vizu_Character::FinePosition(c.x, c.shiftX) ||
         c.realY != Vizu_Character::FinePosition(c.y, c.shiftY);
}

// Moving, or animating while it stands.
bool IsAnimating(const Vizu_Character& c) {
  return IsMovingNow(c) || c.stepAnime != 0 || (c.standAnime != 0 && c.walkAnime != 0);
}

int32_t PatternInformation(const Vizu_Character& c) {
  switch (c.graphicKind) {
    case GRAPHIC_KIND_SINGLE: return 0;
    case GRAPHIC_KIND_T: return IsAnimating(c) ? c.pattern + 1 : 0;
    case GRAPHIC_KIND_TX:
      return IsAnimating(c) ? c.pattern + g_vizuSettings.Byte(7) : c.pattern;
    default: return c.pattern;
  }
}

// Whether the character stands inside the screen (and a tile around it).
bool IsOnScreen(const Vizu_Character& c) {
  const int64_t t = g_tileSize;
  const int64_t scale = g_screenScale > 0 ? g_screenScale : 1;
  const int64_t mapW = int64_t{g_map.Width()} * t, mapH = int64_t{g_map.Height()} * t;
  int64_t sx = c.ScreenX(g_map.loopX != 0), sy = c.ScreenY(g_map.loopY != 0);
  if (mapW > 0) sx %= mapW;
  if (mapH > 0) sy %= mapH;
  return sx > -t && sx < g_screenWidth / scale + t && sy > -t && sy < g_screenHeight / scale + 2 * t;
}

}  // namespace

int32_t CharacterInformation(Vizu_Character* character, int32_t info) {
  if (character == nullptr) return -1;
  Vizu_Character& c = *character;
  auto* event = dynamic_cast<Vizu_Event*>(character);
  const bool erased = event != nullptr && g_editorVersion >= ERASED_ANSWERS_VERSION &&
                      (event->erased != 0 || event->eraseTotal != -1);
  // The player and the followers have no pages: they count as showing one.
  const bool hasPage = event == nullptr || event->pageIndex >= 0;
  const int64_t w = g_map.Width(), h = g_map.Height();
  switch (info) {
    case 0: return WrapOnto(c.x / 2, w);
    case 1: return WrapOnto(c.y / 2, h);
    case 2: return WrapOnto(c.x, 2 * w);
    case 3: return WrapOnto(c.y, 2 * h);
    case 4: return c.height;
    case 5: return c.direction;
    case 6: return c.ScreenX(g_map.loopX != 0);
    case 7: return c.ScreenY(g_map.loopY != 0);
    case 8: return c.triggerRange.empty() ? -1 : c.triggerRange[0];
    case 9: return g_map.TerrainTagAt(c.x, c.y);
    case 10: return c.id;
    case 11: return IsOnScreen(c) ? 1 : 0;
    case 12:
      if (event == nullptr) return 0;
      if (erased) return -1;
      // The page whose conditions hold now, with its appearance applied; the
      // active page and its run change only at the map's next refresh.
      TheMapServices().Refresh(*event, 1);
      return event->appliedPage + 1;
    case 13:
      if (event == nullptr) return 0;
      if (erased) return -1;
      if (event->pageIndex < 0 && g_editorVersion >= NO_PAGE_TRIGGER_VERSION) return -1;
      return event->trigger;
    case 14:
    case 15: {
      if (event == nullptr || event->pageIndex < 0 || c.triggerRange.size() < 3) return 0;
      return c.triggerRange[info == 14 ? 1 : 2];
    }
    case 16:
      if (erased) return -1;
      return hasPage ? PatternInformation(c) : 0;
    case 17: return hasPage && IsMovingNow(c) ? 1 : 0;
    case 18:
    case 19:
    case 20: {
      if (info == 20 && erased) return -1;
      const std::optional<SpriteSheetFacts> sheet = TheMapServices().SpriteSheet(c);
      if (!sheet) return 0;
      if (info == 18) return sheet->tileGraphic ? 1 : sheet->columns;
      if (info == 19) return sheet->tileGraphic ? 1 : FILE_SHEET_COLUMNS_ANSWER;
      return sheet->cell;
    }
    case 21: return c.sprite != nullptr ? c.shiftX : 0;
    case 22: return c.sprite != nullptr ? c.shiftY : 0;
    default: return 0;
  }
}
