// The listings a file system keeps of the folders it searches: each answers
// as a fresh listing would, follows the folder's changes, and the listings
// kept stay within their bounds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/folder_name_cache.h"
#include "temp_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Waits until a change made now lies further back than the file system's
// time step, so that a listing made after it is kept.
void LetSettle() { std::this_thread::sleep_for(std::chrono::milliseconds(60)); }

struct ReplacedCase {
  const char* what;
  void (*replace)(const fs::path& folder);
  Names expected;
  friend void PrintTo(const ReplacedCase& c, std::ostream* out) { *out << c.what; }
};

class ReplacedFolderTest : public ::testing::TestWithParam<ReplacedCase> {};

// A folder listed and kept, then replaced at its path: the next look-up
// answers for what stands there now.
TEST_P(ReplacedFolderTest, AnswersForWhatStandsThereNow) {
  testing_support::TempFolder temp;
  const fs::path folder = temp.path() / "Sub";
  temp.Write("Sub/X.png", "x");
  LetSettle();
  FolderNameCache cache;
  ASSERT_EQ(cache.Matching(folder, "x.PNG"), Names{"X.png"});
  GetParam().replace(folder);
  EXPECT_EQ(cache.Matching(folder, "x.png"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, ReplacedFolderTest,
    ::testing::Values(
        ReplacedCase{"ByAFile",
                     [](const fs::path& folder) {
                       fs::remove_all(folder);
                       std::ofstream(folder) << "file";
                     },
                     {}},
        ReplacedCase{"ByAnotherFolder",
                     [](const fs::path& folder) {
                       fs::rename(folder, folder.parent_path() / "Old");
                       fs::create_directory(folder);
                       std::ofstream(folder / "x.PNG") << "other";
                     },
                     {"x.PNG"}},
        ReplacedCase{"ByNothing", [](const fs::path& folder) { fs::remove_all(folder); }, {}}),
    [](const ::testing::TestParamInfo<ReplacedCase>& info) { return std::string(info.param.what); });

TEST(FolderNameCache, AFolderLeftAloneIsListedOnce) {
  testing_support::TempFolder temp;
  temp.Write("Title.png", "t");
  LetSettle();
  FolderNameCache cache;
  for (const char* name : {"TITLE.PNG", "title.png", "Missing.tesk", "MISSING.TESK"}) cache.Matching(temp.path(), name);
  EXPECT_EQ(cache.Listings(), 1u);
  EXPECT_EQ(cache.Matching(temp.path(), "title.PNG"), Names{"Title.png"});
}

// A folder whose times lie ahead of the clock (a change just made, or a
// disk whose clock runs ahead) may change again without its times showing
// it: its listing is not kept, and each look-up lists it.
TEST(FolderNameCache, AFolderThatMayChangeUnseenIsListedAtEachLookUp) {
  testing_support::TempFolder temp;
  const timespec ahead[2] = {{time(nullptr) + 3600, 0}, {time(nullptr) + 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, temp.path().c_str(), ahead, 0), 0);
  FolderNameCache cache;
  EXPECT_EQ(cache.Matching(temp.path(), "A.TXT"), Names{});
  temp.Write("a.txt", "a");
  ASSERT_EQ(::utimensat(AT_FDCWD, temp.path().c_str(), ahead, 0), 0);  // the change leaves the times as they were
  EXPECT_EQ(cache.Matching(temp.path(), "A.TXT"), Names{"a.txt"});
  EXPECT_EQ(cache.Listings(), 2u);
  EXPECT_EQ(cache.FoldersKept(), 0u);
}

TEST(FolderNameCache, KeepsAtMostItsBoundOfFoldersTheLeastRecentGoingFirst) {
  testing_support::TempFolder temp;
  for (const char* folder : {"a", "b", "c"}) temp.Write(std::string(folder) + "/x", "x");
  LetSettle();
  FolderNameCache cache({.folders = 2, .names = 100});
  cache.Matching(temp.path() / "a", "X");
  cache.Matching(temp.path() / "b", "X");
  cache.Matching(temp.path() / "a", "X");  // "b" is now the least recent
  cache.Matching(temp.path() / "c", "X");
  EXPECT_EQ(cache.FoldersKept(), 2u);
  EXPECT_EQ(cache.Listings(), 3u);
  cache.Matching(temp.path() / "a", "X");
  EXPECT_EQ(cache.Listings(), 3u);
  cache.Matching(temp.path() / "b", "X");
  EXPECT_EQ(cache.Listings(), 4u);
}

TEST(FolderNameCache, KeepsAtMostItsBoundOfNamesTheLeastRecentGoingFirst) {
  testing_support::TempFolder temp;
  for (int i = 0; i < 3; ++i) temp.Write("a/" + std::to_string(i), "x");
  for (int i = 0; i < 4; ++i) temp.Write("b/" + std::to_string(i), "x");
  for (int i = 0; i < 4; ++i) temp.Write("c/" + std::to_string(i), "x");
  LetSettle();
  FolderNameCache cache({.folders = 10, .names = 10});
  cache.Matching(temp.path() / "a", "X");
  cache.Matching(temp.path() / "b", "X");
  cache.Matching(temp.path() / "c", "X");
  EXPECT_EQ(cache.FoldersKept(), 2u);
  EXPECT_EQ(cache.NamesKept(), 8u);
  cache.Matching(temp.path() / "b", "X");
  EXPECT_EQ(cache.Listings(), 3u);
  cache.Matching(temp.path() / "a", "X");
  EXPECT_EQ(cache.Listings(), 4u);
}

// A folder of more than half the bound of names (a data folder crowded with
// files), looked into between the other folders of every path, as a walk
// does: it is listed once while it does not change, until another such
// folder takes its place.
TEST(FolderNameCache, AFolderPastHalfTheBoundIsKeptApartAndListedOnceWhileUnchanged) {
  testing_support::TempFolder temp;
  for (int i = 0; i < 8; ++i) temp.Write("large/" + std::to_string(i), "x");
  for (const char* small : {"s0", "s1", "s2"}) {
    for (int i = 0; i < 3; ++i) temp.Write(std::string(small) + "/" + std::to_string(i), "x");
  }
  for (int i = 0; i < 7; ++i) temp.Write("other/" + std::to_string(i), "x");
  LetSettle();
  FolderNameCache cache({.folders = 10, .names = 10});
  for (int round = 0; round < 20; ++round) {
    EXPECT_EQ(cache.Matching(temp.path() / "large", "7"), Names{"7"});
    cache.Matching(temp.path() / ("s" + std::to_string(round % 3)), "X");
  }
  EXPECT_EQ(cache.Listings(), 4u);
  EXPECT_EQ(cache.FoldersKept(), 4u);
  EXPECT_EQ(cache.NamesKept(), 17u);
  cache.Matching(temp.path() / "other", "X");
  cache.Matching(temp.path() / "large", "X");
  EXPECT_EQ(cache.Listings(), 6u);
  EXPECT_EQ(cache.NamesKept(), 17u);
}

// A name added to the large folder kept apart is found at the next look-up,
// under another spelling, and the changed folder is listed once again, not
// at every look-up after.
TEST(FolderNameCache, ANameAddedToTheFolderKeptApartIsFoundAndTheFolderListedOnceMore) {
  testing_support::TempFolder temp;
  for (int i = 0; i < 8; ++i) temp.Write("large/" + std::to_string(i), "x");
  LetSettle();
  FolderNameCache cache({.folders = 10, .names = 10});
  ASSERT_EQ(cache.Matching(temp.path() / "large", "NEW.PNG"), Names{});
  temp.Write("large/New.png", "n");
  LetSettle();
  for (const char* spelling : {"new.PNG", "NEW.png", "New.png"})
    EXPECT_EQ(cache.Matching(temp.path() / "large", spelling), Names{"New.png"}) << spelling;
  EXPECT_EQ(cache.Listings(), 2u);
  EXPECT_EQ(cache.NamesKept(), 9u);
}

// Look-ups from several threads at once (a font or sound loaded off the
// main thread) each get the answer a listing gives.
TEST(FolderNameCache, ServesSeveralThreadsAtOnce) {
  testing_support::TempFolder temp;
  for (int i = 0; i < 50; ++i) temp.Write("f/Name" + std::to_string(i), "x");
  for (int i = 0; i < 50; ++i) temp.Write("g/Name" + std::to_string(i), "x");
  FolderNameCache cache({.folders = 1, .names = 100});
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        const std::string name = "NAME" + std::to_string(i % 50);
        const fs::path folder = temp.path() / ((i + t) % 2 ? "f" : "g");
        if (cache.Matching(folder, name) != Names{"Name" + std::to_string(i % 50)}) ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace platform
