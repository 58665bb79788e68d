#pragma once
// Loading the three databases at start-up and at every restart, and the
// layout the variable database had in its files, kept for reading saves
// written before the game's variable database changed.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* USER_DB_NAME = "BasicData/DataBase";
inline constexpr const char* SYSTEM_DB_NAME = "BasicData/SysDataBase";
inline constexpr const char* VARIABLE_DB_NAME = "BasicData/CDataBase";
inline constexpr const char* DB_TYPE_DATA_EXTENSION = ".dat";
inline constexpr const char* DB_TYPE_DEF_EXTENSION = ".project";
// The system database's sound types get this many spare entries at their end
// for sounds given by file name.
inline constexpr int32_t SYSTEM_DB_SPARE_SOUND_ENTRIES = 10;
// The marker byte of the variable database's save section.
inline constexpr uint8_t VARIABLE_DB_SAVE_MARKER = 'o';

// Per type of the variable database as loaded from its files: the entry
// count (-1 for a type without type data), each item's kind (id / 1000) and
// each item's default.
extern std::vector<int32_t> g_variableDbInitialCounts;
extern std::vector<std::vector<int32_t>> g_variableDbInitialKinds;
extern std::vector<std::vector<int32_t>> g_variableDbInitialDefaults;
// The version byte of the variable database's ".dat" as loaded: its
// ".project" is read again by that version when a save is read, whatever
// file was parsed in between.
extern int32_t g_variableDbFileVersion;

// Replaces and loads the system and user databases (and, unless
// `skipVariable`, the variable database, recording its initial layout);
// gives the system database's sound types their spare entries. True when
// the variable database was loaded and its load found nothing wrong.
// `stopBeforeNext`, when given, is asked before the user and the variable
// database: once it says so the load stops there, the databases not yet
// read left empty (a start ended by a termination signal).
bool LoadDatabases(bool skipVariable, const std::function<bool()>& stopBeforeNext = {});

// Records the layout of g_variableDb as it stands.
void RecordVariableDbInitialLayout();
