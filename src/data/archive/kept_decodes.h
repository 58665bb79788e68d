#pragma once
// The decodes of compressed archived files too large to hold (see
// DecodedEntrySource), for every archive the program has open: one decode
// per file, shared by all its streams, and bounded for the whole run
// whatever the game's files and however many of them it plays.
//
// A decode some stream reads is kept whole. Of those no stream reads (a
// music that stopped), only the last few opened keep what they decoded, as
// long as all of them together hold at most kIdleBytesKept; an older one is
// let go (its file on disk with it), at the next open or when a stream of
// any file closes, and is decoded again if it is opened again. At most
// kMostFiles files are kept on disk at once (a descriptor each): a file
// opened past that keeps its bytes in memory, as where no file can be made
// (see DecodedEntrySource).
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "data/archive/decoded_entry_source.h"
#include "platform/files/file_stream.h"

namespace archive {

class KeptDecodes {
 public:
  // Idle decodes that keep what they decoded, and of those the ones that
  // keep their state too (some MiB each), so that a music started again
  // goes on decoding where it was.
  static constexpr int kIdleKept = 3;
  static constexpr int kIdleDecodesHeld = 2;
  static constexpr uint64_t kIdleBytesKept = uint64_t{1} << 30;
  static constexpr int kMostFiles = 8;

  // The one the program uses.
  static KeptDecodes& Shared();
  // A number no other archive of the run has, for its files.
  static uint64_t NewOwner();

  // Makes a decode: on disk when `onDisk`, else in memory; nullptr when its
  // run cannot be decoded.
  using Make = std::function<std::shared_ptr<DecodedEntrySource>(bool onDisk)>;
  // A reader of file `entry` of archive `owner`: of its decode kept, or of a
  // new one that `make` gives (nullptr when it gives none).
  std::unique_ptr<platform::ByteSource> Open(uint64_t owner, int entry, const Make& make);
  // Lets go of the decodes of archive `owner` (its streams keep theirs).
  void Forget(uint64_t owner);

  // The decodes held, read or idle.
  size_t Held();

 private:
  using Key = std::pair<uint64_t, int>;
  // Lets go of the idle decodes past the bounds, `opened` aside; then, while
  // `filesWanted` files on disk are more than the bound allows, of the
  // oldest idle one on disk.
  void Trim(const Key& opened, int filesWanted);
  void Trim();
  friend class KeptReader;

  std::mutex lock_;
  std::map<Key, std::shared_ptr<const DecodedEntrySource>> decodes_;
  std::list<Key> order_;  // the last opened at the back
};

}  // namespace archive
