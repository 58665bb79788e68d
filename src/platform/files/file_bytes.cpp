/*
 * Keeps a mapping and its watch together as one holding. Map hands out both or neither, a move
 * leaves the other object without them, and Unmap gives both back, in the destructor and before
 * new bytes are taken over.
 */
#include "platform/files/file_bytes.h"

#include <sys/mman.h>

#include <utility>

#include "platform/files/mapping_watch.h"

namespace platform {

FileBytes::FileBytes(FileBytes&& other) noexcept
    : memory_(std::move(other.memory_)),
      mapped_(std::exchange(other.mapped_, nullptr)),
      mappedSize_(std::exchange(other.mappedSize_, 0)),
      watch_(std::exchange(other.watch_, mapping_watch::kNone)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    Unmap();
    memory_ = std::move(other.memory_);
    mapped_ = std::exchange(other.mapped_, nullptr);
    mappedSize_ = std::exchange(other.mappedSize_, 0);
    watch_ = std::exchange(other.watch_, mapping_watch::kNone);
  }
  return *this;
}

std::optional<FileBytes> FileBytes::Map(int descriptor, size_t size) {
  if (descriptor < 0 || size == 0) return std::nullopt;
  void* pages = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, descriptor, 0);
  if (pages == MAP_FAILED) return std::nullopt;
  const int watch = mapping_watch::Watch(pages, size);
  // Without a watch the pages are given back at once: touching a page past the end of a shortened
  // file would otherwise raise SIGBUS.
  if (watch == mapping_watch::kNone) {
    ::munmap(pages, size);
    return std::nullopt;
  }
  FileBytes bytes;
  bytes.watch_ = watch;
  bytes.mapped_ = static_cast<uint8_t*>(pages);
  bytes.mappedSize_ = size;
  return bytes;
}

std::vector<uint8_t> FileBytes::TakeStorage() {
  Unmap();
  std::vector<uint8_t> storage = std::move(memory_);
  memory_ = {};
  storage.clear();
  return storage;
}

bool FileBytes::CutShort() const { return mapped_ && mapping_watch::CutShort(watch_); }

void FileBytes::Unmap() {
  // The watch ends before the pages go, so that it never covers addresses the system may already
  // have given to another mapping.
  mapping_watch::Unwatch(std::exchange(watch_, mapping_watch::kNone));
  if (mapped_) ::munmap(mapped_, mappedSize_);
  mapped_ = nullptr;
  mappedSize_ = 0;
}

}  // namespace platform
