#pragma once
// One interpreter held by value: a copy clones the interpreter, a move is
// cheap. The main interpreter of the system state, each map event's and each
// parallel common event's live in one, below the interpreter's own layer.
#include <cstddef>
#include <memory>
#include <utility>

#include "data/data_host.h"

class InterpreterBox {
 public:
  InterpreterBox() = default;
  InterpreterBox(std::nullptr_t) {}  // NOLINT: an empty box
  InterpreterBox(std::unique_ptr<ParallelRun> run) : run_(std::move(run)) {}  // NOLINT: a box is its run
  InterpreterBox(const InterpreterBox& other) : run_(other.run_ ? other.run_->Clone() : nullptr) {}
  InterpreterBox(InterpreterBox&&) noexcept = default;
  InterpreterBox& operator=(const InterpreterBox& other) {
    if (this != &other) run_ = other.run_ ? other.run_->Clone() : nullptr;
    return *this;
  }
  InterpreterBox& operator=(InterpreterBox&&) noexcept = default;
  InterpreterBox& operator=(std::unique_ptr<ParallelRun> run) {
    run_ = std::move(run);
    return *this;
  }

  ParallelRun* get() const { return run_.get(); }
  ParallelRun* operator->() const { return run_.get(); }
  explicit operator bool() const { return run_ != nullptr; }
  bool operator==(std::nullptr_t) const { return run_ == nullptr; }
  void reset() { run_.reset(); }

 private:
  std::unique_ptr<ParallelRun> run_;
};
