#pragma once
// The bytes of a compressed archived file too large to hold, or read again
// and again (a music loaded anew at each play), decoded once for every
// reader of it: the decode goes forward as far as reads need, a step at a
// time, and what it gave is kept in an unnamed file on disk (see
// platform/files/unnamed_file.h), so a read behind (a loop back, a seek, a
// search from the end, the same music started again, a second voice) is a
// read of that file and decodes nothing again. The file holds at most what
// has been decoded, and goes with the source (see KeptDecodes for how long
// that is). A long decode asks the program's stop between steps: a stop
// fails that read and the decode goes on from there at the next. Every read
// fails at a stop, so that a reader searching the file (a search from the
// end) ends with it. Codes that end before the size the table gives end the
// file there: reads past that end give nothing at once.
//
// Nothing more is written to that file once the free space of its file
// system would fall below a floor (a game's saves and other programs need
// it). Where no unnamed file can be made (no temporary folder, a full disk)
// or it stopped growing, it keeps the last bytes decoded in memory instead,
// and a read further back than those (and than what the file holds) decodes
// again from the start, up to that read.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/archive/stored_contents.h"
#include "platform/files/file_stream.h"
#include "platform/files/owned_descriptor.h"

namespace archive {

class DecodedEntrySource : public platform::ByteSource {
 public:
  // `restart` gives the contents' pull from their start (nullopt when the
  // run is damaged); its reader sets `readFailed` when the archive's bytes
  // cannot be read (not damage: a later decode may get them). `size` is the
  // file's size as its table gives it; the decoded bytes are kept in a file
  // made in the first of `spoolFolders` that can hold one (none: in memory,
  // as where no file can be made there), while the free space of its file
  // system stays above `freeSpaceFloor` bytes.
  // Where the folder in use fills while the decode writes there, the next
  // of `spoolFolders` with room takes the file over (what it held copied
  // there first).
  using Restart = std::function<std::optional<ContentsPull>(bool& readFailed)>;
  static constexpr uint64_t kFreeSpaceFloor = uint64_t{512} << 20;
  DecodedEntrySource(Restart restart, uint64_t size, const std::vector<std::filesystem::path>& spoolFolders,
                     uint64_t freeSpaceFloor = kFreeSpaceFloor);
  // Whether the file system of the open file `fd` has room for `bytes` more
  // with `floor` free after them; tests give their own.
  using RoomProbe = std::function<bool(int fd, uint64_t bytes, uint64_t floor)>;
  DecodedEntrySource(Restart restart, uint64_t size, const std::vector<std::filesystem::path>& spoolFolders,
                     uint64_t freeSpaceFloor, RoomProbe roomFor);
  // The same with one folder (empty: none).
  DecodedEntrySource(Restart restart, uint64_t size, const std::filesystem::path& spoolFolder,
                     uint64_t freeSpaceFloor = kFreeSpaceFloor);
  ~DecodedEntrySource() override;
  DecodedEntrySource(const DecodedEntrySource&) = delete;
  DecodedEntrySource& operator=(const DecodedEntrySource&) = delete;

  // Starts the decode; false when the run's stages do not even start (its
  // codes are damaged, or the archive cannot be read). A want of memory is
  // no damage: its std::bad_alloc goes to the caller, so that the work that
  // opened the file is refused for it.
  bool Start() const;

  // Fewer bytes than asked past the end the codes give; -1 at a stop, for
  // want of memory, or when the archive cannot be read.
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override;

  // A reader of this one's bytes, for a stream: every reader shares the
  // decode and what it kept.
  static std::unique_ptr<platform::ByteSource> Reader(std::shared_ptr<const DecodedEntrySource> source);

  // Lets go of the decode's state (its window and buffers, some MiB) while
  // no one reads: what it kept stays, and a later read past that starts the
  // decode again.
  void LetGoOfDecode() const;
  // The decode's state is held.
  bool DecodeHeld() const;

  // The decoded bytes are kept on disk.
  bool Spooled() const { return spoolFd_.load(std::memory_order_acquire) >= 0; }
  // Bytes kept on disk now.
  uint64_t KeptBytes() const { return spooled_.load(); }
  // Every byte of the file is kept on disk: a read anywhere decodes nothing.
  bool KeptWhole() const { return spooled_.load() >= end_.load(); }
  // Of every source alive in the process: the files kept on disk (one open
  // descriptor each) and the bytes they hold.
  static int KeptFiles();
  static uint64_t AllKeptBytes();
  // Where the file ends as the decode found it; nullopt until the codes
  // ended before the size the table gives.
  std::optional<uint64_t> KnownEnd() const;

  // Where nothing is kept on disk: bytes kept of what was decoded last, so
  // that a step back within them decodes nothing again.
  static constexpr size_t kKeptBehind = size_t{256} << 10;

 private:
  enum class Pulled { All, Stopped, ReadFailed, CodesEnded };
  // Pulls the next bytes into `out`, keeping them; short of all of them at
  // a stop, when the archive cannot be read, or where the codes end (damage,
  // or a size that says more than they give). What was pulled is kept.
  Pulled PullInto(std::span<uint8_t> out) const;
  Pulled SkipTo(uint64_t offset) const;
  // Keeps `pulled`, the bytes pulled from position_ on.
  void Keep(std::span<const uint8_t> pulled) const;
  // Writes `fresh` at the end of the file on disk: false, writing nothing
  // more from then on, once the disk has no room for them above the floor.
  bool Spool(std::span<const uint8_t> fresh) const;
  // Makes the file anew in the next folder that has room for the `bytes`
  // kept so far, copied there; false when none has (or a stop came).
  bool MoveToNextFolder(uint64_t bytes) const;
  // Copies bytes kept on disk from `offset`: how many (up to what is kept
  // there), or -1 when the file cannot be read.
  int64_t ReadSpooled(uint64_t offset, uint8_t* out, uint64_t bytes) const;
  int64_t ReadDecoding(uint64_t offset, uint8_t* out, uint64_t bytes) const;

  Restart restart_;
  uint64_t size_;
  uint64_t freeSpaceFloor_;
  RoomProbe roomFor_;
  // The file on disk, and its descriptor as readers take it without the
  // lock (-1: none). A file left for another folder stays open, unread by
  // new reads, until the source goes: a read that took its descriptor
  // before the move still finds its bytes there.
  mutable platform::OwnedDescriptor spool_;
  mutable std::atomic<int> spoolFd_ = -1;
  mutable std::vector<platform::OwnedDescriptor> leftFiles_;
  mutable std::filesystem::path spoolFolder_;
  mutable std::vector<std::filesystem::path> laterFolders_;  // the folders after spoolFolder_
  // Bytes kept on disk, from the start; read without the lock.
  mutable std::atomic<uint64_t> spooled_ = 0;
  mutable std::atomic<uint64_t> end_;  // the size, or where the codes ended

  mutable std::mutex lock_;  // the decode and what follows
  mutable std::optional<ContentsPull> pull_;
  mutable bool readFailed_ = false;
  mutable bool spoolWritable_ = false;
  mutable uint64_t position_ = 0;      // bytes pulled since the start
  mutable std::vector<uint8_t> kept_;  // without a file on disk: the last bytes pulled, up to position_
};

}  // namespace archive
