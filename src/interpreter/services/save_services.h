#pragma once
// The operations the save and load commands call on the save manager, and
// the screen transition a load starts. The default services call them; a
// test installs its own to record the calls and to answer for files it did
// not write.
#include <cstdint>
#include <memory>
#include <string>

class Vizu_Interpreter;

class SaveServices {
 public:
  virtual ~SaveServices() = default;
  // Writes every save file marked as pending.
  virtual void FlushPendingSaves();
  // Saves the live game to the file of `slot` and `text` at once.
  virtual bool SaveToSlot(int32_t slot, const std::string& text);
  // Loads the file of `slot` and `text` into the live game (`apply`) or for
  // a replay of its recorded input; true when it did.
  virtual bool LoadSaveFile(int32_t slot, bool apply, bool replay, const std::string& text);
  // A variable of a save file, read without loading it.
  virtual int32_t ReadSaveNumber(int32_t slot, int32_t id, const std::string& text);
  virtual std::string ReadSaveString(int32_t slot, int32_t id, const std::string& text);
  // Changes a variable inside a save file; the file is written later.
  virtual void WriteSaveNumber(int32_t slot, int32_t id, int32_t value, const std::string& text);
  virtual void WriteSaveString(int32_t slot, int32_t id, const std::string& value, const std::string& text);
  // Starts the prepared screen transition after a load, as the transition
  // command does.
  virtual void StartLoadTransition(Vizu_Interpreter& interpreter);
};

SaveServices& TheSaveServices();
// Installs `services`; nullptr goes back to the default ones.
void InstallSaveServices(std::unique_ptr<SaveServices> services);
