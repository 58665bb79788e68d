#pragma once
// A variable store as the save subsystem holds it: the store itself lives
// above this layer, so a snapshot keeps it behind this interface, made by
// the installed factory (save_sections.h). A copy clones the store.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "save/kept_save_section.h"

class Vizu_Database;
class Vizu_System;

// The variable database a store's variable-call IDs address, asked for
// only by an ID inside a database: a snapshot that keeps the database's
// section as bytes reads it only then.
using VariableDbOf = std::function<Vizu_Database*()>;

class SavedVariableStore {
 public:
  virtual ~SavedVariableStore() = default;
  virtual std::unique_ptr<SavedVariableStore> Clone() const = 0;
  // Becomes a copy of the live store (its link comes over as it is).
  virtual void CopyLive() = 0;
  // Becomes a fresh store (sized from the loaded data).
  virtual void MakeFresh() = 0;
  // The system state whose system values the store reads and writes.
  virtual void LinkTo(Vizu_System* system) = 0;
  virtual Vizu_System* LinkedSystem() const = 0;
  // The store's save section at g_saveCursor. Reading with `apply` takes
  // the saved random state into the live generator.
  virtual void WriteSave() = 0;
  virtual bool ReadSave(bool apply) = 0;
  // Becomes a fresh store with the save's section read over it, as
  // MakeFresh then ReadSave(false) would, without zero-filling the values
  // the section replaces.
  virtual bool ReadSaveAsFresh() = 0;
  // Checks the section at g_saveCursor as ReadSaveAsFresh reads it, failing
  // where it fails, and moves past it without building anything. The store
  // is left as it was until KeepSection.
  virtual bool StepOverSave() = 0;
  // Takes the section the last StepOverSave checked as the store's content,
  // built from the bytes on first use; a normal or reserve variable is read
  // straight from them, with no build.
  virtual void KeepSection(KeptSaveSection section) = 0;
  virtual bool KeepsSectionAsBytes() const = 0;
  // Builds the store from its kept section, if it still keeps one.
  virtual void BuildKeptSection() = 0;
  // Reads and writes of a variable-call ID, with the database `variableDb`
  // gives as the variable database.
  virtual int32_t GetNumber(int32_t id, const VariableDbOf& variableDb) = 0;
  virtual void SetNumber(int32_t id, int32_t value, const VariableDbOf& variableDb) = 0;
  virtual std::string GetString(int32_t id, const VariableDbOf& variableDb) = 0;
  virtual void SetString(int32_t id, const std::string& text, const VariableDbOf& variableDb) = 0;
};

// One store held by value: a copy clones it, a move takes it. Empty when no
// factory was installed; an empty box writes and reads no section.
class VariableStoreBox {
 public:
  VariableStoreBox() = default;
  explicit VariableStoreBox(std::unique_ptr<SavedVariableStore> store) : store_(std::move(store)) {}
  VariableStoreBox(const VariableStoreBox& other) : store_(other.store_ ? other.store_->Clone() : nullptr) {}
  VariableStoreBox(VariableStoreBox&&) noexcept = default;
  VariableStoreBox& operator=(const VariableStoreBox& other) {
    if (this != &other) store_ = other.store_ ? other.store_->Clone() : nullptr;
    return *this;
  }
  VariableStoreBox& operator=(VariableStoreBox&&) noexcept = default;

  SavedVariableStore* get() const { return store_.get(); }
  SavedVariableStore* operator->() const { return store_.get(); }
  explicit operator bool() const { return store_ != nullptr; }

 private:
  std::unique_ptr<SavedVariableStore> store_;
};
