#pragma once
// The lengths of the sound files learned this run, by the file they were
// learned of (see FileIdentity: one file however many names reach it), so
// that a length is measured at most once a file, whether the sound stays
// loaded or not: the game may ask a music's length every frame, and a
// packed music's measure is a decode of it from its start. A file that
// could not be measured keeps its failure the same way. The entries are
// bounded: past kMostKept, the one asked for least lately is forgotten, so
// that the files a game keeps asking for stay however many others it asks.
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/files/file_stream.h"

namespace platform {

struct LearnedLength {
  int64_t frames = 0;  // 0 when it could not be learned
  int rate = 0;
  std::string error;   // why not, then
  bool Known() const { return frames > 0 && rate > 0; }
};

class SoundLengths {
 public:
  static constexpr size_t kMostKept = 1024;

  // What was kept of `file`, which counts as asked for now.
  std::optional<LearnedLength> Find(const FileIdentity& file);
  // Keeps what was learned of `file` (replacing what was kept of it), as
  // asked for now.
  void Keep(const FileIdentity& file, LearnedLength length);
  void Clear();

  size_t Count() const { return kept_.size(); }
  // How many times a length was kept since the start or the last Clear.
  int64_t Learned() const { return learned_; }

 private:
  struct Hash {
    size_t operator()(const FileIdentity& file) const;
  };
  struct Kept {
    LearnedLength length;
    std::list<FileIdentity>::iterator asked;  // its place in asked_
  };
  std::unordered_map<FileIdentity, Kept, Hash> kept_;
  std::list<FileIdentity> asked_;  // asked for least lately first
  int64_t learned_ = 0;
};

}  // namespace platform
