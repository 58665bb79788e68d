#pragma once
// What the shell needs of the three databases until they are built into
// the data layer: loading and linking them at start-up and at each restart,
// the data counts of the system database's types (the sound entries) and its
// cells (the start position). The default seam has no databases: loads do
// nothing and succeed, every type is missing and every cell reads 0. The
// program installs a seam wired to the real databases once they exist.
#include <cstdint>
#include <memory>
#include <string>

class DatabaseSeam {
 public:
  virtual ~DatabaseSeam() = default;
  // LoadDatabases: the system and user databases (the variable database kept).
  virtual void LoadDatabases(bool keepVariableDb) { (void)keepVariableDb; }
  // The start's load of all three: it stops between the database files once
  // a termination signal has come, the rest left unread.
  virtual void LoadDatabasesAtStart() { LoadDatabases(false); }
  // LinkDatabases: the links between the three and their name maps.
  virtual void LinkDatabases() {}
  // The links alone; the name maps stay as the last LinkDatabases built them.
  virtual void SetLinks() {}
  // A fresh variable database, loaded from "BasicData/CDataBase".
  virtual void LoadVariableDatabase() {}
  // Whether the last LoadDatabases loaded the variable database and found
  // nothing wrong with its files.
  virtual bool VariableDatabaseLoadedCleanly() { return false; }
  // The data count of a system-database type; -1 when the type is missing.
  virtual int32_t SystemDataCount(int32_t type) {
    (void)type;
    return -1;
  }
  // Enters a sound played by file name as entry `id` of system-database type
  // `type` (1 BGM, 2 BGS): item 0 the name, items 1 to 3 its numbers.
  virtual void EnterSoundEntry(int32_t type, int32_t id, const std::string& name, int32_t a, int32_t b, int32_t c) {
    (void)type, (void)id, (void)name, (void)a, (void)b, (void)c;
  }
  // The item count of a system-database type (-1 when the type is missing)
  // and the number of types.
  virtual int32_t SystemItemCount(int32_t type) {
    (void)type;
    return -1;
  }
  virtual int32_t SystemTypeCount() { return 0; }
  virtual int32_t SystemCell(int32_t type, int32_t data, int32_t item) {
    (void)type, (void)data, (void)item;
    return 0;
  }
  // A string cell of the system database ("" when there is none).
  virtual std::string SystemString(int32_t type, int32_t data, int32_t item) {
    (void)type, (void)data, (void)item;
    return std::string();
  }
};

DatabaseSeam& TheDatabaseSeam();
// Installs `seam`; nullptr goes back to the default one.
void InstallDatabaseSeam(std::unique_ptr<DatabaseSeam> seam);
