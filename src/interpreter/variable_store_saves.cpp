#include "interpreter/variable_store_saves.h"

#include <memory>

#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "save/saved_variable_store.h"

namespace {

// The variable database for an ID: only an ID of the variable database's
// range reaches it, so no other ID asks for it (the store looks at it for
// no other ID).
Vizu_Database* DatabaseFor(int32_t id, const VariableDbOf& variableDb) {
  return KindOfVariableId(id) == VAR_ID_VARIABLE_DB ? variableDb() : nullptr;
}

// A store of its own, or (live) the live one.
class VariableStoreInSave final : public SavedVariableStore {
 public:
  explicit VariableStoreInSave(Vizu_Variables* live) : store_(live) {}
  explicit VariableStoreInSave(const Vizu_Variables& copy)
      : owned_(std::make_unique<Vizu_Variables>(copy)), store_(owned_.get()) {}
  explicit VariableStoreInSave(std::unique_ptr<Vizu_Variables> owned) : owned_(std::move(owned)), store_(owned_.get()) {}

  std::unique_ptr<SavedVariableStore> Clone() const override {
    return std::make_unique<VariableStoreInSave>(*store_);
  }
  void CopyLive() override {
    if (store_ != &g_variables) *store_ = g_variables;
  }
  void MakeFresh() override {
    Vizu_System* system = store_->systemState;
    *store_ = Vizu_Variables();
    store_->systemState = system;
  }
  void LinkTo(Vizu_System* system) override { store_->systemState = system; }
  Vizu_System* LinkedSystem() const override { return store_->systemState; }
  void WriteSave() override { store_->WriteSave(); }
  bool ReadSave(bool apply) override { return store_->ReadSave(apply); }
  bool ReadSaveAsFresh() override { return store_->ReadSaveAsFresh(); }
  int32_t GetNumber(int32_t id, const VariableDbOf& variableDb) override {
    return store_->GetNumber(id, DatabaseFor(id, variableDb));
  }
  void SetNumber(int32_t id, int32_t value, const VariableDbOf& variableDb) override {
    store_->SetNumber(id, value, DatabaseFor(id, variableDb));
  }
  std::string GetString(int32_t id, const VariableDbOf& variableDb) override {
    return store_->GetString(id, DatabaseFor(id, variableDb));
  }
  void SetString(int32_t id, const std::string& text, const VariableDbOf& variableDb) override {
    store_->SetString(id, DatabaseFor(id, variableDb), text);
  }

 private:
  std::unique_ptr<Vizu_Variables> owned_;
  Vizu_Variables* store_;
};

}  // namespace

void AddVariableStoreSaveCalls(SaveSectionCalls& calls) {
  calls.makeVariableStore = [](Vizu_System* system, bool forRead) -> std::unique_ptr<SavedVariableStore> {
    auto store = std::make_unique<VariableStoreInSave>(forRead ? std::make_unique<Vizu_Variables>(Vizu_Variables::Unfilled{})
                                                               : std::make_unique<Vizu_Variables>());
    store->LinkTo(system);
    return store;
  };
  calls.liveVariableStore = []() -> SavedVariableStore* {
    static VariableStoreInSave live(&g_variables);
    return &live;
  };
}
