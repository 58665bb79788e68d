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

  Vizu_Map map;
  Vizu_System system;
  VariableStoreBox variables;
  Vizu_Player player;  // with its followers
  Vizu_PictureList pictures;
  Vizu_Database variableDb;
  Vizu_Replay replay;

 private:
  struct WithoutStore {};
  // Fresh parts with no variable store.
  explicit Vizu_SaveSnapshot(WithoutStore);
};
