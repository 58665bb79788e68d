#pragma once
// One open archive: its header, its decoded tree of names and the keys of its
// files, over the archive's bytes on disk or in memory. It answers the game
// file system for the folder it stands for. Reads do not change it, so
// several threads may read at once. The decodes of its compressed files
// opened to be decoded as they are read are kept among every archive's (see
// KeptDecodes), so that every stream of such a file shares one decode, for
// as long as the archive is open and the bounds allow; a test starts anew
// by opening the archive again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/archive/archive_header.h"
#include "data/archive/archive_index.h"
#include "data/archive/archive_key.h"
#include "data/archive/archive_storage.h"
#include "data/archive/stored_contents.h"
#include "platform/files/archive_source.h"

namespace archive {

class ArchiveHandle : public platform::ArchiveSource {
 public:
  // Reads the header and the header table with the key text (empty: the
  // padding text alone). nullptr, with a reason that never holds the key,
  // when the bytes are no archive of version 8 or its table is damaged.
  static std::unique_ptr<ArchiveHandle> Open(std::unique_ptr<ArchiveStorage> storage, std::string_view keyText,
                                             std::string_view paddingText, std::string& error);

  std::optional<int64_t> FileSize(std::string_view relative) override;
  std::optional<std::vector<uint8_t>> ReadFile(std::string_view relative) override;
  std::unique_ptr<platform::FileStream> OpenStored(std::string_view relative) override;
  std::unique_ptr<platform::FileStream> OpenDecoded(std::string_view relative) override;
  std::optional<uint64_t> FileNumber(std::string_view relative) override;
  bool FolderExists(std::string_view relative) override;
  std::vector<platform::FolderEntry> List(std::string_view relativeFolder) override;

  ~ArchiveHandle() override;
  ArchiveHandle(const ArchiveHandle&) = delete;
  ArchiveHandle& operator=(const ArchiveHandle&) = delete;

  // How many decodes of compressed files every archive of the process has
  // started, whole or as read (a file stored as it is is read, not
  // decoded): a test tells by it that a file read again was not decoded
  // again.
  static uint64_t DecodesStarted();

  const ArchiveHeader& Header() const { return header_; }
  const ArchiveIndex& Index() const { return index_; }

  // For a memory image: unkeys every file's stored run in `image`, which must
  // be the very bytes this archive reads, and reads without keying from then
  // on. Does nothing for an archive that is not keyed.
  void UnkeyContentsInPlace(std::vector<uint8_t>& image);

 private:
  ArchiveHandle();
  bool ReadTable(std::string& error);
  // Fills bodyEntry_ from the index and the file keys.
  void NumberBodies();
  // The header table as stored (still keyed): no more of the `rest` bytes
  // from its start to the end of the file than decoding it can take.
  bool ReadStoredTable(uint64_t rest, std::vector<uint8_t>& stored, std::string& error) const;
  // Offset of a file's stored run in the archive and its layout; nullopt
  // when the entry's sizes or address do not fit the archive.
  struct StoredRun {
    uint64_t offset = 0;
    StoredLayout layout;
  };
  std::optional<StoredRun> RunOf(int entry) const;
  std::optional<std::vector<uint8_t>> ReadEntry(int entry) const;
  int FindFile(std::string_view relative) const;

  std::shared_ptr<const ArchiveStorage> storage_;  // shared with the streams of stored files
  ArchiveHeader header_;
  ArchiveIndex index_;
  std::string keyText_;
  std::string paddingText_;
  std::vector<ArchiveKey> fileKeys_;  // by entry
  // By entry: the first entry that reads the same stored bytes the same way
  // (an archive may point several names at one body), itself for most.
  std::vector<int> bodyEntry_;
  bool contentsKeyed_ = true;
  uint64_t owner_;  // of its decodes among those kept
};

// Reads the archive file open as `file` (see ArchiveHandle::Open).
std::unique_ptr<ArchiveHandle> OpenArchiveHandle(platform::OwnedDescriptor file, std::string_view keyText,
                                                 std::string_view paddingText, std::string& error);

}  // namespace archive
