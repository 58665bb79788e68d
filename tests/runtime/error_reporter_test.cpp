// The error reporter: the log file's exact bytes, the running log, the box,
// and the states in which it stays silent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <thread>

#include "catalogue/message_catalog.h"
#include "catalogue/system_language.h"
#include "fake_kit.h"
#include "game_folder_fixture.h"
#include "runtime/char_code_types.h"
#include "runtime/error_box.h"
#include "runtime/error_log.h"
#include "runtime/memory_refusal_report.h"
#include "runtime/error_reporter.h"
#include "runtime/file_writing.h"
#include "runtime/utf8_text.h"

namespace {

// What the reporter told the game, and the game state it reads.
struct HostRecord {
  bool resetInProgress = false;
  int32_t sceneNumber = 1;
  RunningLocation location;
  int32_t screenWidth = 640;
  int stops = 0;
  int flushes = 0;
  int maskStops = 0;
  int refreshes = 0;
  std::string lastErrorText;
};

class RecordingHost final : public ErrorReportHost {
 public:
  explicit RecordingHost(HostRecord& record) : record_(record) {}
  bool ResetInProgress() override { return record_.resetInProgress; }
  int32_t SceneNumber() override { return record_.sceneNumber; }
  void StopRun() override {
    ++record_.stops;
    record_.sceneNumber = -1;
  }
  void SetLastErrorText(const std::string& text) override { record_.lastErrorText = text; }
  void StopMaskScreenDrawing() override { ++record_.maskStops; }
  void FlushPendingSaves() override { ++record_.flushes; }
  RunningLocation Location() override { return record_.location; }
  void RefreshDebugWindow() override { ++record_.refreshes; }
  int32_t ScreenWidth() override { return record_.screenWidth; }

 private:
  HostRecord& record_;
};

class ErrorReporterTest : public runtime_testing::GameFolderTest {
 protected:
  void SetUp() override {
    GameFolderTest::SetUp();
    InstallErrorReportHost(std::make_unique<RecordingHost>(host_));
    savedLanguage_ = g_systemLanguage;
    SetSystemLanguage(LANGUAGE_JAPANESE);
    g_errorLogText.clear();
  }
  void TearDown() override {
    InstallErrorReportHost(nullptr);
    SetSystemLanguage(savedLanguage_);
    g_errorLogText.clear();
    g_charCodeIndex = 1;
    GameFolderTest::TearDown();
  }

  std::string Log() { return game_.Read(ERROR_LOG_FILE_NAME); }

  HostRecord host_;
  int32_t savedLanguage_ = 0;
};

TEST_F(ErrorReporterTest, EachReportAddsItsThreeLinesAndTheSeparator) {
  ReportError(false, "message", "line 2", "line 3");
  ReportError(false, "two\nlines", "", "");
  EXPECT_EQ(Log(),
            "message\r\nline 2\r\nline 3\r\n--------------------\r\n"
            "two\r\nlines\r\n\r\n\r\n--------------------\r\n");
}

TEST_F(ErrorReporterTest, EmptyTextsStillWriteEmptyLinesAndShowAnEmptyBox) {
  runtime_testing::ScopedFakeKit kit;
  ReportError(false, "", "", "");
  EXPECT_EQ(Log(), "\r\n\r\n\r\n--------------------\r\n");
  ASSERT_EQ(kit.messageBoxes().size(), 1u);
  EXPECT_EQ(kit.messageBoxes()[0].text, "\n\n");
}

TEST_F(ErrorReporterTest, TheGameFolderIsCutFromTheTexts) {
  ReportError(false, "Cannot read " + folder_ + "Data/a.png", folder_ + "Data/b.png", "at " + folder_ + "c");
  EXPECT_EQ(Log(), "Data/a.png\r\nData/b.png\r\nat " + folder_ + "c\r\n--------------------\r\n");
  EXPECT_EQ(host_.lastErrorText, "Data/a.png\nData/b.png\nat " + folder_ + "c");
}

TEST_F(ErrorReporterTest, NothingHappensDuringAResetOrOutsideTheRunningScene) {
  runtime_testing::ScopedFakeKit kit;
  host_.sceneNumber = 0;
  ReportError(true, "a", "b", "c");
  host_.sceneNumber = 1;
  host_.resetInProgress = true;
  ReportError(true, "a", "b", "c");
  EXPECT_FALSE(std::filesystem::exists(game_.path() / ERROR_LOG_FILE_NAME));
  EXPECT_TRUE(kit.messageBoxes().empty());
  EXPECT_EQ(host_.flushes, 0);
  EXPECT_EQ(g_errorLogText, "");
}

TEST_F(ErrorReporterTest, PendingSavesAreWrittenOnlyWhenAsked) {
  ReportError(false, "a", "", "");
  EXPECT_EQ(host_.flushes, 0);
  ReportError(true, "a", "", "");
  EXPECT_EQ(host_.flushes, 1);
  EXPECT_EQ(host_.maskStops, 2);
}

TEST_F(ErrorReporterTest, TheRunningLogGetsTheLinesWithTheLocationInTheGamesCodePage) {
  g_charCodeIndex = 1;  // Japanese: CP932
  host_.location = {3, 5, 12};
  ReportError(false, "\u3042", "b", "c");
  EXPECT_EQ(g_errorLogText, "\x82\xA0\r\nb\r\nc -->[MapEv 3/\xBA\xD3\xDD" "5/12\x8D\x73]\r\n");
  EXPECT_EQ(host_.lastErrorText, "\u3042\nb\nc");
  EXPECT_EQ(host_.refreshes, 1);
}

TEST_F(ErrorReporterTest, TheLocationLeavesOutEventsThatAreNotRunning) {
  EXPECT_EQ(ErrorLocationSuffix({-1, -1, 7}), " -->[7\u884C]");
  EXPECT_EQ(ErrorLocationSuffix({-1, 4, 7}), " -->[\uFF7A\uFF93\uFF9D4/7\u884C]");
  EXPECT_EQ(ErrorLocationSuffix({2, -1, 7}), " -->[MapEv 2/7\u884C]");
}

TEST_F(ErrorReporterTest, TheBoxShowsTheLinesThroughTheKit) {
  runtime_testing::ScopedFakeKit kit;
  ReportError(false, "message", "where", "detail");
  ASSERT_EQ(kit.messageBoxes().size(), 1u);
  EXPECT_EQ(kit.messageBoxes()[0].text, "message\nwhere\ndetail");
  EXPECT_EQ(host_.stops, 0);
}

TEST_F(ErrorReporterTest, WithoutAKitTheReportIsLoggedAndNoBoxIsShown) {
  ReportError(false, "message", "", "");
  EXPECT_EQ(Log(), "message\r\n\r\n\r\n--------------------\r\n");
  EXPECT_EQ(host_.lastErrorText, "message\n\n");
}

TEST_F(ErrorReporterTest, AWindowClosedDuringTheBoxEndsTheRun) {
  runtime_testing::ScopedFakeKit kit;
  kit.CloseWindowAtNextPump();
  ReportError(false, "message", "", "");
  EXPECT_EQ(kit.messageBoxes().size(), 1u);
  EXPECT_EQ(host_.stops, 1);
  EXPECT_EQ(host_.sceneNumber, -1);
}

TEST_F(ErrorReporterTest, AClosingWindowGetsTheLogButNoBox) {
  runtime_testing::ScopedFakeKit kit;
  kit.CloseWindowAtNextPump();
  platform::TheKit().ProcessMessages();
  ReportError(false, "message", "", "");
  EXPECT_EQ(Log(), "message\r\n\r\n\r\n--------------------\r\n");
  EXPECT_TRUE(kit.messageBoxes().empty());
  EXPECT_EQ(host_.stops, 1);
  EXPECT_EQ(g_errorLogText, "");
}

TEST_F(ErrorReporterTest, ALongMessageIsSplitOnACharacterBoundaryButLineThreeIsNot) {
  runtime_testing::ScopedFakeKit kit;
  std::string message = "a";
  for (int i = 0; i < 120; ++i) message += "\u3042";  // 361 bytes, far wider than the screen
  const std::string line3(200, 'x');
  ReportError(false, message, "short", line3);
  ASSERT_EQ(kit.messageBoxes().size(), 1u);
  const std::string& shown = kit.messageBoxes()[0].text;
  const size_t firstBreak = shown.find('\n');
  const std::string first = shown.substr(0, firstBreak);
  const std::string second = shown.substr(firstBreak + 1, shown.find('\n', firstBreak + 1) - firstBreak - 1);
  EXPECT_EQ(first + second, message);
  EXPECT_EQ(first.size(), 178u);  // half of 361 is 180, inside a character; it starts at 178
  EXPECT_TRUE(IsValidUtf8(first) && IsValidUtf8(second));
  EXPECT_TRUE(shown.ends_with("\nshort\n" + line3));
}

struct SplitCase {
  const char* name;
  std::string text;
  std::string first;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

class SplitInHalfCases : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitInHalfCases, CutsAtHalfOrAtTheStartOfTheCharacterThere) {
  const auto [first, second] = SplitInHalf(GetParam().text);
  EXPECT_EQ(first, GetParam().first);
  EXPECT_EQ(std::string(first) + std::string(second), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, SplitInHalfCases,
                         ::testing::Values(SplitCase{"Empty", "", ""}, SplitCase{"Ascii", "abcde", "ab"},
                                           SplitCase{"OnABoundary", "\u3042\u3044", "\u3042"},
                                           SplitCase{"InsideACharacter", "a\u3042", "a"},
                                           SplitCase{"OneCharacter", "\u3042", ""},
                                           SplitCase{"FourByteCharacter", "ab\U0001F600cd", "ab"}),
                         [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

class ErrorLogTest : public runtime_testing::GameFolderTest {};

// Runs `work` with the descriptor limit at the lowest free descriptor: every
// open fails (EMFILE) while the files themselves stay as they are.
template <typename Work>
void WithNoDescriptorToSpare(Work work) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowestFree = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit tight = saved;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
  work();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
}

// The log made is held open and written through: a line needs no open. A
// folder put at its name takes no line and is left; once it is gone the
// log is made anew.
TEST_F(ErrorLogTest, TheLogHeldTakesLinesWhenNoFileCanBeOpened) {
  ASSERT_TRUE(AppendErrorLog("first"));
  bool appended = false;
  WithNoDescriptorToSpare([&] { appended = AppendErrorLog("second"); });
  EXPECT_TRUE(appended);
  EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), "first\r\nsecond\r\n");

  // A folder put at the name stays, and the lines are lost while it stands
  // there, which the error output says once in the run.
  RemoveErrorLog();
  std::filesystem::create_directory(game_.path() / ERROR_LOG_FILE_NAME);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(AppendErrorLog("lost"));
  EXPECT_FALSE(AppendErrorLog("lost too"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "vizu: the error log Vizu_ErrorLog.txt cannot be written in the game folder (a folder stands at its "
            "name): its reports are lost until it can be\n");
  EXPECT_TRUE(std::filesystem::is_directory(game_.path() / ERROR_LOG_FILE_NAME));
  std::filesystem::remove(game_.path() / ERROR_LOG_FILE_NAME);
  EXPECT_TRUE(AppendErrorLog("after"));
  EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), "after\r\n");
}

// The log is deleted once, at the start: a text the game writes at its name
// during the run (a string file command) is kept, and the reports follow it,
// whether it came before the first report or replaced the log after one. A
// file of the game's beside it, at a name such as the log's with ".new",
// is the game's and stays as it is.
TEST_F(ErrorLogTest, TheGamesOwnTextAtTheNameIsKeptAndTheReportsFollowIt) {
  struct Case {
    const char* name;
    bool reportedBefore;
  };
  const std::filesystem::path beside = game_.path() / (std::string(ERROR_LOG_FILE_NAME) + ".new");
  ASSERT_TRUE(WriteFileReplacing(beside, "the game's file beside it"));
  for (const Case& c : {Case{"before the first report", false}, Case{"over the log after a report", true}}) {
    SCOPED_TRACE(c.name);
    RemoveErrorLog();
    if (c.reportedBefore) {
      ASSERT_TRUE(AppendErrorLog("earlier"));
    }
    ASSERT_TRUE(WriteFileReplacing(game_.path() / ERROR_LOG_FILE_NAME, "the game's own text\r\n"));
    EXPECT_TRUE(AppendErrorLog("report"));
    EXPECT_TRUE(AppendErrorLog("next"));
    EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), "the game's own text\r\nreport\r\nnext\r\n");
    EXPECT_EQ(game_.Read(std::string(ERROR_LOG_FILE_NAME) + ".new"), "the game's file beside it");
  }
}

TEST_F(ErrorLogTest, RemovingStartsTheRunAfresh) {
  AppendErrorLog("old run");
  RemoveErrorLog();
  AppendErrorLog("new run");
  EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), "new run\r\n");
}

// The report of work refused for want of memory that cannot get memory
// itself: the words made ready beforehand go to the error output and the
// log, and the program goes on.
TEST_F(ErrorLogTest, ARefusalWhoseReportCannotGetMemoryIsToldInWordsMadeReady) {
  PrepareMemoryRefusalReports();
  bool reported = false;
  ::testing::internal::CaptureStderr();
  ReportMemoryRefusal([&reported] {
    reported = true;
    throw std::bad_alloc();
  });
  const std::string told = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(reported);
  const std::string words = GetCatalogText(
      "【メモリ不足】処理に必要なメモリを確保できなかったため、その処理を中止しました（詳しく報告するためのメモリも確保できませんでした）");
  EXPECT_EQ(told, "vizu: " + words + "\n");
  EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), words + "\r\n" + std::string(ERROR_LOG_SEPARATOR) + "\r\n");
}

// The log is the game folder's own file: a second name of a file elsewhere
// (a hard link put at its name) or a symbolic link there is taken off the
// name, the file it named left as it was, and the log made anew.
TEST_F(ErrorLogTest, ANameThatIsNotTheFoldersOwnFileIsNeverWrittenThrough) {
  const testing_support::TempFolder elsewhere;
  elsewhere.Write("victim.txt", "kept");
  for (const bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "a hard link" : "a symbolic link");
    RemoveErrorLog();
    ASSERT_TRUE(AppendErrorLog("first"));
    std::filesystem::remove(game_.path() / ERROR_LOG_FILE_NAME);
    if (hard) {
      std::filesystem::create_hard_link(elsewhere.path() / "victim.txt", game_.path() / ERROR_LOG_FILE_NAME);
    } else {
      std::filesystem::create_symlink(elsewhere.path() / "victim.txt", game_.path() / ERROR_LOG_FILE_NAME);
    }
    EXPECT_FALSE(AppendErrorLog("second"));
    EXPECT_EQ(elsewhere.Read("victim.txt"), "kept");
    EXPECT_FALSE(std::filesystem::is_symlink(game_.path() / ERROR_LOG_FILE_NAME));
    EXPECT_EQ(game_.Read(ERROR_LOG_FILE_NAME), "second\r\n");
  }
}

}  // namespace

namespace {

std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A process beside the game that links a file of its own at the log's name
// and takes the name off again, over and over, while the game logs: were the
// log ever opened by its name, some lines would land in that file between
// the open and any look at what was opened. The lines go on until the name
// has been swapped many times, so the two overlap whatever the machine's
// pace.
TEST_F(ErrorLogTest, AFileLinkedInAndOutAtTheNameNeverReceivesALine) {
  const testing_support::TempFolder elsewhere;
  elsewhere.Write("victim.txt", "the user's own text");
  const std::filesystem::path victim = elsewhere.path() / "victim.txt";
  const std::filesystem::path name = game_.path() / ERROR_LOG_FILE_NAME;
  constexpr int kSwaps = 2000;
  constexpr int kLeastLines = 500;
  std::atomic<int> swaps{0};
  std::atomic<bool> logging{true};
  std::thread swapper([&] {
    while (logging.load()) {
      ::unlink(name.c_str());
      if (::link(victim.c_str(), name.c_str()) == 0) swaps.fetch_add(1);
    }
  });
  int lines = 0;
  while (lines < kLeastLines || swaps.load() < kSwaps) {
    AppendErrorLog("line " + std::to_string(lines));
    ++lines;
  }
  logging.store(false);
  swapper.join();

  EXPECT_EQ(elsewhere.Read("victim.txt"), "the user's own text");
  EXPECT_EQ(std::filesystem::file_size(victim), std::string("the user's own text").size());
}

// A game folder moved away while the game runs, with a link to another
// folder put at its path: the log goes on in the folder held, and nothing
// of the other folder is created, written or removed.
TEST_F(ErrorLogTest, AMovedGameFolderKeepsItsLogAndTheFolderAtItsPathIsLeftAlone) {
  const testing_support::TempFolder around;
  const std::filesystem::path other = around.path() / "other";
  const std::filesystem::path moved = around.path() / "moved";
  std::filesystem::create_directory(other);
  std::ofstream(other / ERROR_LOG_FILE_NAME) << "another folder's file";
  ASSERT_TRUE(AppendErrorLog("before the move"));

  std::filesystem::rename(game_.path(), moved);
  std::filesystem::create_directory_symlink(other, game_.path());
  EXPECT_TRUE(AppendErrorLog("after the move"));
  const std::string movedLog = FileText(moved / ERROR_LOG_FILE_NAME);
  RemoveErrorLog();
  EXPECT_TRUE(AppendErrorLog("a new run"));
  const std::string newLog = FileText(moved / ERROR_LOG_FILE_NAME);
  std::filesystem::remove(game_.path());
  std::filesystem::rename(moved, game_.path());

  EXPECT_EQ(movedLog, "before the move\r\nafter the move\r\n");
  EXPECT_EQ(newLog, "a new run\r\n");
  EXPECT_EQ(FileText(other / ERROR_LOG_FILE_NAME), "another folder's file");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(other), std::filesystem::directory_iterator()), 1);
}

}  // namespace
