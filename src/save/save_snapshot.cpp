#include "save/save_snapshot.h"

#include <utility>

#include "data/save_cursor.h"

namespace {

VariableStoreBox FreshStore(Vizu_System* system, bool forRead = false) {
  const SaveSectionCalls& calls = TheSaveSectionCalls();
  if (!calls.makeVariableStore) return {};
  return VariableStoreBox(calls.makeVariableStore(system, forRead));
}

}  // namespace

Vizu_SaveSnapshot::Vizu_SaveSnapshot() : variables(FreshStore(&system)) {
  LinkVariables();
  system.hasSaveData = 0;
}

Vizu_SaveSnapshot::Vizu_SaveSnapshot(WithoutStore) { system.hasSaveData = 0; }

Vizu_SaveSnapshot::Vizu_SaveSnapshot(const Vizu_SaveSnapshot& other)
    : map(other.map),
      system(other.system),
      variables(other.variables),
      player(other.player),
      pictures(other.pictures),
      replay(other.replay),
      variableDb_(other.variableDb_),
      keptVariableDb_(other.keptVariableDb_) {
  LinkVariables();
}

Vizu_SaveSnapshot::Vizu_SaveSnapshot(Vizu_SaveSnapshot&& other) noexcept
    : map(std::move(other.map)),
      system(std::move(other.system)),
      variables(std::move(other.variables)),
      player(std::move(other.player)),
      pictures(std::move(other.pictures)),
      replay(std::move(other.replay)),
      variableDb_(std::move(other.variableDb_)),
      keptVariableDb_(std::move(other.keptVariableDb_)) {
  other.keptVariableDb_.reset();
  LinkVariables();
}

Vizu_SaveSnapshot& Vizu_SaveSnapshot::operator=(const Vizu_SaveSnapshot& other) {
  if (this == &other) return *this;
  Vizu_SaveSnapshot copy(other);
  return *this = std::move(copy);
}

Vizu_SaveSnapshot& Vizu_SaveSnapshot::operator=(Vizu_SaveSnapshot&& other) noexcept {
  if (this == &other) return *this;
  map = std::move(other.map);
  system = std::move(other.system);
  variables = std::move(other.variables);
  player = std::move(other.player);
  pictures = std::move(other.pictures);
  replay = std::move(other.replay);
  variableDb_ = std::move(other.variableDb_);
  keptVariableDb_ = std::move(other.keptVariableDb_);
  other.keptVariableDb_.reset();
  LinkVariables();
  return *this;
}

Vizu_SaveSnapshot Vizu_SaveSnapshot::AwaitingRead() { return Vizu_SaveSnapshot(WithoutStore{}); }

void Vizu_SaveSnapshot::LinkVariables() {
  if (variables) variables->LinkTo(&system);
}

void Vizu_SaveSnapshot::CaptureLiveState() {
  if (!variables) variables = FreshStore(&system);
  if (variables) variables->CopyLive();
  system = g_system;
  system.hasSaveData = 0;
  map = g_map;
  player = g_player;
  pictures = g_pictureList;
  variableDb_ = g_variableDb;
  keptVariableDb_.reset();
  LinkVariables();
}

void Vizu_SaveSnapshot::ResetPartsKeepingReplay() {
  Vizu_Replay kept = std::move(replay);
  *this = Vizu_SaveSnapshot();
  replay = std::move(kept);
}

void Vizu_SaveSnapshot::ResetPartsForRead() {
  Vizu_Replay keptReplay = std::move(replay);
  VariableStoreBox keptStore = std::move(variables);
  *this = Vizu_SaveSnapshot(WithoutStore{});
  replay = std::move(keptReplay);
  // A store made before the factory went away is not kept.
  variables =
      keptStore && TheSaveSectionCalls().makeVariableStore ? std::move(keptStore) : FreshStore(&system, true);
  LinkVariables();
}

Vizu_Database& Vizu_SaveSnapshot::VariableDb() {
  if (keptVariableDb_) ReadKeptVariableDb();
  return variableDb_;
}

void Vizu_SaveSnapshot::KeepVariableDbSection(std::vector<uint8_t> section, int16_t version, bool utf8) {
  keptVariableDb_ = KeptSection{std::move(section), version, utf8};
}

void Vizu_SaveSnapshot::ReadKeptVariableDb() {
  KeptSection kept = std::move(*keptVariableDb_);
  keptVariableDb_.reset();
  // The read runs on the one save cursor, which may be in the middle of
  // writing this very snapshot: its state and the save globals are set
  // aside and put back.
  SaveCursor outer = std::move(g_saveCursor);
  const int16_t outerVersion = g_saveVersion;
  const int32_t outerUtf8 = g_saveUtf8;
  const bool outerDbMode = g_saveDbMode;
  g_saveCursor = SaveCursor();
  g_saveCursor.StartReading(std::move(kept.bytes));
  g_saveVersion = kept.version;
  g_saveUtf8 = kept.utf8 ? 1 : 0;
  Vizu_Database read;
  // The bytes were checked by a step over the whole section when the file
  // was read, so this read does not fail; were it to, the database is left
  // empty rather than half read.
  const bool complete =
      read.ReadFromSave() == 1 && !g_saveCursor.overflow && g_saveCursor.position == g_saveCursor.Size();
  variableDb_ = complete ? std::move(read) : Vizu_Database();
  g_saveCursor = std::move(outer);
  g_saveVersion = outerVersion;
  g_saveUtf8 = outerUtf8;
  g_saveDbMode = outerDbMode;
}

VariableDbOf Vizu_SaveSnapshot::VariableDbOnDemand() {
  return [this]() -> Vizu_Database* { return &VariableDb(); };
}

int32_t Vizu_SaveSnapshot::GetNumber(int32_t id) {
  return variables ? variables->GetNumber(id, VariableDbOnDemand()) : 0;
}

void Vizu_SaveSnapshot::SetNumber(int32_t id, int32_t value) {
  if (variables) variables->SetNumber(id, value, VariableDbOnDemand());
}

std::string Vizu_SaveSnapshot::GetString(int32_t id) {
  return variables ? variables->GetString(id, VariableDbOnDemand()) : std::string();
}

void Vizu_SaveSnapshot::SetString(int32_t id, const std::string& text) {
  if (variables) variables->SetString(id, text, VariableDbOnDemand());
}
