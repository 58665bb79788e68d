#pragma once
// The archive reading that start-up hands to the game file system, and the
// archives it holds in memory. Start-up makes one with the key text and the
// built-in padding text, passes Opener() to GameFiles::SetArchiveReading,
// preloads archives within its memory budget (PreloadArchive), and shutdown lets
// them go (ReleaseArchive, ReleaseAll). An archive preloaded is read whole once,
// its contents unkeyed in place, and served from memory by every archive the
// opener opens for that file afterwards; an archive still in use when it is
// released stays in memory until its last user is gone.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/archive_source.h"

namespace archive {

class ArchivePreloads {
 public:
  ArchivePreloads(std::string keyText, std::string paddingText);
  ~ArchivePreloads();
  ArchivePreloads(const ArchivePreloads&) = delete;
  ArchivePreloads& operator=(const ArchivePreloads&) = delete;

  // False, with a reason that never holds the key, when the file cannot be
  // read or is no archive. Preloading a file again changes nothing.
  bool PreloadArchive(const std::filesystem::path& file, std::string& error);
  // The same for the archive file at `file` read from `opened`, the file the
  // game file system opened for it (the path is not opened again).
  bool PreloadArchive(const std::filesystem::path& file, const platform::FileStream& opened, std::string& error);
  void ReleaseArchive(const std::filesystem::path& file);
  void ReleaseAll();
  bool IsPreloaded(const std::filesystem::path& file) const;
  uint64_t PreloadedBytes() const;

  // Opens archives for the game file system. Files preloaded with the same
  // key text are served from memory; the others are read from disk. A
  // preloaded file is known by the file itself (its device and inode), as
  // the descriptor the opener is handed tells it, whatever name reached it;
  // the paths the calls above name are opened to tell theirs. The opener
  // may outlive this object; it then reads from disk only.
  platform::ArchiveOpener Opener() const;

  // After preloading, archives the game file system opened from disk before
  // keep reading from disk until it forgets them
  // (GameFiles::DropOpenedArchives).

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace archive
