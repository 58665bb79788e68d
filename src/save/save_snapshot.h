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
//
// A peek (SaveReadDepth::KeepSectionsAsBytes) leaves the big parts unbuilt:
// the snapshot holds the file it read, whose sections were checked, and
// builds the map, the pictures, the variable store and the variable
// database from them when they are first asked for. Copies share the file.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "runtime/input_replay.h"
#include "save/kept_save_section.h"
#include "save/save_sections.h"
#include "save/saved_variable_store.h"
#include "state/system_state.h"

struct SaveReadResult;
struct SaveSectionTargets;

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

  // The parts a peek may keep as bytes, each built from its section first
  // when the snapshot still holds it.
  Vizu_Map& Map();
  Vizu_PictureList& Pictures();
  Vizu_Database& VariableDb();
  // Builds every part still kept as bytes, as a write of the whole
  // snapshot needs them.
  void BuildKeptParts();
  // Takes `file`, which a read that keeps sections as bytes just read
  // cleanly, with the sections it stepped over (`read.steppedOver`): each
  // such part is built from its bytes on first use.
  void KeepSteppedSections(std::vector<uint8_t> file, const SaveReadResult& read);
  // Whether the section of that index (file order: SAVE_SECTION_NAMES) is
  // still held as bytes.
  bool KeepsSectionAsBytes(size_t section) const;

  // Where a read fills the parts in place, none of them built first.
  SaveSectionTargets TargetsForRead();

  // A variable of the snapshot by its variable-call ID, through its store
  // (0 or "" without one); only an ID inside a database reads the kept
  // variable database section.
  int32_t GetNumber(int32_t id);
  void SetNumber(int32_t id, int32_t value);
  std::string GetString(int32_t id);
  void SetString(int32_t id, const std::string& text);

  Vizu_System system;
  VariableStoreBox variables;
  Vizu_Player player;  // with its followers
  Vizu_Replay replay;

 private:
  VariableDbOf VariableDbOnDemand();
  void ForgetKeptSections();

  Vizu_Map map_;
  Vizu_PictureList pictures_;
  Vizu_Database variableDb_;
  std::optional<KeptSaveSection> keptMap_, keptPictures_, keptVariableDb_;

  struct WithoutStore {};
  // Fresh parts with no variable store.
  explicit Vizu_SaveSnapshot(WithoutStore);
};
