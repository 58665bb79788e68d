/*
 * Gives archive readers one interface over two sources of bytes, an open file or a shared vector.
 * The factories at the end choose the source, and both sources refuse a range that leaves the
 * archive before they touch any byte. Reads change no member, so no read depends on an earlier
 * one.
 */
#include "data/archive/archive_storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "data/archive/byte_order.h"
#include "platform/files/regular_file.h"

namespace archive {

namespace {

class FileStorage : public ArchiveStorage {
 public:
  FileStorage(platform::OwnedDescriptor descriptor, uint64_t size) : descriptor_(std::move(descriptor)), size_(size) {}

  uint64_t Size() const override { return size_; }

  bool ReadAt(uint64_t offset, std::span<uint8_t> out) const override {
    // The size is the one taken at opening, so bytes added to the file later stay out of reach.
    // The check also keeps offset + done below from overflowing.
    if (!RangeFits(size_, offset, out.size())) return false;
    size_t done = 0;
    while (done < out.size()) {
      // pread may deliver fewer bytes than asked, hence the loop; on false, `out` may already be
      // partly filled.
      const ssize_t got = ::pread(descriptor_.get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;  // a failure, or the file got shorter
      done += static_cast<size_t>(got);
    }
    return true;
  }

 private:
  platform::OwnedDescriptor descriptor_;
  uint64_t size_;
};

class MemoryStorage : public ArchiveStorage {
 public:
  explicit MemoryStorage(std::shared_ptr<const std::vector<uint8_t>> bytes) : bytes_(std::move(bytes)) {}

  uint64_t Size() const override { return bytes_->size(); }

  bool ReadAt(uint64_t offset, std::span<uint8_t> out) const override {
    if (!RangeFits(bytes_->size(), offset, out.size())) return false;
    // memcpy must not be given a null pointer even for zero bytes, and an empty span may hold one.
    if (!out.empty()) std::memcpy(out.data(), bytes_->data() + offset, out.size());
    return true;
  }

  std::span<const uint8_t> Memory() const override { return *bytes_; }

 private:
  // Const only bars changes through this object: ArchivePreloads::PreloadArchive unkeys the same
  // vector in place after opening it. The vector must not be resized meanwhile, or spans from
  // Memory() would dangle.
  std::shared_ptr<const std::vector<uint8_t>> bytes_;
};

}  // namespace

std::unique_ptr<ArchiveStorage> OpenArchiveFile(const std::filesystem::path& file, std::string& error) {
  int64_t size = 0;
  platform::OwnedDescriptor descriptor(platform::OpenRegularFile(file, size, error));
  if (!descriptor.valid()) return nullptr;
  return std::make_unique<FileStorage>(std::move(descriptor), static_cast<uint64_t>(size));
}

std::unique_ptr<ArchiveStorage> OpenArchiveFile(platform::OwnedDescriptor file, std::string& error) {
  // Only regular files are archives.
  int64_t size = 0;
  // The descriptor was opened elsewhere, so the kind of file is checked here, and the size comes
  // from the same call.
  if (!platform::IsOpenRegularFile(file.get(), size, error)) return nullptr;
  return std::make_unique<FileStorage>(std::move(file), static_cast<uint64_t>(size));
}

std::unique_ptr<ArchiveStorage> ArchiveInMemory(std::shared_ptr<const std::vector<uint8_t>> bytes) {
  return std::make_unique<MemoryStorage>(std::move(bytes));
}

}  // namespace archive
