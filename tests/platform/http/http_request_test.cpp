// The kit's HTTP request against the loopback server: replies, redirects,
// the limits, stalls, cancelling, TLS and the proxy choice.
#include "platform/http/http_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "loopback_server.h"
#include "temp_folder.h"

namespace {

using platform::HttpError;
using platform::HttpProxyMode;
using platform::HttpRequest;
using platform::HttpRequestOptions;
using platform::HttpResult;

std::string ExpectedBody(size_t size) {
  // Byte i is (7i + 3) mod 251: 3, 10, 17 and so on, wrapping to 4 at i = 36. 251 is prime, so the
  // pattern repeats after 251 bytes and a lost, doubled or shifted piece shows up unless it is a
  // multiple of that. It has to match what the server sends.
  std::string body;
  for (size_t i = 0; i < size; ++i) body.push_back(static_cast<char>((i * 7 + 3) % 251));
  return body;
}

struct Outcome {
  HttpResult result;
  std::string body;
  int headerCalls = 0;
};

class HttpRequestTest : public ::testing::Test {
 protected:
  // The static functions are inherited, so HttpReplyTest goes through them as well: the two suites
  // each start a server of their own and drop it at the end, through the same pointer.
  static void SetUpTestSuite() { server_ = std::make_unique<LoopbackServer>(); }
  static void TearDownTestSuite() { server_.reset(); }
  // A fatal failure here keeps the test body from running, so no test talks to a server that did
  // not start.
  void SetUp() override { ASSERT_TRUE(server_->Running()); }

  HttpRequestOptions Options(const std::string& path) {
    HttpRequestOptions options;
    options.url = server_->Url(path);
    // Without this a proxy named in the environment could take the requests away from the loopback
    // server. The proxy test overrides it.
    options.proxyMode = HttpProxyMode::Direct;
    return options;
  }

  // Runs a request; the caller accepts only status 200, as the download job does.
  static Outcome Run(const HttpRequestOptions& options, HttpRequest* request = nullptr) {
    // A caller passes its own request when it needs to cancel it; otherwise this one lives for a
    // single Perform. The callbacks write into outcome by reference, which works because Perform
    // has finished with them when it returns.
    HttpRequest own;
    Outcome outcome;
    outcome.result = (request ? *request : own)
                         .Perform(
                             options,
                             [&](int32_t status, std::optional<int64_t>) {
                               ++outcome.headerCalls;
                               return status == 200;
                             },
                             [&](const char* data, size_t size) {
                               outcome.body.append(data, size);
                               return true;
                             });
    return outcome;
  }

  static std::unique_ptr<LoopbackServer> server_;
};

std::unique_ptr<LoopbackServer> HttpRequestTest::server_;

struct ReplyCase {
  const char* name;
  std::string path;
  HttpError error;
  int32_t status;
  // What the reply said about its length, kept apart from what arrived: the 404 row announces 11
  // bytes and receives 0, because the status callback turns the reply down before its body. Empty
  // when no length was announced.
  std::optional<int64_t> announced;
  int64_t received;
};

class HttpReplyTest : public HttpRequestTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(HttpReplyTest, EndsAsTheReplyDemands) {
  const ReplyCase& row = GetParam();
  HttpRequestOptions options = Options(row.path);
  // The limit sits between the rows: 66000 bytes pass, an announced 160000 is refused before a
  // byte of body is taken, and 200000 without a length is cut off on the way.
  options.maxBodyBytes = 150'000;
  const Outcome outcome = Run(options);
  EXPECT_EQ(outcome.result.error, row.error);
  EXPECT_EQ(outcome.result.status, row.status);
  EXPECT_EQ(outcome.result.announcedLength, row.announced);
  // -1: stopped somewhere before the limit, by the size of curl's reads.
  if (row.received >= 0) {
    EXPECT_EQ(outcome.result.receivedBytes, row.received);
  }
  // Checked for the -1 rows too: however the reads fall, the count may not pass the limit.
  EXPECT_LE(outcome.result.receivedBytes, options.maxBodyBytes);
  if (row.error == HttpError::None) {
    EXPECT_EQ(outcome.body, ExpectedBody(static_cast<size_t>(row.received)));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, HttpReplyTest,
    ::testing::Values(ReplyCase{"WithLength", "/file/a.bin?size=66000", HttpError::None, 200, 66000, 66000},
                      ReplyCase{"EmptyBody", "/file/a.bin?size=0", HttpError::None, 200, 0, 0},
                      ReplyCase{"Chunked", "/chunked/a.bin?size=30000", HttpError::None, 200, std::nullopt, 30000},
                      ReplyCase{"EndedByClose", "/nolength/a.bin?size=3000", HttpError::None, 200, std::nullopt, 3000},
                      ReplyCase{"NotFound", "/status/404", HttpError::StoppedByCaller, 404, 11, 0},
                      ReplyCase{"RedirectFollowed", "/redirect?to=/file/b.bin%3Fsize%3D500", HttpError::None, 200,
                                500, 500},
                      ReplyCase{"PermanentRedirect", "/redirect?code=308&to=/file/b.bin%3Fsize%3D5", HttpError::None,
                                200, 5, 5},
                      ReplyCase{"RedirectToOtherScheme", "/redirect?to=ftp://localhost/x", HttpError::BadUrl, 302,
                                std::nullopt, 0},
                      ReplyCase{"RedirectToFile", "/redirect?to=file:///etc/passwd", HttpError::BadUrl, 302, std::nullopt, 0},
                      ReplyCase{"EndlessRedirects", "/loop?n=0", HttpError::TooManyRedirects, 302, std::nullopt, 0},
                      ReplyCase{"ClosesEarly", "/short/a.bin", HttpError::Truncated, 200, 100000, 1000},
                      ReplyCase{"MoreThanAnnounced", "/long/a.bin", HttpError::TooLarge, 200, 1000, 0},
                      ReplyCase{"UnannouncedBeyondLimit", "/nolength/a.bin?size=200000", HttpError::TooLarge, 200,
                                std::nullopt, -1},
                      ReplyCase{"AnnouncedBeyondLimit", "/file/a.bin?size=160000", HttpError::TooLarge, 200, 160000, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpRequestTest, NineRedirectsAreFollowedAndTheEleventhHopIsNot) {
  // /loop?n=K redirects to n=K+1; a redirect chain that ends at a file after
  // ten hops is followed, a longer one is not.
  std::string target = "/file/end.bin%3Fsize%3D3";
  // Nine nested redirects and the outer one added in the first call below make ten, which is the
  // most that is followed. The second call wraps the same target once more, and its eleventh
  // redirect fails.
  for (int hop = 0; hop < 9; ++hop) target = "/redirect%3Fto%3D" + target;
  EXPECT_EQ(Run(Options("/redirect?to=" + target)).result.error, HttpError::None);
  EXPECT_EQ(Run(Options("/redirect?to=/redirect%3Fto%3D" + target)).result.error, HttpError::TooManyRedirects);
}

TEST_F(HttpRequestTest, RefusesSchemesOtherThanHttpAndHttps) {
  // The same error stands for a scheme that is not accepted and for text that is no URL at all.
  for (const char* url : {"ftp://localhost/a.txt", "file:///etc/hostname", "gopher://localhost/", "not a url"}) {
    HttpRequestOptions options;
    options.url = url;
    EXPECT_EQ(Run(options).result.error, HttpError::BadUrl) << url;
  }
}

TEST_F(HttpRequestTest, PostSendsItsContentTypeAndBodyOnly) {
  HttpRequestOptions options = Options("/post");
  options.post = true;
  options.contentType = "application/json";
  options.body = "{\"a\":1}";
  // The reply repeats the content type it was sent, a newline, and the body, so one comparison
  // covers both.
  EXPECT_EQ(Run(options).body, "application/json\n{\"a\":1}");
  // The value must end at the line break. If it were passed on whole, the rest would become a
  // header line of its own in the request.
  options.contentType = "text/plain\r\nX-Injected: yes";
  EXPECT_EQ(Run(options).body, "text/plain\n{\"a\":1}");
  // Fresh options give back the default content type, which the last check expects to be the one
  // for form data. The body goes out as it stands, with its percent escapes neither decoded nor
  // encoded again.
  options.contentType = HttpRequestOptions().contentType;
  options.body = "name=%E3%81%82&b=2";
  EXPECT_EQ(Run(options).body, "application/x-www-form-urlencoded\nname=%E3%81%82&b=2");
}

TEST_F(HttpRequestTest, AStalledServerFailsAfterTheStallTimeout) {
  HttpRequestOptions options = Options("/stall/a.bin");
  options.stallTimeoutMs = 300;
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = Run(options);
  EXPECT_EQ(outcome.result.error, HttpError::Timeout);
  // Far above the 300 ms limit, so a busy machine does not fail the test, yet low enough to catch
  // a request that ignores the limit.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HttpRequestTest, ASlowButSteadyServerIsNoStall) {
  HttpRequestOptions options = Options("/drip/a.bin?size=500&ms=100");
  // Above the ms=100 asked of the server, so the pauses between pieces must not be taken for a
  // stall.
  options.stallTimeoutMs = 400;
  EXPECT_EQ(Run(options).result.error, HttpError::None);
}

TEST_F(HttpRequestTest, CancelFromAnotherThreadEndsAStalledRequestAtOnce) {
  HttpRequest request;
  // The 200 ms normally let Perform reach the stalled reply first. Should the cancel win the race,
  // the result is the same, as the next test shows. The request is declared before the thread and
  // outlives it.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    request.Cancel();
  });
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = Run(Options("/stall/a.bin"), &request);
  const auto took = std::chrono::steady_clock::now() - start;
  // A thread that is destroyed unjoined ends the whole program, so the join comes before the
  // checks.
  canceller.join();
  EXPECT_EQ(outcome.result.error, HttpError::Cancelled);
  EXPECT_LT(took, std::chrono::seconds(2));
}

TEST_F(HttpRequestTest, ACancelBeforeThePerformEndsItUnsent) {
  HttpRequest request;
  // The request remembers a cancel made before Perform. If Perform cleared it at its start, a
  // cancel from another thread that came slightly early would be lost.
  request.Cancel();
  EXPECT_EQ(Run(Options("/file/a.bin"), &request).result.error, HttpError::Cancelled);
}

TEST_F(HttpRequestTest, AClosedPortIsAConnectFailure) {
  HttpRequestOptions options;
  // Relies on nothing listening on port 1 of this machine.
  options.url = "http://127.0.0.1:1/a.txt";
  EXPECT_EQ(Run(options).result.error, HttpError::Connect);
}

TEST_F(HttpRequestTest, TheProxyChoiceDecidesTheRoute) {
  // The one server plays both parts. A client sends a proxy the full URL and a direct server just
  // the path, and the reply tells which of the two came.
  const std::string proxyUrl = "http://" + server_->HostAndPort();
  setenv("http_proxy", proxyUrl.c_str(), 1);
  // Either spelling could exempt the loopback address from the proxy and make the System case go
  // direct.
  unsetenv("no_proxy");
  unsetenv("NO_PROXY");
  HttpRequestOptions options = Options("/route");
  // Checked while http_proxy is set, to show that Direct ignores it.
  options.proxyMode = HttpProxyMode::Direct;
  EXPECT_EQ(Run(options).body, "direct /route");
  options.proxyMode = HttpProxyMode::System;
  EXPECT_EQ(Run(options).body, "proxied " + options.url);
  // The environment belongs to the whole process, so this also keeps the setting from reaching
  // later tests. With the variable gone, System goes direct.
  unsetenv("http_proxy");
  EXPECT_EQ(Run(options).body, "direct /route");
  options.proxyMode = HttpProxyMode::Named;
  options.proxy = server_->HostAndPort();
  EXPECT_EQ(Run(options).body, "proxied " + options.url);
}

TEST(HttpsRequestTest, ASelfSignedServerIsRefusedUnlessItsCaIsTrusted) {
  testing_support::TempFolder folder;
  if (!MakeTestCertificates(folder.path().string())) GTEST_SKIP() << "no openssl program";
  LoopbackServer server((folder.path() / "server.pem").string(), (folder.path() / "server.key").string());
  ASSERT_TRUE(server.Running());
  HttpRequestOptions options;
  options.url = server.Url("/file/a.bin?size=100");
  options.proxyMode = HttpProxyMode::Direct;
  HttpRequest refused;
  // Both callbacks are left empty, which Perform accepts: a reply is then taken without asking,
  // and its body is still counted, as the 100 bytes below show.
  EXPECT_EQ(refused.Perform(options, {}, {}).error, HttpError::Tls);
  options.caFile = (folder.path() / "ca.pem").string();
  HttpRequest trusted;
  const HttpResult result = trusted.Perform(options, {}, {});
  EXPECT_EQ(result.error, HttpError::None);
  EXPECT_EQ(result.receivedBytes, 100);
}

TEST(ContentLengthTest, ReadsLeadingDigitsOnly) {
  EXPECT_EQ(platform::ParseContentLength("1234"), 1234);
  EXPECT_EQ(platform::ParseContentLength("5000000000"), 5'000'000'000);
  EXPECT_EQ(platform::ParseContentLength("12abc"), 12);
  EXPECT_EQ(platform::ParseContentLength(""), std::nullopt);
  EXPECT_EQ(platform::ParseContentLength("-1"), std::nullopt);
  // This number would fit in 64 bits, whose signed maximum is 9223372036854775807, and is refused
  // all the same: very long values are turned down before they can overflow. 5000000000 above
  // shows that 32 bits are not the limit.
  EXPECT_EQ(platform::ParseContentLength("1234567890123456789"), std::nullopt);
}

}  // namespace
