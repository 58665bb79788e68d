/*
 * Holds the parts of one save, either as built values or as ranges of the file's bytes that become
 * values on first use. A read clears the snapshot with ResetPartsForRead, fills it through
 * TargetsForRead and hands the ranges it stepped over to KeepSteppedSections; the accessors later
 * build each part and drop its range. The variable store keeps a pointer to a system state, so
 * whatever replaces the store or the whole snapshot has to link it again. Building a kept part
 * uses the global save cursor, so it must not happen while a writer is using that cursor.
 */
#include "save/save_snapshot.h"

#include <utility>

#include "data/save_cursor.h"
#include "save/save_reader.h"
#include "state/run_state.h"

namespace {

// Without an installed factory the box stays empty; the snapshot then reads numbers as 0 and
// strings as empty, and drops writes.
VariableStoreBox FreshStore(Vizu_System* system, bool forRead = false) {
  const SaveSectionCalls& calls = TheSaveSectionCalls();
  if (!calls.makeVariableStore) return {};
  return VariableStoreBox(calls.makeVariableStore(system, forRead));
}

// Builds `part` from the kept section `kept` (then forgotten) with `read`,
// which reads a fresh part at g_saveCursor. The section was checked when
// the file was read, so the read does not fail; were it to, the part is
// left fresh rather than half read.
template <typename Part, typename Read>
void BuildFromKept(std::optional<KeptSaveSection>& kept, Part& part, Read read) {
  // With nothing kept the part stays as it is, so later calls of an accessor return the built part
  // with any changes made to it.
  if (!kept) return;
  const KeptSaveSection section = std::move(*kept);
  // Moving out of an optional leaves it engaged, so it is reset by hand. This happens before the
  // read, so a section is tried once even if its read fails.
  kept.reset();
  Part built;
  part = ReadKeptSaveSection(section, [&] { return read(built); }) ? std::move(built) : Part();
}

}  // namespace

// Relies on `system` being declared before `variables`: the factory then receives a pointer to a
// system state that is already constructed.
Vizu_SaveSnapshot::Vizu_SaveSnapshot() : variables(FreshStore(&system)) {
  LinkVariables();
  system.hasSaveData = 0;
}

Vizu_SaveSnapshot::Vizu_SaveSnapshot(WithoutStore) { system.hasSaveData = 0; }

Vizu_SaveSnapshot::Vizu_SaveSnapshot(const Vizu_SaveSnapshot& other)
    : system(other.system),
      variables(other.variables),
      player(other.player),
      replay(other.replay),
      map_(other.map_),
      pictures_(other.pictures_),
      variableDb_(other.variableDb_),
      keptMap_(other.keptMap_),
      keptPictures_(other.keptPictures_),
      keptVariableDb_(other.keptVariableDb_) {
  // The store was cloned from the other snapshot; without this link it could go on using that
  // snapshot's system state.
  LinkVariables();
}

Vizu_SaveSnapshot::Vizu_SaveSnapshot(Vizu_SaveSnapshot&& other) noexcept
    : system(std::move(other.system)),
      variables(std::move(other.variables)),
      player(std::move(other.player)),
      replay(std::move(other.replay)),
      map_(std::move(other.map_)),
      pictures_(std::move(other.pictures_)),
      variableDb_(std::move(other.variableDb_)),
      keptMap_(std::move(other.keptMap_)),
      keptPictures_(std::move(other.keptPictures_)),
      keptVariableDb_(std::move(other.keptVariableDb_)) {
  // A moved-from optional still reports a value, so without this the source would claim to hold
  // sections whose bytes it has given away.
  other.ForgetKeptSections();
  LinkVariables();
}

Vizu_SaveSnapshot& Vizu_SaveSnapshot::operator=(const Vizu_SaveSnapshot& other) {
  if (this == &other) return *this;
  // The copy is made in full before this snapshot changes, so a copy that throws leaves the old
  // content in place.
  Vizu_SaveSnapshot copy(other);
  return *this = std::move(copy);
}

Vizu_SaveSnapshot& Vizu_SaveSnapshot::operator=(Vizu_SaveSnapshot&& other) noexcept {
  // Without this test a self-move would go on to forget the snapshot's own kept sections.
  if (this == &other) return *this;
  system = std::move(other.system);
  variables = std::move(other.variables);
  player = std::move(other.player);
  replay = std::move(other.replay);
  map_ = std::move(other.map_);
  pictures_ = std::move(other.pictures_);
  variableDb_ = std::move(other.variableDb_);
  keptMap_ = std::move(other.keptMap_);
  keptPictures_ = std::move(other.keptPictures_);
  keptVariableDb_ = std::move(other.keptVariableDb_);
  other.ForgetKeptSections();
  LinkVariables();
  return *this;
}

Vizu_SaveSnapshot Vizu_SaveSnapshot::AwaitingRead() { return Vizu_SaveSnapshot(WithoutStore{}); }

void Vizu_SaveSnapshot::LinkVariables() {
  if (variables) variables->LinkTo(&system);
}

void Vizu_SaveSnapshot::ForgetKeptSections() {
  keptMap_.reset();
  keptPictures_.reset();
  keptVariableDb_.reset();
}

void Vizu_SaveSnapshot::CaptureLiveState() {
  // A snapshot made by AwaitingRead has no store yet, so one is made here when a factory is
  // installed.
  if (!variables) variables = FreshStore(&system);
  if (variables) variables->CopyLive();
  system = g_system;
  system.hasSaveData = 0;
  map_ = g_map;
  player = g_player;
  pictures_ = g_pictureList;
  variableDb_ = g_variableDb;
  // Sections kept from an earlier peek must go, or the next call of Map() would replace the
  // captured map with the one from the file.
  ForgetKeptSections();
  // CopyLive brought the live store's link along; this turns it back to the snapshot's own system
  // state.
  LinkVariables();
}

void Vizu_SaveSnapshot::ResetPartsKeepingReplay() {
  // The assignment that follows replaces every member, the replay included, so the replay is moved
  // out first and put back afterwards.
  Vizu_Replay kept = std::move(replay);
  *this = Vizu_SaveSnapshot();
  replay = std::move(kept);
}

void Vizu_SaveSnapshot::ResetPartsForRead() {
  Vizu_Replay keptReplay = std::move(replay);
  // The store is moved out for the same reason. Leaving its values uncleared is fine only because
  // the coming read makes it fresh.
  VariableStoreBox keptStore = std::move(variables);
  *this = Vizu_SaveSnapshot(WithoutStore{});
  replay = std::move(keptReplay);
  // A store made before the factory went away is not kept.
  variables =
      keptStore && TheSaveSectionCalls().makeVariableStore ? std::move(keptStore) : FreshStore(&system, true);
  LinkVariables();
}

SaveSectionTargets Vizu_SaveSnapshot::TargetsForRead() {
  // These are plain pointers into this snapshot, valid while it stays in place and keeps its
  // present store. The store's pointer is null when there is none.
  return {&map_, &system, variables.get(), &player, &pictures_, &variableDb_, &replay};
}

void Vizu_SaveSnapshot::KeepSteppedSections(std::vector<uint8_t> file, const SaveReadResult& read) {
  // The kept sections share ownership of one buffer, which is freed when the last of them has been
  // built or dropped.
  const SaveFileBytes shared = std::make_shared<const std::vector<uint8_t>>(std::move(file));
  // A section runs from the end of the one before it to its own end.
  const auto sectionOf = [&](size_t section) {
    // With sectionsStart 40 and ends 100 and 250, section 0 runs from 40 to 100 and section 1 from
    // 100 to 250. The ends of sections that were read normally are needed too, as starts of the
    // next ones.
    const int32_t begin = section == 0 ? read.sectionsStart : read.sectionEnds[section - 1];
    return KeptSaveSection{shared, begin, read.sectionEnds[section], read.version, read.utf8};
  };
  if (read.steppedOver[SAVE_SECTION_MAP]) keptMap_ = sectionOf(SAVE_SECTION_MAP);
  // The store holds its own kept section, so that it can answer some reads straight from the
  // bytes.
  if (read.steppedOver[SAVE_SECTION_VARIABLES] && variables)
    variables->KeepSection(sectionOf(SAVE_SECTION_VARIABLES));
  if (read.steppedOver[SAVE_SECTION_PICTURES]) keptPictures_ = sectionOf(SAVE_SECTION_PICTURES);
  if (read.steppedOver[SAVE_SECTION_VARIABLE_DB]) keptVariableDb_ = sectionOf(SAVE_SECTION_VARIABLE_DB);
}

bool Vizu_SaveSnapshot::KeepsSectionAsBytes(size_t section) const {
  switch (section) {
    case SAVE_SECTION_MAP: return keptMap_.has_value();
    case SAVE_SECTION_VARIABLES: return variables && variables->KeepsSectionAsBytes();
    case SAVE_SECTION_PICTURES: return keptPictures_.has_value();
    case SAVE_SECTION_VARIABLE_DB: return keptVariableDb_.has_value();
    // The remaining sections are never kept as bytes.
    default: return false;
  }
}

Vizu_Map& Vizu_SaveSnapshot::Map() {
  // A snapshot's map is no live map: the run state's requests that its read
  // makes stay as they were.
  const uint8_t reloadLayers = g_runState.reloadLayers;
  const uint8_t eventGraphicsReload = g_runState.eventGraphicsReload;
  BuildFromKept(keptMap_, map_, [](Vizu_Map& map) {
    const SaveSectionCalls& calls = TheSaveSectionCalls();
    // A missing reader counts as a failed read, so the map ends up fresh.
    return calls.readMap && calls.readMap(map, false);
  });
  // Put back after every call; when nothing was built, these are simply the values already there.
  g_runState.reloadLayers = reloadLayers;
  g_runState.eventGraphicsReload = eventGraphicsReload;
  return map_;
}

Vizu_PictureList& Vizu_SaveSnapshot::Pictures() {
  BuildFromKept(keptPictures_, pictures_, [](Vizu_PictureList& pictures) {
    const SaveSectionCalls& calls = TheSaveSectionCalls();
    return calls.readPictures && calls.readPictures(pictures, false);
  });
  return pictures_;
}

Vizu_Database& Vizu_SaveSnapshot::VariableDb() {
  // Any result other than 1 counts as a failure and leaves an empty database.
  BuildFromKept(keptVariableDb_, variableDb_, [](Vizu_Database& database) { return database.ReadFromSave() == 1; });
  return variableDb_;
}

void Vizu_SaveSnapshot::BuildKeptParts() {
  // The accessors are called only for their effect; a part that is already built is left alone.
  Map();
  Pictures();
  VariableDb();
  if (variables) variables->BuildKeptSection();
}

VariableDbOf Vizu_SaveSnapshot::VariableDbOnDemand() {
  // The function captures `this`, so it must not outlive the snapshot or be used after a move. It
  // is made anew for each variable call, and the database is built only if the store invokes it.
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
