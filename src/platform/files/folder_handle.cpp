/*
 * Wraps an open directory descriptor and does its work on entries relative to that descriptor, so
 * that renaming or replacing the folder's path does not redirect later steps. A walk starts with
 * an open by path, then goes down one name at a time, each step giving a new handle with its own
 * descriptor. Methods that take a name check it with IsPlainName before the system sees it.
 * Failures come back as nullopt, false or a Missing kind.
 */
#include "platform/files/folder_handle.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/files/path_lookup.h"

namespace platform {

namespace {

OwnKind KindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return OwnKind::File;
  if (S_ISDIR(mode)) return OwnKind::Folder;
  if (S_ISLNK(mode)) return OwnKind::Link;
  return OwnKind::Other;
}

// The kind a listing tells, when the file system tells it.
std::optional<OwnKind> KindOfType(unsigned char type) {
  switch (type) {
    case DT_REG: return OwnKind::File;
    case DT_DIR: return OwnKind::Folder;
    case DT_LNK: return OwnKind::Link;
    case DT_UNKNOWN: return std::nullopt;
    default: return OwnKind::Other;
  }
}

}  // namespace

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

// The source is left with -1, so its destructor closes nothing and the descriptor has one owner.
FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

std::optional<FolderHandle> FolderHandle::Open(const std::filesystem::path& folder) {
  // Links are followed here, the last name included, unlike in OpenChild.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

std::optional<FolderHandle> FolderHandle::OpenChild(std::string_view name) const {
  if (!IsPlainName(name)) return std::nullopt;
  // With O_NOFOLLOW a link put in the folder's place makes the open fail, even if the name was
  // looked at just before.
  const int fd = ::openat(fd_, std::string(name).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

std::optional<FolderHandle> FolderHandle::Reopen() const {
  const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

std::optional<FolderHandle> FolderHandle::OpenParent() const {
  // At the root of the file system ".." is the root itself, so a climb must end by comparing ids,
  // not by waiting for a failure.
  const int fd = ::openat(fd_, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  return FolderHandle(fd);
}

FolderId FolderHandle::Id() const {
  struct stat status {};
  if (::fstat(fd_, &status) != 0) return {};
  return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

std::optional<std::vector<OwnEntry>> FolderHandle::List() const {
  // The listing reads through a descriptor of its own, so this one keeps
  // its place for the lookups beside it.
  const int listed = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return std::nullopt;
  DIR* folder = ::fdopendir(listed);
  // Only a successful fdopendir takes the descriptor over; closedir then closes it.
  if (folder == nullptr) {
    ::close(listed);
    return std::nullopt;
  }
  std::vector<OwnEntry> entries;
  bool failed = false;
  for (;;) {
    // readdir returns null both at the end and on an error, and only errno tells them apart.
    errno = 0;
    const dirent* entry = ::readdir(folder);
    if (entry == nullptr) {
      failed = errno != 0;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::optional<OwnKind> kind = KindOfType(entry->d_type);
    // An entry gone before this second look is still listed, as Missing.
    entries.push_back({std::string(name), kind ? *kind : KindOf(name)});
  }
  ::closedir(folder);
  if (failed) return std::nullopt;
  // The order is by bytes, so "B" comes before "a".
  std::sort(entries.begin(), entries.end(), [](const OwnEntry& a, const OwnEntry& b) { return a.name < b.name; });
  return entries;
}

OwnKind FolderHandle::KindOf(std::string_view name) const {
  if (!IsPlainName(name)) return OwnKind::Missing;
  struct stat status {};
  if (::fstatat(fd_, std::string(name).c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return OwnKind::Missing;
  return KindOfMode(status.st_mode);
}

bool FolderHandle::MakeFolder(std::string_view name) const {
  if (!IsPlainName(name)) return false;
  ::mkdirat(fd_, std::string(name).c_str(), 0777);
  // The result of mkdirat is not needed: a folder already there counts as success, a link to one
  // does not.
  return KindOf(name) == OwnKind::Folder;
}

bool FolderHandle::RemoveEmptyFolder(std::string_view name) const {
  return IsPlainName(name) && ::unlinkat(fd_, std::string(name).c_str(), AT_REMOVEDIR) == 0;
}

bool FolderHandle::RemoveFile(std::string_view name) const {
  return IsPlainName(name) && ::unlinkat(fd_, std::string(name).c_str(), 0) == 0;
}

bool RenameFileAt(const FolderHandle& from, std::string_view fromName, const FolderHandle& to,
                  std::string_view toName) {
  if (!IsPlainName(fromName) || !IsPlainName(toName)) {
    errno = EINVAL;
    return false;
  }
  // An existing file at the new name is replaced in one step; across file systems the call fails
  // with EXDEV.
  return ::renameat(from.fd(), std::string(fromName).c_str(), to.fd(), std::string(toName).c_str()) == 0;
}

}  // namespace platform
