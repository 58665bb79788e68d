#pragma once
// The pure reader of save files: bytes in, a filled snapshot and an outcome
// out. It touches no live object of the game and no file of its own (the
// variable database's section is reconciled with the game's ".project", as
// every read of that section is); only the save cursor and its globals.
// Nothing about the bytes can make it crash or allocate beyond what they
// hold.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "save/save_sections.h"

class Vizu_SaveSnapshot;
class SavedVariableStore;
class Vizu_Database;
class Vizu_Replay;
class Vizu_System;

inline constexpr size_t SAVE_SECTION_COUNT = 7;
// The sections' names, in file order.
extern const std::array<const char*, SAVE_SECTION_COUNT> SAVE_SECTION_NAMES;
// The places among them of the sections a peek can keep as bytes.
inline constexpr size_t SAVE_SECTION_MAP = 0;
inline constexpr size_t SAVE_SECTION_VARIABLES = 2;
inline constexpr size_t SAVE_SECTION_PICTURES = 4;
inline constexpr size_t SAVE_SECTION_VARIABLE_DB = 5;

enum class SaveReadOutcome {
  Ok,
  Short,          // under 21 bytes: the empty file of a writability probe
  BadMarker,      // the opening or closing byte is not 0x19
  AnotherGame,    // the title is not this game's
  NewerVersion,   // written by a newer runtime
  Damaged,        // cut short, or more than 200 bytes left after the sections
  CheckMismatch,  // the check byte does not match the body
};

const char* SaveReadOutcomeName(SaveReadOutcome outcome);

struct SaveReadResult {
  SaveReadOutcome outcome = SaveReadOutcome::Short;
  std::string title;    // as read (converted to UTF-8), when the title was read
  int16_t version = 0;  // when the version was read
  bool utf8 = false;
  // Where the sections begin (just after the version) and where the
  // closing marker ends, in the file.
  int32_t sectionsStart = 0;
  int32_t end = 0;
  // Where each section ends in the file, in file order (map, system,
  // variables, player, pictures, variable database, replay part), as far
  // as they were read.
  std::array<int32_t, SAVE_SECTION_COUNT> sectionEnds{};
  // The sections a read that keeps sections as bytes stepped over: with Ok
  // the snapshot holds them as bytes of the file.
  std::array<bool, SAVE_SECTION_COUNT> steppedOver{};
  // With Damaged: a read ran past the end of the file (it is cut short, or
  // a count in it claims more than it holds), rather than a value read
  // being out of range.
  bool ranPastEnd = false;
};

// Where the sections of a body go: a snapshot's parts or the live objects.
struct SaveSectionTargets {
  Vizu_Map* map = nullptr;
  Vizu_System* system = nullptr;
  SavedVariableStore* variables = nullptr;
  Vizu_Player* player = nullptr;
  Vizu_PictureList* pictures = nullptr;
  Vizu_Database* variableDb = nullptr;
  Vizu_Replay* replay = nullptr;
  // Every section that can be is stepped over and checked, not read: the
  // map's and the pictures' where their step calls are installed, the
  // variable store's, and the variable database's in the current form
  // (Vizu_Database::CanSkipSaveSection).
  bool stepOverKeepable = false;
};

// Reads the sections from map to replay at g_saveCursor into `targets`;
// `apply` tells the owners they read into the live game; without it the
// targets are a snapshot read anew, whose variable store is made fresh by
// its own read. False at the
// first section that fails (the cursor's overflow flag is set then).
// `ends`, when given, receives the position after each section read;
// `stepped`, which sections were stepped over; `ranPastEnd`, whether the
// section that failed ran past the end of the file.
bool ReadSaveSections(const SaveSectionTargets& targets, bool apply,
                      std::array<int32_t, SAVE_SECTION_COUNT>* ends = nullptr,
                      std::array<bool, SAVE_SECTION_COUNT>* stepped = nullptr, bool* ranPastEnd = nullptr);

// How much of a save a read builds at once.
enum class SaveReadDepth {
  Whole,
  // Every byte is checked as by a whole read, refusing what it refuses,
  // but the big sections (the map, the variable store, the pictures and the
  // variable database in the current form) are kept in the snapshot as
  // bytes of the file, each part built on first use: most peeks read one
  // variable and never need the rest.
  KeepSectionsAsBytes,
};

// Reads the save file `file` into `scratch`, whose parts are reset first
// (its replay record stays unless the file holds one). `file` is
// unscrambled in place. With Ok the scratch snapshot holds the file and
// has save data; otherwise it holds whatever was read and must be reset.
// `gameTitle` is the title a save of this game carries. A read that keeps
// sections as bytes takes `file` into the snapshot (left empty) when it
// kept any.
SaveReadResult ReadSaveFile(std::vector<uint8_t>& file, const std::string& gameTitle, Vizu_SaveSnapshot& scratch,
                            SaveReadDepth depth = SaveReadDepth::Whole);

// ReadSaveFile for a file whose body was unscrambled as it was read
// (ReadSaveFileUnscrambled): `bodySum` is the sum of the plain body.
SaveReadResult ReadUnscrambledSaveFile(std::vector<uint8_t>& file, uint8_t bodySum, const std::string& gameTitle,
                                       Vizu_SaveSnapshot& scratch, SaveReadDepth depth);

// Only the head of the save file `file` (unscrambled in place): the outcome
// Ok once the opening marker, the title and the version were read; nothing
// is checked against the game.
SaveReadResult ReadSaveHead(std::vector<uint8_t>& file);
