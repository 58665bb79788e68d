#pragma once
// The variable store: the normal and reserve variables, the string
// variables, the self variables of map events and of common events, and the
// resolution of every variable-call ID (variable_ids.h) to the value it
// names: database cells, random numbers, system values and the information
// fields of events and party members included. One live store, g_variables;
// a save snapshot holds another, pointed at its own system state.
//
// Bad IDs read 0, -1, "" or "<<ERROR>>" and writes to them change nothing;
// the reports go through ReportError with the location of the running
// command.
#include <cstdint>
#include <string>
#include <vector>

class Vizu_System;
class Vizu_Database;
class Vizu_Character;

// A number that is new for every store built, copied or assigned, and
// whenever the store resizes a variable set or the common self lists: cells
// bound with FindNumberCell are stale once it changed.
class StoreGeneration {
 public:
  StoreGeneration() : value_(Next()) {}
  StoreGeneration(const StoreGeneration&) : value_(Next()) {}
  StoreGeneration& operator=(const StoreGeneration&) {
    value_ = Next();
    return *this;
  }
  void Advance() { value_ = Next(); }
  uint64_t value() const { return value_; }

 private:
  static uint64_t Next();
  uint64_t value_;
};

class Vizu_Variables {
 public:
  // Pointed at g_system, then Reset.
  Vizu_Variables();
  // Pointed at g_system and holding nothing yet, not even the zeros of the
  // variable sets: for a store that a save's record makes fresh at once
  // (ReadSaveAsFresh), whose values would only be filled to be replaced.
  struct Unfilled {};
  explicit Vizu_Variables(Unfilled);

  // Empties the store and sizes it from the loaded data: the common self
  // lists to the number of common events, the ten variable sets to the data
  // counts of system-database types 14 to 23 (all empty with fewer than 16
  // types; a set whose type is missing stays empty).
  void Reset();

  int32_t GetNumber(int32_t id, Vizu_Database* variableDb = nullptr);
  void SetNumber(int32_t id, int32_t value, Vizu_Database* variableDb = nullptr);
  std::string GetString(int32_t id, Vizu_Database* variableDb = nullptr);
  // Sometimes called "SetString(id, option, text)" elsewhere; the option is
  // not built.
  void SetString(int32_t id, Vizu_Database* variableDb, std::string text);
  // False when the ID names a string cell.
  static bool IsNumberId(int32_t id);
  // The address of a number cell for binding, or null; valid while
  // Generation() stays (and, for database cells, the type's generation).
  // `commonEventNumber` rebases 1,600,000..1,600,099.
  int32_t* FindNumberCell(int32_t id, int32_t commonEventNumber);

  // The common-event pre-compiler (common_event_preparation.h): prepares the
  // lists of g_commonEvents against the live store and the databases.
  static void PrepareCommonEvents();

  // Grows the common self lists to the number of loaded common events (100
  // number slots, 5 strings each); nothing is shrunk.
  void GrowCommonSelfLists();
  uint64_t Generation() const { return generation_.value(); }

  // The store's save record at g_saveCursor (variable_record.cpp).
  bool WriteSave();
  // False on a record that ends early (the cursor's overflow flag is set)
  // or a count out of range; what was read before stays.
  bool ReadSave(bool restoreRandomState);
  // Becomes a fresh store (Reset) with the save record read over it, as
  // Reset then ReadSave(false) would make it, but builds the variable sets
  // straight from the record's values: the values it replaces are never
  // zero-filled first.
  bool ReadSaveAsFresh();
  // Where the saved values of one variable set lie: the cursor position of
  // the first and their count.
  struct SavedSetPlace {
    int32_t position = 0;
    int32_t size = 0;
  };
  // Checks the save record at g_saveCursor as ReadSaveAsFresh reads it,
  // failing where it fails, and moves past it without building a store;
  // `sets` receives where each variable set's values lie.
  static bool StepOverSave(std::vector<SavedSetPlace>& sets);

  // System values and system strings (system_values.cpp, system_strings.cpp).
  int32_t GetSystemValue(int32_t n);
  void SetSystemValue(int32_t n, int32_t value);
  // Stores a read-only system value for the subsystem that owns it (39, the
  // text-input state, is the interpreter's): the game's own commands write
  // through SetSystemValue, which refuses these. A value the game may write,
  // or a number that is no stored field, is left alone.
  void StoreOwnedSystemValue(int32_t n, int32_t value);
  std::string GetSystemString(int32_t n);
  void SetSystemString(int32_t n, const std::string& text);

  // The state whose system values this store reads and writes (named
  // "system" in some notes): g_system for the live store.
  Vizu_System* systemState = nullptr;
  // One-shot map number for map-event self variables; -1 the current map.
  int32_t selfMapOverride = -1;
  // [map][event][slot]; grows on write.
  std::vector<std::vector<std::vector<int32_t>>> mapSelfVariables;
  // Set 0 the normal variables, sets 1..9 the reserve variables.
  std::vector<std::vector<int32_t>> variableSets;
  std::vector<std::string> stringVariables;
  // Per common event: 100 number slots (5..9 unused) and the 5 string slots 5..9.
  std::vector<std::vector<int32_t>> commonSelfNumbers;
  std::vector<std::vector<std::string>> commonSelfStrings;

 private:
  // The map for a self variable (the override or the current map), taking
  // the override back to -1.
  int32_t TakeSelfMap();
  // The size Reset gives each variable set (from the system database).
  static std::vector<size_t> FreshSetSizes();
  // ReadSave; with `freshSetSizes` each set read is at least that size
  // (its old size otherwise), its values behind the saved ones 0.
  bool ReadRecord(bool restoreRandomState, const std::vector<size_t>* freshSetSizes);
  bool IsLiveStore() const;
  // The cell of a normal or reserve variable, or null beyond its set.
  int32_t* SetCell(int32_t id);
  // The report of a write beyond a set: the size the set would need.
  void ReportMissingSetCell(int32_t id);
  StoreGeneration generation_;
};

extern Vizu_Variables g_variables;

// Replaces g_variables by a fresh store, as the restart point does.
void ResetVariables();

// The character of event information (map event `eventId`, or null) and of
// party information (0 the player, 1..5 the followers, or null).
Vizu_Character* FindMapEventCharacter(int32_t eventId);
Vizu_Character* FindPartyMember(int32_t member);
