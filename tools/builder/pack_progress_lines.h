#pragma once
// The lines a packing program prints while it packs, so that a long packing
// says what it is at: a large file as it starts, and every few seconds how
// many files are packed, the one being packed, what is being done to it and
// how much of it is done. A packing that ends within the first seconds
// prints nothing.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "builder/archive_progress.h"

namespace builder {

// Files from this size on are named as they start.
inline constexpr uint64_t kPackLargeFileBytes = uint64_t{8} << 20;
// At most this long without a line while packing, from the start on.
inline constexpr std::chrono::seconds kPackQuietTime{3};
// A line is printed at the first thing told this long after the last line
// (or the start). The archive writer tells after every MiB it reads, a
// fraction of a second apart even on a loaded machine, so the lines come
// within kPackQuietTime of each other.
inline constexpr std::chrono::milliseconds kPackLineInterval{2500};

class PackProgressLines {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  // `print` gets each line, without its line end; `now` tells the time. The
  // packing starts as the object is made.
  PackProgressLines(std::function<void(const std::string&)> print, Now now)
      : print_(std::move(print)), now_(std::move(now)), lastLine_(now_()) {}

  // What the packing of `archive` is at.
  void Told(const std::filesystem::path& archive, const ArchiveProgress& progress);

 private:
  std::function<void(const std::string&)> print_;
  Now now_;
  Clock::time_point lastLine_;
};

// "117.8 MiB", "512 KiB", "20 bytes".
std::string ByteSizeText(uint64_t bytes);
// "40.0 of 121.1 MiB", "3 of 700 KiB": a part of a whole, in the unit of the whole.
std::string ByteShareText(uint64_t part, uint64_t whole);

}  // namespace builder
