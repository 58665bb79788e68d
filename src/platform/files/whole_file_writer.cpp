#include "platform/files/whole_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "platform/files/rename_no_replace_at.h"
#include "platform/files/swept_folders.h"

namespace platform {
namespace {

constexpr std::string_view TEMPORARY_ENDING = ".writing";
constexpr size_t RUN_MARK_LENGTH = 8;
// The start of the target's name kept in a temporary's name, so that the
// temporary's name stays within the file system's limit of 255 bytes.
constexpr size_t NAME_PART_LIMIT = 160;
constexpr unsigned CREATE_TRIES = 64;

std::string ErrnoText() { return std::strerror(errno); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool AllOf(std::string_view text, bool (*test)(char)) {
  if (text.empty()) return false;
  for (char c : text)
    if (!test(c)) return false;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The process number and run mark of a temporary's name; false for any
// other name.
bool ParseTemporaryName(std::string_view name, long& pid, std::string_view& run) {
  if (!name.starts_with('.') || !name.ends_with(TEMPORARY_ENDING)) return false;
  name.remove_suffix(TEMPORARY_ENDING.size());
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view mark = name.substr(dot + 1);  // <pid>-<run>-<n>
  const size_t first = mark.find('-');
  const size_t second = mark.rfind('-');
  if (first == std::string_view::npos || first == second) return false;
  const std::string_view pidText = mark.substr(0, first);
  run = mark.substr(first + 1, second - first - 1);
  const std::string_view number = mark.substr(second + 1);
  if (!AllOf(pidText, IsDigit) || !AllOf(number, IsDigit) || run.size() != RUN_MARK_LENGTH || !AllOf(run, IsHexDigit))
    return false;
  const auto parsed = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  return parsed.ec == std::errc() && pid > 0;
}

// A temporary whose writer can no longer finish it: its process is gone, or
// its process number now belongs to this process, in another run.
bool IsStale(long pid, std::string_view run) {
  if (pid == static_cast<long>(::getpid())) return run != WholeFileRunMark();
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes, in the open folder, the temporaries whose process number and run
// `remove` picks. Unlinking removes a link itself, never what it points to;
// folders are left alone.
void RemoveTemporariesIf(int folderFd, bool (*remove)(long pid, std::string_view run)) {
  const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listFd < 0) return;
  DIR* listing = ::fdopendir(listFd);
  if (listing == nullptr) {
    ::close(listFd);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    long pid = 0;
    std::string_view run;
    if (ParseTemporaryName(entry->d_name, pid, run) && remove(pid, run)) stale.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  for (const std::string& name : stale) ::unlinkat(folderFd, name.c_str(), 0);
}

// Removes, in the open folder, the stale temporaries, once a run: a
// temporary goes stale only when its writer is gone, and one gone after
// this run's first look stays until the next run's.
void RemoveStaleTemporariesOnce(int folderFd) {
  if (FirstSweepOfFolder(folderFd)) RemoveTemporariesIf(folderFd, IsStale);
}

// The start of `name` of at most `limit` bytes, not cut inside a UTF-8 character.
std::string_view NamePart(std::string_view name, size_t limit) {
  if (name.size() <= limit) return name;
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

bool SyncAndClose(const FileSync& sync, int fd, std::string& reason) {
  bool ok = true;
  if (sync(fd) != 0) {
    reason = ErrnoText();
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    reason = ErrnoText();
    ok = false;
  }
  return ok;
}

// Numbers the temporaries of this run, so that each has a name of its own.
std::atomic<unsigned>& NextTemporaryNumber() {
  static std::atomic<unsigned> number{0};
  return number;
}

}  // namespace

unsigned NextWholeFileTemporaryNumber() { return NextTemporaryNumber().load(); }

const std::string& WholeFileRunMark() {
  static const std::string mark = [] {
    std::random_device device;
    std::string text(RUN_MARK_LENGTH, '0');
    const uint32_t value = device();
    for (size_t i = 0; i < RUN_MARK_LENGTH; ++i) text[i] = "0123456789abcdef"[(value >> (4 * i)) & 0xF];
    return text;
  }();
  return mark;
}

std::string WholeFileTemporaryName(std::string_view targetName, long pid, std::string_view run, unsigned n) {
  return "." + std::string(NamePart(targetName, NAME_PART_LIMIT)) + "." + std::to_string(pid) + "-" +
         std::string(run) + "-" + std::to_string(n) + std::string(TEMPORARY_ENDING);
}

bool IsWholeFileTemporaryName(std::string_view name) {
  long pid = 0;
  std::string_view run;
  return ParseTemporaryName(name, pid, run);
}

size_t WriteBytesUntilFailure(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (written == 0) break;
    done += static_cast<size_t>(written);
  }
  return done;
}

bool WriteAllBytes(int fd, std::string_view bytes) { return WriteBytesUntilFailure(fd, bytes) == bytes.size(); }

bool CopyAllBytes(int from, int to, const std::function<bool()>& stop) {
  std::vector<char> piece(1 << 16);
  for (;;) {
    if (stop && stop()) return false;
    const ssize_t got = ::read(from, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) return true;
    if (got < 0 || !WriteAllBytes(to, std::string_view(piece.data(), static_cast<size_t>(got)))) return false;
  }
}

int SyncFileToDisk(int fd) { return ::fsync(fd); }

WholeFileWriter::~WholeFileWriter() { Abandon(); }

bool WholeFileWriter::Open(const std::filesystem::path& target, std::string& reason) {
  const std::filesystem::path folder = target.parent_path();
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) {
    reason = ErrnoText();
    Abandon();
    return false;
  }
  const bool opened = OpenIn(folderFd, target.filename().string(), reason);
  ::close(folderFd);
  return opened;
}

bool WholeFileWriter::OpenIn(int folderFd, std::string_view targetName, std::string& reason) {
  Abandon();
  targetName_ = std::string(targetName);
  if (targetName_.empty() || targetName_ == "." || targetName_ == ".." || targetName_.find('/') != std::string::npos) {
    reason = "not a file name";
    return false;
  }
  // A descriptor of its own, open for reading, so that the folder may be
  // given as a place to walk from and can still be flushed.
  folderFd_ = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) {
    reason = ErrnoText();
    return false;
  }
  RemoveStaleTemporariesOnce(folderFd_);
  for (unsigned tries = 0; tries < CREATE_TRIES; ++tries) {
    temporaryName_ = WholeFileTemporaryName(targetName_, static_cast<long>(::getpid()), WholeFileRunMark(), NextTemporaryNumber()++);
    // O_EXCL with O_NOFOLLOW: a name that exists, a link included, is never
    // opened; the next number is tried.
    fd_ = ::openat(folderFd_, temporaryName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat made {};
    if (fd_ >= 0 && ::fstat(fd_, &made) == 0) {
      temporaryDevice_ = made.st_dev;
      temporaryInode_ = made.st_ino;
      return true;
    }
    if (fd_ >= 0) {
      // A file made but not known by its identity could not be removed
      // safely later: it goes now, while the name is surely its own.
      ::close(std::exchange(fd_, -1));
      ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
      break;
    }
    if (errno != EEXIST) break;
  }
  reason = ErrnoText();
  temporaryName_.clear();
  ::close(folderFd_);
  folderFd_ = -1;
  return false;
}

WholeFileResult WholeFileWriter::Commit(ExistingTarget existing, std::string& reason) {
  if (fd_ < 0) {
    reason = "nothing to write";
    return WholeFileResult::Failed;
  }
  const bool flushed = SyncAndClose(sync_, std::exchange(fd_, -1), reason);
  if (!flushed) {
    Abandon();
    return WholeFileResult::Failed;
  }
  WholeFileResult result = WholeFileResult::Written;
  if (existing == ExistingTarget::Replace) {
    if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, targetName_.c_str()) != 0) {
      reason = ErrnoText();
      result = WholeFileResult::Failed;
    }
  } else {
    switch (RenameNoReplaceAt(folderFd_, temporaryName_.c_str(), folderFd_, targetName_.c_str())) {
      case RenameAtResult::Renamed: break;
      case RenameAtResult::NameTaken:
        reason = "the name is taken";
        result = WholeFileResult::NameTaken;
        break;
      case RenameAtResult::Failed:
        reason = ErrnoText();
        result = WholeFileResult::Failed;
        break;
    }
  }
  if (result != WholeFileResult::Written) {
    Abandon();
    return result;
  }
  // The rename survives a stop of the system once the folder is flushed. A
  // file system that flushes no folders is let be; any other failure fails
  // the write: the new file stands whole at its name, but a stop of the
  // system could still lose the rename.
  if (sync_(folderFd_) != 0 && errno != EINVAL && errno != EOPNOTSUPP) {
    reason = "cannot flush the folder: " + ErrnoText();
    result = WholeFileResult::Failed;
  }
  temporaryName_.clear();
  Abandon();
  return result;
}

void WholeFileWriter::Abandon() {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (folderFd_ >= 0) {
    if (!temporaryName_.empty() && NamesTemporary()) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
    ::close(std::exchange(folderFd_, -1));
  }
  temporaryName_.clear();
}

bool WholeFileWriter::NamesTemporary() const {
  struct stat atName {};
  return ::fstatat(folderFd_, temporaryName_.c_str(), &atName, AT_SYMLINK_NOFOLLOW) == 0 &&
         atName.st_dev == temporaryDevice_ && atName.st_ino == temporaryInode_;
}

namespace {

WholeFileResult FillAndCommit(WholeFileWriter& writer, const WholeFileFiller& fill, std::string& reason,
                              ExistingTarget existing) {
  if (!fill(writer.fd(), reason)) return WholeFileResult::Failed;
  return writer.Commit(existing, reason);
}

}  // namespace

WholeFileResult WriteWholeFile(const std::filesystem::path& target, const WholeFileFiller& fill, std::string& reason,
                               ExistingTarget existing, const FileSync& sync) {
  WholeFileWriter writer(sync);
  if (!writer.Open(target, reason)) return WholeFileResult::Failed;
  return FillAndCommit(writer, fill, reason, existing);
}

WholeFileResult WriteWholeFileIn(int folderFd, std::string_view targetName, const WholeFileFiller& fill,
                                 std::string& reason, ExistingTarget existing, const FileSync& sync) {
  WholeFileWriter writer(sync);
  if (!writer.OpenIn(folderFd, targetName, reason)) return WholeFileResult::Failed;
  return FillAndCommit(writer, fill, reason, existing);
}

namespace {

WholeFileFiller BytesFiller(std::string_view bytes) {
  return [bytes](int fd, std::string& why) {
    if (WriteAllBytes(fd, bytes)) return true;
    why = ErrnoText();
    return false;
  };
}

}  // namespace

bool WriteWholeFileBytes(const std::filesystem::path& target, std::string_view bytes, std::string& reason,
                         const FileSync& sync) {
  return WriteWholeFile(target, BytesFiller(bytes), reason, ExistingTarget::Replace, sync) == WholeFileResult::Written;
}

bool WriteWholeFileBytesIn(int folderFd, std::string_view targetName, std::string_view bytes, std::string& reason,
                           const FileSync& sync) {
  return WriteWholeFileIn(folderFd, targetName, BytesFiller(bytes), reason, ExistingTarget::Replace, sync) ==
         WholeFileResult::Written;
}

void RemoveThisRunsTemporaries(const std::filesystem::path& folder) {
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd < 0) return;
  RemoveThisRunsTemporariesIn(folderFd);
  ::close(folderFd);
}

void RemoveThisRunsTemporariesIn(int folderFd) {
  RemoveTemporariesIf(folderFd, [](long pid, std::string_view run) {
    return pid == static_cast<long>(::getpid()) && run == WholeFileRunMark();
  });
}

}  // namespace platform
