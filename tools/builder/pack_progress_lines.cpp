#include "builder/pack_progress_lines.h"

#include <cstdio>

namespace builder {

std::string ByteSizeText(uint64_t bytes) {
  char text[32];
  if (bytes >= (uint64_t{1} << 20)) {
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(bytes) / (1 << 20));
  } else if (bytes >= 1024) {
    std::snprintf(text, sizeof text, "%llu KiB", static_cast<unsigned long long>(bytes / 1024));
  } else {
    std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
  }
  return text;
}

void PackProgressLines::Told(const std::filesystem::path& archive, const ArchiveProgress& progress,
                             Clock::time_point now) {
  const bool large = progress.fileBytes >= kPackLargeFileBytes;
  const std::string file(progress.file);
  const std::string into = archive.filename().string();
  std::string line;
  if (large && progress.fileBytesDone == 0) {
    line = "packing " + file + " (" + ByteSizeText(progress.fileBytes) + ") into " + into;
  } else if (now - lastLine_ >= kPackQuietTime) {
    line = std::to_string(progress.filesDone) + " of " + std::to_string(progress.files) + " files packed into " +
           into + ", now " + file;
    if (large)
      line += ": " + std::to_string(progress.fileBytesDone * 100 / progress.fileBytes) + "% of " +
              ByteSizeText(progress.fileBytes);
  } else {
    return;
  }
  lastLine_ = now;
  print_(line);
}

}  // namespace builder
