#pragma once
// The bytes of a whole file, held for a reader: either the file's pages
// mapped privately (large files on disk: nothing is copied or cleared, the
// pages come straight from the system's file cache), or bytes in memory
// (archived files, small files, files that cannot be mapped). Writable
// either way: a write to a mapped page gives the process its own copy of
// that page and never reaches the file.
//
// A mapped file that another program cuts short while it is held loses the
// pages past its new end: they read as zeros (see mapping_watch.h) and
// CutShort tells it, so that the reader reports the file as damaged. The
// runtime's own writers replace files by renaming a new one into place,
// which leaves a held mapping intact.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::vector<uint8_t> bytes) : memory_(std::move(bytes)) {}
  ~FileBytes() { Unmap(); }
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  // The first `size` bytes of the open file `descriptor`, mapped and
  // watched; nothing when the system refuses or no watch is free (the
  // caller then reads the file).
  static std::optional<FileBytes> Map(int descriptor, size_t size);

  uint8_t* data() { return mapped_ ? mapped_ : memory_.data(); }
  const uint8_t* data() const { return mapped_ ? mapped_ : memory_.data(); }
  size_t size() const { return mapped_ ? mappedSize_ : memory_.size(); }
  bool empty() const { return size() == 0; }
  uint8_t& operator[](size_t index) { return data()[index]; }
  const uint8_t& operator[](size_t index) const { return data()[index]; }
  operator std::span<uint8_t>() { return {data(), size()}; }
  operator std::span<const uint8_t>() const { return {data(), size()}; }
  bool mapped() const { return mapped_ != nullptr; }
  // The mapped file was cut short while it was held: pages past its new end
  // read as zeros. Never for bytes in memory.
  bool CutShort() const;

  // Empties the bytes; the in-memory storage is handed back (empty, its
  // capacity kept) for the next file.
  std::vector<uint8_t> TakeStorage();

 private:
  void Unmap();

  std::vector<uint8_t> memory_;
  uint8_t* mapped_ = nullptr;
  size_t mappedSize_ = 0;
  int watch_ = -1;  // of the mapping, see mapping_watch.h
};

}  // namespace platform
