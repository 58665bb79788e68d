#pragma once
// Writing a file whole, the one way every writer of the program puts a file
// on the disk: the bytes go to a fresh temporary file beside the target,
// created new under a name no one else uses (a link or a file planted at
// that name is never opened), are flushed to the disk, and the temporary is
// then renamed onto the target. A target that is a link is replaced by the
// file, never written through; the old file stays whole until the new one
// is complete, even when the program is killed halfway.
//
// Temporaries are named ".<target name>.<pid>-<run>-<n>.writing": the
// process and this run of it that made them. At the run's first write into
// a folder (see swept_folders.h), the temporaries there of processes that
// no longer run (or of an earlier run under the same process number) are
// removed; later writes there do not list the folder again. No other name
// beside the target is ever removed: a file there (say "<target>.writing")
// is the game's own.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

enum class WholeFileResult { Written, NameTaken, Failed };

// What happens to a file already at the target.
enum class ExistingTarget {
  Replace,  // the new file takes its place
  Keep,     // the write ends with NameTaken and leaves it as it is
};

// Flushes an open file's or folder's data to the disk: 0, or -1 with errno
// set.
using FileSync = std::function<int(int fd)>;
// The flush every writer uses (fsync); only tests that watch the flush
// give a writer another.
int SyncFileToDisk(int fd);

// The temporary file of one write, open for writing. Destroying it before
// Commit removes the temporary.
class WholeFileWriter {
 public:
  explicit WholeFileWriter(FileSync sync = SyncFileToDisk) : sync_(std::move(sync)) {}
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Opens the target's folder, removes stale temporaries there (at the
  // run's first write into it) and creates the temporary. False, with a reason, when any of that fails.
  bool Open(const std::filesystem::path& target, std::string& reason);
  // The same for the target `targetName` in the open folder `folderFd`
  // (which stays the caller's; a descriptor opened with O_PATH will do):
  // the stale temporaries are looked for in that folder alone.
  bool OpenIn(int folderFd, std::string_view targetName, std::string& reason);
  // The temporary's descriptor, for writing (-1 before Open succeeded).
  int fd() const { return fd_; }
  // The temporary's name inside the target's folder.
  const std::string& temporaryName() const { return temporaryName_; }
  // Flushes the temporary to the disk and closes it, moves it onto the
  // target and flushes the folder, both through the writer's sync. A failed
  // flush of the temporary fails the write before anything is moved; a
  // failed flush of the folder fails it too ("cannot flush the folder: ..."),
  // the new file then in place, unless the folder's file system flushes no
  // folders (EINVAL, EOPNOTSUPP). On anything but Written the temporary is
  // removed.
  WholeFileResult Commit(ExistingTarget existing, std::string& reason);
  // Closes and removes the temporary, where its name still names the file
  // this writer made; the target stays as it was.
  void Abandon();

 private:
  bool NamesTemporary() const;

  FileSync sync_;
  int folderFd_ = -1;
  int fd_ = -1;
  std::string targetName_;
  std::string temporaryName_;
  dev_t temporaryDevice_ = 0;  // the identity of the file the writer made
  ino_t temporaryInode_ = 0;
};

// Fills the open temporary; false, with a reason, on failure.
using WholeFileFiller = std::function<bool(int fd, std::string& reason)>;

// Open, fill and commit in one call, flushed through `sync`.
WholeFileResult WriteWholeFile(const std::filesystem::path& target, const WholeFileFiller& fill, std::string& reason,
                               ExistingTarget existing = ExistingTarget::Replace, const FileSync& sync = SyncFileToDisk);
// The same for the target `targetName` in the open folder `folderFd` (a
// folder held by the walk that judged its name).
WholeFileResult WriteWholeFileIn(int folderFd, std::string_view targetName, const WholeFileFiller& fill,
                                 std::string& reason, ExistingTarget existing = ExistingTarget::Replace,
                                 const FileSync& sync = SyncFileToDisk);
// Writes `bytes` whole to `target`, replacing what is there, flushed
// through `sync`.
bool WriteWholeFileBytes(const std::filesystem::path& target, std::string_view bytes, std::string& reason,
                         const FileSync& sync = SyncFileToDisk);
// The same for the target `targetName` in the open folder `folderFd`.
bool WriteWholeFileBytesIn(int folderFd, std::string_view targetName, std::string_view bytes, std::string& reason,
                           const FileSync& sync = SyncFileToDisk);

// Removes the temporaries this process made in this run in `folder`: for a
// program about to end without finishing its writes (their writers held in
// a call that does not return). The targets are left as they are.
void RemoveThisRunsTemporaries(const std::filesystem::path& folder);
// The same in the open folder `folderFd`.
void RemoveThisRunsTemporariesIn(int folderFd);

// Writes all of `bytes` to the open file `fd`, retried when interrupted;
// false on any failure.
bool WriteAllBytes(int fd, std::string_view bytes);
// The same, telling how many of the bytes were written before a failure
// (errno tells why; a full disk may take part of them).
size_t WriteBytesUntilFailure(int fd, std::string_view bytes);

// Copies what is left of the open file `from` to the open file `to` in
// pieces, so a file far larger than memory should hold costs one piece;
// retried when interrupted. Asks `stop` before each piece (when given) and
// gives up when it says so. False on any failure or stop.
bool CopyAllBytes(int from, int to, const std::function<bool()>& stop = {});

// True when `name` (a file name, no folder) is the name of a temporary of
// a whole-file write: such a file is never a file of the game.
bool IsWholeFileTemporaryName(std::string_view name);

// The name a temporary of `targetName` gets from the process `pid` in the
// run `run` as its `n`th try (for tests that plant one).
std::string WholeFileTemporaryName(std::string_view targetName, long pid, std::string_view run, unsigned n);
// This run's mark in the temporaries' names, and the number the next
// temporary's name of this run will carry.
const std::string& WholeFileRunMark();
unsigned NextWholeFileTemporaryNumber();

}  // namespace platform
