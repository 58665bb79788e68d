#include "runtime/file_writing.h"

#include "platform/files/whole_file_writer.h"

std::string ToCrLfLineEnds(std::string_view text) {
  std::string converted;
  converted.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) converted.push_back('\r');
    converted.push_back(text[i]);
  }
  return converted;
}

bool WriteAllToFile(int fd, std::string_view bytes) { return platform::WriteAllBytes(fd, bytes); }

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
  return WriteFileReplacing(path, bytes, WriteAllToFile);
}

bool WriteFileReplacing(const std::filesystem::path& path, std::string_view bytes, const FileChunkWriter& writeAll) {
  std::string reason;
  const auto fill = [&](int fd, std::string&) { return writeAll(fd, bytes); };
  return platform::WriteWholeFile(path, fill, reason) == platform::WholeFileResult::Written;
}
