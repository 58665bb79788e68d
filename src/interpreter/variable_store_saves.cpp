#include "interpreter/variable_store_saves.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "interpreter/variable_ids.h"
#include "interpreter/variable_store.h"
#include "data/save_cursor.h"
#include "save/saved_variable_store.h"

namespace {

// The variable database for an ID: only an ID of the variable database's
// range reaches it, so no other ID asks for it (the store looks at it for
// no other ID).
Vizu_Database* DatabaseFor(int32_t id, const VariableDbOf& variableDb) {
  return KindOfVariableId(id) == VAR_ID_VARIABLE_DB ? variableDb() : nullptr;
}

// A store of its own, or (live) the live one. A store of a snapshot may
// keep its save section as bytes, building itself from them on first use.
class VariableStoreInSave final : public SavedVariableStore {
 public:
  explicit VariableStoreInSave(Vizu_Variables* live) : store_(live) {}
  explicit VariableStoreInSave(const Vizu_Variables& copy)
      : owned_(std::make_unique<Vizu_Variables>(copy)), store_(owned_.get()) {}
  explicit VariableStoreInSave(std::unique_ptr<Vizu_Variables> owned) : owned_(std::move(owned)), store_(owned_.get()) {}

  std::unique_ptr<SavedVariableStore> Clone() const override {
    // A kept section is shared, not built: the copy builds its own on use.
    auto copy = std::make_unique<VariableStoreInSave>(*store_);
    copy->kept_ = kept_;
    return copy;
  }
  void CopyLive() override {
    kept_.reset();
    if (store_ != &g_variables) *store_ = g_variables;
  }
  void MakeFresh() override {
    kept_.reset();
    Vizu_System* system = store_->systemState;
    *store_ = Vizu_Variables();
    store_->systemState = system;
  }
  void LinkTo(Vizu_System* system) override { store_->systemState = system; }
  Vizu_System* LinkedSystem() const override { return store_->systemState; }
  void WriteSave() override { Built().WriteSave(); }
  bool ReadSave(bool apply) override {
    kept_.reset();
    return store_->ReadSave(apply);
  }
  bool ReadSaveAsFresh() override {
    kept_.reset();
    return store_->ReadSaveAsFresh();
  }
  bool StepOverSave() override { return Vizu_Variables::StepOverSave(steppedSets_); }
  void KeepSection(KeptSaveSection section) override {
    kept_ = Kept{std::move(section), std::exchange(steppedSets_, {})};
  }
  bool KeepsSectionAsBytes() const override { return kept_.has_value(); }
  void BuildKeptSection() override { Built(); }
  int32_t GetNumber(int32_t id, const VariableDbOf& variableDb) override {
    if (kept_) {
      if (id >= VAR_ID_NORMAL_BASE && id < VAR_ID_STRING_BASE) return KeptSetValue(id);
      // A database cell reads the databases only, never the store's own
      // values: the store need not be built for it.
      if (id >= VAR_ID_USER_DB_BASE) return store_->GetNumber(id, DatabaseFor(id, variableDb));
    }
    return Built().GetNumber(id, DatabaseFor(id, variableDb));
  }
  void SetNumber(int32_t id, int32_t value, const VariableDbOf& variableDb) override {
    Built().SetNumber(id, value, DatabaseFor(id, variableDb));
  }
  std::string GetString(int32_t id, const VariableDbOf& variableDb) override {
    return Built().GetString(id, DatabaseFor(id, variableDb));
  }
  void SetString(int32_t id, const std::string& text, const VariableDbOf& variableDb) override {
    Built().SetString(id, DatabaseFor(id, variableDb), text);
  }

 private:
  struct Kept {
    KeptSaveSection section;
    // Where each set's values lie in the file.
    std::vector<Vizu_Variables::SavedSetPlace> sets;
  };

  // The store, built first from a kept section.
  Vizu_Variables& Built() {
    if (!kept_) return *store_;
    const Kept kept = std::move(*kept_);
    kept_.reset();
    // The section was checked when the file was read, so this read does
    // not fail; were it to, the store is left fresh rather than half read.
    if (!ReadKeptSaveSection(kept.section, [this] { return store_->ReadSaveAsFresh(); })) MakeFresh();
    return *store_;
  }

  // A normal or reserve variable of the kept section, as the built store
  // would give it: a value the save holds, else 0 (a set is sized at least
  // as the save holds it, and what lies behind the saved values is 0).
  int32_t KeptSetValue(int32_t id) const {
    const auto [set, index] = SetAndIndexOfId(id);
    if (set < 0 || static_cast<size_t>(set) >= kept_->sets.size()) return 0;
    const Vizu_Variables::SavedSetPlace& place = kept_->sets[static_cast<size_t>(set)];
    if (index < 0 || index >= place.size) return 0;
    return LoadSaveInt32(kept_->section.file->data() + place.position + int64_t{index} * 4);
  }

  std::unique_ptr<Vizu_Variables> owned_;
  Vizu_Variables* store_;
  std::vector<Vizu_Variables::SavedSetPlace> steppedSets_;
  std::optional<Kept> kept_;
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
