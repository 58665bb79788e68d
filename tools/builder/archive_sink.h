#pragma once
// Where a build writes its archive: bytes written at offsets, since the
// header at the start, and the sizes of a stored run, are known only once
// what follows them is written. A build writes each byte range once or
// more, in the end every byte of the archive, and ends it at its size.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace builder {

class ArchiveSink {
 public:
  virtual ~ArchiveSink() = default;
  // False, with the reason in `error`, when the bytes cannot all be written.
  virtual bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string& error) = 0;
  // The archive is `size` bytes long: what was written beyond goes.
  virtual bool EndAt(uint64_t size, std::string& error) = 0;
};

class MemoryArchiveSink : public ArchiveSink {
 public:
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string& error) override;
  bool EndAt(uint64_t size, std::string& error) override;
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// An open file, written with pwrite and cut with ftruncate; its descriptor
// stays the caller's. `name` names it in the reasons.
class DescriptorArchiveSink : public ArchiveSink {
 public:
  DescriptorArchiveSink(int descriptor, std::string name) : descriptor_(descriptor), name_(std::move(name)) {}
  bool WriteAt(uint64_t offset, std::span<const uint8_t> bytes, std::string& error) override;
  bool EndAt(uint64_t size, std::string& error) override;

 private:
  int descriptor_;
  std::string name_;
};

}  // namespace builder
