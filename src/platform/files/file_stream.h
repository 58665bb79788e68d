#pragma once
// One open file of the game: a file on disk, read at a position of its own,
// a file an archive stores as it is, read where it lies, or the bytes of a
// file decoded out of an archive. Seeking past the end is allowed; reads
// there give nothing.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_bytes.h"
#include "platform/files/owned_descriptor.h"

namespace platform {

// Where a stream's bytes lie when they are neither a file of their own on
// disk nor held in memory: a stretch of a larger file, say. Read from
// several threads at once.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads `bytes` bytes at `offset` (both within the stream's size); the
  // bytes read, fewer when what holds them got shorter, or -1 when the
  // system fails before any byte.
  virtual int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const = 0;
  // The bytes are decoded as they are read with nowhere on disk to keep
  // them, so that a read behind the last ones decodes again from the start.
  virtual bool DecodesAgainBehind() const { return false; }
  // The bytes are decoded as they are read and not all of them are yet, so
  // a read far ahead decodes every byte up to it first.
  virtual bool DecodesToReadAhead() const { return false; }
};

// Which file of the game a stream reads, as it stands: the same for every
// stream open on it, whatever name opened it. A file on disk is known by
// its device and inode (entry 0); a file inside an archive by the archive's
// device and inode and the number there of the stored bytes it reads, plus
// one (see ArchiveSource::FileNumber: names that share those bytes are one
// file). The stamp is the size and the times of the last change of the file
// on disk (of the archive, for a file inside one), so that a file written
// again in place is another file for what was learned of the old one.
struct FileStamp {
  int64_t size = 0;
  int64_t modifiedNs = 0;
  int64_t changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t entry = 0;
  FileStamp stamp = {};
  bool operator==(const FileIdentity&) const = default;
  // The same file, whatever became of its bytes since.
  bool SameFile(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && entry == other.entry;
  }
};

// The identity of the file open as `descriptor`; nullopt when the system
// cannot tell it.
std::optional<FileIdentity> IdentityOfOpenFile(int descriptor);

class FileStream {
 public:
  // nullptr, with the system's reason in `error`, when the file cannot be
  // opened or is not a regular file.
  static std::unique_ptr<FileStream> OpenOnDisk(const std::filesystem::path& file, std::string& error);
  // The file open as `file`, when it is a regular file; else nullptr with
  // the reason in `error`.
  static std::unique_ptr<FileStream> FromOpenFile(OwnedDescriptor file, std::string& error);
  static std::unique_ptr<FileStream> FromMemory(std::vector<uint8_t> bytes);
  // A stream of `size` bytes read from `source`.
  static std::unique_ptr<FileStream> FromSource(std::unique_ptr<const ByteSource> source, int64_t size);

  ~FileStream();
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  int64_t Size() const { return size_; }
  int64_t Position() const { return position_; }
  bool AtEnd() const { return position_ >= size_; }
  // The bytes are held in memory (FromMemory, a compressed archived file),
  // not read from a file on disk or a source.
  bool InMemory() const { return descriptor_ < 0 && !source_; }
  // The bytes are read from a source (a file in an archive), not from a
  // file of their own or memory.
  bool ReadFromSource() const { return source_ != nullptr; }
  // Its source decodes again from the start for a read behind (see
  // ByteSource::DecodesAgainBehind).
  bool DecodesAgainBehind() const { return source_ && source_->DecodesAgainBehind(); }
  // Its source decodes every byte up to a read ahead (see
  // ByteSource::DecodesToReadAhead).
  bool DecodesToReadAhead() const { return source_ && source_->DecodesToReadAhead(); }
  bool Seek(int64_t offset);
  // Bytes read (0 at the end), or -1 when the system fails before any byte.
  int64_t Read(void* buffer, int64_t bytes);
  // Read at `offset`, leaving the position alone: several threads may read
  // one stream this way at once. Fewer bytes than asked when the end of the
  // file (as Size gives it) or of the file on disk comes first.
  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const;
  // The size of the file on disk now (another program may have changed it
  // since it was opened); Size for bytes in memory or of a source; -1 when
  // it cannot be asked.
  int64_t SizeNow() const;
  // The whole file mapped (see FileBytes); nothing for a file in memory or
  // one the system will not map.
  std::optional<FileBytes> MapWhole() const;
  // The file the stream reads: the file on disk, or the archived file its
  // bytes came from (SetIdentity); nothing for other bytes in memory or of
  // a source.
  const std::optional<FileIdentity>& Identity() const { return identity_; }
  // Names the archived file the stream's bytes are of.
  void SetIdentity(const FileIdentity& file) { identity_ = file; }

 private:
  FileStream() = default;

  // Takes `descriptor` as the stream's file on disk, of `size` bytes.
  static std::unique_ptr<FileStream> OfDescriptor(int descriptor, int64_t size);

  int descriptor_ = -1;                         // a file on disk, or -1
  std::optional<FileIdentity> identity_;        // of that file, or of the archived one
  std::unique_ptr<const ByteSource> source_;  // else where the bytes lie, or null
  std::vector<uint8_t> memory_;                 // else the bytes
  int64_t size_ = 0;
  int64_t position_ = 0;
};

}  // namespace platform
