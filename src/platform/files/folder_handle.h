#pragma once
// A folder held open by its descriptor, so that a walk down a tree finds
// each name from the folder it stands in: every step costs the same however
// deep the tree is, no path grows with the depth, and a step never passes
// through a symbolic link (a link met on the way is an entry like any other,
// to be left alone).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/owned_descriptor.h"

namespace platform {

// What a name of a folder is, the name itself looked at (a link is a link,
// wherever it leads).
enum class OwnKind { Missing, File, Folder, Link, Other };

// Which folder a handle holds, whatever names lead to it.
struct FolderId {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FolderId&) const = default;
};

struct OwnEntry {
  std::string name;
  OwnKind kind = OwnKind::Other;
};

class FolderHandle {
 public:
  FolderHandle() = default;
  // Takes over the descriptor of an open folder.
  explicit FolderHandle(OwnedDescriptor folder) : fd_(folder.Release()) {}
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // `folder` as it is given (links on its way followed: the caller found it
  // and trusts it); nullopt when it is no folder.
  static std::optional<FolderHandle> Open(const std::filesystem::path& folder);
  // The folder `name` in this one, only when `name` itself is a folder and
  // no link.
  std::optional<FolderHandle> OpenChild(std::string_view name) const;
  // This same folder, under a handle of its own (open for reading, though
  // this one may be a place to walk from alone).
  std::optional<FolderHandle> Reopen() const;
  // The folder this one lies in ("..").
  std::optional<FolderHandle> OpenParent() const;
  FolderId Id() const;
  bool valid() const { return fd_ >= 0; }

  // The entries, in byte order of their names ("." and ".." left out);
  // nullopt when the folder cannot be read.
  std::optional<std::vector<OwnEntry>> List() const;
  OwnKind KindOf(std::string_view name) const;

  // A new folder `name`; true when a folder (no link) stands there after.
  bool MakeFolder(std::string_view name) const;
  // Removes the folder `name` when it is empty; false otherwise.
  bool RemoveEmptyFolder(std::string_view name) const;
  bool RemoveFile(std::string_view name) const;

  int fd() const { return fd_; }

 private:
  explicit FolderHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Renames the file `fromName` of `from` to `toName` of `to`, replacing a
// file there (a link there is replaced, never written through); false when
// the rename fails (errno tells why, EXDEV across file systems).
bool RenameFileAt(const FolderHandle& from, std::string_view fromName, const FolderHandle& to,
                  std::string_view toName);

}  // namespace platform
