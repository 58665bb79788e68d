/*
 * Builds a temporary file that only its descriptor can reach. Create hands the open descriptor to
 * a SpoolFile, Append adds bytes at its current position, and Finish gives the descriptor away to
 * a FileStream, so every Append must come before Finish.
 */
#include "platform/files/spool_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

std::filesystem::path SystemTemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  if (folder && folder[0] == '/') return folder;
  return "/tmp";
}

std::optional<SpoolFile> SpoolFile::Create(const std::filesystem::path& folder, std::string& error) {
  OwnedDescriptor file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (file.valid()) return SpoolFile(std::move(file));
  // Only a file system that has no unnamed files is tried the other way.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string pattern = (folder / "vizu-spool-XXXXXX").string();
  // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer;
  // unlink then reads the real name from it.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  file = OwnedDescriptor(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.valid()) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  ::unlink(name.data());
  return SpoolFile(std::move(file));
}

bool SpoolFile::Append(std::span<const uint8_t> bytes, std::string& error) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(file_.get(), bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = wrote < 0 ? std::strerror(errno) : "nothing written";
      return false;
    }
    // A write may take only part of the bytes: if 4 of 10 are taken, the next pass offers the
    // remaining 6.
    bytes = bytes.subspan(static_cast<size_t>(wrote));
  }
  return true;
}

std::unique_ptr<FileStream> SpoolFile::Finish(std::string& error) && {
  return FileStream::FromOpenFile(std::move(file_), error);
}

}  // namespace platform
