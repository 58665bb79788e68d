/*
 * Reads bytes that lie in an open file, in a ByteSource or in memory through one set of calls.
 * Each factory sets one of the three along with the size; ReadAt looks for a source first, then
 * for a descriptor, and takes memory when there is neither. Read is ReadAt at the kept position,
 * which it moves on by the bytes it got.
 */
#include "platform/files/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/regular_file.h"

namespace platform {

std::optional<FileIdentity> IdentityOfOpenFile(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) return std::nullopt;
  // The seconds are widened first, so that the product is worked out in 64 bits: 2 s and 5 ns give
  // 2000000005.
  const auto ns = [](const timespec& time) { return int64_t{time.tv_sec} * 1'000'000'000 + time.tv_nsec; };
  return FileIdentity{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), 0,
                      FileStamp{static_cast<int64_t>(status.st_size), ns(status.st_mtim), ns(status.st_ctim)}};
}

std::unique_ptr<FileStream> FileStream::OpenOnDisk(const std::filesystem::path& file, std::string& error) {
  int64_t size = 0;
  const int descriptor = OpenRegularFile(file, size, error);
  if (descriptor < 0) return nullptr;
  return OfDescriptor(descriptor, size);
}

std::unique_ptr<FileStream> FileStream::FromOpenFile(OwnedDescriptor file, std::string& error) {
  int64_t size = 0;
  if (!IsOpenRegularFile(file.get(), size, error)) return nullptr;
  // Released only after the check, so that a refused file is still closed by its owner.
  return OfDescriptor(file.Release(), size);
}

std::unique_ptr<FileStream> FileStream::OfDescriptor(int descriptor, int64_t size) {
  std::unique_ptr<FileStream> stream(new FileStream);
  stream->descriptor_ = descriptor;
  stream->size_ = size;
  stream->identity_ = IdentityOfOpenFile(descriptor);
  return stream;
}

std::unique_ptr<FileStream> FileStream::FromMemory(std::vector<uint8_t> bytes) {
  std::unique_ptr<FileStream> stream(new FileStream);
  // The size is taken before the move, which leaves `bytes` without its contents.
  stream->size_ = static_cast<int64_t>(bytes.size());
  stream->memory_ = std::move(bytes);
  return stream;
}

std::unique_ptr<FileStream> FileStream::FromSource(std::unique_ptr<const ByteSource> source, int64_t size) {
  std::unique_ptr<FileStream> stream(new FileStream);
  stream->source_ = std::move(source);
  stream->size_ = std::max<int64_t>(size, 0);
  return stream;
}

std::optional<FileBytes> FileStream::MapWhole() const {
  if (descriptor_ < 0 || size_ <= 0) return std::nullopt;
  return FileBytes::Map(descriptor_, static_cast<size_t>(size_));
}

FileStream::~FileStream() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool FileStream::Seek(int64_t offset) {
  if (offset < 0) return false;
  position_ = offset;
  return true;
}

int64_t FileStream::Read(void* buffer, int64_t bytes) {
  const int64_t done = ReadAt(position_, buffer, bytes);
  if (done > 0) position_ += done;
  return done;
}

int64_t FileStream::ReadAt(int64_t offset, void* buffer, int64_t bytes) const {
  if (offset < 0 || bytes < 0 || (bytes > 0 && buffer == nullptr)) return -1;
  // Cut to what is left: of 100 bytes, 50 asked at offset 90 give 10, and any asked at 120 give 0,
  // which is no error. Below this line the offset lies within the size, which the memcpy relies
  // on.
  const int64_t wanted = std::min(bytes, std::max<int64_t>(0, size_ - offset));
  if (wanted == 0) return 0;
  auto* out = static_cast<uint8_t*>(buffer);
  if (source_) return source_->ReadAt(offset, out, wanted);
  if (descriptor_ < 0) {
    std::memcpy(out, memory_.data() + offset, static_cast<size_t>(wanted));
    return wanted;
  }
  int64_t done = 0;
  bool failed = false;
  while (done < wanted) {
    // pread leaves the descriptor's own offset alone, so threads sharing the stream do not disturb
    // each other.
    const ssize_t got = ::pread(descriptor_, out + done, static_cast<size_t>(wanted - done), offset + done);
    if (got < 0 && errno == EINTR) continue;
    failed = got < 0;
    if (got <= 0) break;  // a failure, or the file got shorter since it was opened
    done += got;
  }
  // A failure after some bytes still reports those bytes; -1 would lose them.
  if (failed && done == 0) return -1;
  return done;
}

int64_t FileStream::SizeNow() const {
  if (descriptor_ < 0) return size_;
  struct stat info{};
  if (::fstat(descriptor_, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace platform
