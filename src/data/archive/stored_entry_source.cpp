#include "data/archive/stored_entry_source.h"

#include <span>
#include <utility>

namespace archive {

StoredEntrySource::StoredEntrySource(std::shared_ptr<const ArchiveStorage> storage, uint64_t start, uint64_t size,
                                     std::optional<ArchiveKey> key)
    : storage_(std::move(storage)), start_(start), size_(size), key_(key) {}

int64_t StoredEntrySource::ReadAt(int64_t offset, void* buffer, int64_t bytes) const {
  if (offset < 0 || bytes < 0 || static_cast<uint64_t>(offset) > size_ ||
      static_cast<uint64_t>(bytes) > size_ - static_cast<uint64_t>(offset)) {
    return -1;
  }
  const std::span<uint8_t> out(static_cast<uint8_t*>(buffer), static_cast<size_t>(bytes));
  // The archive's storage reads all the bytes or none (an archive cut short
  // on disk since it was opened).
  if (!storage_->ReadAt(start_ + static_cast<uint64_t>(offset), out)) return -1;
  // A file is keyed from the position of its size on (see ArchiveHandle).
  if (key_) ApplyArchiveKey(out, size_ + static_cast<uint64_t>(offset), *key_);
  return bytes;
}

}  // namespace archive
