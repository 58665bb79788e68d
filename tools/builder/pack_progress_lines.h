#pragma once
// The lines a packing program prints while it packs, so that a long packing
// says what it is at: a large file as it starts, and every few seconds how
// many files are packed and the one being packed (with how much of it, when
// it is large). A packing that ends within the first few seconds prints
// nothing.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "builder/archive_writer.h"

namespace builder {

// Files from this size on are named as they start.
inline constexpr uint64_t kPackLargeFileBytes = uint64_t{8} << 20;
// At most this long without a line while packing.
inline constexpr std::chrono::seconds kPackQuietTime{3};

class PackProgressLines {
 public:
  using Clock = std::chrono::steady_clock;

  // `print` gets each line, without its line end; `start` is when the
  // packing started.
  PackProgressLines(std::function<void(const std::string&)> print, Clock::time_point start)
      : print_(std::move(print)), lastLine_(start) {}

  // What the packing of `archive` is at, at `now`.
  void Told(const std::filesystem::path& archive, const ArchiveProgress& progress, Clock::time_point now);

 private:
  std::function<void(const std::string&)> print_;
  Clock::time_point lastLine_;
};

// "117.8 MiB", "512 KiB", "20 bytes".
std::string ByteSizeText(uint64_t bytes);

}  // namespace builder
