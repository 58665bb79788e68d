// The temporary file a download streams its body into: each download owns
// its own, under a name nothing held before, so neither a link planted in
// the game folder nor another download's file ever receives the body, and a
// worker removes or moves only the file it made.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>

#include "download_fixture.h"
#include "other_run.h"

namespace net_testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The body the loopback server sends for a file of `size` bytes.
std::string ServerBody(size_t size) {
  std::string body(size, '\0');
  for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>((i * 7 + 3) % 251);
  return body;
}

// What is planted in the game folder before the download of "x.bin".
enum class Plant { HardLink, SymbolicLink, Folder };

struct PlantedCase {
  const char* name;
  std::vector<std::pair<std::string, Plant>> planted;  // name in the game folder, kind
  int32_t resultVariable;
  std::map<std::string, uintmax_t> files;  // regular files of the game folder afterwards
};

void PrintTo(const PlantedCase& row, std::ostream* out) { *out << row.name; }

class DownloadTemporaryPlantTest : public DownloadTest, public ::testing::WithParamInterface<PlantedCase> {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    victim_ = outside_.Write("victim.txt", "keep");
  }
  testing_support::TempFolder outside_;
  fs::path victim_;
};

TEST_P(DownloadTemporaryPlantTest, TheBodyNeverReachesAFileOutsideAndStillArrives) {
  const PlantedCase& row = GetParam();
  for (const auto& [name, kind] : row.planted) {
    std::error_code error;
    if (kind == Plant::HardLink) fs::create_hard_link(victim_, game_.path() / name, error);
    else if (kind == Plant::SymbolicLink) fs::create_symlink(victim_, game_.path() / name, error);
    else fs::create_directory(game_.path() / name, error);
    if (error) GTEST_SKIP() << "cannot plant " << name << ": " << error.message();
  }
  ASSERT_TRUE(Get("/file/x.bin?size=10", "", row.resultVariable));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_TRUE(recorded_.reports.empty());
  EXPECT_EQ(ReadFile(victim_), "keep");
  EXPECT_EQ(GameFiles(), row.files);
}

INSTANTIATE_TEST_SUITE_P(
    Planted, DownloadTemporaryPlantTest,
    ::testing::Values(
        // A hard link at a temporary name is taken for a leftover: only
        // the name goes, the file outside keeps its bytes.
        PlantedCase{"HardLinkAtTheName", {{"x.bin_tmp", Plant::HardLink}}, 0, {{"x.bin", 10}}},
        PlantedCase{"SymbolicLinkThenHardLinkAtTheNextName",
                    {{"x.bin_tmp", Plant::SymbolicLink}, {"x.bin_tmp1", Plant::HardLink}},
                    0,
                    {{"x.bin", 10}}},
        // Kept in its temporary file, the download ends under the name the
        // game looks for; the link that stood there is replaced, not
        // written through.
        PlantedCase{"HardLinkAtTheNameOfAKeptDownload", {{"x.bin_tmp", Plant::HardLink}}, -2, {{"x.bin_tmp", 10}}},
        // A folder at the first name: the file is made under the next one,
        // and a kept download stays there.
        PlantedCase{"FolderAtTheName", {{"x.bin_tmp", Plant::Folder}}, 0, {{"x.bin", 10}}},
        PlantedCase{"FolderAtTheNameOfAKeptDownload", {{"x.bin_tmp", Plant::Folder}}, -2, {{"x.bin_tmp1", 10}}},
        PlantedCase{"FoldersAtTheFirstTwoNamesOfAKeptDownload",
                    {{"x.bin_tmp", Plant::Folder}, {"x.bin_tmp1", Plant::Folder}},
                    -2,
                    {{"x.bin_tmp2", 10}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, AKeptDownloadOfTheSameNameReplacesTheEarlierOne) {
  ASSERT_TRUE(Get("/text/k.txt?body=first", "", -2));
  ASSERT_TRUE(Get("/text/k.txt?body=second", "", -2));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_EQ(ReadFile(game_.path() / "k.txt_tmp"), "second");
  EXPECT_EQ(GameFiles().size(), 1u);
}

// A worker Stop gives up on (one held in a name lookup, or here in its wait
// before reading) ends later on its own and removes its temporary file then;
// a download of the same name started meanwhile keeps its own.
TEST_F(DownloadTest, AWorkerThatOutlivesStopLeavesTheNextDownloadOfTheSameNameItsFile) {
  g_download.settings.preReadWaitMs = 1;
  g_download.settings.sleep = [](int32_t) { std::this_thread::sleep_for(std::chrono::milliseconds(700)); };
  ASSERT_TRUE(g_download.Start(Url("/file/same.bin?size=10"), "", false, 0, nullptr, false, "", false));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  g_download.Stop();
  ASSERT_FALSE(g_download.Running());

  // The second transfer drips for about a second: the first worker ends
  // while it runs.
  g_download.settings.sleep = nullptr;
  g_download.settings.preReadWaitMs = 0;
  ASSERT_TRUE(Get("/drip/same.bin?size=1000&ms=100", ""));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_TRUE(recorded_.reports.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first worker has surely ended
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{"same.bin", 1000}}));
}

// A run killed during a download leaves "<name>_tmp" (or a numbered one)
// behind; the next download of that name removes it and arrives.
TEST_F(DownloadTest, LeftoversAtEveryTemporaryNameAreRemovedAndTheDownloadArrives) {
  game_.Write("x.bin_tmp", "left");
  for (int attempt = 1; attempt < 16; ++attempt) game_.Write("x.bin_tmp" + std::to_string(attempt), "left");
  ASSERT_TRUE(Get("/file/x.bin?size=10", ""));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_TRUE(recorded_.reports.empty());
  EXPECT_EQ(GameFiles().at("x.bin"), 10u);
  EXPECT_FALSE(GameFiles().contains("x.bin_tmp"));
}

// Two runs of the game in one folder download the same file kept in its
// temporary. The run that starts second finds the first run's temporary
// still arriving: it takes the next name, and each run keeps its download
// whole, whichever ends first.
struct TwoRunsCase {
  const char* name;
  std::string first;   // the first run's request
  size_t firstSize;
  std::string second;  // the second run's
  size_t secondSize;
};

void PrintTo(const TwoRunsCase& row, std::ostream* out) { *out << row.name; }

class DownloadTwoRunsTest : public DownloadTest, public ::testing::WithParamInterface<TwoRunsCase> {};

TEST_P(DownloadTwoRunsTest, EachRunKeepsItsDownloadWhole) {
  const TwoRunsCase& row = GetParam();
  const fs::path firstName = game_.path() / "x.bin_tmp";
  // The first run is a process of its own: it says it is ready once its
  // temporary file is there, and ends with 0 when its download arrived.
  OtherRun first([&](OtherRun& run) {
    if (!g_download.Start(Url(row.first), "", false, -2, nullptr, false, "", false)) return 2;
    bool ready = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_download.Running() && std::chrono::steady_clock::now() < deadline) {
      g_download.Poll();
      if (!ready && fs::exists(firstName)) {
        run.SayReady();
        ready = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return g_download.progress[5] == 1 ? 0 : 1;
  });
  ASSERT_TRUE(first.WaitUntilReady());

  ASSERT_TRUE(Get(row.second, "", -2));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_TRUE(recorded_.reports.empty());
  EXPECT_EQ(first.Finish(), 0) << "the first run's download failed";
  EXPECT_EQ(GameFiles(),
            (std::map<std::string, uintmax_t>{{"x.bin_tmp", row.firstSize}, {"x.bin_tmp1", row.secondSize}}));
  EXPECT_EQ(ReadFile(firstName), ServerBody(row.firstSize));
  EXPECT_EQ(ReadFile(game_.path() / "x.bin_tmp1"), ServerBody(row.secondSize));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DownloadTwoRunsTest,
    ::testing::Values(
        TwoRunsCase{"TheSecondEndsWhileTheFirstArrives", "/drip/x.bin?size=1500&ms=50", 1500, "/file/x.bin?size=700",
                    700},
        TwoRunsCase{"TheFirstEndsBeforeTheSecond", "/drip/x.bin?size=300&ms=50", 300, "/drip/x.bin?size=1000&ms=100",
                    1000}),
    [](const auto& info) { return std::string(info.param.name); });

// The steps on one download's temporary file, called directly.
class TemporaryFileTest : public ::testing::Test {
 protected:
  std::string Folder() const { return game_.path().string() + "/"; }
  std::string Base() const { return Folder() + "x.bin_tmp"; }
  // A temporary file made and closed, holding "mine".
  TemporaryFile MakeMine() {
    TemporaryFile file = CreateTemporaryFile(Folder(), Base());
    EXPECT_GE(file.fd, 0);
    EXPECT_TRUE(WriteAndClose(file.fd, "mine"));
    file.fd = -1;
    return file;
  }
  // What stands at `path`: a link's target, a folder, a file's bytes, or nothing.
  static std::string WhatStandsAt(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(status)) return "a folder";
    if (!fs::exists(status)) return "nothing";
    return ReadFile(path);
  }

  testing_support::TempFolder game_;
  testing_support::TempFolder outside_;
};

TEST_F(TemporaryFileTest, TheFileMadeIsNamedRenamedAndRemovedByItsOwner) {
  TemporaryFile file = MakeMine();
  EXPECT_EQ(file.path, Base());
  EXPECT_TRUE(NamesTemporaryFile(file));
  ASSERT_TRUE(RenameTemporaryFile(file, "x.bin"));
  EXPECT_EQ(file.path, Folder() + "x.bin");
  EXPECT_TRUE(NamesTemporaryFile(file));
  RemoveTemporaryFile(file);
  EXPECT_EQ(WhatStandsAt(Folder() + "x.bin"), "nothing");
}

// A kept download that took a numbered name because a download of this run
// (one that Stop gave up on) held the first one: when it ends, another run's
// live download stands at the first name, and it stays under its own.
TEST_F(TemporaryFileTest, AKeptFileStaysUnderItsOwnNameWhileAnotherRunHoldsTheFirst) {
  std::optional<TemporaryFile> abandoned = MakeMine();
  TemporaryFile kept = MakeMine();
  ASSERT_EQ(kept.path, Base() + "1");
  RemoveTemporaryFile(*abandoned);
  abandoned.reset();
  OtherRun other([this](OtherRun& run) {
    TemporaryFile file = CreateTemporaryFile(Folder(), Base());
    if (file.fd < 0 || file.path != Base() || !WriteAll(file.fd, "theirs")) return 1;
    run.SayReady();
    run.WaitToGoOn();
    return NamesTemporaryFile(file) ? 0 : 2;
  });
  ASSERT_TRUE(other.WaitUntilReady());

  EXPECT_TRUE(SettleKeptTemporaryFile(kept, "x.bin_tmp"));
  EXPECT_EQ(kept.path, Base() + "1");
  EXPECT_EQ(WhatStandsAt(Base() + "1"), "mine");
  EXPECT_EQ(WhatStandsAt(Base()), "theirs");
  EXPECT_EQ(other.Finish(), 0) << "the other run lost its file";
}

// The file at the temporary's name is no longer the one made there: it was
// moved away (kept, so its inode is not given to the newcomer) and another
// file or a link stands at the name now.
enum class Replacement { RegularFile, LinkToTheMovedFile, LinkToAFileOutside };
enum class Step { Remove, Rename };

struct ReplacedCase {
  Replacement replacement;
  Step step;
};

std::string NameOf(const ReplacedCase& row) {
  static const char* const kReplacement[] = {"RegularFile", "LinkToTheMovedFile", "LinkToAFileOutside"};
  return std::string(kReplacement[static_cast<int>(row.replacement)]) + (row.step == Step::Remove ? "_Remove" : "_Rename");
}

void PrintTo(const ReplacedCase& row, std::ostream* out) { *out << NameOf(row); }

class TemporaryFileReplacedTest : public TemporaryFileTest, public ::testing::WithParamInterface<ReplacedCase> {};

TEST_P(TemporaryFileReplacedTest, ANewcomerAtTheNameIsLeftAlone) {
  TemporaryFile file = MakeMine();
  const fs::path moved = game_.path() / "moved";
  ASSERT_EQ(std::rename(file.path.c_str(), moved.c_str()), 0);
  switch (GetParam().replacement) {
    case Replacement::RegularFile: game_.Write("x.bin_tmp", "theirs"); break;
    case Replacement::LinkToTheMovedFile: fs::create_symlink(moved, file.path); break;
    case Replacement::LinkToAFileOutside: fs::create_symlink(outside_.Write("theirs", "theirs"), file.path); break;
  }
  const std::string before = WhatStandsAt(file.path);
  const std::string path = file.path;

  EXPECT_FALSE(NamesTemporaryFile(file));
  if (GetParam().step == Step::Remove) {
    RemoveTemporaryFile(file);
  } else {
    EXPECT_FALSE(RenameTemporaryFile(file, "x.bin"));
    EXPECT_EQ(WhatStandsAt(Folder() + "x.bin"), "nothing");
  }
  EXPECT_EQ(WhatStandsAt(path), before);
  EXPECT_EQ(ReadFile(moved), "mine");
  if (GetParam().replacement == Replacement::LinkToAFileOutside) {
    EXPECT_EQ(outside_.Read("theirs"), "theirs");
  }
}

INSTANTIATE_TEST_SUITE_P(Replaced, TemporaryFileReplacedTest,
                         ::testing::Values(ReplacedCase{Replacement::RegularFile, Step::Remove},
                                           ReplacedCase{Replacement::RegularFile, Step::Rename},
                                           ReplacedCase{Replacement::LinkToTheMovedFile, Step::Remove},
                                           ReplacedCase{Replacement::LinkToTheMovedFile, Step::Rename},
                                           ReplacedCase{Replacement::LinkToAFileOutside, Step::Remove},
                                           ReplacedCase{Replacement::LinkToAFileOutside, Step::Rename}),
                         [](const auto& info) { return NameOf(info.param); });

// What stands at "x.bin_tmp" when a download makes its temporary file: a
// leftover of an earlier run goes (by its name only), anything else stays
// and the download takes the next name.
enum class AtTheName {
  Leftover,
  HardLinkToAFileOutside,
  LinkInside,
  Folder,
  HeldByADownload,
  LetGoByADownload,
  HeldByAnotherRun,  // a live run, a process of its own, is downloading into it
  LeftByAKilledRun,  // that run was killed while it downloaded
};

struct LeftoverCase {
  const char* name;
  AtTheName at;
  bool removed;
};

void PrintTo(const LeftoverCase& row, std::ostream* out) { *out << row.name; }

class TemporaryFileLeftoverTest : public TemporaryFileTest, public ::testing::WithParamInterface<LeftoverCase> {
 protected:
  // Another run that makes its temporary file at the name and writes
  // "theirs" to it; then it is killed, or waits until the test lets it end.
  void StartAnotherRun(bool killed) {
    otherRun_.emplace([this, killed](OtherRun& run) {
      TemporaryFile file = CreateTemporaryFile(Folder(), Base());
      if (file.fd < 0 || file.path != Base() || !WriteAll(file.fd, "theirs")) return 1;
      run.SayReady();
      if (killed) std::raise(SIGKILL);
      run.WaitToGoOn();
      return NamesTemporaryFile(file) ? 0 : 2;
    });
    ASSERT_TRUE(otherRun_->WaitUntilReady());
    if (killed) otherRun_->Finish();
  }
  std::optional<OtherRun> otherRun_;
};

TEST_P(TemporaryFileLeftoverTest, OnlyALeftoverGoes) {
  std::optional<TemporaryFile> held;
  switch (GetParam().at) {
    case AtTheName::Leftover: game_.Write("x.bin_tmp", "left"); break;
    case AtTheName::HardLinkToAFileOutside: {
      std::error_code error;
      fs::create_hard_link(outside_.Write("victim", "keep"), Base(), error);
      if (error) GTEST_SKIP() << "cannot make a hard link: " << error.message();
      break;
    }
    case AtTheName::LinkInside: fs::create_symlink(game_.Write("real", "real"), Base()); break;
    case AtTheName::Folder: fs::create_directory(Base()); break;
    case AtTheName::HeldByADownload: held = MakeMine(); break;
    case AtTheName::LetGoByADownload: MakeMine(); break;  // its hold ends with it; the file stays
    case AtTheName::HeldByAnotherRun: ASSERT_NO_FATAL_FAILURE(StartAnotherRun(false)); break;
    case AtTheName::LeftByAKilledRun: ASSERT_NO_FATAL_FAILURE(StartAnotherRun(true)); break;
  }
  const std::string before = WhatStandsAt(Base());
  ASSERT_NE(before, "nothing");

  TemporaryFile made = CreateTemporaryFile(Folder(), Base());
  ASSERT_GE(made.fd, 0);
  close(made.fd);
  made.fd = -1;
  EXPECT_EQ(made.path, GetParam().removed ? Base() : Base() + "1");
  if (!GetParam().removed) {
    EXPECT_EQ(WhatStandsAt(Base()), before);
  }
  if (held) {
    EXPECT_TRUE(NamesTemporaryFile(*held)) << "the live download lost its file";
  }
  if (GetParam().at == AtTheName::HardLinkToAFileOutside) {
    EXPECT_EQ(outside_.Read("victim"), "keep");
  }
  if (GetParam().at == AtTheName::HeldByAnotherRun) {
    EXPECT_EQ(otherRun_->Finish(), 0) << "the other run lost its file";
  }
}

INSTANTIATE_TEST_SUITE_P(AtTheName, TemporaryFileLeftoverTest,
                         ::testing::Values(LeftoverCase{"Leftover", AtTheName::Leftover, true},
                                           LeftoverCase{"HardLinkToAFileOutside", AtTheName::HardLinkToAFileOutside, true},
                                           LeftoverCase{"LinkInside", AtTheName::LinkInside, false},
                                           LeftoverCase{"Folder", AtTheName::Folder, false},
                                           LeftoverCase{"HeldByADownload", AtTheName::HeldByADownload, false},
                                           LeftoverCase{"LetGoByADownload", AtTheName::LetGoByADownload, true},
                                           LeftoverCase{"HeldByAnotherRun", AtTheName::HeldByAnotherRun, false},
                                           LeftoverCase{"LeftByAKilledRun", AtTheName::LeftByAKilledRun, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace net_testing
