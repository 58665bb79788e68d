// The download job against the loopback server: what each kind of reply
// leaves in the game folder, the status values, the HTTP status and reports.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "catalogue/message_catalog.h"
#include "download_fixture.h"
#include "runtime/char_code_types.h"
#include "runtime/vizu_ini.h"

namespace net_testing {

// Each suite built on the fixture makes and drops its own server through this one pointer. The
// suites run one after another, so it holds one server at a time.
std::unique_ptr<LoopbackServer> DownloadTest::server_;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so compare with non-empty text to prove that it exists.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One reply and what it must leave behind. The status is progress[5], 1 for a finished download
// and -1 for a failed one. In receivedAndTotal a total of -1 beside a received count means that no
// length was announced, while a failed job has -1 in both.
struct JobCase {
  const char* name;
  std::string path;
  std::string destination;
  int32_t status;
  int32_t httpStatus;
  std::map<std::string, uintmax_t> files;
  std::array<int32_t, 2> receivedAndTotal;
  size_t reports = 0;
  // Far above the sizes the rows use, so the cap matters only in the row that sets its own.
  int64_t maxUnannouncedBytes = 100'000'000;
};

class DownloadJobTableTest : public DownloadTest, public ::testing::WithParamInterface<JobCase> {};

TEST_P(DownloadJobTableTest, LeavesTheFilesStatusAndReportsOfItsReply) {
  const JobCase& row = GetParam();
  // Shorter than the fixture's five seconds, so the row whose server goes quiet after the headers
  // ends soon.
  g_download.settings.stallTimeoutMs = 300;
  g_download.settings.maxUnannouncedBytes = row.maxUnannouncedBytes;
  // A marker no reply uses. A row that still expects 7 afterwards shows that the job was refused
  // before any HTTP status was stored.
  g_runState.httpStatus.value = 7;
  // Holds for the refused and failing rows too: Start answers true for them, and the failure shows
  // in progress[5].
  ASSERT_TRUE(Get(row.path, row.destination));
  EXPECT_FALSE(g_download.Running());
  EXPECT_EQ(g_download.progress[5], row.status);
  EXPECT_EQ(g_runState.httpStatus.value.load(), row.httpStatus);
  EXPECT_EQ(GameFiles(), row.files);
  EXPECT_EQ(g_download.progress[0], row.receivedAndTotal[0]);
  EXPECT_EQ(g_download.progress[1], row.receivedAndTotal[1]);
  EXPECT_EQ(recorded_.reports.size(), row.reports);
}

// A destination ending in a slash is a folder and the name comes from the URL, so "got/" with
// a.bin gives got/a.bin, while "got/b.dat" brings its own name. After a redirect the name is still
// that of the URL asked for, hence a file called "redirect". The capped row sends 50000 bytes
// without a length against a cap of 40000. A refused name is reported at once, but a refused
// destination is not, because the fixture leaves g_testPlay at 0.
INSTANTIATE_TEST_SUITE_P(
    Replies, DownloadJobTableTest,
    ::testing::Values(
        JobCase{"WithLength", "/file/a.bin?size=5000", "got/", 1, 200, {{"got/a.bin", 5000}}, {5000, 5000}},
        JobCase{"OwnFileName", "/file/a.bin?size=10", "got/b.dat", 1, 200, {{"got/b.dat", 10}}, {10, 10}},
        JobCase{"Backslashes", "/file/a.bin?size=10", "one\\two\\", 1, 200, {{"one/two/a.bin", 10}}, {10, 10}},
        JobCase{"ChunkedWithoutLength", "/chunked/c.bin?size=9000", "", 1, 200, {{"c.bin", 9000}}, {9000, -1}},
        JobCase{"NotFound", "/status/404", "x/", -1, 404, {}, {-1, -1}},
        JobCase{"RedirectFollowed", "/redirect?to=/file/r.bin%3Fsize%3D10", "", 1, 200, {{"redirect", 10}}, {10, 10}},
        JobCase{"RedirectToAnotherScheme", "/redirect?to=ftp://localhost/x", "", -1, 302, {}, {-1, -1}},
        JobCase{"StallsAfterTheHeaders", "/stall/s.bin", "", -1, 200, {}, {-1, -1}},
        JobCase{"ClosesEarly", "/short/e.bin", "", -1, 200, {}, {-1, -1}},
        JobCase{"SendsMoreThanAnnounced", "/long/l.bin", "", -1, 200, {}, {-1, -1}},
        JobCase{"UnannouncedBeyondTheCap", "/nolength/n.bin?size=50000", "", -1, 200, {}, {-1, -1}, 0, 40'000},
        JobCase{"UrlEndingInSlash", "/dir/", "", 1, 200, {{"index.htm", 10}}, {10, 10}},
        JobCase{"NameIsDotDot", "/a/..", "", -1, 7, {}, {-1, -1}, 1},
        JobCase{"NameHoldsBackslash", "/a\\b", "", -1, 7, {}, {-1, -1}, 1},
        JobCase{"NameHoldsColon", "/a:b", "", -1, 7, {}, {-1, -1}, 1},
        JobCase{"DestinationWithDots", "/file/a.bin", "../", -1, 7, {}, {-1, -1}},
        JobCase{"DestinationWithColon", "/file/a.bin", "C:/x/", -1, 7, {}, {-1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The destination "a/../../" climbs one level above the game folder. Start still returns true for
// it; false is the answer for a busy job.
TEST_F(DownloadTest, AnUnsafeDestinationIsReportedOnlyInATestPlayAndEndsTheWaitAtOnce) {
  for (const int32_t testPlay : {0, 1}) {
    g_testPlay = testPlay;
    recorded_.reports.clear();
    int32_t wait = 0;
    auto token = std::make_shared<int32_t*>(&wait);
    EXPECT_TRUE(g_download.Start(Url("/file/a.bin"), "a/../../", false, 0, token, false, "", false));
    // The flag is read without any Poll, so Start itself must leave it at 0 when it refuses.
    EXPECT_EQ(wait, 0);
    EXPECT_FALSE(g_download.Running());
    // The flag doubles as the expected count: no report for 0, one for 1.
    ASSERT_EQ(recorded_.reports.size(), static_cast<size_t>(testPlay));
    if (testPlay) {
      // This is the text the fixture's download host returns from BuildErrorLocation, so finding
      // it shows that the report names the place of the command.
      EXPECT_NE(recorded_.reports[0].find("at the command"), std::string::npos);
    }
  }
}

TEST_F(DownloadTest, TheWaitFlagReadsOneUntilTheJobEnds) {
  int32_t wait = 0;
  auto token = std::make_shared<int32_t*>(&wait);
  ASSERT_TRUE(g_download.Start(Url("/file/w.bin?size=10"), "", false, 0, token, false, "", false));
  // Read before the first Poll: the flag has to be up when Start returns, or a waiting command
  // could run on too early.
  EXPECT_EQ(wait, 1);
  PollUntilEnded();
  EXPECT_EQ(wait, 0);
}

// The job reaches the flag through a shared pointer to a pointer. Clearing the inner pointer cuts
// the job off from the integer while both sides still hold the token.
TEST_F(DownloadTest, ARevokedWaitFlagIsNotWritten) {
  int32_t wait = 0;
  auto token = std::make_shared<int32_t*>(&wait);
  ASSERT_TRUE(g_download.Start(Url("/file/w.bin?size=10"), "", false, 0, token, false, "", false));
  *token = nullptr;  // the interpreter went away
  // Neither 0 nor 1, so a write by the job at its end would show.
  wait = 5;
  PollUntilEnded();
  EXPECT_EQ(wait, 5);
}

TEST_F(DownloadTest, KeptInMemoryTheTextArrivesAndNoFileAppears) {
  ASSERT_TRUE(Get("/text/news.txt?body=Hello%20there", "news/", 7, true));
  EXPECT_EQ(g_download.progress[5], 1);
  ASSERT_EQ(recorded_.texts.size(), 1u);
  EXPECT_EQ(recorded_.texts[0], (std::pair<int32_t, std::string>{7, "Hello there"}));
  // The destination names a folder, yet no file may appear. GameFiles lists regular files only, so
  // an empty "news" folder would not be noticed here.
  EXPECT_TRUE(GameFiles().empty());
}

// A request for memory that fails in the worker (here in its wait after the
// headers, inside the transfer) refuses the download: it fails, with the
// refusal reported, and stores neither the text nor the file.
TEST_F(DownloadTest, ADownloadThatCannotGetMemoryIsRefusedAndReported) {
  g_download.settings.sleep = [](int32_t) { throw std::bad_alloc(); };
  ASSERT_TRUE(Get("/text/news.txt?body=abc", "", 3));
  EXPECT_EQ(g_download.progress[5], -1);
  EXPECT_TRUE(recorded_.texts.empty());
  EXPECT_TRUE(GameFiles().empty());
  ASSERT_EQ(recorded_.reports.size(), 1u);
  // The expected text is looked up through the catalogue, as the message may be shown in another
  // language, and searched for inside the report, which may hold more around it.
  EXPECT_NE(recorded_.reports[0].find(
                GetCatalogText("【メモリ不足】ダウンロードに必要なメモリを確保できなかったため、ダウンロードを中止しました")),
            std::string::npos)
      << recorded_.reports[0];
}

// The same refusal where the worker's own step fails, outside the request:
// its wait after the transfer (asked of a server it does not take for this
// machine, named by its address), after the headers' wait went by.
TEST_F(DownloadTest, ADownloadRefusedForMemoryAfterItsTransferIsMarkedFailed) {
  // Shared and atomic, because the hook runs on the worker's thread and is copied along with the
  // settings.
  auto waits = std::make_shared<std::atomic<int>>(0);
  g_download.settings.sleep = [waits](int32_t) {
    // fetch_add returns the count before the call: the first wait sees 0 and passes, the second
    // sees 1 and throws.
    if (waits->fetch_add(1) == 1) throw std::bad_alloc();
  };
  ASSERT_TRUE(g_download.Start("http://" + server_->HostAndPort() + "/text/news.txt?body=abc", "", false, 3, nullptr,
                               false, "", false));
  PollUntilEnded();
  // Exactly two: with fewer the failure came from somewhere else, with more the worker went on
  // after the throw.
  ASSERT_EQ(waits->load(), 2) << "the wait after the transfer was not reached";
  EXPECT_EQ(g_download.progress[5], -1);
  EXPECT_TRUE(recorded_.texts.empty());
  EXPECT_TRUE(GameFiles().empty());
  ASSERT_EQ(recorded_.reports.size(), 1u);
  EXPECT_NE(recorded_.reports[0].find(
                GetCatalogText("【メモリ不足】ダウンロードに必要なメモリを確保できなかったため、ダウンロードを中止しました")),
            std::string::npos)
      << recorded_.reports[0];
}

TEST_F(DownloadTest, TheTextResultIsAlsoDeliveredBesideTheFile) {
  // A result variable above zero without keepInMemory asks for both the text and the file.
  ASSERT_TRUE(Get("/text/news.txt?body=abc", "", 3));
  ASSERT_EQ(recorded_.texts.size(), 1u);
  EXPECT_EQ(recorded_.texts[0].second, "abc");
  EXPECT_EQ(ReadFile(game_.path() / "news.txt"), "abc");
}

// A text result is held to the limit; the body beyond a NUL byte is no
// part of the text, and a file alone is not held to it at all. Above the
// limit nothing is stored: no text, no file. Most rows lower the limit to
// 150 bytes; the last ones keep the default settings.
struct TextLimitCase {
  const char* name;
  std::string path;
  // 0 asks for no text, which also frees the download from the text limit.
  int32_t resultVariable;
  bool keepInMemory;
  int32_t status;
  size_t textLength;  // of the text stored, when one is
  std::map<std::string, uintmax_t> files;
  size_t reports;
  bool defaultLimit = false;  // the settings left as they are, else 150
};

// Just above 143, the offset of the first NUL in the server's file body, so that a text cut there
// fits below the limit.
constexpr int64_t kLoweredTextLimit = 150;
// 16 MiB, that is 16 * 1024 * 1024. It repeats the default of the settings, so the last two rows
// must change along with that default.
constexpr int64_t kDefaultTextLimit = 16'777'216;

// Lets GoogleTest name a failing row by its name instead of dumping the bytes of the struct.
void PrintTo(const TextLimitCase& row, std::ostream* out) { *out << row.name; }

class DownloadTextLimitTest : public DownloadTest, public ::testing::WithParamInterface<TextLimitCase> {};

TEST_P(DownloadTextLimitTest, HoldsTheTextResultToTheLimit) {
  const TextLimitCase& row = GetParam();
  if (!row.defaultLimit) g_download.settings.maxTextBytes = kLoweredTextLimit;
  const int64_t limit = row.defaultLimit ? kDefaultTextLimit : kLoweredTextLimit;
  ASSERT_TRUE(g_download.Start(Url(row.path), "", row.keepInMemory, row.resultVariable, nullptr, false, "", false));
  PollUntilEnded();
  EXPECT_EQ(g_download.progress[5], row.status);
  EXPECT_EQ(GameFiles(), row.files);
  ASSERT_EQ(recorded_.reports.size(), row.reports);
  if (row.reports > 0) {
    // The spaces on both sides keep 150 from matching inside a longer number such as 1500.
    EXPECT_NE(recorded_.reports[0].find(" " + std::to_string(limit) + " "), std::string::npos) << recorded_.reports[0];
  }
  // A text is due only when the download succeeded and a variable was given; the row with a file
  // alone succeeds and still delivers none.
  if (row.status == 1 && row.resultVariable > 0) {
    ASSERT_EQ(recorded_.texts.size(), 1u);
    EXPECT_EQ(recorded_.texts[0].second.size(), row.textLength);
  } else {
    EXPECT_TRUE(recorded_.texts.empty());
  }
}

// The limit is inclusive: 150 bytes pass and 151 fail, and likewise 16777216 and 16777217. The row
// with 5000 bytes beside a file shows that the file is dropped together with the text.
INSTANTIATE_TEST_SUITE_P(
    Limits, DownloadTextLimitTest,
    ::testing::Values(
        TextLimitCase{"AtTheLimit", "/repeat/a.txt?size=150", 5, true, 1, 150, {}, 0},
        TextLimitCase{"AboveTheLimitInMemory", "/repeat/a.txt?size=151", 5, true, -1, 0, {}, 1},
        TextLimitCase{"AboveTheLimitBesideAFile", "/repeat/a.txt?size=5000", 5, false, -1, 0, {}, 1},
        // body_of puts its first NUL byte at offset 143.
        TextLimitCase{"ANulEndsTheTextBeforeTheLimit", "/file/n.bin?size=5000", 5, false, 1, 143, {{"n.bin", 5000}}, 0},
        // In 100-byte pieces the NUL comes in the second; the third, with
        // no NUL of its own, adds nothing.
        TextLimitCase{"ANulInALaterPieceEndsTheText", "/drip/n.bin?size=300&ms=20", 5, false, 1, 143, {{"n.bin", 300}}, 0},
        TextLimitCase{"AFileAloneIsNotHeldToIt", "/repeat/f.bin?size=5000", 0, false, 1, 0, {{"f.bin", 5000}}, 0},
        TextLimitCase{"AtTheDefaultLimit", "/repeat/a.txt?size=16777216", 5, true, 1, 16'777'216, {}, 0, true},
        TextLimitCase{"AboveTheDefaultLimit", "/repeat/a.txt?size=16777217", 5, true, -1, 0, {}, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, ATextInTheGameCodePageArrivesAsUtf8) {
  g_charCodeIndex = 1;  // Japanese
  // The true at the end sets this call apart from the other calls of Start here.
  ASSERT_TRUE(g_download.Start(Url("/text/j.txt?body=%82%A0%B1z"), "", true, 4, nullptr, false, "", true));
  PollUntilEnded();
  ASSERT_EQ(recorded_.texts.size(), 1u);
  // In Shift_JIS the bytes 82 A0 are one character, U+3042, the single byte B1 is the half-width
  // katakana U+FF71, and z stays as it is.
  EXPECT_EQ(recorded_.texts[0].second, "\u3042\uFF71z");
}

// The body goes to the temporary file as it arrives: while a slow reply is
// still coming in, what has come is on the disk already.
TEST_F(DownloadTest, TheBodyIsWrittenToTheTemporaryFileAsItArrives) {
  // In 100-byte pieces the 3000 bytes make thirty, so about twenty are still to come when the loop
  // below sees 1000.
  ASSERT_TRUE(g_download.Start(Url("/drip/slow.bin?size=3000&ms=20"), "", false, 0, nullptr, false, "", false));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (g_download.progress[0] < 1000 && std::chrono::steady_clock::now() < deadline) {
    g_download.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Must come before the look at the folder: once the job has ended, the temporary file has given
  // way to slow.bin.
  ASSERT_TRUE(g_download.Running());
  const auto files = GameFiles();
  ASSERT_EQ(files.count("slow.bin_tmp"), 1u);
  // At least, not exactly: more pieces may arrive between reading the progress and listing the
  // folder.
  EXPECT_GE(files.at("slow.bin_tmp"), 1000u);
  PollUntilEnded();
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{"slow.bin", 3000}}));
}

// With -2 the download counts as finished but the file keeps its "_tmp" name, and it lies in the
// game folder itself, not below "out/".
TEST_F(DownloadTest, ResultVariableMinusTwoKeepsTheTemporaryFileOnly) {
  ASSERT_TRUE(Get("/file/k.bin?size=10", "out/", -2));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{"k.bin_tmp", 10}}));
}

TEST_F(DownloadTest, TheSameNameDownloadedTwiceReplacesTheFirst) {
  ASSERT_TRUE(Get("/text/t.txt?body=first", "d/"));
  ASSERT_TRUE(Get("/text/t.txt?body=second", "d/"));
  EXPECT_EQ(ReadFile(game_.path() / "d" / "t.txt"), "second");
  // One file in all, so neither a temporary file nor a second copy under another name is left
  // over.
  EXPECT_EQ(GameFiles().size(), 1u);
}

TEST_F(DownloadTest, PostSendsTheMarkedContentTypeAndOnlyTheBody) {
  struct PostCase {
    std::string text;
    std::string seen;
  };
  // The server answers with the content type it saw, a line break and the body. In the first row
  // the text before the mark is dropped and the marked type is used. Without a mark the form type
  // applies and the whole text is the body. In the last row the type ends at the line break, so
  // the extra header line is not sent as part of it.
  const PostCase cases[] = {
      {"skip<<CONTENT>>application/json<<CONTENT_END>>{\"a\":1}", "application/json\n{\"a\":1}"},
      {"a=1&b=2", "application/x-www-form-urlencoded\na=1&b=2"},
      {"<<CONTENT>>text/plain\r\nX-Evil: 1<<CONTENT_END>>b", "text/plain\nb"},
  };
  for (const PostCase& row : cases) {
    recorded_.texts.clear();
    ASSERT_TRUE(g_download.Start(Url("/post/echo.txt"), "", true, 1, nullptr, true, row.text, false));
    PollUntilEnded();
    ASSERT_EQ(recorded_.texts.size(), 1u) << row.text;
    EXPECT_EQ(recorded_.texts[0].second, row.seen);
  }
}

TEST_F(DownloadTest, ASecondStartWhileBusyReturnsFalseAndLeavesTheJobAlone) {
  ASSERT_TRUE(g_download.Start(Url("/drip/one.bin?size=300&ms=20"), "", false, 0, nullptr, false, "", false));
  // False here means busy. The second URL must leave no trace, so the file list below holds
  // one.bin alone.
  EXPECT_FALSE(g_download.Start(Url("/file/two.bin"), "", false, 0, nullptr, false, "", false));
  PollUntilEnded();
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{"one.bin", 300}}));
}

TEST_F(DownloadTest, StopDuringASlowDripEndsAtOnceAndLeavesNoTemporaryFile) {
  int32_t wait = 0;
  auto token = std::make_shared<int32_t*>(&wait);
  // A thousand 100-byte pieces, far too many to finish within the ten seconds of the loop below,
  // so that Stop meets a transfer in progress.
  ASSERT_TRUE(g_download.Start(Url("/drip/slow.bin?size=100000&ms=50"), "", false, 0, token, false, "", false));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (g_download.progress[0] <= 0 && std::chrono::steady_clock::now() < deadline) {
    g_download.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Proves that bytes had arrived, so there was a temporary file for Stop to remove.
  ASSERT_GT(g_download.progress[0], 0);
  EXPECT_EQ(g_download.progress[1], 100000);
  const auto start = std::chrono::steady_clock::now();
  g_download.Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(305));
  EXPECT_EQ(g_download.progress[5], -1);
  EXPECT_EQ(wait, 0);
  EXPECT_FALSE(g_download.Running());
  // A Poll after Stop must not bring back the counts of the stopped job.
  g_download.Poll();
  EXPECT_EQ(g_download.progress[0], -1);
  EXPECT_EQ(g_download.progress[1], -1);
  EXPECT_TRUE(GameFiles().empty());
}

// The first worker is held in its wait before reading until the test lets
// it go, long past what Stop gives it: Stop leaves it there. It is let go
// only once the next download has ended, and must then end by itself
// without touching what that download left. Every step waits on what the
// worker does; the bounds only keep a broken run from hanging.
TEST_F(DownloadTest, AWorkerThatStopGaveUpOnNeverTouchesTheNextDownload) {
  // The lock guards all three flags. The worker sets entered and left, the test sets released, and
  // each change is announced through the condition variable.
  struct Hold {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false, released = false, left = false;
  };
  static constexpr auto kHangGuard = std::chrono::seconds(20);
  // Shared with the hook, because the held worker may still use it after this test has returned
  // early.
  auto hold = std::make_shared<Hold>();
  // Lives as long as the first worker's copy of the settings, that is until
  // that worker has ended.
  auto workerAlive = std::make_shared<int>(0);
  // Watches the worker without keeping the object alive, so it expires when the last copy of the
  // hook is gone.
  const std::weak_ptr<int> firstWorker = workerAlive;
  g_download.settings.preReadWaitMs = 1;
  g_download.settings.sleep = [hold, workerAlive](int32_t) {
    std::unique_lock lock(hold->lock);
    hold->entered = true;
    hold->changed.notify_all();
    // The wait gives up the lock while it sleeps, which lets the test look at left and set
    // released.
    hold->changed.wait_for(lock, kHangGuard, [&] { return hold->released; });
    hold->left = true;
    hold->changed.notify_all();
  };
  // Drops the test's own reference, so that only copies of the hook keep the object alive.
  workerAlive.reset();
  ASSERT_TRUE(g_download.Start(Url("/file/first.bin?size=10"), "", false, 0, nullptr, false, "", false));
  {
    std::unique_lock lock(hold->lock);
    // Stop must not come before the worker is inside its wait, or it could end the worker in the
    // ordinary way.
    ASSERT_TRUE(hold->changed.wait_for(lock, kHangGuard, [&] { return hold->entered; }));
  }
  g_download.Stop();
  {
    std::lock_guard lock(hold->lock);
    EXPECT_FALSE(hold->left) << "Stop waited for the held worker";
  }
  EXPECT_EQ(g_download.progress[5], -1);

  // Frees the second download from the hold and drops the copy of the hook in these settings,
  // which would otherwise keep firstWorker from expiring.
  g_download.settings.sleep = nullptr;
  g_download.settings.preReadWaitMs = 0;
  ASSERT_TRUE(Get("/file/second.bin?size=20", ""));
  EXPECT_EQ(g_download.progress[5], 1);
  {
    std::lock_guard lock(hold->lock);
    hold->released = true;
    hold->changed.notify_all();
  }
  const auto deadline = std::chrono::steady_clock::now() + kHangGuard;
  while (!firstWorker.expired() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(firstWorker.expired()) << "the first worker did not end once let go";
  // Gives anything the late worker might have left behind a chance to show before the checks.
  g_download.Poll();
  EXPECT_EQ(g_download.progress[5], 1);
  // 20 is the size of the second file; the first worker's download would have given 10.
  EXPECT_EQ(g_download.progress[0], 20);
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{"second.bin", 20}}));
}

TEST_F(DownloadTest, TheProxyStringsChooseTheRoute) {
  struct ProxyCase {
    std::string proxy;
    std::string port;
    bool environment;
    bool proxied;
  };
  const std::string proxyName = "127.0.0.1";
  const std::string proxyPort = std::to_string(server_->Port());
  setenv("http_proxy", ("http://" + server_->HostAndPort()).c_str(), 1);
  // An exemption list from the surrounding environment could cover the loopback address and spoil
  // the rows that expect a proxy.
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  // The loopback server plays the proxy as well, and its answer starts with "proxied " when the
  // request came that way. "NO" goes direct although the environment names a proxy, empty strings
  // follow the environment, and a name with a port needs no environment at all.
  const ProxyCase cases[] = {
      {"NO", "", true, false},
      {"", "", true, true},
      {"", "", false, false},
      {proxyName, proxyPort, false, true},
  };
  for (const ProxyCase& row : cases) {
    if (row.environment) setenv("http_proxy", ("http://" + server_->HostAndPort()).c_str(), 1);
    else unsetenv("http_proxy");
    g_proxy = row.proxy;
    g_proxyPort = row.port;
    recorded_.texts.clear();
    ASSERT_TRUE(Get("/route.txt", "", 1, true));
    ASSERT_EQ(recorded_.texts.size(), 1u);
    EXPECT_EQ(recorded_.texts[0].second.starts_with("proxied "), row.proxied) << recorded_.texts[0].second;
  }
  // The environment belongs to the whole process, so the variable must not stay set for the tests
  // that follow.
  unsetenv("http_proxy");
}

TEST_F(DownloadTest, HttpsNeedsATrustedCertificate) {
  testing_support::TempFolder certificates;
  // Certificates are made afresh for each run; where that fails the test is skipped, not failed.
  if (!MakeTestCertificates(certificates.path().string())) GTEST_SKIP() << "no openssl program";
  LoopbackServer tls((certificates.path() / "server.pem").string(), (certificates.path() / "server.key").string());
  ASSERT_TRUE(tls.Running());
  ASSERT_TRUE(g_download.Start(tls.Url("/file/s.bin?size=10"), "", false, 0, nullptr, false, "", false));
  PollUntilEnded();
  EXPECT_EQ(g_download.progress[5], -1);
  EXPECT_TRUE(GameFiles().empty());
  // The only change between the two attempts, so the first failure comes from the certificate
  // check and not from the server or the URL. TearDown resets the settings, so no later test sees
  // this path.
  g_download.settings.caFile = (certificates.path() / "ca.pem").string();
  ASSERT_TRUE(g_download.Start(tls.Url("/file/s.bin?size=10"), "", false, 0, nullptr, false, "", false));
  PollUntilEnded();
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{"s.bin", 10}}));
}

}  // namespace
}  // namespace net_testing
