// The error log and what stands at its name during the run: the game's own
// file is appended to as it is, anything that is not the folder's own file
// is taken off the name, a folder stays, and a report costs its line's bytes
// whatever the file at the name holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_check.h"
#include "game_folder_fixture.h"
#include "runtime/error_log.h"

namespace {

namespace fs = std::filesystem;

// The bytes this thread has read and written through system calls, as the
// kernel counts them (rchar and wchar): another thread's writes do not count.
struct IoCount {
  uint64_t read = 0;
  uint64_t written = 0;
};

uint64_t Field(const char* text, const char* name) {
  const char* at = std::strstr(text, name);
  return at ? std::strtoull(at + std::strlen(name), nullptr, 10) : 0;
}

// Read in one call, so that its own read is known and taken off the next
// count.
IoCount ThreadIo(uint64_t& ownRead) {
  const int fd = ::open("/proc/thread-self/io", O_RDONLY | O_CLOEXEC);
  char text[1024] = {};
  const ssize_t got = fd >= 0 ? ::read(fd, text, sizeof text - 1) : -1;
  if (fd >= 0) ::close(fd);
  ownRead = got > 0 ? static_cast<uint64_t>(got) : 0;
  return {Field(text, "rchar: "), Field(text, "wchar: ")};
}

// The bytes one call of `work` read and wrote on this thread.
template <typename Work>
IoCount CostOf(Work work) {
  uint64_t ownRead = 0;
  const IoCount before = ThreadIo(ownRead);
  const uint64_t measuringRead = ownRead;
  work();
  const IoCount after = ThreadIo(ownRead);
  return {after.read - before.read - measuringRead, after.written - before.written};
}

// `length` bytes of the file at `path` from `offset`.
std::string ReadPart(const fs::path& path, uint64_t offset, size_t length) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string part(length, '\0');
  const ssize_t got = fd >= 0 ? ::pread(fd, part.data(), length, static_cast<off_t>(offset)) : -1;
  if (fd >= 0) ::close(fd);
  part.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return part;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

struct FileState {
  uint64_t size = 0;
  timespec modified{};
  std::string text;
};

FileState StateOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(::stat(file.c_str(), &status), 0);
  return {static_cast<uint64_t>(status.st_size), status.st_mtim, ReadPart(file, 0, 4096)};
}

bool operator==(const FileState& one, const FileState& other) {
  return one.size == other.size && one.modified.tv_sec == other.modified.tv_sec &&
         one.modified.tv_nsec == other.modified.tv_nsec && one.text == other.text;
}

const std::string kGamesText = "the game's own text\r\n" + std::string(4000, 'g') + "\r\n";

// A new file of one name holding `text`.
void PutText(const fs::path& at, const std::string& text) {
  const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

void PutGamesText(const fs::path& at, const fs::path&) { PutText(at, kGamesText); }

// The game's text, then the file made 100 GiB long: sparse, it costs the
// disk nothing, but any copy of it would.
void PutHugeSparseFile(const fs::path& at, const fs::path& outside) {
  PutGamesText(at, outside);
  ASSERT_EQ(::truncate(at.c_str(), off_t{100} << 30), 0);
}

void PutLinkToOutside(const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }
void PutSecondNameOfOutside(const fs::path& at, const fs::path& outside) { fs::create_hard_link(outside, at); }
void PutFifo(const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }
void PutFolder(const fs::path& at, const fs::path&) { fs::create_directory(at); }

void PutSocket(const fs::path& at, const fs::path&) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(at.native().size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, at.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

// While it lives, no file of the process may grow past `limit` bytes: a
// write there fails (EFBIG), as on a full disk, and the signal it would
// raise is ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t limit) {
    EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
    rlimit tight = saved_;
    tight.rlim_cur = static_cast<rlim_t>(limit);
    EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    savedSignal_ = ::signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedSignal_);
  }

 private:
  rlimit saved_{};
  sighandler_t savedSignal_ = SIG_DFL;
};

struct NameCase {
  const char* name;
  void (*put)(const fs::path& at, const fs::path& outsideFile);
  bool gamesFile;   // the file at the name is the game's: its text stays first
  bool logged;      // the reports reach a file at the name
  bool diskFull;    // no file may grow while the reports come
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class ErrorLogAtTheName : public runtime_testing::GameFolderTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(ErrorLogAtTheName, TheGamesTextStaysFirstEachReportFollowsOnceAndCostsItsLine) {
  const NameCase& c = GetParam();
  const testing_support::TempFolder outside;
  const fs::path outsideFile = outside.Write("users.txt", "the user's own text");
  const FileState outsideBefore = StateOf(outsideFile);
  const fs::path log = game_.path() / ERROR_LOG_FILE_NAME;
  const std::string otherName = std::string(ERROR_LOG_FILE_NAME) + ".new";
  game_.Write(otherName, "a file of the game's own");

  if (c.put == PutHugeSparseFile) {
    // A log that read the file at its name would copy the huge one onto the
    // disk: it is not made unless a report beside a small file reads nothing.
    RemoveErrorLog();
    PutGamesText(log, outsideFile);
    const IoCount probe = CostOf([] { AppendErrorLog("probe"); });
    ASSERT_EQ(probe.read, 0u) << "the log reads the file at its name";
    ASSERT_EQ(probe.written, 7u);
  }
  RemoveErrorLog();
  c.put(log, outsideFile);
  struct stat before {};
  ASSERT_EQ(::lstat(log.c_str(), &before), 0);
  const uint64_t keptSize = c.gamesFile ? static_cast<uint64_t>(before.st_size) : 0;

  const std::vector<std::string> lines{"first report", "second report", "third report"};
  std::vector<IoCount> costs;
  std::vector<bool> taken;
  ::testing::internal::CaptureStderr();
  {
    std::optional<FileSizeLimit> full;
    if (c.diskFull) full.emplace(keptSize);
    for (const std::string& line : lines) {
      bool appended = false;
      costs.push_back(CostOf([&] { appended = AppendErrorLog(line); }));
      taken.push_back(appended);
    }
  }
  const std::string said = ::testing::internal::GetCapturedStderr();

  std::string expectedLines;
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    const uint64_t lineBytes = lines[i].size() + 2;
    EXPECT_EQ(costs[i].read, 0u);
    if (c.logged) {
      expectedLines += lines[i] + "\r\n";
      EXPECT_EQ(costs[i].written, lineBytes);
      // A name taken off gives a new log: its first report says so.
      EXPECT_EQ(taken[i], c.gamesFile || i > 0);
    } else {
      EXPECT_FALSE(taken[i]);
      // The loss is said once; after that a report writes nothing at all.
      if (i > 0) {
        EXPECT_EQ(costs[i].written, 0u);
      }
    }
  }
  EXPECT_EQ(said.empty(), c.logged) << said;
  EXPECT_LE(std::count(said.begin(), said.end(), '\n'), 1) << said;

  if (c.diskFull) {
    // Room again: the next report follows the game's text.
    EXPECT_TRUE(AppendErrorLog("after"));
    expectedLines = "after\r\n";
  }
  if (c.logged || c.diskFull) {
    struct stat after {};
    ASSERT_EQ(::lstat(log.c_str(), &after), 0);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_nlink, 1u);
    EXPECT_EQ(static_cast<uint64_t>(after.st_size), keptSize + expectedLines.size());
    if (c.gamesFile) {
      EXPECT_EQ(after.st_ino, before.st_ino) << "the game's file was replaced";
      EXPECT_EQ(ReadPart(log, 0, kGamesText.size()), kGamesText);
    }
    EXPECT_EQ(ReadPart(log, keptSize, expectedLines.size() + 1), expectedLines);
  } else {
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(log)));
  }
  EXPECT_EQ(Names(game_.path()), (std::set<std::string>{std::string(ERROR_LOG_FILE_NAME), otherName}));
  EXPECT_EQ(game_.Read(otherName), "a file of the game's own");
  EXPECT_EQ(StateOf(outsideFile), outsideBefore);
  EXPECT_EQ(Names(outside.path()), std::set<std::string>{"users.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    WhatStandsThere, ErrorLogAtTheName,
    ::testing::Values(NameCase{"GamesOwnText", PutGamesText, true, true, false},
                      NameCase{"HugeSparseFile", PutHugeSparseFile, true, true, false},
                      NameCase{"LinkToAFileOutside", PutLinkToOutside, false, true, false},
                      NameCase{"SecondNameOfAFileOutside", PutSecondNameOfOutside, false, true, false},
                      NameCase{"Fifo", PutFifo, false, true, false},
                      NameCase{"Socket", PutSocket, false, true, false},
                      NameCase{"Folder", PutFolder, false, false, false},
                      NameCase{"FullDisk", PutGamesText, true, false, true}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

class ErrorLogFileTest : public runtime_testing::GameFolderTest {};

// The game writes on at the end of its file at the log's name while the
// reports come: each report waits until the game has written more since the
// last, so the two interleave. Each report costs its line, and the file ends
// as the game's text and its writes in their order, each report once among
// them.
TEST_F(ErrorLogFileTest, AFileGrowingWhileReportsComeIsAppendedToAsItGrows) {
  const fs::path log = game_.path() / ERROR_LOG_FILE_NAME;
  RemoveErrorLog();
  PutGamesText(log, {});
  const int gameFd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(gameFd, 0);
  const std::string piece = std::string(4094, 'w') + "\r\n";
  constexpr int kReports = 20;
  // The game stops at a bound of its own, so that a log that copied the file
  // could not chase its growth without end.
  constexpr int kMostPieces = 4096;
  std::atomic<int> pieces{0};
  std::atomic<bool> reporting{true};
  std::atomic<bool> gameDone{false};
  std::thread game([&] {
    while (reporting.load() && pieces.load() < kMostPieces) {
      if (::write(gameFd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size())) break;
      pieces.fetch_add(1);
    }
    gameDone.store(true);
  });
  std::vector<IoCount> costs;
  for (int i = 0; i < kReports; ++i) {
    const int seen = pieces.load();
    while (pieces.load() == seen && !gameDone.load()) std::this_thread::yield();
    costs.push_back(CostOf([&] { EXPECT_TRUE(AppendErrorLog("report " + std::to_string(i))); }));
  }
  reporting.store(false);
  game.join();
  ::close(gameFd);

  for (int i = 0; i < kReports; ++i) {
    EXPECT_EQ(costs[i].read, 0u) << i;
    EXPECT_EQ(costs[i].written, ("report " + std::to_string(i)).size() + 2) << i;
  }
  const std::string text = game_.Read(ERROR_LOG_FILE_NAME);
  ASSERT_TRUE(text.starts_with(kGamesText));
  std::vector<std::string> reports;
  int gamesPieces = 0;
  for (size_t at = kGamesText.size(); at < text.size();) {
    const size_t end = text.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    if (line == piece.substr(0, piece.size() - 2)) {
      ++gamesPieces;
    } else {
      reports.push_back(line);
    }
    at = end + 2;
  }
  EXPECT_EQ(gamesPieces, pieces.load());
  ASSERT_EQ(reports.size(), static_cast<size_t>(kReports));
  for (int i = 0; i < kReports; ++i) EXPECT_EQ(reports[i], "report " + std::to_string(i));
}

// A file of the game's at the name that cannot be opened for writing is
// kept as it is, said once, and not tried again until something else stands
// there; the game's own file then taking its place receives the reports.
// Run by a child that gave up the superuser's power over permissions.
TEST_F(ErrorLogFileTest, AGamesFileThatCannotBeWrittenIsKeptAndNotTriedAgain) {
  const fs::path log = game_.path() / ERROR_LOG_FILE_NAME;
  RemoveErrorLog();
  PutGamesText(log, {});
  fs::permissions(log, fs::perms::owner_read);
  const std::string failed = testing_support::CheckInChild([&] {
    if (!testing_support::GiveUpWritingPastPermissions())
      return std::string("the power to write past permissions stays");
    ::testing::internal::CaptureStderr();
    const bool lost = !AppendErrorLog("lost");
    const bool lostToo = !AppendErrorLog("lost too");
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (!lost || !lostToo) return "a report was written: " + game_.Read(ERROR_LOG_FILE_NAME);
    if (std::count(said.begin(), said.end(), '\n') != 1) return "the loss was said not once: " + said;
    if (game_.Read(ERROR_LOG_FILE_NAME) != kGamesText) return std::string("the game's text changed");
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write);
    if (!AppendErrorLog("after")) return std::string("the file made writable was not tried again");
    return std::string();
  });
  EXPECT_EQ(failed, "");
  EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), kGamesText + "after\r\n");
}

// Removing the run's log forgets what was refused at its name: a folder
// still standing there is tried again, and its loss said again.
TEST_F(ErrorLogFileTest, RemovingTheLogForgetsWhatWasRefusedAtItsName) {
  const fs::path log = game_.path() / ERROR_LOG_FILE_NAME;
  RemoveErrorLog();
  fs::create_directory(log);
  for (const char* run : {"first run", "second run"}) {
    SCOPED_TRACE(run);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(AppendErrorLog("lost"));
    EXPECT_FALSE(AppendErrorLog("lost too"));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("a folder stands at its name"), std::string::npos) << said;
    RemoveErrorLog();
  }
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(log)));
}

// A report cut short by a full disk leaves its line open: the next report
// written ends it first and begins a line of its own, whether the cut fell
// inside the report's text or between the CR and LF of its end.
TEST_F(ErrorLogFileTest, AReportAfterOneCutShortBeginsALineOfItsOwn) {
  const std::string cut = "a report the disk cut short";
  const struct {
    size_t room;       // bytes of the report that fit
    std::string kept;  // its line as the log keeps it
  } cases[] = {{5, "a rep\r\n"}, {cut.size() + 1, cut + "\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.room);
    // The game's text first: the error output, captured to a file, must
    // find room under the limit too.
    RemoveErrorLog();
    PutGamesText(game_.path() / ERROR_LOG_FILE_NAME, {});
    ASSERT_TRUE(AppendErrorLog("first"));
    const std::string before = kGamesText + "first\r\n";
    ::testing::internal::CaptureStderr();
    {
      const FileSizeLimit full(before.size() + c.room);
      EXPECT_FALSE(AppendErrorLog(cut));
      EXPECT_FALSE(AppendErrorLog("no room for its line"));
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(AppendErrorLog("after"));
    EXPECT_TRUE(AppendErrorLog("and after"));
    EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), before + c.kept + "after\r\nand after\r\n");
  }
}

// Puts something at the log's name once, between the log's look at the
// name and its opening, as a process beside the game may; let go with the
// object.
class OneSwapAtTheLook {
 public:
  explicit OneSwapAtTheLook(std::function<void()> swap) {
    SetErrorLogLookHook([this, swap = std::move(swap)] {
      if (swapped_) return;
      swapped_ = true;
      swap();
    });
  }
  ~OneSwapAtTheLook() { SetErrorLogLookHook({}); }
  bool swapped() const { return swapped_; }

 private:
  bool swapped_ = false;
};

struct Beside {
  fs::path log;
  fs::path spare;  // a name in the game folder to make things at
  fs::path outsideFile;
  int fifoReader = -1;
};

void SwapInAnotherOwnFile(Beside& at) {
  PutText(at.spare, "another text\r\n");
  fs::rename(at.spare, at.log);
}
void SwapInASecondNameOfAFileOutside(Beside& at) {
  fs::create_hard_link(at.outsideFile, at.spare);
  fs::rename(at.spare, at.log);
}
void SwapInAFifoWithAReader(Beside& at) {
  ASSERT_EQ(::mkfifo(at.spare.c_str(), 0644), 0);
  at.fifoReader = ::open(at.spare.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  fs::rename(at.spare, at.log);
}
void SwapInADevice(Beside& at) {
  ASSERT_EQ(::mknod(at.spare.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);  // the null device
  fs::rename(at.spare, at.log);
}
void TakeTheNameOff(Beside& at) { fs::remove(at.log); }

struct SwapCase {
  const char* name;
  void (*swap)(Beside& at);
  bool madeAnew;       // the thing swapped in is taken off the name
  std::string before;  // the text the report follows
};

void PrintTo(const SwapCase& c, std::ostream* out) { *out << c.name; }

class ErrorLogNameSwapped : public runtime_testing::GameFolderTest, public ::testing::WithParamInterface<SwapCase> {};

// Something else at the name between the look and the opening is met as
// though it had stood there at the look: nothing it names is opened, and
// the report is no loss of the log.
TEST_P(ErrorLogNameSwapped, WhatCameToTheNameIsMetAsIfItHadStoodThere) {
  const SwapCase& c = GetParam();
  if (c.swap == SwapInADevice && ::geteuid() != 0) GTEST_SKIP() << "only the superuser makes devices";
  const testing_support::TempFolder outside;
  Beside at{game_.path() / ERROR_LOG_FILE_NAME, game_.path() / "spare", outside.Write("users.txt", "the user's"), -1};
  RemoveErrorLog();
  PutGamesText(at.log, {});
  ::testing::internal::CaptureStderr();
  bool appended = false;
  {
    const OneSwapAtTheLook swap([&] { c.swap(at); });
    appended = AppendErrorLog("report");
    EXPECT_TRUE(swap.swapped());
  }
  EXPECT_TRUE(AppendErrorLog("next"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(appended, !c.madeAnew);
  EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), c.before + "report\r\nnext\r\n");
  EXPECT_EQ(outside.Read("users.txt"), "the user's");
  if (at.fifoReader >= 0) {
    // A writer that came and went leaves the reader a hang-up.
    pollfd reader{at.fifoReader, POLLIN, 0};
    EXPECT_EQ(::poll(&reader, 1, 0), 0) << "the FIFO was opened";
    ::close(at.fifoReader);
  }
}

INSTANTIATE_TEST_SUITE_P(
    BetweenTheLookAndTheOpening, ErrorLogNameSwapped,
    ::testing::Values(SwapCase{"AnotherOwnFile", SwapInAnotherOwnFile, false, "another text\r\n"},
                      SwapCase{"ASecondNameOfAFileOutside", SwapInASecondNameOfAFileOutside, true, ""},
                      SwapCase{"AFifoWithAReader", SwapInAFifoWithAReader, true, ""},
                      SwapCase{"ADevice", SwapInADevice, true, ""},
                      SwapCase{"TheNameTakenOff", TakeTheNameOff, false, ""}),
    [](const ::testing::TestParamInfo<SwapCase>& info) { return std::string(info.param.name); });

// A process beside the game that renames a file to and from the log's name,
// or gives a file there a second name and takes it off, as fast as it can,
// changes the name under the log's tries again and again: a report may then
// go astray (unsaid, a try that met only changes), but no loss of the log
// is claimed, for there is none: the reports keep reaching a file at the
// name, and the log is had again as soon as the name is let be.
struct Changer {
  const char* name;
  void (*change)(const fs::path& log, const fs::path& spare);
};

void PrintTo(const Changer& c, std::ostream* out) { *out << c.name; }

class ErrorLogNameChangedOver : public runtime_testing::GameFolderTest,
                                public ::testing::WithParamInterface<Changer> {};

TEST_P(ErrorLogNameChangedOver, AndOverIsNoLossOfTheLog) {
  const fs::path log = game_.path() / ERROR_LOG_FILE_NAME, spare = game_.path() / "spare";
  RemoveErrorLog();
  PutText(spare, "a text beside\r\n");
  ::testing::internal::CaptureStderr();
  std::atomic<bool> stop{false};
  std::atomic<int> changes{0};
  std::thread changer([&] {
    while (!stop.load()) {
      GetParam().change(log, spare);
      changes.fetch_add(1);
    }
  });
  int appended = 0;
  for (int i = 0; i < 2000 || changes.load() < 2000; ++i) appended += AppendErrorLog("report " + std::to_string(i));
  stop.store(true);
  changer.join();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_GT(appended, 0);
  ::unlink(spare.c_str());
  EXPECT_TRUE(AppendErrorLog("after"));
  const std::string text = game_.Read(ERROR_LOG_FILE_NAME);
  EXPECT_TRUE(text.ends_with("after\r\n")) << text.substr(text.size() > 200 ? text.size() - 200 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    ByAProcessBeside, ErrorLogNameChangedOver,
    ::testing::Values(Changer{"RenamedToAndFrom",
                              [](const fs::path& log, const fs::path& spare) {
                                ::rename(spare.c_str(), log.c_str());
                                ::rename(log.c_str(), spare.c_str());
                              }},
                      Changer{"LinkedAndTakenOff",
                              [](const fs::path& log, const fs::path& spare) {
                                if (::link(spare.c_str(), log.c_str()) == 0) ::unlink(log.c_str());
                              }}),
    [](const ::testing::TestParamInfo<Changer>& info) { return std::string(info.param.name); });

// In a child: a mount namespace of its own (and, for a process that is not
// the superuser, a user namespace to make it in), with an empty file system
// over /proc. False when the system allows none.
bool HideProc() {
  if (::unshare(CLONE_NEWNS) != 0) {
    const std::string uid = std::to_string(::getuid());
    const std::string gid = std::to_string(::getgid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    for (const auto& [file, text] : {std::pair<const char*, std::string>{"/proc/self/setgroups", "deny"},
                                     {"/proc/self/uid_map", "0 " + uid + " 1"},
                                     {"/proc/self/gid_map", "0 " + gid + " 1"}}) {
      const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
      const bool written = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0) ::close(fd);
      if (!written) return false;
    }
  }
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0 && ::access("/proc/self", F_OK) != 0;
}

// Where /proc is not mounted, the game's own text at the name still
// receives the reports, and a second name of a file elsewhere put there is
// still taken off.
TEST_F(ErrorLogFileTest, WithoutProcTheGamesOwnTextStillReceivesTheReports) {
  const testing_support::TempFolder outside;
  const fs::path outsideFile = outside.Write("users.txt", "the user's");
  const fs::path log = game_.path() / ERROR_LOG_FILE_NAME;
  RemoveErrorLog();
  PutGamesText(log, {});
  const std::string failed = testing_support::CheckInChild([&] {
    if (!HideProc()) return std::string("no namespace");
    ::testing::internal::CaptureStderr();
    const bool first = AppendErrorLog("first");
    const bool second = AppendErrorLog("second");
    const std::string logged = game_.Read(ERROR_LOG_FILE_NAME);
    fs::remove(log);
    fs::create_hard_link(outsideFile, log);
    const bool anew = AppendErrorLog("anew");
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (!first || !second || logged != kGamesText + "first\r\nsecond\r\n") return "not appended: " + logged;
    if (anew || game_.Read(ERROR_LOG_FILE_NAME) != "anew\r\n") return std::string("the second name was kept");
    if (!said.empty()) return "said: " + said;
    return std::string();
  });
  if (failed == "no namespace") GTEST_SKIP() << "no mount namespace can be made here";
  EXPECT_EQ(failed, "");
  EXPECT_EQ(outside.Read("users.txt"), "the user's");
}

}  // namespace
