#pragma once
// What opens of the sound files learned this run, by the file they were
// learned of (see FileIdentity: one file however many names reach it, and
// another once it is written again), so that each is learned at most once
// a file, whether the sound stays loaded or not:
// - its length: the game may ask a music's length every frame, and a
//   packed music's measure is a decode of it from its start; a file that
//   could not be measured keeps its failure the same way;
// - its refusal, for the way it was to be kept (decoded whole, or played
//   from its file): a game may play a refused effect every frame, and its
//   refusal can cost seconds of decoding;
// - what its open read all of it for (an MP3's scan): a game may play a
//   music from a position again and again, each play a new open.
// Only what the file's bytes decide is kept here: a refusal for want of
// memory or descriptors, or cut short by the program's stop, is no fault
// of the file's, and its callers keep none of those.
// The entries are bounded in number and in the bytes they hold: past either
// bound, the one asked for least lately is forgotten, so that the files a
// game keeps asking for stay however many others it asks.
#include <cstddef>
#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/files/file_stream.h"
#include "platform/sound/decoder.h"

namespace platform {

struct LearnedLength {
  int64_t frames = 0;  // 0 when it could not be learned
  int rate = 0;
  std::string error;   // why not, then
  bool Known() const { return frames > 0 && rate > 0; }
};

// The ways a sound is kept that a refusal depends on.
enum class RefusedAs { DecodedWhole, Streamed };

class LearnedSoundFiles {
 public:
  static constexpr size_t kMostKept = 1024;
  static constexpr size_t kMostBytes = size_t{4} << 20;

  // What was kept of `file`, which counts as asked for now.
  std::optional<LearnedLength> FindLength(const FileIdentity& file);
  // Why `file` was refused as `as`; nothing when it was not.
  std::optional<std::string> FindRefusal(const FileIdentity& file, RefusedAs as);
  // What an open of `file` learned by reading all of it; empty when nothing.
  LearnedAtOpen FindOpen(const FileIdentity& file);

  // Keep what was learned of `file` (replacing what was kept of that), as
  // asked for now.
  void KeepLength(const FileIdentity& file, LearnedLength length);
  void KeepRefusal(const FileIdentity& file, RefusedAs as, std::string why);
  void KeepOpen(const FileIdentity& file, LearnedAtOpen learned);
  void Clear();

  size_t Count() const { return kept_.size(); }
  // The bytes the entries hold, as counted against kMostBytes.
  size_t Bytes() const { return bytes_; }
  // How many times something was kept since the start or the last Clear.
  int64_t Learned() const { return learned_; }

 private:
  struct Hash {
    size_t operator()(const FileIdentity& file) const;
  };
  struct Kept {
    std::optional<LearnedLength> length;
    std::optional<std::string> refusals[2];  // by RefusedAs
    LearnedAtOpen open;
    size_t bytes = 0;                        // as counted in bytes_
    std::list<FileIdentity>::iterator asked;  // its place in asked_
  };
  // The entry of `file`, made when there is none, as asked for now.
  Kept& Entry(const FileIdentity& file);
  Kept* Found(const FileIdentity& file);
  // Counts `kept` anew, then forgets the entries asked for least lately
  // while past a bound (never `kept` itself).
  void Counted(Kept& kept);
  static size_t BytesOf(const Kept& kept);

  std::unordered_map<FileIdentity, Kept, Hash> kept_;
  std::list<FileIdentity> asked_;  // asked for least lately first
  size_t bytes_ = 0;
  int64_t learned_ = 0;
};

}  // namespace platform
