// The download command: the request it prepares from its operands (address
// and body in the game's code page or UTF-8, the query and body encodings,
// POST, the result variable), the destinations it refuses, the busy job,
// and the wait flag of an interpreter that dies while its download runs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "builder/event_script_system.h"
#include "catalogue/message_catalog.h"
#include "runtime/char_code_types.h"
#include "runtime/text_conversion.h"
#include "data/basic_settings.h"
#include "interpreter_fixture.h"
#include "net/download.h"
#include "recording_services.h"
#include "recording_system_services.h"

namespace interpreter_testing {
namespace {

// Both strings hold the same character, so the byte sequence found in a request shows which
// encoding it went through: E3 81 82 for UTF-8, 82 A0 for the code page.
const std::string A_UTF8 = "\xE3\x81\x82";   // "あ" in UTF-8
const std::string A_ANSI = "\x82\xA0";       // the same in the game's code page (932)
// The running log holds its lines in the game's code page.
std::string Logged(const std::string& utf8) { return Utf8ToAnsi(utf8, GameLocaleName()); }
// The message is looked up in the catalogue by its Japanese text and then converted the way the
// log stores it. Comparing with the unconverted text could miss the line.
std::string FolderMessage() {
  return Logged(GetCatalogText("エラー：ゲームフォルダ外部にはファイル出力/読込はできません([./]も使えません)"));
}
std::string BusyMessage() {
  return Logged(GetCatalogText("前のインターネット接続が未終了です、以下のURLに接続できませんでした"));
}

class DownloadCommandTest : public InterpreterTest {
 protected:
  // dataUtf8 is global and the tests set it to 0 or 1, so it goes back to -1 before the base class
  // cleans up.
  void TearDown() override {
    g_vizuSettings.dataUtf8 = -1;
    InterpreterTest::TearDown();
  }
  // Plays the list for one frame and hands out the request it recorded. The reference points into
  // system_.downloads and ends with the next clear. Because exactly one request is expected, a
  // test that calls this in a loop must clear the list before each round. The default ids 3 and 7
  // are the ones the location checks look for.
  const DownloadRequest& RunOne(EventScript script, int32_t eventId = 3, int32_t commonEvent = 7) {
    Vizu_Interpreter& run = Run(script.Build(), eventId, commonEvent);
    Step(run);
    EXPECT_EQ(system_.downloads.size(), 1u);
    // Returned when nothing was recorded, so that the caller's checks fail instead of reading from
    // an empty vector.
    static const DownloadRequest none;
    return system_.downloads.empty() ? none : system_.downloads.back();
  }
  void RunNone(EventScript script) {
    Vizu_Interpreter& run = Run(script.Build(), 3, 7);
    Step(run);
    EXPECT_TRUE(system_.downloads.empty());
  }

  // The tests read the prepared requests from system_.downloads and the text expansions from
  // services_.expansions.
  RecordedServices services_;
  RecordedSystemServices system_;
};

// options and dataUtf8 are the input; the other fields are what the request must hold.
struct EncodingRow {
  int32_t options;
  int32_t dataUtf8;
  std::string url;
  bool post;
  std::string body;
  bool resultInCodePage;
};

TEST_F(DownloadCommandTest, OptionsAndTheDataEncodingShapeTheRequest) {
  // The query holds the characters that tell the encodings apart: "~" becomes %7E, the space
  // becomes "+" and "*" stays. The same letter stands before the "?" too, where it is converted
  // but not percent-encoded. In the body "&" and "=" must survive, since they separate the fields.
  const std::string url = "http://h/" + A_UTF8 + "?k=" + A_UTF8 + "~ *";
  const std::string body = "a=" + A_UTF8 + "&b=c d";
  const std::vector<EncodingRow> rows = {
      // No options word: everything in the code page, no POST even with a body.
      {DOWNLOAD_NO_OPTIONS, 1, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", false, "", true},
      // UTF-8 options count only when the data are UTF-8.
      {DOWNLOAD_URL_UTF8, 0, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", false, "", true},
      {DOWNLOAD_URL_UTF8, 1, url, false, "", true},
      {DOWNLOAD_RESULT_UTF8, 0, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", false, "", true},
      {DOWNLOAD_RESULT_UTF8, 1, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", false, "", false},
      // The query is encoded after the conversion.
      {DOWNLOAD_ENCODE_QUERY, 1, "http://h/" + A_ANSI + "?k=%82%A0%7E+*", false, "", true},
      {DOWNLOAD_ENCODE_QUERY | DOWNLOAD_URL_UTF8, 1, "http://h/" + A_UTF8 + "?k=%E3%81%82%7E+*", false, "", true},
      // The body by POST.
      {DOWNLOAD_POST, 1, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", true, "a=" + A_ANSI + "&b=c d", true},
      {DOWNLOAD_POST | DOWNLOAD_BODY_UTF8, 0, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", true,
       "a=" + A_ANSI + "&b=c d", true},
      {DOWNLOAD_POST | DOWNLOAD_BODY_UTF8, 1, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", true, body, true},
      {DOWNLOAD_POST | DOWNLOAD_ENCODE_BODY, 1, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", true,
       "a=%82%A0&b=c+d", true},
      {DOWNLOAD_POST | DOWNLOAD_BODY_UTF8 | DOWNLOAD_ENCODE_BODY, 1,
       "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", true, "a=%E3%81%82&b=c+d", true},
      // An encoded body without POST is not sent.
      {DOWNLOAD_ENCODE_BODY, 1, "http://h/" + A_ANSI + "?k=" + A_ANSI + "~ *", false, "", true},
  };
  for (const EncodingRow& row : rows) {
    SCOPED_TRACE("options " + std::to_string(row.options) + " utf8 " + std::to_string(row.dataUtf8));
    // RunOne expects a single request, so the one from the previous row has to go.
    system_.downloads.clear();
    g_vizuSettings.dataUtf8 = row.dataUtf8;
    EventScript script;
    // The destination ends in a slash and the result operand is an ordinary variable address; both
    // must reach the request unchanged in every row.
    Download(script, url, "News/", DOWNLOAD_KEEP_IN_MEMORY, 2'000'005, row.options, body);
    const DownloadRequest& request = RunOne(script);
    EXPECT_EQ(request.url, row.url);
    EXPECT_EQ(request.post, row.post);
    EXPECT_EQ(request.body, row.body);
    EXPECT_EQ(request.resultInVizuCodePage, row.resultInCodePage);
    EXPECT_EQ(request.destination, "News/");
    EXPECT_TRUE(request.keepInMemory);
    EXPECT_EQ(request.resultVariable, 2'000'005);
    // The flags ask only for keeping in memory and not for waiting, so the request carries no
    // token.
    EXPECT_FALSE(request.waitFlag);
    EXPECT_EQ(request.location.mapEventId, 3);
    EXPECT_EQ(request.location.commonEventId, 7);
    EXPECT_EQ(request.location.mapId, 1);
  }
}

// Encoding starts behind the first "?". Without one there is no query, and the space and the "~"
// stay as they are although the option is set.
TEST_F(DownloadCommandTest, AnAddressWithoutAQuestionMarkIsNotEncoded) {
  g_vizuSettings.dataUtf8 = 1;
  EventScript script;
  Download(script, "http://h/a b~", "", 0, 0, DOWNLOAD_ENCODE_QUERY | DOWNLOAD_URL_UTF8);
  EXPECT_EQ(RunOne(script).url, "http://h/a b~");
}

// Our form encoding is the standard one, except that "~" is encoded too.
std::vector<std::string> PythonQueryEncodings(const std::vector<std::string>& texts) {
  // Each text travels as hex digits in quotes, so quotes, "$" and control bytes reach the script
  // without the shell changing them. An empty text is passed as '' and still counts as an
  // argument.
  std::string command = std::string(VIZU_PYTHON) + " " + VIZU_INTERPRETER_TEST_DIR + "/query_plus.py";
  for (const std::string& text : texts) {
    std::string hex;
    // The byte must be unsigned: a signed 0xE3 would be widened to ffffffe3 and would not fit the
    // two digits that pair has room for.
    for (unsigned char byte : text) {
      char pair[3];
      std::snprintf(pair, sizeof pair, "%02x", byte);
      hex += pair;
    }
    command += " '" + hex + "'";
  }
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  // If the script cannot be started the list stays empty, and the size check in the test then
  // fails.
  if (!pipe) return lines;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) {
    std::string line = buffer;
    // Only the line end is cut off. An empty line is kept as an entry, because it is the answer to
    // the empty query.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  pclose(pipe);
  return lines;
}

TEST_F(DownloadCommandTest, TheQueryEncodingMatchesTheStandardFormEncodingSaveTheTilde) {
  g_vizuSettings.dataUtf8 = 1;
  // Besides plain fields the list has punctuation, an existing percent sequence, control bytes, an
  // empty query and a second "?". That last one belongs to the query, since the address is split
  // at the first.
  const std::vector<std::string> queries = {
      "q=a b&c=d*e", "x=" + A_UTF8 + "-._~", "!\"#$'()+,/:;<>?@[]^`{|}", "name=%41&z=\x7f\x01", "", "a?b=c"};
  const std::vector<std::string> expected = PythonQueryEncodings(queries);
  ASSERT_EQ(expected.size(), queries.size());
  for (size_t i = 0; i < queries.size(); ++i) {
    system_.downloads.clear();
    EventScript script;
    Download(script, "http://h/p?" + queries[i], "", 0, 0, DOWNLOAD_ENCODE_QUERY | DOWNLOAD_URL_UTF8);
    std::string ours = RunOne(script).url;
    // Our %7E is turned back into "~" before comparing, which removes the one known difference.
    // None of the queries contains %7E itself, so nothing else is altered.
    for (size_t at = ours.find("%7E"); at != std::string::npos; at = ours.find("%7E")) ours.replace(at, 3, "~");
    EXPECT_EQ(ours, "http://h/p?" + expected[i]) << queries[i];
  }
}

TEST_F(DownloadCommandTest, TheTextsAreExpandedInFullWithTheCallersPlace) {
  services_.ExpandTo("Got/");
  EventScript script;
  // The address, the destination and the body are one text each, which makes the three expansions
  // expected below.
  Download(script, "\\s[1]", "\\s[2]", 0, 0, DOWNLOAD_POST, "\\s[3]");
  Vizu_Interpreter& run = Run(script.Build(), 4, 9);
  // The map number is changed to 6 because the requests elsewhere carry map 1; a fixed or stale
  // number would show.
  run.mapNumber = 6;
  Step(run);
  ASSERT_EQ(services_.expansions.size(), 3u);
  for (const ExpandCall& call : services_.expansions) {
    EXPECT_EQ(call.mapEventId, 4);
    EXPECT_EQ(call.commonEventId, 9);
    EXPECT_EQ(call.mapId, 6);
    EXPECT_FALSE(call.valuesOnly);
  }
  ASSERT_EQ(system_.downloads.size(), 1u);
  EXPECT_EQ(system_.downloads[0].location.mapId, 6);
}

TEST_F(DownloadCommandTest, ResultOperands) {
  // The common event is 7 and owns the hundred addresses from 15'000'700. So 1'600'007 becomes
  // 15'000'000 + 7 x 100 + 7 = 15'000'707, and 1'699'999 ends at the last slot, 15'000'799. The
  // numbers just outside the range, 1'599'999 and 1'700'000, pass unchanged, as do -2 and 0.
  struct Row {
    int32_t operand, expected;
  };
  // 1,600,000.. names the running common event's own variables.
  for (const Row& row : std::vector<Row>{{1'600'007, 15'000'707}, {1'699'999, 15'000'799}, {1'599'999, 1'599'999},
                                         {1'700'000, 1'700'000}, {-2, -2}, {0, 0}}) {
    system_.downloads.clear();
    EventScript script;
    Download(script, "http://h/", "f.txt", 0, row.operand);
    EXPECT_EQ(RunOne(script).resultVariable, row.expected) << row.operand;
  }
}

TEST_F(DownloadCommandTest, MinusFourDoesNothingSilentlyEvenWithABadDestination) {
  EventScript script;
  // The destination is one that is refused elsewhere with a message. That no message appears shows
  // that -4 is looked at before the destination.
  Download(script, "http://h/", "../out.txt", 0, -4);
  RunNone(script);
  EXPECT_EQ(LogCount(FolderMessage()), 0);
}

TEST_F(DownloadCommandTest, DestinationsLeavingTheGameFolderAreRefused) {
  // The list covers a colon, a percent sign, a leading "./", a ".." in the middle and at the
  // start, and an absolute path.
  for (const std::string destination : {"a:b.txt", "100%.txt", "./x.txt", "dir/../x.txt", "../x.txt", "/tmp/x"}) {
    // The log is emptied each round, so a count of 1 belongs to the current destination.
    g_errorLogText.clear();
    EventScript script;
    Download(script, "http://h/", destination, 0, 0);
    RunNone(script);
    EXPECT_EQ(LogCount(FolderMessage()), 1) << destination;
    EXPECT_EQ(LogCount(destination), 1) << destination;
  }
}

TEST_F(DownloadCommandTest, ABusyJobIsReportedWithTheAddressAsWritten) {
  // The recorder now answers that the job could not start. It still notes the request, hence the
  // one entry expected below.
  system_.startAnswer = false;
  EventScript script;
  Download(script, "http://h/\\v[0]", "f.txt", 0, 0);
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);
  EXPECT_EQ(system_.downloads.size(), 1u);
  EXPECT_EQ(LogCount(BusyMessage()), 1);
  EXPECT_EQ(LogCount("http://h/\\v[0]"), 1);
  EXPECT_EQ(LogCount("http://h/0"), 0);
}

TEST_F(DownloadCommandTest, TheWaitFlagIsTheInterpretersToken) {
  EventScript script;
  Download(script, "http://h/", "f.txt", DOWNLOAD_WAIT, 0);
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);
  ASSERT_EQ(system_.downloads.size(), 1u);
  // The comparison is of the handle itself, so a second token with the same content would not do:
  // the job must share the one the interpreter revokes.
  EXPECT_EQ(system_.downloads[0].waitFlag, run.DownloadWaitHandle());
  EXPECT_FALSE(system_.downloads[0].keepInMemory);
}

// A port that takes connections and never answers: the download stays running.
class SilentListener {
 public:
  // The address is left with port 0, so the system picks a free port and getsockname reads it
  // back. Nothing calls accept: the system completes connections to a listening socket by itself,
  // so the client connects and then waits for an answer.
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // If a step fails, port_ stays 0, which the test asserts against before it uses the listener.
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd_, 4) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    port_ = ntohs(address.sin_port);
  }
  ~SilentListener() {
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

class DownloadJobTest : public InterpreterTest {
 protected:
  void TearDown() override {
    // The running job is stopped before the object is replaced. The fresh object also takes back
    // the settings the test changed.
    g_download.Stop();
    g_download = Vizu_Download();
    InterpreterTest::TearDown();
  }
};

TEST_F(DownloadJobTest, AnInterpreterDestroyedWhileItsDownloadRunsIsNeverWritten) {
  // Declared first in the test, so the port stays open until the test body is over.
  SilentListener listener;
  ASSERT_NE(listener.port(), 0);
  g_download.settings.preReadWaitMs = 0;
  EventScript script;
  Download(script, "http://127.0.0.1:" + std::to_string(listener.port()) + "/slow.txt", "slow.txt", DOWNLOAD_WAIT, 0);
  Vizu_Interpreter& run = Run(script.Build());
  Step(run);
  // Without a running job the rest would prove nothing, so the test stops here if the download has
  // already ended.
  ASSERT_TRUE(g_download.Running());
  EXPECT_EQ(run.waitDownload, 1);
  // The interpreters are owned by this list, so run refers to a destroyed object from here on and
  // must not be used again.
  interpreters_.clear();  // the map changed, a save was loaded, the game restarted
  // Ending the job clears the wait it was given; ASan sees any write into
  // the interpreter that is gone.
  g_download.Stop();
  g_download.Poll();
  EXPECT_FALSE(g_download.Running());
}

}  // namespace
}  // namespace interpreter_testing
