/*
 * Divides the save commands' work: loading a slot and reading single values from it go through
 * g_saveManager, while saving, flushing and changing a value in a file go through free functions.
 * The transition after a load is run by the interpreter passed in.
 */
#include "interpreter/services/save_services.h"

#include "interpreter/services/service_slot.h"
#include "interpreter/vizu_interpreter.h"
#include "save/save_manager.h"

// The leading :: reaches the free function; the plain name would find this method and recurse
// without end. WriteSaveNumber and WriteSaveString need it too, SaveToSlot does not, as its target
// has another name.
void SaveServices::FlushPendingSaves() { ::FlushPendingSaves(); }

bool SaveServices::SaveToSlot(int32_t slot, const std::string& text) { return SaveVizuToSlot(slot, text); }

bool SaveServices::LoadSaveFile(int32_t slot, bool apply, bool replay, const std::string& text) {
  return g_saveManager.LoadSaveFile(slot, apply, replay, text);
}

int32_t SaveServices::ReadSaveNumber(int32_t slot, int32_t id, const std::string& text) {
  return g_saveManager.ReadSaveNumber(slot, id, text);
}

std::string SaveServices::ReadSaveString(int32_t slot, int32_t id, const std::string& text) {
  return g_saveManager.ReadSaveString(slot, id, text);
}

void SaveServices::WriteSaveNumber(int32_t slot, int32_t id, int32_t value, const std::string& text) {
  ::WriteSaveNumber(slot, id, value, text);
}

void SaveServices::WriteSaveString(int32_t slot, int32_t id, const std::string& value, const std::string& text) {
  ::WriteSaveString(slot, id, value, text);
}

// The transition command waits while a transition runs; after a load none
// runs, and its answer is not needed.
void SaveServices::StartLoadTransition(Vizu_Interpreter& interpreter) { interpreter.CommandRunTransition(); }

SaveServices& TheSaveServices() { return ServiceSlot<SaveServices>::Get(); }

void InstallSaveServices(std::unique_ptr<SaveServices> services) {
  ServiceSlot<SaveServices>::Install(std::move(services));
}
