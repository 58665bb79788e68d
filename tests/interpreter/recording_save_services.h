/*
 * Stands in for the save files: the save commands' requests are written down as SaveCall entries,
 * and loads and reads are answered from fields the test sets beforehand. RecordedSaveServices owns
 * the list, installs the recorder that fills it and keeps a pointer through which the answers can
 * be changed. Answers do not depend on the slot, the id or earlier writes, so a value written is
 * not read back.
 */
#pragma once
// Save services that record the calls of the save commands and answer from
// set values instead of files. Installed for the life of the object; its
// destructor puts the default services back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/services/save_services.h"

namespace interpreter_testing {

struct SaveCall {
  std::string operation;
  int32_t slot = 0;
  std::string text;
  std::vector<int32_t> values;  // load: apply, replay; read/write: id (and value)
  std::string value;            // a string written
  // Compares all five fields, so an expected call must also match in those its operation leaves
  // empty.
  bool operator==(const SaveCall&) const = default;
};

class RecordingSaveServices final : public SaveServices {
 public:
  void FlushPendingSaves() override { calls->push_back({"Flush", 0, "", {}, ""}); }
  bool SaveToSlot(int32_t slot, const std::string& text) override {
    calls->push_back({"Save", slot, text, {}, ""});
    return true;
  }
  bool LoadSaveFile(int32_t slot, bool apply, bool replay, const std::string& text) override {
    calls->push_back({"Load", slot, text, {apply ? 1 : 0, replay ? 1 : 0}, ""});
    // The call is recorded even when the answer is failure.
    return loadSucceeds;
  }
  int32_t ReadSaveNumber(int32_t slot, int32_t id, const std::string& text) override {
    calls->push_back({"ReadNumber", slot, text, {id}, ""});
    return numberAnswer;
  }
  std::string ReadSaveString(int32_t slot, int32_t id, const std::string& text) override {
    calls->push_back({"ReadString", slot, text, {id}, ""});
    return stringAnswer;
  }
  void WriteSaveNumber(int32_t slot, int32_t id, int32_t value, const std::string& text) override {
    calls->push_back({"WriteNumber", slot, text, {id, value}, ""});
  }
  void WriteSaveString(int32_t slot, int32_t id, const std::string& value, const std::string& text) override {
    calls->push_back({"WriteString", slot, text, {id}, value});
  }
  void StartLoadTransition(Vizu_Interpreter&) override { calls->push_back({"Transition", 0, "", {}, ""}); }

  std::vector<SaveCall>* calls = nullptr;
  bool loadSucceeds = true;
  int32_t numberAnswer = 0;
  std::string stringAnswer;
};

class RecordedSaveServices {
 public:
  RecordedSaveServices() {
    auto services = std::make_unique<RecordingSaveServices>();
    services->calls = &calls;
    // Taken before the move, which leaves `services` empty.
    recorder = services.get();
    InstallSaveServices(std::move(services));
  }
  // Runs before `calls` is destroyed, so the recorder is uninstalled while its list still exists.
  ~RecordedSaveServices() { InstallSaveServices(nullptr); }
  RecordedSaveServices(const RecordedSaveServices&) = delete;
  RecordedSaveServices& operator=(const RecordedSaveServices&) = delete;

  std::vector<SaveCall> calls;
  RecordingSaveServices* recorder = nullptr;
};

}  // namespace interpreter_testing
