/*
 * Keeps the one set of calls through which sections owned elsewhere are reached, empty until one
 * is installed. Installing replaces the whole set, so a caller fills it completely first.
 */
#include "save/save_sections.h"

#include <utility>

namespace {

SaveSectionCalls& Installed() {
  static SaveSectionCalls calls;
  return calls;
}

}  // namespace

const SaveSectionCalls& TheSaveSectionCalls() { return Installed(); }

void InstallSaveSectionCalls(SaveSectionCalls calls) { Installed() = std::move(calls); }

// Leaves makeVariableStore and liveVariableStore untouched; whoever needs a variable store sets
// them separately.
void AddOwnedSectionCalls(SaveSectionCalls& calls) {
  calls.writeMap = [](Vizu_Map& map) { map.WriteSave(); };
  calls.readMap = [](Vizu_Map& map, bool apply) { return map.ReadSave(apply); };
  calls.writePlayer = [](Vizu_Player& player) { player.WriteSave(); };
  calls.readPlayer = [](Vizu_Player& player) { return player.ReadSave(); };
  calls.writePictures = [](Vizu_PictureList& list) { list.WriteSave(); };
  calls.readPictures = [](Vizu_PictureList& list, bool live) { return list.ReadSave(live); };
  calls.stepOverMap = [] { return Vizu_Map::StepOverSave(); };
  calls.stepOverPictures = [] { return Vizu_PictureList::StepOverSave(); };
}
