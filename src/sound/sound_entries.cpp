/*
 * Each read is a plain look-up by kind and id with nothing kept and no range check on the kind, so
 * the loader tests the kind first; the name tests are case-sensitive substring searches, which
 * take ".mid" and ".MID" but not ".Mid".
 */
#include "sound/sound_entries.h"

#include "data/database.h"
#include "state/run_state.h"

namespace sound_entries {

int32_t DataCount(int32_t kind) { return g_systemDb.GetDataCount(kind + 1); }

int32_t IdLimit(int32_t kind) { return g_runState.soundIdLimits[static_cast<size_t>(kind)]; }

int32_t Number(int32_t kind, int32_t id, int32_t item) { return g_systemDb.GetInt(kind + 1, id, item); }

int32_t PercentOr100(int32_t kind, int32_t id, int32_t item) {
  const int32_t value = Number(kind, id, item);
  return value == 0 ? 100 : value;
}

std::string FileName(int32_t kind, int32_t id) { return g_systemDb.GetString(kind + 1, id, ITEM_FILE); }

namespace {

bool HasAnyFrom(std::string_view name, size_t from, std::initializer_list<std::string_view> parts) {
  for (std::string_view part : parts)
    if (name.find(part, from) != std::string_view::npos) return true;
  return false;
}

}  // namespace

bool HasMidiEnding(std::string_view name) {
  // Without this test, size() - 5 would wrap round for a short name. "a.mid" is searched from 0
  // and "x.mid2" from 1, so both match.
  if (name.size() < 5) return false;
  return HasAnyFrom(name, name.size() - 5, {".mid", ".MID"});
}

bool HasMidiAnywhere(std::string_view name) { return HasAnyFrom(name, 0, {".mid", ".MID"}); }

bool HasImageName(std::string_view name) { return HasAnyFrom(name, 0, {".png", ".PNG", ".jpg", ".JPG"}); }

}  // namespace sound_entries
