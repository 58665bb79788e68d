#pragma once
// How the save frame reaches the sections it does not own. Every section is
// written and read by the class that owns the data; the frame only orders
// them. The system state's and the variable database's sections are called
// directly. The map, the player with its followers and the picture list are
// reached through the calls below, which the program installs (wired to
// Vizu_Map::WriteSave / ReadSave(apply), Vizu_Player::WriteSave / ReadSave
// and Vizu_PictureList::WriteSave / ReadSave(live)); the variable store,
// which lives above this layer, comes as a SavedVariableStore made by the
// installed factory. A call left empty writes nothing and reads nothing,
// which is what a test wants that frames raw bytes of its own.
//
// Every call works on g_saveCursor. A writer never fails (the buffer is
// sized by a measuring pass); a reader gives false when its section is
// damaged or ends early (the cursor's overflow flag then set).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "map/characters.h"
#include "map/vizu_map.h"
#include "picture/picture_list.h"

class SavedVariableStore;
class Vizu_Database;
class Vizu_System;

struct SaveSectionCalls {
  std::function<void(Vizu_Map&)> writeMap;
  // `apply`: read into the live map (its events, layers and sprites).
  std::function<bool(Vizu_Map&, bool apply)> readMap;
  // The player with its followers.
  std::function<void(Vizu_Player&)> writePlayer;
  std::function<bool(Vizu_Player&)> readPlayer;
  // The word count and every record.
  std::function<void(Vizu_PictureList&)> writePictures;
  // `live`: read into the live list (files loaded, movies resumed).
  std::function<bool(Vizu_PictureList&, bool live)> readPictures;
  // Step over the map's and the picture list's sections, checking each as
  // its read without apply does and failing where it fails, but building
  // nothing (wired to Vizu_Map::StepOverSave and
  // Vizu_PictureList::StepOverSave): a peek keeps such a section as bytes
  // and builds the part on first use. Left empty, a peek reads the section.
  std::function<bool()> stepOverMap;
  std::function<bool()> stepOverPictures;
  // A fresh variable store for a snapshot, linked to `system`; an empty
  // factory gives snapshots without a store (their section is empty).
  // `forRead`: the store is about to be made fresh by ReadSaveAsFresh, so
  // it may hold nothing until then.
  std::function<std::unique_ptr<SavedVariableStore>(Vizu_System* system, bool forRead)> makeVariableStore;
  // The live store g_variables seen as a SavedVariableStore; for the load
  // that applies a save.
  std::function<SavedVariableStore*()> liveVariableStore;
};

const SaveSectionCalls& TheSaveSectionCalls();
// Installs `calls`; an empty set (the default) goes back to the defaults.
void InstallSaveSectionCalls(SaveSectionCalls calls);
// Fills the calls of the sections whose owners this layer reaches directly:
// the map's, the player's and the picture list's. The game and the dumper add them; tests that frame raw
// sections leave them out.
void AddOwnedSectionCalls(SaveSectionCalls& calls);
