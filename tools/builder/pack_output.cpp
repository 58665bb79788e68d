/*
 * Writes a set of output files that take their names together at the end, and reads or removes
 * files from an earlier packing. Begin starts an output, Write appends to the one begun last, and
 * Commit puts them in place in the order they were begun.
 */
#include "builder/pack_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/small_regular_file.h"

namespace builder {

namespace fs = std::filesystem;

namespace {

std::string CannotWriteText(const fs::path& path, const std::string& reason) {
  return "cannot write " + path.string() + ": " + reason;
}

}  // namespace

// The descriptor returned still belongs to the writer kept in `outputs_`, so the caller must not
// close it.
int PackOutputs::Begin(int folderFd, const std::string& name, const fs::path& path, std::string& error) {
  // A folder at the name would refuse the rename at the end, after other
  // outputs had taken their places: it is refused before any is written.
  struct stat atName {};
  // The name itself is looked at, so a link that points to a folder is not refused here.
  if (::fstatat(folderFd, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(atName.st_mode)) {
    error = CannotWriteText(path, std::strerror(EISDIR));
    return -1;
  }
  auto writer = std::make_unique<platform::WholeFileWriter>();
  std::string reason;
  if (!writer->OpenIn(folderFd, name, reason)) {
    error = CannotWriteText(path, reason);
    return -1;
  }
  const int fd = writer->fd();
  outputs_.push_back({std::move(writer), path});
  return fd;
}

bool PackOutputs::Write(std::string_view bytes, std::string& error) {
  if (outputs_.empty()) return false;
  const Output& output = outputs_.back();
  errno = 0;
  if (platform::WriteAllBytes(output.writer->fd(), bytes)) return true;
  error = CannotWriteText(output.path, errno != 0 ? std::strerror(errno) : "the file system took no more");
  return false;
}

bool PackOutputs::Commit(std::string& error) {
  // The renames are separate steps: when the third of four fails, the first two have already
  // replaced their targets.
  for (Output& output : outputs_) {
    std::string reason;
    if (output.writer->Commit(platform::ExistingTarget::Replace, reason) != platform::WholeFileResult::Written) {
      error = CannotWriteText(output.path, reason);
      Discard();
      return false;
    }
  }
  outputs_.clear();
  return true;
}

std::optional<OldFile> ReadOldFile(int folderFd, const std::string& name, size_t largest) {
  OldFile old;
  auto bytes = platform::ReadSmallRegularFileIn(folderFd, name, largest, old.identity);
  if (!bytes) return std::nullopt;
  old.bytes = std::move(*bytes);
  return old;
}

bool RemoveOldFile(int folderFd, const std::string& name, const OldFile& old, std::string& error) {
  struct stat atName {};
  // Device and inode must match those noted when the old file was read. A name that is gone or now
  // holds another file is left alone and counts as success.
  if (::fstatat(folderFd, name.c_str(), &atName, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(atName.st_mode) ||
      atName.st_dev != old.identity.device || atName.st_ino != old.identity.inode)
    return true;
  // ENOENT means the file vanished after the check, which is the result wanted.
  if (::unlinkat(folderFd, name.c_str(), 0) == 0 || errno == ENOENT) return true;
  error = std::strerror(errno);
  return false;
}

}  // namespace builder
