#include "platform/files/unnamed_file.h"

#include <fcntl.h>
#include <stdlib.h>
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

std::vector<std::filesystem::path> TemporaryFolders() {
  std::vector<std::filesystem::path> folders{SystemTemporaryFolder()};
  if (folders.front() != "/tmp") folders.emplace_back("/tmp");
  return folders;
}

std::optional<OwnedDescriptor> CreateUnnamedFile(const std::filesystem::path& folder, std::string& error,
                                                 UnnamedFileWay way) {
  if (way == UnnamedFileWay::Unnamed) {
    OwnedDescriptor file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file.valid()) return file;
    // Only a file system that has no unnamed files is tried the other way.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      error = std::strerror(errno);
      return std::nullopt;
    }
  }
  // mkostemp creates the file under a name no one holds (O_EXCL), so the
  // descriptor is the file made here, never one planted at that name.
  const std::string pattern = (folder / "vizu-unnamed-XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  OwnedDescriptor file(::mkostemp(name.data(), O_CLOEXEC));
  if (!file.valid()) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  if (::unlink(name.data()) != 0) {
    error = std::strerror(errno);
    return std::nullopt;  // a file that would stay on disk is not used
  }
  return file;
}

}  // namespace platform
