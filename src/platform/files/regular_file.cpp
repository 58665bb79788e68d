/*
 * Opens first and then examines the open descriptor instead of the path, so the entry checked is
 * the very one the caller reads.
 */
#include "platform/files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

int OpenRegularFile(const std::filesystem::path& file, int64_t& size, std::string& error, LinkAtName link) {
  // O_NOFOLLOW covers only the last step of the path; links in the folders before it are still
  // followed.
  const int noFollow = link == LinkAtName::Refuse ? O_NOFOLLOW : 0;
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | noFollow);
  if (descriptor < 0) {
    error = std::strerror(errno);
    return -1;
  }
  if (!IsOpenRegularFile(descriptor, size, error)) {
    ::close(descriptor);
    return -1;
  }
  return descriptor;
}

bool IsOpenRegularFile(int descriptor, int64_t& size, std::string& error) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = kNotRegularFile;
    return false;
  }
  size = static_cast<int64_t>(info.st_size);
  return true;
}

}  // namespace platform
