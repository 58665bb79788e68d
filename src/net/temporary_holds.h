#pragma once
// The temporary files that the downloads of this run hold, known by device
// and inode. A run killed during a download leaves its "<name>_tmp" behind;
// the next download of that name removes such a leftover before it makes
// its own. A file held here is never a leftover: it belongs to a download
// of this run that may still be going (a worker that Stop gave up on ends
// on its own, later), and no other download removes it. The downloads of
// other runs in the same folder are known by the lock on their open file
// instead (see CreateTemporaryFile).
#include <cstdint>
#include <mutex>

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// A download's hold on the file it made; let go when the hold is destroyed
// or replaced (with the download's state, or once the file is removed).
class TemporaryHold {
 public:
  TemporaryHold() = default;
  explicit TemporaryHold(FileIdentity file);
  ~TemporaryHold() { Release(); }
  TemporaryHold(TemporaryHold&& other) noexcept;
  TemporaryHold& operator=(TemporaryHold&& other) noexcept;
  TemporaryHold(const TemporaryHold&) = delete;
  TemporaryHold& operator=(const TemporaryHold&) = delete;

 private:
  void Release();

  FileIdentity file_;
  bool held_ = false;
};

// True while some hold of this run is on `file`.
bool IsHeldTemporary(FileIdentity file);

// Taken across each step on temporary names (a leftover removed and a new
// file made, a file moved or removed), so a leftover is never judged by
// one name and removed by it after a download of this run moved its own
// file there.
std::unique_lock<std::mutex> LockTemporaryNames();
