/*
 * Turns the packer's progress reports into printed lines, at a bounded rate. Told weighs each
 * report against the time of the last line and either prints one line or drops the report. The two
 * size helpers pick a unit and format the numbers for those lines.
 */
#include "builder/pack_progress_lines.h"

#include <cstdio>

namespace builder {

namespace {

constexpr uint64_t kMiB = uint64_t{1} << 20;

const char* StageWord(ArchiveStage stage) {
  switch (stage) {
    case ArchiveStage::kCounting:
      return "reading";
    case ArchiveStage::kCompressing:
      return "compressing";
    case ArchiveStage::kCoding:
      return "Huffman-coding";
    case ArchiveStage::kCopying:
      return "copying";
    case ArchiveStage::kStarting:
      break;
  }
  return "starting";
}

}  // namespace

std::string ByteSizeText(uint64_t bytes) {
  char text[32];
  if (bytes >= kMiB) {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / kMiB);
  } else if (bytes >= 1024) {
    std::snprintf(text, sizeof text, "%llu KiB", static_cast<unsigned long long>(bytes / 1024));
  } else {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  }
  return text;
}

std::string ByteShareText(uint64_t part, uint64_t whole) {
  char text[64];
  // The whole alone picks the unit, so both numbers compare directly: 524288 of 2097152 bytes
  // reads "0.5 of 2.0 MiB".
  if (whole >= kMiB) {
    std::snprintf(text, sizeof text, "%.1f of %.1f MiB", static_cast<double>(part) / kMiB,
                  static_cast<double>(whole) / kMiB);
  } else if (whole >= 1024) {
    // Whole KiB are rounded down, so 3583 bytes done still shows as 3.
    std::snprintf(text, sizeof text, "%llu of %llu KiB", static_cast<unsigned long long>(part / 1024),
                  static_cast<unsigned long long>(whole / 1024));
  } else {
    std::snprintf(text, sizeof text, "%llu of %llu bytes", static_cast<unsigned long long>(part),
                  static_cast<unsigned long long>(whole));
  }
  return text;
}

void PackProgressLines::Told(const std::filesystem::path& archive, const ArchiveProgress& progress) {
  const Clock::time_point now = now_();
  const bool starting = progress.stage == ArchiveStage::kStarting;
  std::string line;
  // A large file is named at once, however recent the last line; a smaller one waits for the
  // interval below.
  if (starting && progress.fileBytes >= kPackLargeFileBytes) {
    line = "packing " + std::string(progress.file) + " (" + ByteSizeText(progress.fileBytes) + ") into " +
           archive.filename().string();
  } else if (now - lastLine_ >= kPackLineInterval) {
    line = std::to_string(progress.filesDone) + " of " + std::to_string(progress.files) + " files packed into " +
           archive.filename().string() + ", now " + std::string(progress.file);
    // A file just starting has no work to report yet, so its line ends at the name.
    if (!starting)
      line += ": " + std::string(StageWord(progress.stage)) + ", " +
              ByteShareText(progress.fileBytesDone, progress.fileBytes);
  } else {
    return;
  }
  // Both kinds of line restart the interval, so a large file's line also delays the next count.
  lastLine_ = now;
  print_(line);
}

}  // namespace builder
