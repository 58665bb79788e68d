/*
 * Maps one integer id to a piece of game state and reads or writes it as a number or a text. The
 * id's range picks the branch: normal and reserve variables and database cells are split off first
 * for numbers, and KindOfVariableId sorts the rest into self variables, random, system, event and
 * party values. Map self variables also depend on selfMapOverride, a one-shot choice of map that
 * falls back to the current map. Reads of absent cells give a default, while writes grow some
 * lists and report or drop the value elsewhere. Reset takes its sizes from the system database and
 * the common events, so both must be loaded before it runs.
 */
#include "interpreter/variable_store.h"

#include <atomic>
#include <string>

#include "catalogue/catalog_format.h"
#include "catalogue/message_catalog.h"
#include "data/basic_settings.h"
#include "data/common_events_file.h"
#include "data/data_host.h"
#include "data/database.h"
#include "interpreter/database_cell_ids.h"
#include "interpreter/variable_ids.h"
#include "map/characters.h"
#include "map/event_cell_index.h"
#include "map/vizu_map.h"
#include "runtime/error_reporter.h"
#include "runtime/random_generator.h"
#include "runtime/saturate.h"
#include "state/run_state.h"
#include "state/system_state.h"

Vizu_Variables g_variables;

namespace {

// Returned by GetString where the id has no text to give; a text cell that merely does not exist
// yet gives an empty string instead.
constexpr const char* ERROR_TEXT = "<<ERROR>>";
// Below this editor version a read of a variable-database cell past the end
// of its type grows the type first.
constexpr int32_t EDITOR_VERSION_NO_GROW_ON_READ = 319;
// The system-database types that size the ten variable sets.
constexpr int32_t FIRST_SET_SIZE_TYPE = 14;
constexpr int32_t SET_SIZES_NEED_TYPES = 16;

std::string Location() { return TheDataHost().BuildErrorLocation(); }

template <typename T>
bool Has(const std::vector<T>& list, int32_t index) {
  // Nested lists are tested from the outermost inwards with &&, so an inner list is indexed only
  // once its outer index has passed.
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

// The report of a number written to a text cell of database 0 (user), 1
// (variable) or 2 (system).
std::string NumberIntoTextCellMessage(int32_t database) {
  if (database == 0) return GetCatalogText("ユーザDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました");
  if (database == 1) return GetCatalogText("可変DBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました");
  return GetCatalogText("システムDBの「変数」を格納すべき場所に「文字列変数」を代入しようとしました");
}

// The report of a text written to a number cell.
std::string TextIntoNumberCellMessage(int32_t database) {
  if (database == 0) return GetCatalogText("ユーザDBの「変数」を格納すべき場所に「文字列」を代入しようとしました");
  if (database == 1) return GetCatalogText("可変DBの「変数」を格納すべき場所に「文字列」を代入しようとしました");
  return GetCatalogText("システムDBの「変数」を格納すべき場所に「文字列」を代入しようとしました");
}

void ReportOldCommonSelfRead() {
  ReportError(true, GetCatalogText("読込先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数]です、読み込めません"), Location(), "");
}

// The database read of the three cell ranges; the variable database of an
// old editor version grows the type to the cell first.
Vizu_Database* DatabaseForRead(const DatabaseCellId& cell, Vizu_Database* variableDb) {
  // A negative database number marks an id that names no database cell.
  if (cell.database < 0) return nullptr;
  Vizu_Database& database = DatabaseOfCell(cell, variableDb);
  // Only the game's own variable database grows on a read; one handed in by the caller keeps its
  // size. Writes do not come through here and grow the type whatever the editor version.
  if (cell.database == 1 && !variableDb && g_editorVersion < EDITOR_VERSION_NO_GROW_ON_READ)
    GrowToCell(database, cell);
  return &database;
}

int32_t ReadField(const Vizu_Character& character, int32_t field) {
  switch (field) {
    // Positions are kept in half tiles. With x at 7, field 0 gives whole tile 3 and field 2 gives
    // 7, so reading field 0 and writing it back lands on 6 and loses the half tile.
    case 0: return character.x / 2;
    case 1: return character.y / 2;
    case 2: return character.x;
    case 3: return character.y;
    case 4: return character.height;
    // An empty range reads as 0; WriteField creates the first entry when it is needed.
    case 5: return character.triggerRange.empty() ? 0 : character.triggerRange[0];
    case 6: return character.direction;
    case 7: return character.shiftX;
    case 8: return character.shiftY;
    // Field 9 ends up here as well: it is the graphic name, which only GetString and SetString
    // handle.
    default: return 0;
  }
}

// The direction write: clamped to 1..9; without diagonals an odd direction
// becomes 2 for an event, and 2 or 8 for a party member (up for 7 and 9);
// with diagonals 5 becomes 2.
int16_t WrittenDirection(const Vizu_Character& character, int32_t value, bool partyMember) {
  // Clamping comes before the odd test, so out-of-range values are converted too. Without
  // diagonals 0 becomes 1 and then 2, while 12 becomes 9 and then 8 for a party member or 2 for an
  // event.
  int32_t direction = value < 1 ? 1 : value > 9 ? 9 : value;
  if (character.eightDirFacing == 0) {
    if (direction % 2 == 1) direction = partyMember && direction >= 7 ? 8 : 2;
  } else if (direction == 5) {
    direction = 2;
  }
  return static_cast<int16_t>(direction);
}

void WriteField(Vizu_Character& character, int32_t field, int32_t value, bool partyMember) {
  switch (field) {
    // Whole tiles to half tiles, held to the int range.
    case 0: character.x = SaturateToInt32(int64_t{value} * 2); break;
    case 1: character.y = SaturateToInt32(int64_t{value} * 2); break;
    case 2: character.x = value; break;
    case 3: character.y = value; break;
    case 4: character.height = value; break;
    case 5:
      if (character.triggerRange.empty()) character.triggerRange.push_back(0);
      // The entry is one byte, so only the low 8 bits stay: 300 reads back as 44.
      character.triggerRange[0] = static_cast<uint8_t>(value);
      break;
    case 6: character.direction = WrittenDirection(character, value, partyMember); break;
    // SlideBy is given a difference, not a target: with shiftX at 10, writing 4 passes -6.
    case 7: character.SlideBy(value - character.shiftX, 0); break;
    case 8: character.SlideBy(0, value - character.shiftY); break;
    default: break;
  }
  // Fields 0 to 3 are the ones that change x or y. The call follows the write so that it is handed
  // the new position.
  if (field <= 3) NoteCharacterMoved(character);
}

}  // namespace

// One counter serves every store, so two stores never receive the same generation. The increment
// comes before the return, which makes 1 the first number given out, and the atomic keeps numbers
// distinct across threads.
uint64_t StoreGeneration::Next() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

// A linear search on the event's id, not its place in the list. The pointer refers into
// g_mapEvents and must not be kept once that list is rebuilt.
Vizu_Character* FindMapEventCharacter(int32_t eventId) {
  // The running events are built in the order of the map file's events.
  for (Vizu_Event& event : g_mapEvents)
    if (event.id == eventId) return &event;
  return nullptr;
}

Vizu_Character* FindPartyMember(int32_t member) {
  if (member == 0) return &g_player;
  // Followers count from 1 in ids but from 0 in the array: member 1 is g_followers[0].
  if (member >= 1 && member <= PARTY_FOLLOWERS) return &g_followers[static_cast<size_t>(member - 1)];
  return nullptr;
}

Vizu_Variables::Vizu_Variables() : systemState(&g_system) { Reset(); }

// Skips Reset, so the lists stay empty and neither the system database nor the common events are
// consulted.
Vizu_Variables::Vizu_Variables(Unfilled) : systemState(&g_system) {}

// Builds a complete new store before replacing the old one, so the sizes come from the databases
// as they are loaded at this moment.
void ResetVariables() {
  Vizu_Variables fresh;
  g_variables = std::move(fresh);
}

// The lists are cleared before they are sized because GrowCommonSelfLists keeps the entries it
// finds; without the clearing, old self variables would survive.
void Vizu_Variables::Reset() {
  selfMapOverride = -1;
  mapSelfVariables.clear();
  variableSets.clear();
  stringVariables.clear();
  commonSelfNumbers.clear();
  commonSelfStrings.clear();
  GrowCommonSelfLists();
  // Every set exists even when the database gives it no size; a read from such an empty set then
  // gives 0 and a write is reported.
  variableSets.resize(VARIABLE_SET_COUNT);
  const std::vector<size_t> sizes = FreshSetSizes();
  for (size_t set = 0; set < sizes.size(); ++set)
    if (sizes[set] > 0) variableSets[set].assign(sizes[set], 0);
  generation_.Advance();
}

std::vector<size_t> Vizu_Variables::FreshSetSizes() {
  std::vector<size_t> sizes(VARIABLE_SET_COUNT, 0);
  // With fewer types than this no set gets a size from the database, and all stay at 0.
  if (static_cast<int32_t>(g_systemDb.types.size()) < SET_SIZES_NEED_TYPES) return sizes;
  for (int32_t set = 0; set < VARIABLE_SET_COUNT; ++set) {
    // The number of data entries in the type is the number of variables in the set: set 3 is sized
    // by type 17. A count of 0 or less leaves the set empty.
    const int32_t count = g_systemDb.GetDataCount(FIRST_SET_SIZE_TYPE + set);
    if (count > 0) sizes[static_cast<size_t>(set)] = static_cast<size_t>(count);
  }
  return sizes;
}

// Only adds entries for common events beyond the present lists; existing values stay and nothing
// is cut off when fewer events are loaded. The generation advances even if neither list grew.
void Vizu_Variables::GrowCommonSelfLists() {
  const size_t count = g_commonEvents.size();
  if (commonSelfNumbers.size() < count) commonSelfNumbers.resize(count, std::vector<int32_t>(COMMON_SELF_SLOTS, 0));
  if (commonSelfStrings.size() < count) commonSelfStrings.resize(count, std::vector<std::string>(COMMON_SELF_STRINGS));
  generation_.Advance();
}

// Reading the override also uses it up, so it applies to one access and the next falls back to
// g_map.mapId. Call it once per access and keep the result.
int32_t Vizu_Variables::TakeSelfMap() {
  const int32_t map = selfMapOverride >= 0 ? selfMapOverride : g_map.mapId;
  selfMapOverride = -1;
  return map;
}

// Both constructors point systemState at g_system, so a store counts as live until that pointer is
// set to another state.
bool Vizu_Variables::IsLiveStore() const { return systemState == &g_system; }

void Vizu_Variables::ReportMissingSetCell(int32_t id) {
  const auto [set, index] = SetAndIndexOfId(id);
  // Indexes start at 0, so the size to ask for is one more: a missing index 120 needs 121
  // variables. Set 0 is worded as the normal variables, the others as reserve variables with their
  // number.
  const std::string size =
      set == 0 ? FormatCatalogText(
                     "エラー：以下の変数の保存領域が確保されていません、通常変数のサイズを%d個に増やしてください",
                     {index + 1})
               : FormatCatalogText(
                     "エラー：以下の変数の保存領域が確保されていません、予備変数%dのサイズを%d個に増やしてください",
                     {set, index + 1});
  ReportError(true, Location(), size, std::to_string(id));
}

// Gives nullptr for a cell outside the set and never grows it. The pointer is good only until that
// set is resized or replaced.
int32_t* Vizu_Variables::SetCell(int32_t id) {
  const auto [set, index] = SetAndIndexOfId(id);
  return Has(variableSets, set) && Has(variableSets[set], index) ? &variableSets[set][index] : nullptr;
}

int32_t Vizu_Variables::GetNumber(int32_t id, Vizu_Database* variableDb) {
  // Normal and reserve variables first: the commonest reads.
  if (id >= VAR_ID_NORMAL_BASE && id < VAR_ID_STRING_BASE) {
    // These variables do not depend on a map, but the override is still dropped so that it cannot
    // leak into a later map self read.
    selfMapOverride = -1;
    const int32_t* cell = SetCell(id);
    return cell ? *cell : 0;
  }
  if (id >= VAR_ID_USER_DB_BASE) {
    const DatabaseCellId cell = DecodeDatabaseCellId(id);
    Vizu_Database* database = DatabaseForRead(cell, variableDb);
    return database ? database->GetInt(cell.type, cell.data, cell.item) : 0;
  }
  const int32_t map = TakeSelfMap();
  const VariableIdKind kind = KindOfVariableId(id);
  if (kind == VAR_ID_OLD_COMMON_SELF) {
    ReportOldCommonSelfRead();
    return 0;
  }
  // An id in the literal range stands for itself, which lets callers pass constants and variable
  // ids through the same call.
  if (kind == VAR_ID_LITERAL) return id;
  if (id < VAR_ID_OLD_COMMON_SELF_BASE) {
    // The last five digits hold the event and slot: an id ending in 00123 is event 12, slot 3.
    const int32_t event = (id % 100000) / 10, slot = id % 10;
    if (Has(mapSelfVariables, map) && Has(mapSelfVariables[map], event) && Has(mapSelfVariables[map][event], slot))
      return mapSelfVariables[map][event][slot];
    return 0;
  }
  switch (kind) {
    case VAR_ID_COMMON_SELF: {
      // An offset of 1234 from the base is common event 12, and the last two digits of the id are
      // the slot. Text slots read as 0 here.
      const int32_t common = (id - VAR_ID_COMMON_SELF_BASE) / 100, slot = id % 100;
      if (IsCommonSelfStringSlot(slot) || !Has(commonSelfNumbers, common) || !Has(commonSelfNumbers[common], slot))
        return 0;
      return commonSelfNumbers[common][slot];
    }
    case VAR_ID_STRING:
      ReportError(true, FormatCatalogText("「変数」呼び出し時の呼び出しIDが不適切です => ID %d", {id}), Location(), "");
      return -1;
    case VAR_ID_RANDOM: {
      // The offset is the highest result: base + 5 gives 0 to 5. The unsigned arithmetic keeps the
      // remainder from being negative, and each read advances the random generator.
      const uint32_t n = static_cast<uint32_t>(id - VAR_ID_RANDOM_BASE);
      const uint32_t r = static_cast<uint32_t>(NextRandom(RANDOM_NEXT));
      return static_cast<int32_t>(r % (n + 1));
    }
    case VAR_ID_SYSTEM: return GetSystemValue(id % 1000000);
    case VAR_ID_EVENT_INFO: {
      const Vizu_Character* event = FindMapEventCharacter((id - VAR_ID_EVENT_INFO_BASE) / 10);
      return event ? ReadField(*event, id % 10) : 0;
    }
    case VAR_ID_PARTY_INFO: {
      const Vizu_Character* member = FindPartyMember((id - VAR_ID_PARTY_INFO_BASE) / 10);
      // A missing party member answers -1, whereas a missing event answers 0.
      return member ? ReadField(*member, id % 10) : -1;
    }
    default: return 0;
  }
}

void Vizu_Variables::SetNumber(int32_t id, int32_t value, Vizu_Database* variableDb) {
  if (id >= VAR_ID_NORMAL_BASE && id < VAR_ID_STRING_BASE) {
    selfMapOverride = -1;
    if (int32_t* cell = SetCell(id)) {
      *cell = value;
      return;
    }
    // Unlike map self variables, these sets are not grown by a write; their size belongs to the
    // database, so the value is dropped and the size needed is reported.
    ReportMissingSetCell(id);
    return;
  }
  if (id >= VAR_ID_USER_DB_BASE) {
    const DatabaseCellId cell = DecodeDatabaseCellId(id);
    if (cell.database < 0) {
      ReportError(true, FormatCatalogText("格納先 %d 代入値 %d  変数処理:エラー、代入できません", {id, value}),
                  Location(), "");
      return;
    }
    Vizu_Database& database = DatabaseOfCell(cell, variableDb);
    // The cell is made before the write, so a refusal by SetInt below is reported as a clash of
    // cell type.
    GrowToCell(database, cell);
    if (database.SetInt(cell.type, cell.data, cell.item, value)) return;
    ReportError(true, NumberIntoTextCellMessage(cell.database), Location(), FormatCatalogText("格納先 %d", {id}));
    return;
  }
  const int32_t map = TakeSelfMap();
  if (id >= VAR_ID_MAP_SELF_BASE && id < VAR_ID_OLD_COMMON_SELF_BASE) {
    // No current map and no override: there is no map to hold the value.
    if (map < 0) return;
    const int32_t event = (id % 100000) / 10, slot = id % 10;
    // Each level grows on demand, and its reference is taken only after its resize, which may move
    // the elements. The first write to event 12, slot 4 of a map leaves 13 events there and 5
    // slots in the last, the new slots being 0.
    if (!Has(mapSelfVariables, map)) mapSelfVariables.resize(static_cast<size_t>(map) + 1);
    auto& events = mapSelfVariables[static_cast<size_t>(map)];
    if (!Has(events, event)) events.resize(static_cast<size_t>(event) + 1);
    auto& slots = events[static_cast<size_t>(event)];
    if (!Has(slots, slot)) slots.resize(static_cast<size_t>(slot) + 1, 0);
    slots[static_cast<size_t>(slot)] = value;
    return;
  }
  switch (KindOfVariableId(id)) {
    case VAR_ID_COMMON_SELF: {
      const int32_t common = (id - VAR_ID_COMMON_SELF_BASE) / 100, slot = id % 100;
      if (IsCommonSelfStringSlot(slot)) {
        // A number sent to a text slot is reported, but one sent to a common event or slot that
        // does not exist is dropped silently.
        ReportError(true, GetCatalogText("整数をコモンセルフの文字列域に代入しようとしました"), Location(),
                    std::to_string(id));
      } else if (Has(commonSelfNumbers, common) && Has(commonSelfNumbers[common], slot)) {
        commonSelfNumbers[common][slot] = value;
      }
      return;
    }
    case VAR_ID_SYSTEM: SetSystemValue(id % 1000000, value); return;
    case VAR_ID_EVENT_INFO: {
      Vizu_Character* event = FindMapEventCharacter((id - VAR_ID_EVENT_INFO_BASE) / 10);
      const int32_t field = id % 10;
      // Field 9 is the graphic name, which takes no number.
      if (!event || field == 9) return;
      // Refresh comes before the write, so whatever it does to the event, the value written here
      // is the one that stands.
      if (field == 5 || field == 6) event->Refresh(1);
      WriteField(*event, field, value, false);
      return;
    }
    case VAR_ID_PARTY_INFO: {
      const int32_t memberNumber = (id - VAR_ID_PARTY_INFO_BASE) / 10;
      Vizu_Character* member = FindPartyMember(memberNumber);
      const int32_t field = id % 10;
      if (!member || field == 9) return;
      WriteField(*member, field, value, true);
      // A party member's field 5 is also recorded in the system state. Followers are stored from
      // index 0, so member 1 goes to entry 0.
      if (field == 5 && systemState) {
        if (memberNumber == 0)
          systemState->playerCompanionGraphic = static_cast<int16_t>(value);
        else if (Has(systemState->followerCompanionGraphics, memberNumber - 1))
          systemState->followerCompanionGraphics[static_cast<size_t>(memberNumber - 1)] = value;
      }
      return;
    }
    default: return;
  }
}

std::string Vizu_Variables::GetString(int32_t id, Vizu_Database* variableDb) {
  switch (KindOfVariableId(id)) {
    case VAR_ID_OLD_COMMON_SELF: ReportOldCommonSelfRead(); return ERROR_TEXT;
    case VAR_ID_COMMON_SELF: {
      const int32_t common = (id - VAR_ID_COMMON_SELF_BASE) / 100, slot = id % 100;
      if (!IsCommonSelfStringSlot(slot)) return ERROR_TEXT;
      // Text slots sit in the middle of the slot numbers but have their own list, so the position
      // is counted from the first text slot.
      const int32_t position = slot - COMMON_SELF_STRING_FIRST;
      if (Has(commonSelfStrings, common) && Has(commonSelfStrings[common], position))
        return commonSelfStrings[common][position];
      return "";
    }
    case VAR_ID_STRING: {
      const int32_t index = id % 1000000;
      return Has(stringVariables, index) ? stringVariables[index] : "";
    }
    case VAR_ID_SYSTEM_STRING: return GetSystemString(id % 100000);
    case VAR_ID_USER_DB:
    case VAR_ID_VARIABLE_DB:
    case VAR_ID_SYSTEM_DB: {
      const DatabaseCellId cell = DecodeDatabaseCellId(id);
      return DatabaseForRead(cell, variableDb)->GetString(cell.type, cell.data, cell.item);
    }
    case VAR_ID_EVENT_INFO:
    case VAR_ID_PARTY_INFO: {
      // Of the event and party fields only 9, the graphic name, is text.
      if (id % 10 != 9) return ERROR_TEXT;
      const Vizu_Character* character = KindOfVariableId(id) == VAR_ID_EVENT_INFO
                                            ? FindMapEventCharacter((id - VAR_ID_EVENT_INFO_BASE) / 10)
                                            : FindPartyMember((id - VAR_ID_PARTY_INFO_BASE) / 10);
      return character ? character->graphicName : ERROR_TEXT;
    }
    default: return ERROR_TEXT;
  }
}

void Vizu_Variables::SetString(int32_t id, Vizu_Database* variableDb, std::string text) {
  // Cleared for every kind of id, since no text write depends on a map.
  selfMapOverride = -1;
  const VariableIdKind kind = KindOfVariableId(id);
  switch (kind) {
    case VAR_ID_OLD_COMMON_SELF:
      ReportError(true, GetCatalogText("格納先IDが1500000～1600000[旧ｺﾓﾝｲﾍﾞﾝﾄｾﾙﾌ変数指定]です､格納できません"),
                  Location(), "");
      return;
    case VAR_ID_COMMON_SELF: {
      const int32_t common = (id - VAR_ID_COMMON_SELF_BASE) / 100, slot = id % 100;
      if (!IsCommonSelfStringSlot(slot)) {
        ReportError(true, GetCatalogText("文字列をコモンセルフの整数域に代入しようとしました"), Location(),
                    FormatCatalogText("格納先 %d", {id}));
        return;
      }
      // A common event beyond the list is added here, and the generation advances because the list
      // was resized. The strings inside grow only as far as the position written.
      if (!Has(commonSelfStrings, common)) {
        commonSelfStrings.resize(static_cast<size_t>(common) + 1);
        generation_.Advance();
      }
      auto& strings = commonSelfStrings[static_cast<size_t>(common)];
      const int32_t position = slot - COMMON_SELF_STRING_FIRST;
      if (!Has(strings, position)) strings.resize(static_cast<size_t>(position) + 1);
      strings[static_cast<size_t>(position)] = std::move(text);
      return;
    }
    case VAR_ID_STRING: {
      const int32_t index = id % 1000000;
      if (!Has(stringVariables, index)) stringVariables.resize(static_cast<size_t>(index) + 1);
      stringVariables[static_cast<size_t>(index)] = std::move(text);
      return;
    }
    case VAR_ID_SYSTEM_STRING: SetSystemString(id % 100000, text); return;
    case VAR_ID_USER_DB:
    case VAR_ID_VARIABLE_DB:
    case VAR_ID_SYSTEM_DB: {
      const DatabaseCellId cell = DecodeDatabaseCellId(id);
      Vizu_Database& database = DatabaseOfCell(cell, variableDb);
      GrowToCell(database, cell);
      if (database.SetString(cell.type, cell.data, cell.item, text)) return;
      ReportError(true, TextIntoNumberCellMessage(cell.database), Location(), FormatCatalogText("格納先 %d", {id}));
      return;
    }
    case VAR_ID_EVENT_INFO:
    case VAR_ID_PARTY_INFO: {
      if (id % 10 != 9) return;
      const bool event = kind == VAR_ID_EVENT_INFO;
      Vizu_Character* character = event ? FindMapEventCharacter((id - VAR_ID_EVENT_INFO_BASE) / 10)
                                        : FindPartyMember((id - VAR_ID_PARTY_INFO_BASE) / 10);
      if (!character) return;
      // As with number writes, Refresh goes first so that the new name is not followed by it.
      // Party members skip it, but the reload flag below is set for both.
      if (event) character->Refresh(1);
      character->SetGraphicName(text);
      g_runState.eventGraphicsReload = 1;
      return;
    }
    default:
      ReportError(true,
                  FormatCatalogText(
                      "格納先 %d 代入値「%s」  文字列操作：「文字列」を格納すべき場所に「変数」を代入しようとしました",
                      {id, text}),
                  Location(), "");
      return;
  }
}

bool Vizu_Variables::IsNumberId(int32_t id) {
  const VariableIdKind kind = KindOfVariableId(id);
  if (kind == VAR_ID_USER_DB || kind == VAR_ID_VARIABLE_DB || kind == VAR_ID_SYSTEM_DB) {
    const DatabaseCellId cell = DecodeDatabaseCellId(id);
    const Vizu_Database& database = DatabaseOfCell(cell, nullptr);
    if (!Has(database.types, cell.type)) return false;
    const auto& itemIds = database.types[static_cast<size_t>(cell.type)].itemIds;
    // The type's item ids decide whether a column holds numbers; a type or item that does not
    // exist answers false.
    return Has(itemIds, cell.item) && IsNumberItemId(itemIds[static_cast<size_t>(cell.item)]);
  }
  // These are the text slots of the running common event. They must be ruled out before the next
  // test, which answers true for everything below the string variables.
  if (id >= 1600005 && id <= 1600009) return false;
  if (id < VAR_ID_STRING_BASE) return true;
  switch (kind) {
    case VAR_ID_COMMON_SELF: return !IsCommonSelfStringSlot(id % 100);
    case VAR_ID_STRING:
    case VAR_ID_SYSTEM_STRING: return false;
    case VAR_ID_EVENT_INFO:
    case VAR_ID_PARTY_INFO:
    case VAR_ID_THIS_EVENT_INFO: return id % 10 != 9;
    default: return true;
  }
}

// Gives direct access to a stored number, or nullptr when the id is text, computed or absent.
// Nothing is reported, grown or taken from the map override, so a caller with nullptr has to go
// through GetNumber or SetNumber. The pointer must be dropped once the list behind it is resized
// or replaced.
int32_t* Vizu_Variables::FindNumberCell(int32_t id, int32_t commonEventNumber) {
  if (id > 16000000) {
    const DatabaseCellId cell = DecodeDatabaseCellId(id);
    if (cell.database < 0) return nullptr;
    return DatabaseOfCell(cell, nullptr).FindIntCell(cell.type, cell.data, cell.item);
  }
  const VariableIdKind kind = KindOfVariableId(id);
  if (kind == VAR_ID_NORMAL || kind == VAR_ID_RESERVE) return SetCell(id);
  // A negative number means no common event is given, and then no self variable is resolved, not
  // even one whose id names its event outright.
  if (commonEventNumber < 0 || (id >= 1600005 && id <= 1600009)) return nullptr;
  int32_t common = -1, slot = id % 100;
  if (id >= VAR_ID_THIS_COMMON_SELF_BASE && id <= 1600099) {
    // Ids up to 1600099 mean the event passed in: 1600012 with event 7 is slot 12 of common event
    // 7.
    common = commonEventNumber;
  } else if (kind == VAR_ID_COMMON_SELF && !IsCommonSelfStringSlot(slot)) {
    common = (id - VAR_ID_COMMON_SELF_BASE) / 100;
  }
  // When neither branch above matched, common is still -1 and fails this test.
  if (Has(commonSelfNumbers, common) && Has(commonSelfNumbers[common], slot)) return &commonSelfNumbers[common][slot];
  return nullptr;
}
