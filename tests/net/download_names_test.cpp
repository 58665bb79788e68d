// The pure helpers of the download job: file names from URLs, the POST
// markers, the local-URL and destination tests, and the throttle's waits.
#include <gtest/gtest.h>

#include <string>

#include "net/download_names.h"
#include "net/download_throttle.h"

namespace {

struct NameCase {
  std::string url;
  // An empty name means that the URL gives no usable file name.
  std::string name;
};

TEST(FileNameFromUrl, TakesTheLastStepBeforeTheQueryAndRefusesUnsafeNames) {
  const NameCase cases[] = {
      {"http://host/a/b.txt", "b.txt"},
      {"http://host/a/b.txt?q=1/2/c.bin", "b.txt"},
      {"http://host/dir/", "index.htm"},
      {"http://host/dir/?page=/x", "index.htm"},
      {"http://host", "host"},
      {"https://host:8080", ""},
      {"/file", ""},
      {"file", ""},
      {"", ""},
      {"http://host/a/..", ""},
      {"http://host/a/.", ""},
      {"http://host/a/b\\..\\c", ""},
      {"http://host/c:d.txt", ""},
      {"http://host/a\tb", ""},
      {"http://host/a\x7f" "b", ""},
      {"http://host/..a", "..a"},
      {"http://host/%2e%2e", "%2e%2e"},
  };
  for (const NameCase& row : cases) EXPECT_EQ(FileNameFromUrl(row.url), row.name) << row.url;
}

TEST(FileNameFromUrl, RefusesNamesOfTheLimitOrLonger) {
  // The limit counts the name alone, not the URL: limit - 1 characters pass, and one more gives an
  // empty name instead of a shortened one.
  const std::string fits(DOWNLOAD_FILE_NAME_LIMIT - 1, 'a');
  EXPECT_EQ(FileNameFromUrl("http://host/" + fits), fits);
  EXPECT_EQ(FileNameFromUrl("http://host/" + fits + "a"), "");
}

struct MarkerCase {
  std::string text;
  std::string type;
  std::string body;
};

TEST(SplitPostMarkers, SendsTheTypeBetweenTheMarkersAndTheRestAsBody) {
  const std::string form = "application/x-www-form-urlencoded";
  // Both markers must be there, in order, or the whole text goes out as a form. Text before the
  // first marker is dropped, the type ends at the first CR or LF so that it cannot add a header
  // line, and the body ends at a NUL byte.
  const MarkerCase cases[] = {
      {"<<CONTENT>>application/json<<CONTENT_END>>{\"a\":1}", "application/json", "{\"a\":1}"},
      {"dropped<<CONTENT>>text/plain<<CONTENT_END>>body", "text/plain", "body"},
      {"a=1&b=2", form, "a=1&b=2"},
      {"<<CONTENT>>text/plain but no end", form, "<<CONTENT>>text/plain but no end"},
      {"<<CONTENT_END>>x<<CONTENT>>y", form, "<<CONTENT_END>>x<<CONTENT>>y"},
      {"<<CONTENT>>text/plain\r\nX-Evil: 1<<CONTENT_END>>b", "text/plain", "b"},
      {"<<CONTENT>>text/plain\nX: 1<<CONTENT_END>>b", "text/plain", "b"},
      {"<<CONTENT>><<CONTENT_END>>", "", ""},
      {std::string("a=1\0b=2", 7), form, "a=1"},
  };
  for (const MarkerCase& row : cases) {
    const PostRequest post = SplitPostMarkers(row.text);
    EXPECT_EQ(post.contentType, row.type) << row.text;
    EXPECT_EQ(post.body, row.body) << row.text;
  }
}

// The byte after "localhost" decides: a colon or slash is needed, so neither the bare host nor
// "localhost.example.com" counts.
TEST(IsLocalUrl, OnlyLocalhostWithAPortOrPathInExactBytes) {
  EXPECT_TRUE(IsLocalUrl("http://localhost:8080/a"));
  EXPECT_TRUE(IsLocalUrl("https://localhost:1/"));
  EXPECT_TRUE(IsLocalUrl("http://localhost/a.txt"));
  EXPECT_TRUE(IsLocalUrl("https://localhost/a.txt"));
  EXPECT_FALSE(IsLocalUrl("http://localhost"));
  EXPECT_FALSE(IsLocalUrl("http://127.0.0.1/a"));
  EXPECT_FALSE(IsLocalUrl("HTTP://localhost/a"));
  EXPECT_FALSE(IsLocalUrl("http://localhost.example.com/a"));
}

TEST(DestinationLeavesGameFolder, DotsAndColonsDo) {
  EXPECT_TRUE(DestinationLeavesGameFolder("../x/"));
  // Two dots count even where they only begin a folder's name.
  EXPECT_TRUE(DestinationLeavesGameFolder("a/..b"));
  EXPECT_TRUE(DestinationLeavesGameFolder("C:/x"));
  EXPECT_FALSE(DestinationLeavesGameFolder("Data/_NetDownloadData/"));
  EXPECT_FALSE(DestinationLeavesGameFolder(""));
}

TEST(NormaliseSlashes, TurnsBackslashesAndCollapsesRuns) {
  EXPECT_EQ(NormaliseSlashes("a\\\\b//c\\"), "a/b/c/");
  EXPECT_EQ(NormaliseSlashes("/game//x"), "/game/x");
}

TEST(DownloadThrottle, QuickStartsWaitMoreAndMoreUpToTheSixth) {
  DownloadStamps stamps = NO_DOWNLOAD_STAMPS;
  std::vector<int32_t> waits;
  for (int32_t second = 100; second < 106; ++second) {
    // The start is recorded before its wait is asked for, so the newest stamp is the start itself;
    // the first one finds only old stamps behind it and waits 0.
    RecordDownloadStart(stamps, second);
    waits.push_back(StartThrottleMs(stamps, second));
  }
  EXPECT_EQ(waits, (std::vector<int32_t>{0, 200, 400, 400, 1400, 2400}));
  EXPECT_EQ(AfterTransferDelayMs(stamps, 105), 900 + 100 + 100 + 300 + 400);
  // A start exactly thirty seconds back still counts; a second later
  // every stamp is old again.
  DownloadStamps atTheEdge = stamps;
  // The stamps are now 135, 105, 104 and older: 105 is 30 seconds back and counts, 104 is 31 back
  // and does not.
  RecordDownloadStart(atTheEdge, 135);
  EXPECT_EQ(StartThrottleMs(atTheEdge, 135), 200);
  EXPECT_EQ(AfterTransferDelayMs(atTheEdge, 135), 900 + 100);
  RecordDownloadStart(stamps, 136);
  EXPECT_EQ(StartThrottleMs(stamps, 136), 0);
  EXPECT_EQ(AfterTransferDelayMs(stamps, 136), 900);
}

TEST(DownloadThrottle, StampsAbovePlayTimeThatWentBackCountAsRecent) {
  DownloadStamps stamps = NO_DOWNLOAD_STAMPS;
  RecordDownloadStart(stamps, 5000);
  RecordDownloadStart(stamps, 10);
  EXPECT_EQ(StartThrottleMs(stamps, 10), 200);
  // Newest first by order of recording, not by value: 5000 stays second although it is larger than
  // 10.
  EXPECT_EQ(stamps, (DownloadStamps{10, 5000, -100, -100, -100, -100}));
}

}  // namespace
