#pragma once
// One save file in memory: a full value copy of every part of the game
// state that a save holds, in the order of the file's sections. Nothing is
// shared with the live game: after a capture, changes on either side leave
// the other alone. A snapshot owns no resource of the kit: the screenshot
// images its system state copies stay the live state's, and destroying a
// snapshot releases nothing and writes nothing into the live game.
//
// The variable store reads and writes system values through the system
// state it is linked to; inside a snapshot that is always the snapshot's own
// system part, re-linked after every construction, copy, move and capture.
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "runtime/input_replay.h"
#include "save/save_sections.h"
#include "save/saved_variable_store.h"
#include "state/system_state.h"

class Vizu_SaveSnapshot {
 public:
  // Fresh parts: no map, a fresh system state (no save data), a fresh store
  // linked to it, a fresh party, no pictures, an empty variable database,
  // and a replay record holding only the generator's current state.
  Vizu_SaveSnapshot();
  Vizu_SaveSnapshot(const Vizu_SaveSnapshot& other);
  Vizu_SaveSnapshot(Vizu_SaveSnapshot&& other) noexcept;
  Vizu_SaveSnapshot& operator=(const Vizu_SaveSnapshot& other);
  Vizu_SaveSnapshot& operator=(Vizu_SaveSnapshot&& other) noexcept;
  ~Vizu_SaveSnapshot() = default;

  // Copies the live game into this snapshot: variables, system state (with
  // no save data), map, party, pictures, variable database. The replay
  // record stays as it was.
  void CaptureLiveState();
  // Every part fresh except the replay record, as before a read.
  void ResetPartsKeepingReplay();
  // As ResetPartsKeepingReplay, but the variable store is kept as it is for
  // a read that makes it fresh itself (ReadSaveAsFresh), so its storage is
  // reused and not zero-filled twice.
  void ResetPartsForRead();
  // A snapshot with no variable store, for a read to fill at once: the read
  // (ResetPartsForRead) makes the store, without filling values it then
  // replaces. Every other use wants a full snapshot.
  static Vizu_SaveSnapshot AwaitingRead();
  // Points the variable store at this snapshot's own system state.
  void LinkVariables();

  // The variable database, read first from the section bytes a peek kept
  // (KeepVariableDbSection) when it still holds them.
  Vizu_Database& VariableDb();
  // Keeps the variable database's section, already checked by a full step
  // over it, as bytes to be read on first use; `version` and `utf8` are the
  // save's, under which they are read.
  void KeepVariableDbSection(std::vector<uint8_t> section, int16_t version, bool utf8);
  bool HoldsVariableDbSection() const { return keptVariableDb_.has_value(); }

  // A variable of the snapshot by its variable-call ID, through its store
  // (0 or "" without one); only an ID inside a database reads the kept
  // variable database section.
  int32_t GetNumber(int32_t id);
  void SetNumber(int32_t id, int32_t value);
  std::string GetString(int32_t id);
  void SetString(int32_t id, const std::string& text);

  Vizu_Map map;
  Vizu_System system;
  VariableStoreBox variables;
  Vizu_Player player;  // with its followers
  Vizu_PictureList pictures;
  Vizu_Replay replay;

 private:
  // A variable database section as a peek found it.
  struct KeptSection {
    std::vector<uint8_t> bytes;
    int16_t version = 0;
    bool utf8 = false;
  };
  void ReadKeptVariableDb();
  VariableDbOf VariableDbOnDemand();

  Vizu_Database variableDb_;
  std::optional<KeptSection> keptVariableDb_;

  struct WithoutStore {};
  // Fresh parts with no variable store.
  explicit Vizu_SaveSnapshot(WithoutStore);
};
