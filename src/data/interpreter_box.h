#pragma once
// One interpreter held by value: a copy clones the interpreter, a move is
// cheap. The main interpreter of the system state, each map event's and each
// parallel common event's live in one, below the interpreter's own layer.
//
// The box runs its interpreter's frame itself (Update), because a command of
// that interpreter may replace or drop the very interpreter that runs it: a
// map event whose page changes from inside its own run. Such an interpreter
// is not freed while its frame is on the stack: the box keeps it aside until
// Update returns, then frees it.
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
  InterpreterBox(InterpreterBox&& other) noexcept : run_(std::move(other.run_)) {}
  InterpreterBox& operator=(const InterpreterBox& other) {
    if (this != &other) Replace(other.run_ ? other.run_->Clone() : nullptr);
    return *this;
  }
  InterpreterBox& operator=(InterpreterBox&& other) noexcept {
    if (this != &other) Replace(std::move(other.run_));
    return *this;
  }
  InterpreterBox& operator=(std::unique_ptr<ParallelRun> run) {
    Replace(std::move(run));
    return *this;
  }

  ParallelRun* get() const { return run_.get(); }
  ParallelRun* operator->() const { return run_.get(); }
  explicit operator bool() const { return run_ != nullptr; }
  bool operator==(std::nullptr_t) const { return run_ == nullptr; }
  void reset() { Replace(nullptr); }

  // One frame of the held interpreter (nothing when the box is empty).
  void Update() {
    if (!run_) return;
    running_ = true;
    run_->Update();
    running_ = false;
    retired_.reset();
  }

 private:
  // Puts `run` in the box. The interpreter whose frame is under way is kept
  // aside instead of freed; any other one goes at once.
  void Replace(std::unique_ptr<ParallelRun> run) {
    if (running_ && !retired_)
      retired_ = std::move(run_);
    run_ = std::move(run);
  }

  std::unique_ptr<ParallelRun> run_;
  // The interpreter that Update is running, once the box no longer holds it.
  std::unique_ptr<ParallelRun> retired_;
  bool running_ = false;
};
