#pragma once
// The decodes of compressed archived files too large to hold, or read
// again and again (see DecodedEntrySource), for every archive the program
// has open: one decode per file, shared by all its streams, and bounded for
// the whole run whatever the game's files and however many of them it
// plays.
//
// A decode some stream reads is kept whole. A stream that has read nothing
// for kQuietMs (a music that stopped, and that the sound cache keeps) gives
// its decode back: the decode is idle as if the stream had closed, and the
// stream takes it again at its next read, or, once let go, a new decode of
// its file. Of the idle decodes only the last few opened keep what they
// decoded, as long as all of them together hold at most kIdleBytesKept; an
// older one is let go (its file on disk with it), at the next open or when
// a stream of any file closes, and is decoded again if it is read again.
// At most kMostFiles files are kept on disk at once (a descriptor each): a
// file opened past that keeps its bytes in memory, as where no file can be
// made (see DecodedEntrySource).
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "data/archive/decoded_entry_source.h"
#include "platform/files/file_stream.h"

namespace archive {

class KeptReader;

class KeptDecodes {
 public:
  // Idle decodes that keep what they decoded, and of those the ones that
  // keep their state too (some MiB each), so that a music started again
  // goes on decoding where it was.
  static constexpr int kIdleKept = 3;
  static constexpr int kIdleDecodesHeld = 2;
  static constexpr uint64_t kIdleBytesKept = uint64_t{1} << 30;
  static constexpr int kMostFiles = 8;
  // A playing sound reads its file at least every few seconds (a window of
  // a compressed music lasts about three).
  static constexpr int64_t kQuietMs = 10'000;

  // Milliseconds from any fixed start, never going back.
  using Clock = std::function<int64_t()>;
  // The bounds above (a test gives smaller ones).
  struct Bounds {
    int idleKept = kIdleKept;
    uint64_t idleBytesKept = kIdleBytesKept;
    int mostFiles = kMostFiles;  // of every decode of the process on disk
  };
  // With the system's steady clock and the bounds above, or the ones a
  // test gives.
  KeptDecodes();
  KeptDecodes(Clock clock, Bounds bounds);
  ~KeptDecodes();
  KeptDecodes(const KeptDecodes&) = delete;
  KeptDecodes& operator=(const KeptDecodes&) = delete;

  // The one the program uses.
  static KeptDecodes& Shared();
  // A number no other archive of the run has, for its files.
  static uint64_t NewOwner();

  // Makes a decode: on disk when `onDisk`, else in memory; nullptr when its
  // run cannot be decoded. It is kept by the streams, to make the decode
  // again once it was let go: it must not reach the archive, which may be
  // closed before them.
  using Make = std::function<std::shared_ptr<DecodedEntrySource>(bool onDisk)>;
  // A reader of file `entry` of archive `owner`: of its decode kept, or of a
  // new one that `make` gives (nullptr when it gives none).
  std::unique_ptr<platform::ByteSource> Open(uint64_t owner, int entry, const Make& make);
  // Lets go of the decodes of archive `owner` (its streams keep theirs).
  void Forget(uint64_t owner);

  // The decodes held, read or idle.
  size_t Held();
  // Of those, the ones no stream reads.
  size_t Idle();

 private:
  using Key = std::pair<uint64_t, int>;
  // The decode of `key`, kept or new (nullptr when `make` gives none), made
  // the last opened; under lock_.
  std::shared_ptr<const DecodedEntrySource> Take(const Key& key, const Make& make);
  // A reader that gave its decode back takes one again.
  std::shared_ptr<const DecodedEntrySource> Resume(const KeptReader& reader);
  void Leave(KeptReader& reader);
  // Readers quiet for kQuietMs give their decodes back, `opened`'s aside.
  void ParkQuiet(const Key& opened);
  // Lets go of the idle decodes past the bounds, `opened` aside; then, while
  // `filesWanted` files on disk are more than the bound allows, of the
  // oldest idle one on disk.
  void Trim(const Key& opened, int filesWanted);
  friend class KeptReader;

  Clock clock_;
  Bounds bounds_;
  std::mutex lock_;
  std::map<Key, std::shared_ptr<const DecodedEntrySource>> decodes_;
  std::list<Key> order_;  // the last opened at the back
  std::vector<KeptReader*> readers_;  // every reader alive
};

}  // namespace archive
