/*
 * Turns the number of a system value into the address of a Vizu_System field, then reads or writes
 * that field at its stated width. A caller first gets an entry from FindStoredSystemValue, which
 * uses an index by number built at the first lookup, and hands it with a system state to
 * ReadStoredValue or WriteStoredValue. Both ask the entry for an untyped address, in g_system when
 * the entry is live and in the passed state otherwise, and cast it by width. The width in an entry
 * must therefore match the real type of its field.
 */
#include "interpreter/system_value_table.h"

#include <array>

#include "state/system_state.h"

namespace {

using W = SystemValueWidth;

// Takes the slot in windowValues, not the number of the system value, because the two part ways:
// value 7 is slot 8, and values 17 to 19 are slots 5 to 7. The slot is not checked, so an entry
// must name one that exists.
void* WindowValue(Vizu_System& s, size_t i) { return &s.windowValues[i]; }
// The follower list may be shorter than the five values 87 to 91 that look into it. A slot past
// its end gives null, which reads as -1 and makes a write do nothing. The address is worked out at
// each access, so it follows the list when its size changes.
void* FollowerByte(Vizu_System& s, size_t i) {
  return i < s.followerCompanionGraphics.size() ? &s.followerCompanionGraphics[i] : nullptr;
}

// Reading gives the field; a write with no rule of its own stores the value
// (rules and computed values are in system_values.cpp).
const StoredSystemValue TABLE[] = {
    {0, W::Int32, [](Vizu_System& s) { return WindowValue(s, 0); }, false, true},
    {1, W::Int32, [](Vizu_System& s) { return WindowValue(s, 1); }, false, true},
    {2, W::Int32, [](Vizu_System& s) { return WindowValue(s, 2); }, false, true},
    {3, W::Int32, [](Vizu_System& s) { return WindowValue(s, 3); }, false, true},
    {4, W::Int32, [](Vizu_System& s) { return WindowValue(s, 4); }, false, true},
    {5, W::Int16, [](Vizu_System& s) -> void* { return &s.systemValue5; }, false, true},
    {6, W::Int16, [](Vizu_System& s) -> void* { return &s.systemValue6; }, false, true},
    {7, W::Int32, [](Vizu_System& s) { return WindowValue(s, 8); }, false, true},
    {8, W::Int32, [](Vizu_System& s) -> void* { return &s.fontSize; }, false, true},
    {9, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue9; }, false, true},
    {10, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue10; }, false, true},
    {11, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue11; }, false, true},
    {14, W::SignedByte, [](Vizu_System& s) -> void* { return &s.systemValue14; }, false, true},
    {15, W::Int32, [](Vizu_System& s) -> void* { return &s.keyRepeatDelay; }, false, true},
    {16, W::Int32, [](Vizu_System& s) -> void* { return &s.keyRepeatInterval; }, false, true},
    {17, W::Int32, [](Vizu_System& s) { return WindowValue(s, 5); }, false, true},
    {18, W::Int32, [](Vizu_System& s) { return WindowValue(s, 6); }, false, true},
    {19, W::Int32, [](Vizu_System& s) { return WindowValue(s, 7); }, false, true},
    {21, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue21; }, true, true},
    {22, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue22; }, true, true},
    {23, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue23; }, true, true},
    {24, W::Int32, [](Vizu_System& s) -> void* { return &s.hasSaveData; }, false, false},
    {25, W::Int32, [](Vizu_System& s) -> void* { return &s.lastSaveSlot; }, false, true},
    {26, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue26; }, false, true},
    {27, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue27; }, false, true},
    {28, W::Int32, [](Vizu_System& s) -> void* { return &s.frameCounter; }, false, true},
    {29, W::Int32, [](Vizu_System& s) -> void* { return &s.playSeconds; }, false, true},
    {31, W::Int32, [](Vizu_System& s) -> void* { return &s.measuredFps; }, false, false},
    {32, W::Int32, [](Vizu_System& s) -> void* { return &s.drawnFps; }, false, false},
    {33, W::Int32, [](Vizu_System& s) -> void* { return &s.frameSkip; }, false, true},
    {36, W::Int16, [](Vizu_System& s) -> void* { return &s.playerCompanionGraphic; }, false, true},
    {37, W::Int16, [](Vizu_System& s) -> void* { return &s.followerSpacing; }, false, true},
    {39, W::Int32, [](Vizu_System& s) -> void* { return &s.keyInputWait; }, false, false},
    {40, W::Int16, [](Vizu_System& s) -> void* { return &s.systemValue40; }, false, true},
    {41, W::Int16, [](Vizu_System& s) -> void* { return &s.systemValue41; }, false, true},
    {42, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue42; }, false, true},
    {49, W::Int32, [](Vizu_System& s) -> void* { return &s.characterOffsetY; }, false, false},
    {50, W::Int32, [](Vizu_System& s) -> void* { return &s.routeRunsAtOnce; }, false, false},
    {59, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue59; }, false, true},
    {60, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue60; }, false, true},
    {61, W::Int32, [](Vizu_System& s) -> void* { return &s.fogValues[0]; }, false, true},
    {62, W::Int32, [](Vizu_System& s) -> void* { return &s.fogValues[1]; }, false, true},
    {63, W::Int32, [](Vizu_System& s) -> void* { return &s.fogValues[2]; }, false, true},
    {64, W::Int32, [](Vizu_System& s) -> void* { return &s.fogValues[3]; }, false, true},
    {65, W::Int32, [](Vizu_System& s) -> void* { return &s.fogValues[4]; }, false, true},
    {66, W::Int32, [](Vizu_System& s) -> void* { return &s.panoramaValues[0]; }, false, true},
    {67, W::Int32, [](Vizu_System& s) -> void* { return &s.panoramaValues[1]; }, false, true},
    {68, W::Int32, [](Vizu_System& s) -> void* { return &s.panoramaValues[2]; }, false, true},
    {73, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue73; }, false, true},
    {74, W::UnsignedByte, [](Vizu_System& s) -> void* { return &s.cursorVisible; }, false, true},
    {87, W::Int32, [](Vizu_System& s) { return FollowerByte(s, 0); }, false, true},
    {88, W::Int32, [](Vizu_System& s) { return FollowerByte(s, 1); }, false, true},
    {89, W::Int32, [](Vizu_System& s) { return FollowerByte(s, 2); }, false, true},
    {90, W::Int32, [](Vizu_System& s) { return FollowerByte(s, 3); }, false, true},
    {91, W::Int32, [](Vizu_System& s) { return FollowerByte(s, 4); }, false, true},
    // The music volumes are the store's own: a save snapshot's store holds
    // the save's (the live store's system state is the live one).
    {95, W::Int32, [](Vizu_System& s) -> void* { return &s.currentBgmVolume; }, false, true},
    {97, W::Int32, [](Vizu_System& s) -> void* { return &s.currentBgsVolume; }, false, true},
    {100, W::Int32, [](Vizu_System& s) -> void* { return &s.bgmMasterVolume; }, false, true},
    {101, W::Int32, [](Vizu_System& s) -> void* { return &s.bgsMasterVolume; }, false, true},
    {102, W::Int32, [](Vizu_System& s) -> void* { return &s.seMasterVolume; }, false, true},
    {121, W::Int32, [](Vizu_System& s) -> void* { return &s.tileImageMode; }, false, false},
    {122, W::Int32, [](Vizu_System& s) -> void* { return &s.smoothMap; }, false, true},
    {123, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue123; }, false, true},
    {125, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue125; }, false, true},
    {127, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue127; }, false, true},
    {129, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue129; }, false, true},
    {130, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue130; }, false, true},
    {131, W::Int32, [](Vizu_System& s) -> void* { return &s.cameraOffsetX; }, false, true},
    {132, W::Int32, [](Vizu_System& s) -> void* { return &s.cameraOffsetY; }, false, true},
    {134, W::UnsignedByte, [](Vizu_System& s) -> void* { return &s.systemValue134; }, false, true},
    {135, W::UnsignedByte, [](Vizu_System& s) -> void* { return &s.systemValue135; }, false, true},
    {146, W::Int32, [](Vizu_System& s) -> void* { return &s.systemValue146; }, true, true},
};

// Must be at least the highest number in TABLE. Index() sizes its array by it and stores entries
// without a bounds check, so an entry 147 added without raising this would be written past the
// end.
constexpr int32_t LAST_VALUE = 146;

// TABLE indexed by number, built once.
const std::array<const StoredSystemValue*, LAST_VALUE + 1>& Index() {
  static const auto index = [] {
    // The empty braces set all slots to null, so a number without an entry, such as 12, is found
    // as null rather than as a stray pointer.
    std::array<const StoredSystemValue*, LAST_VALUE + 1> built{};
    // Keeps addresses into TABLE, which lives as long as the program, so callers may hold on to an
    // entry. If two entries had the same number, the later one would win.
    for (const StoredSystemValue& entry : TABLE) built[static_cast<size_t>(entry.number)] = &entry;
    return built;
  }();
  return index;
}

}  // namespace

const StoredSystemValue* FindStoredSystemValue(int32_t n) {
  // The range is tested before the cast to size_t, where -1 would turn into a huge index.
  if (n < 0 || n > LAST_VALUE) return nullptr;
  return Index()[static_cast<size_t>(n)];
}

// The passed state is ignored for live entries (21, 22, 23 and 146): asking a save snapshot for
// value 22 gives the running game's value.
int32_t ReadStoredValue(const StoredSystemValue& entry, Vizu_System& system) {
  void* field = entry.field(entry.live ? g_system : system);
  // A field this state does not hold reads as -1, the same answer GetSystemValue gives for an
  // unknown number.
  if (!field) return -1;
  switch (entry.width) {
    case W::Int32: return *static_cast<int32_t*>(field);
    case W::Int16: return *static_cast<int16_t*>(field);
    // The byte is reread as signed before it widens: a stored 0xFF gives -1 here, but 255 in the
    // unsigned case below.
    case W::SignedByte: return static_cast<int8_t>(*static_cast<uint8_t*>(field));
    case W::UnsignedByte: return *static_cast<uint8_t*>(field);
  }
  // Reached only with a width outside the four named ones.
  return 0;
}

// Does not look at the entry's writable flag; the caller decides. SetSystemValue turns read-only
// entries away before it calls this, while StoreOwnedSystemValue comes here for just those
// entries.
void WriteStoredValue(const StoredSystemValue& entry, Vizu_System& system, int32_t value) {
  void* field = entry.field(entry.live ? g_system : system);
  if (!field) return;
  switch (entry.width) {
    case W::Int32: *static_cast<int32_t*>(field) = value; break;
    // Keeps the low 16 bits without limiting the value, so 40000 reads back as -25536. A value
    // that needs a range must be clamped before this call.
    case W::Int16: *static_cast<int16_t*>(field) = static_cast<int16_t>(value); break;
    // Both byte widths store the same eight bits; the sign matters on reading alone. Writing 200
    // reads back as -56 from a signed byte and as 200 from an unsigned one.
    case W::SignedByte:
    case W::UnsignedByte: *static_cast<uint8_t*>(field) = static_cast<uint8_t>(value); break;
  }
}
