#pragma once
// What a build of an archive is at, for a caller that tells the user.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace builder {

// What is being done to the file being stored. A file is read once or more,
// each time from its start: to count its bytes (for the coders' tables), to
// compress it, to write it coded, or to copy it as it is.
enum class ArchiveStage { kStarting, kCounting, kCompressing, kCoding, kCopying };

// The file being stored ("/"-separated from the archive's top) and its size,
// what is being done to it and how much of it that has read so far, and how
// many of the archive's files were stored before it.
struct ArchiveProgress {
  std::string_view file;
  uint64_t fileBytes = 0;
  ArchiveStage stage = ArchiveStage::kStarting;
  uint64_t fileBytesDone = 0;
  size_t filesDone = 0;
  size_t files = 0;
};
// Told at the start of each file (kStarting, nothing done) and after each
// piece of it read in a later stage (at most a MiB apart), so that a caller
// hears of a large file every fraction of a second.
using ArchiveProgressListener = std::function<void(const ArchiveProgress&)>;

}  // namespace builder
