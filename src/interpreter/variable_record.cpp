// The variable store's section of a save: the random generator's state, the
// map-event self variables, the variable sets, the string variables and the
// common-event self variables, at g_saveCursor.
//
// Every count read is checked against its range (a bad one fails the read)
// and against the bytes that remain (past the end sets the cursor's overflow
// flag) before anything is sized by it.
#include <algorithm>
#include <span>
#include <string>

#include "data/common_events_file.h"
#include "data/data_host.h"
#include "data/save_cursor.h"
#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "runtime/random_generator.h"

namespace {

constexpr int32_t MAX_SET_COUNT = 9999;
constexpr int32_t MAX_COMMON_EVENT_COUNT = 10000;
// Save versions from which texts carry an int32 length (before: int16), and
// from which their tokens are in the current form.
constexpr int16_t SAVE_VERSION_LONG_TEXTS = 111;
constexpr int16_t SAVE_VERSION_CURRENT_TOKENS = 125;
// The longest text the old int16 form held; a longer one is damage.
constexpr int32_t OLD_TEXT_MAX_BYTES = 6499;

bool ShortTexts() { return g_saveVersion < SAVE_VERSION_LONG_TEXTS; }

void WriteCount(size_t count) { g_saveCursor.WriteInt32(static_cast<int32_t>(count)); }

void WriteValues(const std::vector<int32_t>& values, size_t count) {
  g_saveCursor.WriteInt32s(std::span<const int32_t>(values.data(), count));
}

// A count of `itemSize`-byte items: false when out of 0..max, or when fewer
// bytes remain than the items need (overflow).
bool ReadCount(int32_t& count, int32_t max, int64_t itemSize) {
  if (!g_saveCursor.ReadInt32(count)) return false;
  if (count < 0 || count > max) return false;
  return g_saveCursor.CanRead(count, itemSize);
}

bool ReadValues(std::vector<int32_t>& values, size_t count) {
  return g_saveCursor.ReadInt32s(std::span<int32_t>(values.data(), count));
}

// A slot count byte and that many int32 slots, into `values` exactly.
bool ReadSlots(std::vector<int32_t>& values) {
  uint8_t count = 0;
  if (!g_saveCursor.ReadByte(count) || !g_saveCursor.CanRead(count, 4)) return false;
  values.assign(count, 0);
  return ReadValues(values, count);
}

// One text of the record, in UTF-8 with its tokens in the current form.
bool ReadRecordText(std::string& out) {
  if (ShortTexts()) {
    int16_t length = 0;
    if (!g_saveCursor.ReadInt16(length)) return false;
    if (length < 1 || length - 1 > OLD_TEXT_MAX_BYTES) return false;
    if (!g_saveCursor.ReadTextBytes(out, length)) return false;
  } else if (!g_saveCursor.ReadText(out)) {
    return false;
  }
  if (g_saveVersion < SAVE_VERSION_CURRENT_TOKENS) out = TheDataHost().UpgradeOldTokens(out);
  return true;
}

int64_t SmallestTextSize() { return ShortTexts() ? 2 : 4; }

}  // namespace

bool Vizu_Variables::WriteSave() {
  SaveCursor& cursor = g_saveCursor;
  cursor.WriteInt32(NextRandom(RANDOM_READ));
  WriteCount(mapSelfVariables.size());
  for (const auto& events : mapSelfVariables) {
    WriteCount(events.size());
    for (const auto& slots : events) {
      const uint8_t count = static_cast<uint8_t>(slots.size());
      cursor.WriteByte(count);
      WriteValues(slots, count);
    }
  }
  WriteCount(variableSets.size());
  for (const auto& set : variableSets) {
    WriteCount(set.size());
    WriteValues(set, set.size());
  }
  WriteCount(stringVariables.size());
  for (const std::string& text : stringVariables) cursor.WriteText(text);
  WriteCount(commonSelfNumbers.size());
  for (const auto& slots : commonSelfNumbers) {
    const uint8_t count = static_cast<uint8_t>(slots.size());
    cursor.WriteByte(count);
    WriteValues(slots, count);
  }
  WriteCount(commonSelfStrings.size());
  for (const auto& strings : commonSelfStrings) {
    const uint8_t count = static_cast<uint8_t>(strings.size());
    cursor.WriteByte(count);
    for (size_t i = 0; i < count; ++i) cursor.WriteText(strings[i]);
  }
  return true;
}

bool Vizu_Variables::ReadSave(bool restoreRandomState) { return ReadRecord(restoreRandomState, nullptr); }

bool Vizu_Variables::ReadSaveAsFresh() {
  const std::vector<size_t> setSizes = FreshSetSizes();
  selfMapOverride = -1;
  mapSelfVariables.clear();
  stringVariables.clear();
  commonSelfNumbers.clear();
  commonSelfStrings.clear();
  GrowCommonSelfLists();
  // Emptied, not refilled: the record gives each set its values.
  for (auto& set : variableSets) set.clear();
  variableSets.resize(VARIABLE_SET_COUNT);
  return ReadRecord(false, &setSizes);
}

bool Vizu_Variables::StepOverSave(std::vector<SavedSetPlace>& sets) {
  SaveCursor& cursor = g_saveCursor;
  sets.clear();
  // Every check of ReadRecord in its order; the small lists are read into
  // scratch values, the variable sets only stepped over.
  int32_t randomState = 0;
  if (!cursor.ReadInt32(randomState)) return false;
  std::vector<int32_t> slots;
  int32_t mapCount = 0;
  if (!ReadCount(mapCount, INT32_MAX, 4)) return false;
  for (int32_t map = 0; map < mapCount; ++map) {
    int32_t eventCount = 0;
    if (!ReadCount(eventCount, INT32_MAX, 1)) return false;
    for (int32_t event = 0; event < eventCount; ++event)
      if (!ReadSlots(slots)) return false;
  }

  int32_t setCount = 0;
  if (!ReadCount(setCount, MAX_SET_COUNT, 4)) return false;
  sets.reserve(static_cast<size_t>(setCount));
  for (int32_t index = 0; index < setCount; ++index) {
    int32_t size = 0;
    // The count was checked against the bytes left, so the values fit.
    if (!ReadCount(size, INT32_MAX, 4)) return false;
    sets.push_back({cursor.position, size});
    cursor.position += size * 4;
  }

  std::string text;
  int32_t stringCount = 0;
  if (!ReadCount(stringCount, INT32_MAX, SmallestTextSize())) return false;
  for (int32_t i = 0; i < stringCount; ++i)
    if (!ReadRecordText(text)) return false;

  int32_t commonCount = 0;
  if (!ReadCount(commonCount, MAX_COMMON_EVENT_COUNT, 1)) return false;
  for (int32_t i = 0; i < commonCount; ++i)
    if (!ReadSlots(slots)) return false;

  int32_t commonStringCount = 0;
  if (!ReadCount(commonStringCount, MAX_COMMON_EVENT_COUNT, 1)) return false;
  for (int32_t i = 0; i < commonStringCount; ++i) {
    uint8_t count = 0;
    if (!cursor.ReadByte(count) || !cursor.CanRead(count, SmallestTextSize())) return false;
    for (uint8_t k = 0; k < count; ++k)
      if (!ReadRecordText(text)) return false;
  }
  return true;
}

bool Vizu_Variables::ReadRecord(bool restoreRandomState, const std::vector<size_t>* freshSetSizes) {
  SaveCursor& cursor = g_saveCursor;
  generation_.Advance();
  int32_t randomState = 0;
  if (!cursor.ReadInt32(randomState)) return false;
  if (restoreRandomState) NextRandom(RANDOM_SET, randomState);

  int32_t mapCount = 0;
  if (!ReadCount(mapCount, INT32_MAX, 4)) return false;
  mapSelfVariables.assign(static_cast<size_t>(mapCount), {});
  for (auto& events : mapSelfVariables) {
    int32_t eventCount = 0;
    if (!ReadCount(eventCount, INT32_MAX, 1)) return false;
    events.assign(static_cast<size_t>(eventCount), {});
    for (auto& slots : events)
      if (!ReadSlots(slots)) return false;
  }

  int32_t setCount = 0;
  if (!ReadCount(setCount, MAX_SET_COUNT, 4)) return false;
  variableSets.resize(static_cast<size_t>(setCount));
  for (size_t index = 0; index < variableSets.size(); ++index) {
    auto& set = variableSets[index];
    int32_t size = 0;
    if (!ReadCount(size, INT32_MAX, 4)) return false;
    // A set keeps the size the system database gave it when the save holds
    // fewer values; those behind the saved ones are 0.
    const size_t floor = !freshSetSizes                    ? set.size()
                         : index < freshSetSizes->size() ? (*freshSetSizes)[index]
                                                         : 0;
    if (static_cast<size_t>(size) >= floor) {
      if (!cursor.ReadInt32sReplacing(set, static_cast<size_t>(size))) return false;
      continue;
    }
    if (set.size() < floor) set.resize(floor);
    if (!ReadValues(set, static_cast<size_t>(size))) return false;
    std::fill(set.begin() + size, set.end(), 0);
  }

  int32_t stringCount = 0;
  if (!ReadCount(stringCount, INT32_MAX, SmallestTextSize())) return false;
  if (stringVariables.size() < static_cast<size_t>(stringCount)) stringVariables.resize(static_cast<size_t>(stringCount));
  for (int32_t i = 0; i < stringCount; ++i)
    if (!ReadRecordText(stringVariables[static_cast<size_t>(i)])) return false;
  for (size_t i = static_cast<size_t>(stringCount); i < stringVariables.size(); ++i) stringVariables[i].clear();

  // Common events loaded now and not in the save get fresh slots; those in
  // the save get exactly the slots it holds.
  const size_t loadedCommon = g_commonEvents.size();
  int32_t commonCount = 0;
  if (!ReadCount(commonCount, MAX_COMMON_EVENT_COUNT, 1)) return false;
  if (static_cast<size_t>(commonCount) < loadedCommon) commonSelfNumbers.resize(loadedCommon);
  else commonSelfNumbers.resize(static_cast<size_t>(commonCount));
  for (size_t i = static_cast<size_t>(commonCount); i < commonSelfNumbers.size(); ++i)
    commonSelfNumbers[i].resize(COMMON_SELF_SLOTS, 0);
  for (int32_t i = 0; i < commonCount; ++i)
    if (!ReadSlots(commonSelfNumbers[static_cast<size_t>(i)])) return false;

  int32_t commonStringCount = 0;
  if (!ReadCount(commonStringCount, MAX_COMMON_EVENT_COUNT, 1)) return false;
  if (static_cast<size_t>(commonStringCount) < loadedCommon) commonSelfStrings.resize(loadedCommon);
  else commonSelfStrings.resize(static_cast<size_t>(commonStringCount));
  for (size_t i = static_cast<size_t>(commonStringCount); i < commonSelfStrings.size(); ++i)
    commonSelfStrings[i].resize(COMMON_SELF_STRINGS);
  for (int32_t i = 0; i < commonStringCount; ++i) {
    uint8_t count = 0;
    if (!cursor.ReadByte(count) || !cursor.CanRead(count, SmallestTextSize())) return false;
    auto& strings = commonSelfStrings[static_cast<size_t>(i)];
    strings.assign(count, std::string());
    for (std::string& text : strings)
      if (!ReadRecordText(text)) return false;
  }
  generation_.Advance();
  return true;
}
