#pragma once
// The bytes of an archived file stored as it is (not compressed), read
// where they lie in the archive and unkeyed as they are read: a file's key
// runs by position, so any stretch of the file unkeys on its own. The
// stream holds the archive's storage, so it outlives the archive's handle.
#include <cstdint>
#include <memory>
#include <optional>

#include "data/archive/archive_key.h"
#include "data/archive/archive_storage.h"
#include "platform/files/file_stream.h"

namespace archive {

class StoredEntrySource : public platform::ByteSource {
 public:
  // The file's `size` bytes from `start` of `storage`; `key` is the file's
  // own, none when the archive's contents are not keyed.
  StoredEntrySource(std::shared_ptr<const ArchiveStorage> storage, uint64_t start, uint64_t size,
                    std::optional<ArchiveKey> key);

  int64_t ReadAt(int64_t offset, void* buffer, int64_t bytes) const override;

 private:
  std::shared_ptr<const ArchiveStorage> storage_;
  uint64_t start_;
  uint64_t size_;
  std::optional<ArchiveKey> key_;
};

}  // namespace archive
