/*
 * Lets file contents be read by offset in the same way whether they lie in memory or on disk. An
 * opener keeps just a path; calling it opens the file, fixes its size and hands the descriptor to
 * a reader that owns it. Failures come back as a null reader or false, with the reason in the
 * error text.
 */
#include "builder/archive_file_source.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/regular_file.h"

namespace builder {

namespace {

// Only views the bytes, which must outlive the reader.
class BytesReader : public ArchiveFileReader {
 public:
  explicit BytesReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint64_t Size() const override { return bytes_.size(); }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string&) override {
    // Nothing checks the range: offset plus the length of out must stay within Size().
    std::memcpy(out.data(), bytes_.data() + offset, out.size());
    return true;
  }

 private:
  std::span<const uint8_t> bytes_;
};

class OpenFileReader : public ArchiveFileReader {
 public:
  OpenFileReader(platform::OwnedDescriptor file, uint64_t size, std::string name)
      : file_(std::move(file)), size_(size), name_(std::move(name)) {}
  uint64_t Size() const override { return size_; }
  bool ReadAt(uint64_t offset, std::span<uint8_t> out, std::string& error) override {
    size_t done = 0;
    while (done < out.size()) {
      // May return less than asked: if 4 of 10 bytes come, the next turn asks for 6 at offset + 4.
      const ssize_t got = ::pread(file_.get(), out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        error = "cannot read " + name_ + ": " + std::strerror(errno);
        return false;
      }
      // End of file before out is full; for a range within the size taken at opening, the file has
      // shrunk.
      if (got == 0) {
        error = "cannot read " + name_ + ": it got shorter while it was packed";
        return false;
      }
      done += static_cast<size_t>(got);
    }
    return true;
  }

 private:
  platform::OwnedDescriptor file_;
  uint64_t size_;
  std::string name_;
};

}  // namespace

std::unique_ptr<ArchiveFileReader> ReaderOfBytes(std::span<const uint8_t> bytes) {
  return std::make_unique<BytesReader>(bytes);
}

std::unique_ptr<ArchiveFileReader> ReaderOfOpenFile(platform::OwnedDescriptor file, uint64_t size, std::string name) {
  return std::make_unique<OpenFileReader>(std::move(file), size, std::move(name));
}

ArchiveFileOpener OpenerOfFile(std::filesystem::path file) {
  // Owns its path, so it can be called later and more than once, with a new descriptor each time.
  return [file = std::move(file)](std::string& error) -> std::unique_ptr<ArchiveFileReader> {
    int64_t size = 0;
    std::string reason;
    platform::OwnedDescriptor descriptor(platform::OpenRegularFile(file, size, reason));
    if (!descriptor.valid()) {
      error = "cannot read " + file.string() + ": " + reason;
      return nullptr;
    }
    return ReaderOfOpenFile(std::move(descriptor), static_cast<uint64_t>(size), file.string());
  };
}

}  // namespace builder
