#include "save/save_snapshot.h"

#include <utility>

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
      variableDb(other.variableDb),
      replay(other.replay) {
  LinkVariables();
}

Vizu_SaveSnapshot::Vizu_SaveSnapshot(Vizu_SaveSnapshot&& other) noexcept
    : map(std::move(other.map)),
      system(std::move(other.system)),
      variables(std::move(other.variables)),
      player(std::move(other.player)),
      pictures(std::move(other.pictures)),
      variableDb(std::move(other.variableDb)),
      replay(std::move(other.replay)) {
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
  variableDb = std::move(other.variableDb);
  replay = std::move(other.replay);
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
  variableDb = g_variableDb;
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
