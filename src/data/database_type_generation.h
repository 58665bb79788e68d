#pragma once
// A number that a database type takes anew whenever its entries or items are
// resized or replaced. Pointers prepared into its cells remember it and are
// stale once it differs. The numbers come from one process-wide counter, so
// a type that replaces another (a copy, a fresh load) never repeats the
// number of the one it replaced.
#include <cstdint>

class DbTypeGeneration {
 public:
  DbTypeGeneration() : value_(Next()) {}
  DbTypeGeneration(const DbTypeGeneration&) : value_(Next()) {}
  DbTypeGeneration& operator=(const DbTypeGeneration&) {
    value_ = Next();
    return *this;
  }

  uint64_t value() const { return value_; }
  // The type's entries or items changed.
  void Advance() { value_ = Next(); }

 private:
  static uint64_t Next();
  uint64_t value_;
};
