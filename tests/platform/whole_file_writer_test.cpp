// Writing a file whole: fresh temporaries, the flush before the rename, the
// choice between replacing and keeping a file at the target, failures that
// leave the old file, and the removal of temporaries that killed writes left
// behind, once a run in each folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/files/swept_folders.h"
#include "platform/files/whole_file_writer.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ExistingTarget;
using platform::WholeFileResult;

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The number of a process that has ended.
long EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// A flush that flushes nothing, for tests that write often and need no disk.
int NoFlush(int) { return 0; }

platform::WholeFileFiller Bytes(std::string text) {
  return [text](int fd, std::string&) { return platform::WriteAllBytes(fd, text); };
}

class WholeFileWriterTest : public ::testing::Test {
 protected:
  // A folder of an earlier test may have had the inode this one has: each
  // test starts a run of its own.
  void SetUp() override { platform::ForgetSweptFolders(); }
  fs::path Target() const { return folder_.path() / "file.txt"; }
  testing_support::TempFolder folder_;
};

TEST_F(WholeFileWriterTest, AFailedFillKeepsTheOldFileAndLeavesNoTemporary) {
  folder_.Write("file.txt", "old");
  std::string reason;
  const auto halfThenFail = [](int fd, std::string& why) {
    platform::WriteAllBytes(fd, "ne");
    why = "stopped";
    return false;
  };
  EXPECT_EQ(platform::WriteWholeFile(Target(), halfThenFail, reason), WholeFileResult::Failed);
  EXPECT_EQ(reason, "stopped");
  EXPECT_EQ(folder_.Read("file.txt"), "old");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"file.txt"});
}

// A write cut short (by the file-size limit here, as a full disk cuts one)
// is no whole write: the write fails with the system's reason and the old
// file stays, with no temporary left. The limit is set in a child, so that
// it binds nothing else the tests do.
TEST_F(WholeFileWriterTest, AWriteCutShortFailsAndKeepsTheOldFile) {
  folder_.Write("file.txt", "old");
  enum Outcome { kFailedWithItsReason = 0, kTakenForWhole = 1, kOtherReason = 2, kNotCutShort = 3 };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // What the limit leaves of a write, told as such.
    const int probe = ::open((folder_.path() / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const size_t probed = platform::WriteBytesUntilFailure(probe, "1234");
    const int probeError = errno;
    ::close(probe);
    ::unlink((folder_.path() / "probe").c_str());
    if (probed != 2 || probeError != EFBIG) ::_exit(kNotCutShort);
    std::string reason;
    if (platform::WriteWholeFileBytes(Target(), "new!", reason, NoFlush)) ::_exit(kTakenForWhole);
    ::_exit(reason == std::strerror(EFBIG) ? kFailedWithItsReason : kOtherReason);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), kFailedWithItsReason) << "1: taken for whole, 2: another reason, 3: not cut short";
  EXPECT_EQ(folder_.Read("file.txt"), "old");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"file.txt"});
}

// The flushes, watched through the writer's sync, for a target named by its
// path and for one at a held place (its folder open, as the game's writes
// hold it): the temporary is flushed whole while the target still holds the
// old file, and the folder after the rename. A failed flush of the
// temporary fails the write with its reason and nothing is moved; a failed
// flush of the folder is reported too (the new file then in place), but
// not where the folder's file system flushes no folders.
struct FlushCase {
  const char* name;
  int temporaryError;  // 0: the flush succeeds
  int folderError;
  WholeFileResult result;
  std::string target;
  std::vector<std::string> flushes;
  std::string reason;
};

const std::string kTemporaryFlush = "the temporary, 4 bytes; the target holds old";
const std::string kFolderFlush = "the folder; the target holds new!";

const FlushCase kFlushCases[] = {
    {"BothFlushed", 0, 0, WholeFileResult::Written, "new!", {kTemporaryFlush, kFolderFlush}, ""},
    {"TheTemporaryFailed", EIO, 0, WholeFileResult::Failed, "old", {kTemporaryFlush}, std::strerror(EIO)},
    {"TheFolderFailed", 0, EIO, WholeFileResult::Failed, "new!", {kTemporaryFlush, kFolderFlush},
     std::string("cannot flush the folder: ") + std::strerror(EIO)},
    {"TheFolderCannotBeFlushedThere", 0, EINVAL, WholeFileResult::Written, "new!", {kTemporaryFlush, kFolderFlush},
     ""},
};

TEST_F(WholeFileWriterTest, TheTemporaryIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  const fs::path folder = folder_.path();
  for (const bool held : {false, true}) {
    for (const FlushCase& c : kFlushCases) {
      SCOPED_TRACE(std::string(c.name) + (held ? " at a held place" : " by its path"));
      folder_.Write("file.txt", "old");
      int temporary = -1;
      std::vector<std::string> flushes;
      platform::WholeFileWriter writer([&](int fd) {
        struct stat status {};
        ::fstat(fd, &status);
        const bool isFolder = S_ISDIR(status.st_mode);
        if (isFolder) {
          flushes.push_back("the folder; the target holds " + folder_.Read("file.txt"));
        } else {
          flushes.push_back((fd == temporary ? "the temporary, " : "another file, ") + std::to_string(status.st_size) +
                            " bytes; the target holds " + folder_.Read("file.txt"));
        }
        const int error = isFolder ? c.folderError : c.temporaryError;
        if (error == 0) return ::fsync(fd);
        errno = error;
        return -1;
      });
      std::string reason;
      if (held) {
        const int place = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(place, 0);
        ASSERT_TRUE(writer.OpenIn(place, "file.txt", reason)) << reason;
        ::close(place);
      } else {
        ASSERT_TRUE(writer.Open(Target(), reason)) << reason;
      }
      temporary = writer.fd();
      ASSERT_TRUE(platform::WriteAllBytes(temporary, "new!"));
      EXPECT_EQ(writer.Commit(ExistingTarget::Replace, reason), c.result);
      EXPECT_EQ(flushes, c.flushes);
      if (c.result != WholeFileResult::Written) {
        EXPECT_EQ(reason, c.reason);
      }
      EXPECT_EQ(folder_.Read("file.txt"), c.target);
      EXPECT_EQ(Names(folder), std::set<std::string>{"file.txt"});
    }
  }
}

TEST_F(WholeFileWriterTest, KeepLeavesATakenNameAloneAndReplaceReplacesIt) {
  folder_.Write("file.txt", "old");
  std::string reason;
  EXPECT_EQ(platform::WriteWholeFile(Target(), Bytes("new"), reason, ExistingTarget::Keep), WholeFileResult::NameTaken);
  EXPECT_EQ(folder_.Read("file.txt"), "old");
  EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"file.txt"});
  EXPECT_EQ(platform::WriteWholeFile(Target(), Bytes("new"), reason), WholeFileResult::Written);
  EXPECT_EQ(folder_.Read("file.txt"), "new");
  EXPECT_EQ(platform::WriteWholeFile(folder_.path() / "other.txt", Bytes("x"), reason, ExistingTarget::Keep),
            WholeFileResult::Written);
  EXPECT_EQ(folder_.Read("other.txt"), "x");
}

TEST_F(WholeFileWriterTest, AMissingFolderFailsWithAReason) {
  std::string reason;
  EXPECT_FALSE(platform::WriteWholeFileBytes(folder_.path() / "missing/file.txt", "x", reason));
  EXPECT_FALSE(reason.empty());
}

TEST_F(WholeFileWriterTest, StaleTemporariesAreRemovedAndLiveOnesKept) {
  const std::string run = platform::WholeFileRunMark();
  const std::string otherRun = run == "00000000" ? "11111111" : "00000000";
  const long self = ::getpid();
  const std::string endedProcess = platform::WholeFileTemporaryName("a.sav", EndedProcess(), run, 3);
  const std::string earlierRunOfThisNumber = platform::WholeFileTemporaryName("b.sav", self, otherRun, 0);
  const std::string thisRun = platform::WholeFileTemporaryName("c.sav", self, run, 1'000'000);
  const std::string liveProcess = platform::WholeFileTemporaryName("d.sav", ::getppid(), otherRun, 0);
  for (const std::string& name : {endedProcess, earlierRunOfThisNumber, thisRun, liveProcess})
    folder_.Write(name, "half a save");
  // Files of the game's, one at the target's name with ".writing".
  folder_.Write("file.txt.writing", "a file of the game");
  folder_.Write("notes.writing", "another file of the game");

  std::string reason;
  ASSERT_TRUE(platform::WriteWholeFileBytes(Target(), "whole", reason)) << reason;

  EXPECT_EQ(Names(folder_.path()),
            (std::set<std::string>{"file.txt", thisRun, liveProcess, "file.txt.writing", "notes.writing"}));
  EXPECT_EQ(folder_.Read("file.txt"), "whole");
  EXPECT_EQ(folder_.Read("file.txt.writing"), "a file of the game");
}

// A folder is listed for stale temporaries at the run's first write there
// only, whichever name or descriptor leads to it: a write costs its own
// file, however many names its folder holds. A temporary gone stale after
// that first look stays until the next run, which removes it.
TEST_F(WholeFileWriterTest, AFolderIsSweptOnceARunWhateverLeadsToIt) {
  for (int i = 0; i < 1000; ++i) folder_.Write("name" + std::to_string(i), "");
  const testing_support::TempFolder beside;
  fs::create_directory_symlink(folder_.path(), beside.path() / "link");
  const int pathOnly = ::open(folder_.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(pathOnly, 0);
  // Left by an earlier run under this process's number: stale for sure.
  const std::string otherRun = platform::WholeFileRunMark() == "00000000" ? "11111111" : "00000000";
  const std::string staleName = platform::WholeFileTemporaryName("late.sav", ::getpid(), otherRun, 0);

  std::string reason;
  ASSERT_TRUE(platform::WriteWholeFileBytes(Target(), "first", reason, NoFlush)) << reason;
  EXPECT_EQ(platform::FolderSweepCount(), 1u);
  folder_.Write(staleName, "half a save");
  for (int i = 0; i < 20; ++i) {
    const std::string text = std::to_string(i);
    ASSERT_TRUE(platform::WriteWholeFileBytes(Target(), text, reason, NoFlush)) << reason;
    ASSERT_TRUE(platform::WriteWholeFileBytes(beside.path() / "link" / "other.txt", text, reason, NoFlush)) << reason;
    ASSERT_TRUE(platform::WriteWholeFileBytes(folder_.path() / "." / "third.txt", text, reason, NoFlush)) << reason;
    ASSERT_TRUE(platform::WriteWholeFileBytesIn(pathOnly, "fourth.txt", text, reason, NoFlush)) << reason;
  }
  EXPECT_EQ(platform::FolderSweepCount(), 1u);
  EXPECT_EQ(folder_.Read("other.txt"), "19");
  EXPECT_EQ(folder_.Read(staleName), "half a save");

  // Another folder is a folder of its own.
  ASSERT_TRUE(platform::WriteWholeFileBytes(beside.path() / "file.txt", "x", reason, NoFlush)) << reason;
  EXPECT_EQ(platform::FolderSweepCount(), 2u);

  // The next run.
  platform::ForgetSweptFolders();
  ASSERT_TRUE(platform::WriteWholeFileBytesIn(pathOnly, "fourth.txt", "again", reason, NoFlush)) << reason;
  EXPECT_EQ(platform::FolderSweepCount(), 1u);
  EXPECT_FALSE(fs::exists(folder_.path() / staleName));
  ::close(pathOnly);
}

// A write given up removes its temporary only while the temporary's name
// still names the file it made: a file put in its place is left as it is.
TEST_F(WholeFileWriterTest, AbandoningRemovesOnlyTheTemporaryTheWriterMade) {
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced ? "another file at the temporary's name" : "the temporary as made");
    platform::WholeFileWriter writer;
    std::string reason;
    ASSERT_TRUE(writer.Open(Target(), reason)) << reason;
    const std::string temporary = writer.temporaryName();
    if (replaced) {
      folder_.Write("elsewhere", "a file of the game");
      fs::rename(folder_.path() / "elsewhere", folder_.path() / temporary);
    }
    writer.Abandon();
    EXPECT_EQ(fs::exists(folder_.path() / temporary), replaced);
    if (replaced) {
      EXPECT_EQ(folder_.Read(temporary), "a file of the game");
      fs::remove(folder_.path() / temporary);
    }
  }
}

TEST_F(WholeFileWriterTest, ALongNameKeepsItsTemporaryWithinTheNameLimit) {
  const std::string name = std::string(250, 'n');
  std::string reason;
  EXPECT_TRUE(platform::WriteWholeFileBytes(folder_.path() / name, "x", reason)) << reason;
  EXPECT_EQ(folder_.Read(name), "x");
}

TEST(WholeFileTemporaryName, OnlyTheTemporariesOwnFormIsRecognised) {
  const struct {
    std::string name;
    bool temporary;
  } cases[] = {
      {platform::WholeFileTemporaryName("SaveData01.sav", 42, "0123abcd", 7), true},
      {".SaveData01.sav.42-0123abcd-7.writing", true},
      {"SaveData01.sav.writing", false},       // no leading dot, no marks
      {".SaveData01.sav.42-0123abcd-7", false},  // no ending
      {".x.42-0123ABCD-7.writing", false},       // upper-case mark
      {".x.42-0123abc-7.writing", false},        // short mark
      {".x.-0123abcd-7.writing", false},         // no process
      {".x.0-0123abcd-7.writing", false},        // process 0
      {".42-0123abcd-7.writing", false},         // no name
      {"SaveData01.sav", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsWholeFileTemporaryName(c.name), c.temporary) << c.name;
}

}  // namespace
