#pragma once
// A reference to an interpreter that goes empty when the interpreter is
// destroyed: the message and choice windows end their owner's wait through
// it, and never reach an interpreter that is gone.
#include <cstddef>
#include <memory>
#include <utility>

class Vizu_Interpreter;

class InterpreterHandle {
 public:
  InterpreterHandle() = default;
  explicit InterpreterHandle(std::weak_ptr<Vizu_Interpreter* const> slot) : slot_(std::move(slot)) {}
  // The interpreter, or nullptr when there is none any more.
  Vizu_Interpreter* get() const {
    const std::shared_ptr<Vizu_Interpreter* const> slot = slot_.lock();
    return slot ? *slot : nullptr;
  }
  void reset() { slot_.reset(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::weak_ptr<Vizu_Interpreter* const> slot_;
};
