// The player's section of a save file: its character section, the follower
// count (always five) and the followers' sections, the lockstep and step
// flags, the step history and (from save version 138) the slide history.
// Every count is checked against the bytes left before a list grows.
#include <algorithm>

#include "data/save_cursor.h"
#include "map/characters.h"
#include "state/startup_globals.h"

namespace {

// The save version that added the slide history.
constexpr int16_t SAVE_SLIDE_HISTORY = 138;

bool Damaged() {
  g_saveCursor.overflow = true;
  return false;
}

}  // namespace

void Vizu_Player::WriteSave() const {
  SaveCursor& c = g_saveCursor;
  Vizu_Character::WriteSave();
  c.WriteInt32(static_cast<int32_t>(followers.size()));
  for (const Vizu_Character& follower : followers) follower.WriteSave();
  c.WriteByte(lockstep);
  c.WriteByte(playerFlag);
  c.WriteInt32(static_cast<int32_t>(stepHistory.size()));
  for (int32_t d : stepHistory) c.WriteInt32(d);
  const size_t pairs = std::min(slideHistoryA.size(), slideHistoryB.size());
  c.WriteInt32(static_cast<int32_t>(pairs));
  for (size_t i = 0; i < pairs; ++i) {
    c.WriteInt32(slideHistoryA[i]);
    c.WriteInt32(slideHistoryB[i]);
  }
}

bool Vizu_Player::ReadSave() {
  SaveCursor& c = g_saveCursor;
  if (!Vizu_Character::ReadSave()) return false;
  int32_t count = 0;
  if (!c.ReadInt32(count)) return false;
  // Every other part of the runtime holds exactly five followers.
  if (count != PARTY_FOLLOWERS) return Damaged();
  for (Vizu_Character& follower : followers)
    if (!follower.ReadSave()) return false;
  if (!c.ReadByte(lockstep) || !c.ReadByte(playerFlag)) return false;

  int32_t steps = 0;
  if (!c.ReadInt32(steps) || !c.CanRead(steps, 4)) return false;
  stepHistory.resize(static_cast<size_t>(steps));
  for (int32_t& d : stepHistory)
    if (!c.ReadInt32(d)) return false;
  if (g_saveVersion < SAVE_SLIDE_HISTORY) return true;

  int32_t pairs = 0;
  if (!c.ReadInt32(pairs) || !c.CanRead(pairs, 8)) return false;
  slideHistoryA.resize(static_cast<size_t>(pairs));
  slideHistoryB.resize(static_cast<size_t>(pairs));
  for (int32_t i = 0; i < pairs; ++i)
    if (!c.ReadInt32(slideHistoryA[static_cast<size_t>(i)]) || !c.ReadInt32(slideHistoryB[static_cast<size_t>(i)]))
      return false;
  return true;
}
