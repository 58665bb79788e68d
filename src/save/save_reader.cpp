/*
 * Turns the bytes of a save file into a snapshot, or into a reason for refusing them. The body is
 * unscrambled first, then moved into the shared g_saveCursor, where the head, the seven sections,
 * the closing marker and the check byte are gone through in that order; afterwards the bytes go
 * back to the caller or into the snapshot. Since the cursor, g_saveVersion and g_saveUtf8 are
 * shared, one read must end before another starts. The section loop also serves reads into the
 * live game.
 */
#include "save/save_reader.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "data/data_scramble.h"
#include "data/database.h"
#include "data/save_cursor.h"
#include "save/save_file_pass.h"
#include "save/save_format.h"
#include "save/save_snapshot.h"

const char* SaveReadOutcomeName(SaveReadOutcome outcome) {
  switch (outcome) {
    case SaveReadOutcome::Ok: return "ok";
    case SaveReadOutcome::Short: return "short";
    case SaveReadOutcome::BadMarker: return "bad marker";
    case SaveReadOutcome::AnotherGame: return "another game";
    case SaveReadOutcome::NewerVersion: return "newer version";
    case SaveReadOutcome::Damaged: return "damaged";
    case SaveReadOutcome::CheckMismatch: return "check mismatch";
  }
  return "?";
}

const std::array<const char*, SAVE_SECTION_COUNT> SAVE_SECTION_NAMES = {
    "map", "system", "variables", "player", "pictures", "variable database", "replay"};

bool ReadSaveSections(const SaveSectionTargets& targets, bool apply, std::array<int32_t, SAVE_SECTION_COUNT>* ends,
                      std::array<bool, SAVE_SECTION_COUNT>* stepped, bool* ranPastEnd) {
  SaveCursor& cursor = g_saveCursor;
  const SaveSectionCalls& calls = TheSaveSectionCalls();
  const bool keep = targets.stepOverKeepable && !apply;
  std::array<bool, SAVE_SECTION_COUNT> steppedOver{};
  // Stepping over needs both calls: without readMap the section counts as empty, so no bytes may
  // be skipped, and without stepOverMap it has to be read in full. The pictures follow the same
  // rule.
  steppedOver[SAVE_SECTION_MAP] = keep && calls.readMap && calls.stepOverMap;
  steppedOver[SAVE_SECTION_VARIABLES] = keep && targets.variables;
  steppedOver[SAVE_SECTION_PICTURES] = keep && calls.readPictures && calls.stepOverPictures;
  steppedOver[SAVE_SECTION_VARIABLE_DB] = keep && Vizu_Database::CanSkipSaveSection();
  if (stepped) *stepped = steppedOver;
  // The loop index picks the reader and the slot in `ends`, so this order must stay that of the
  // file and of the SAVE_SECTION_ constants.
  const std::array<std::function<bool()>, SAVE_SECTION_COUNT> readers = {
      [&] {
        if (steppedOver[SAVE_SECTION_MAP]) return calls.stepOverMap();
        return !calls.readMap || calls.readMap(*targets.map, apply);
      },
      [&] { return targets.system->ReadSave(); },
      [&] {
        if (!targets.variables) return true;
        if (steppedOver[SAVE_SECTION_VARIABLES]) return targets.variables->StepOverSave();
        return apply ? targets.variables->ReadSave(true) : targets.variables->ReadSaveAsFresh();
      },
      [&] { return !calls.readPlayer || calls.readPlayer(*targets.player); },
      [&] {
        if (steppedOver[SAVE_SECTION_PICTURES]) return calls.stepOverPictures();
        return !calls.readPictures || calls.readPictures(*targets.pictures, apply);
      },
      [&] {
        if (steppedOver[SAVE_SECTION_VARIABLE_DB]) return Vizu_Database::SkipSaveSection();
        return targets.variableDb->ReadFromSave() == 1;
      },
      [&] {
        // The replay part takes the buffer and a size_t position of its own instead of the cursor,
        // so the position is copied out and back; otherwise the closing marker would be looked for
        // where the replay part begins.
        size_t position = static_cast<size_t>(cursor.position);
        const bool read = targets.replay->Read(cursor.buffer, position);
        cursor.position = static_cast<int32_t>(position);
        return read;
      }};
  for (size_t section = 0; section < SAVE_SECTION_COUNT; ++section) {
    if (!readers[section]() || cursor.overflow) {
      // The flag is copied before it is raised for every kind of failure; the other way round, a
      // value out of range would look like a file cut short.
      if (ranPastEnd) *ranPastEnd = cursor.overflow;
      cursor.overflow = true;
      return false;
    }
    // A failing section gets no entry: if the variables (index 2) fail, only entries 0 and 1 are
    // filled.
    if (ends) (*ends)[section] = cursor.position;
  }
  return true;
}

namespace {

// The title and the version after the opening marker. False when either
// runs past the end.
bool ReadTitleAndVersion(SaveReadResult& result) {
  SaveCursor& cursor = g_saveCursor;
  int16_t length = 0;
  // The length comes from the file, so it is checked against the bytes left before the string is
  // built from a raw pointer. A length of 0 passes and gives an empty title.
  if (!cursor.ReadInt16(length) || length < 0 || !cursor.CanRead(length, 1)) return false;
  std::string stored(reinterpret_cast<const char*>(cursor.buffer.data() + cursor.position),
                     static_cast<size_t>(length));
  // The title ends at its first zero byte, but the cursor moves on by the full stored length: six
  // bytes holding "Game" and two zeros give "Game" and advance by 6.
  stored.resize(stored.find('\0') == std::string::npos ? stored.size() : stored.find('\0'));
  result.title = SaveTextToUtf8(stored);
  cursor.position += length;
  if (!cursor.ReadInt16(result.version)) return false;
  // Set before any section is read, and left set even when the file is refused afterwards.
  g_saveVersion = result.version;
  return true;
}

// With no snapshot only the head is read: marker, title and version.
// `bodySum` is the sum of the whole plain body, to the end of the file.
SaveReadOutcome ReadBody(const std::string& gameTitle, Vizu_SaveSnapshot* scratch, SaveReadDepth depth,
                         uint8_t bodySum, SaveReadResult& result) {
  SaveCursor& cursor = g_saveCursor;
  const std::vector<uint8_t>& file = cursor.buffer;
  cursor.position = SAVE_HEADER_SIZE;
  uint8_t marker = 0;
  cursor.ReadByte(marker);
  if (marker != SAVE_MARKER) return SaveReadOutcome::BadMarker;
  if (!ReadTitleAndVersion(result)) {
    result.ranPastEnd = cursor.overflow;
    return SaveReadOutcome::Damaged;
  }
  result.sectionsStart = cursor.position;
  // A head read ends before the title is compared, which is why ReadSaveHead can pass an empty
  // one.
  if (!scratch) return SaveReadOutcome::Ok;
  if (result.title != gameTitle) return SaveReadOutcome::AnotherGame;
  if (result.version > SAVE_VERSION) return SaveReadOutcome::NewerVersion;

  // Reached only once title and version are accepted, so a save of another game or a newer runtime
  // leaves the parts of the scratch snapshot as they were.
  scratch->ResetPartsForRead();
  SaveSectionTargets targets = scratch->TargetsForRead();
  targets.stepOverKeepable = depth == SaveReadDepth::KeepSectionsAsBytes;
  if (!ReadSaveSections(targets, false, &result.sectionEnds, &result.steppedOver, &result.ranPastEnd))
    return SaveReadOutcome::Damaged;
  // The closing marker is still unread here and counts among the bytes left.
  if (cursor.overflow || cursor.Size() - cursor.position > SAVE_TAIL_ALLOWANCE) return SaveReadOutcome::Damaged;
  if (!cursor.ReadByte(marker)) {
    result.ranPastEnd = true;
    return SaveReadOutcome::Damaged;
  }
  if (marker != SAVE_MARKER) return SaveReadOutcome::BadMarker;
  result.end = cursor.position;

  const bool seeded = file[SAVE_SEED_A_OFFSET] != 0 || file[SAVE_SEED_B_OFFSET] != 0 || file[SAVE_SEED_C_OFFSET] != 0;
  // The check covers the body up to the closing marker: the bytes behind
  // it are taken out of the sum again.
  const uint8_t checked = static_cast<uint8_t>(bodySum - DataByteSum(file, result.end, cursor.Size()));
  // Sums wrap at 256: a body sum of 10 less a tail sum of 250 is -240, kept as 16.
  if (seeded && checked != file[SAVE_CHECK_OFFSET]) return SaveReadOutcome::CheckMismatch;
  scratch->LinkVariables();
  // Comes after the last check, as every refusal returns earlier and leaves the 0 that ReadPlain
  // set.
  scratch->system.hasSaveData = 1;
  return SaveReadOutcome::Ok;
}

}  // namespace

namespace {

// Files above INT32_MAX bytes are refused as Short too, because cursor positions are int32_t.
bool IsShort(const std::vector<uint8_t>& file) {
  return file.size() < static_cast<size_t>(SAVE_SHORTEST_FILE) || file.size() > static_cast<size_t>(INT32_MAX);
}

// Reads `file`, whose body is plain already and sums to `bodySum`.
SaveReadResult ReadPlain(std::vector<uint8_t>& file, uint8_t bodySum, const std::string& gameTitle,
                         Vizu_SaveSnapshot* scratch, SaveReadDepth depth) {
  SaveReadResult result;
  if (scratch) scratch->system.hasSaveData = 0;
  if (IsShort(file)) {
    result.outcome = SaveReadOutcome::Short;
    return result;
  }
  result.utf8 = file[SAVE_UTF8_OFFSET] == SAVE_UTF8_MARK;
  g_saveUtf8 = result.utf8 ? 1 : 0;

  g_saveCursor.StartReading(std::move(file));
  result.outcome = ReadBody(gameTitle, scratch, depth, bodySum, result);
  // Taken back before the cursor is reset, so the bytes outlive it.
  file = std::move(g_saveCursor.buffer);
  g_saveCursor.Reset();
  const bool keptAny =
      std::find(result.steppedOver.begin(), result.steppedOver.end(), true) != result.steppedOver.end();
  // The outcome is tested as well because steppedOver is filled before the first section is read
  // and can hold true after a failure.
  if (scratch && result.outcome == SaveReadOutcome::Ok && keptAny)
    scratch->KeepSteppedSections(std::move(file), result);
  return result;
}

SaveReadResult ReadSave(std::vector<uint8_t>& file, const std::string& gameTitle, Vizu_SaveSnapshot* scratch,
                        SaveReadDepth depth) {
  // The length is tested before unscrambling; for a refused file the 0 is unused, since ReadPlain
  // returns Short first.
  const uint8_t bodySum = IsShort(file) ? 0 : UnscrambleSaveBody(file);
  return ReadPlain(file, bodySum, gameTitle, scratch, depth);
}

}  // namespace

SaveReadResult ReadSaveFile(std::vector<uint8_t>& file, const std::string& gameTitle, Vizu_SaveSnapshot& scratch,
                            SaveReadDepth depth) {
  return ReadSave(file, gameTitle, &scratch, depth);
}

SaveReadResult ReadUnscrambledSaveFile(std::vector<uint8_t>& file, uint8_t bodySum, const std::string& gameTitle,
                                       Vizu_SaveSnapshot& scratch, SaveReadDepth depth) {
  return ReadPlain(file, bodySum, gameTitle, &scratch, depth);
}

SaveReadResult ReadSaveHead(std::vector<uint8_t>& file) { return ReadSave(file, {}, nullptr, SaveReadDepth::Whole); }
