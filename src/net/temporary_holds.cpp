/*
 * Keeps one process-wide set of the files that live downloads hold, entered when a hold is made
 * and left when it is released, with a second, separate lock for steps on the names themselves.
 */
#include "net/temporary_holds.h"

#include <set>
#include <utility>

namespace {

// The holds, with their own lock: a hold is let go also while the names
// are locked.
struct Holds {
  std::mutex mutex;
  std::multiset<FileIdentity> files;
};

Holds& TheHolds() {
  static Holds holds;
  return holds;
}

}  // namespace

TemporaryHold::TemporaryHold(FileIdentity file) : file_(file), held_(true) {
  Holds& holds = TheHolds();
  const std::lock_guard lock(holds.mutex);
  holds.files.insert(file);
}

TemporaryHold::TemporaryHold(TemporaryHold&& other) noexcept
    : file_(other.file_), held_(std::exchange(other.held_, false)) {}

TemporaryHold& TemporaryHold::operator=(TemporaryHold&& other) noexcept {
  if (this == &other) return *this;
  Release();
  file_ = other.file_;
  held_ = std::exchange(other.held_, false);
  return *this;
}

void TemporaryHold::Release() {
  // Clearing the flag first makes a release happen once; default-made and moved-from holds do
  // nothing here.
  if (!std::exchange(held_, false)) return;
  Holds& holds = TheHolds();
  const std::lock_guard lock(holds.mutex);
  // Erases by iterator, which removes a single entry; erasing by value would drop every hold on
  // the same file.
  holds.files.erase(holds.files.find(file_));
}

bool IsHeldTemporary(FileIdentity file) {
  Holds& holds = TheHolds();
  const std::lock_guard lock(holds.mutex);
  return holds.files.contains(file);
}

std::unique_lock<std::mutex> LockTemporaryNames() {
  static std::mutex names;
  return std::unique_lock(names);
}
