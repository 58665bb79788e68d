// Where a download may write: links planted in the game folder never carry
// its files outside; and the throttle of quick non-local starts, on the
// kit's virtual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <set>
#include <tuple>

#include "child_check.h"
#include "download_fixture.h"
#include "net/download_files.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/kit.h"
#include "runtime/safe_path.h"
#include "state/system_state.h"
#include "swap_scene.h"

namespace net_testing {
namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DownloadPathTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    outside_.Write("victim.txt", "keep");
  }
  testing_support::TempFolder outside_;
};

TEST_F(DownloadPathTest, ADestinationThroughALinkedFolderIsRefused) {
  std::filesystem::create_directory_symlink(outside_.path(), game_.path() / "link");
  for (const char* destination : {"link/", "link/sub/", "link/a.bin", "LINK/sub/"}) {
    recorded_.reports.clear();
    ASSERT_TRUE(Get("/file/a.bin?size=10", destination));
    EXPECT_EQ(g_download.progress[5], -1) << destination;
    EXPECT_EQ(recorded_.reports.size(), 1u) << destination;
    EXPECT_EQ(FilesIn(outside_.path()), (std::map<std::string, uintmax_t>{{"victim.txt", 4}})) << destination;
    EXPECT_TRUE(GameFiles().empty()) << destination;
  }
}

TEST_F(DownloadPathTest, ALinkPlantedAtTheTemporaryNameIsNotFollowed) {
  std::filesystem::create_symlink(outside_.path() / "victim.txt", game_.path() / "x.bin_tmp");
  ASSERT_TRUE(Get("/file/x.bin?size=10", ""));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_EQ(ReadFile(outside_.path() / "victim.txt"), "keep");
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{"x.bin", 10}}));
}

TEST_F(DownloadPathTest, AFinalFileThatLinksOutsideIsNotWrittenThrough) {
  std::filesystem::create_symlink(outside_.path() / "victim.txt", game_.path() / "f.bin");
  ASSERT_TRUE(Get("/file/f.bin?size=10", ""));
  EXPECT_EQ(g_download.progress[5], -1);
  EXPECT_EQ(recorded_.reports.size(), 1u);
  EXPECT_EQ(ReadFile(outside_.path() / "victim.txt"), "keep");
  EXPECT_TRUE(GameFiles().empty());
}

// The game folder given without its closing slash: the file still lands
// inside it, not beside it under a name that runs on from the folder's. The
// game folder lies in a parent of its own, so that what lands beside it is
// seen without looking at anything else of the system's temporary folder.
TEST_F(DownloadPathTest, AGameFolderGivenWithoutItsSlashStillHoldsTheFile) {
  const testing_support::TempFolder parent;
  const std::filesystem::path game = parent.path() / "game";
  std::filesystem::create_directory(game);
  g_vizuFolder = game.string();
  ASSERT_TRUE(Get("/file/a.bin?size=10", ""));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_EQ(FilesIn(parent.path()), (std::map<std::string, uintmax_t>{{"game/a.bin", 10}}));
}

// Run by a child that gave up the superuser's power over permissions; the
// destination folder in the game folder is read-only.
TEST_F(DownloadPathTest, AReadOnlyDestinationFolderFailsWithTheCopyReport) {
  const std::filesystem::path locked = game_.path() / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::string failed = testing_support::CheckInChild([&] {
    if (!testing_support::GiveUpWritingPastPermissions())
      return std::string("the power to write past permissions stays");
    if (!Get("/file/a.bin?size=10", "locked/")) return std::string("the download did not start");
    if (g_download.progress[5] != -1) return "progress " + std::to_string(g_download.progress[5]);
    if (recorded_.reports.size() != 1) return std::to_string(recorded_.reports.size()) + " reports";
    return std::string();
  });
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_EQ(failed, "");
  EXPECT_TRUE(GameFiles().empty());
}

// The folders of a destination that exist in another letter case are used
// as they are spelled on disk, as the game's file lookup finds them; the
// rest are made as given.
struct LetterCaseCase {
  const char* name;
  std::vector<std::string> folders;  // made before the download
  std::string destination;
  std::string file;                  // where the download lands
  std::set<std::string> foldersAfter;
};

void PrintTo(const LetterCaseCase& row, std::ostream* out) { *out << row.name; }

class DownloadLetterCaseTest : public DownloadTest, public ::testing::WithParamInterface<LetterCaseCase> {
 protected:
  std::set<std::string> GameFolders() const {
    std::set<std::string> folders;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game_.path()))
      if (entry.is_directory()) folders.insert(std::filesystem::relative(entry.path(), game_.path()).string());
    return folders;
  }
};

TEST_P(DownloadLetterCaseTest, LandsInTheFoldersThatExist) {
  const LetterCaseCase& row = GetParam();
  for (const std::string& folder : row.folders) std::filesystem::create_directories(game_.path() / folder);
  ASSERT_TRUE(Get("/file/a.bin?size=10", row.destination));
  EXPECT_EQ(g_download.progress[5], 1);
  EXPECT_TRUE(recorded_.reports.empty());
  EXPECT_EQ(GameFiles(), (std::map<std::string, uintmax_t>{{row.file, 10}}));
  EXPECT_EQ(GameFolders(), row.foldersAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Destinations, DownloadLetterCaseTest,
    ::testing::Values(
        LetterCaseCase{"TheScriptsSpellingOfTheDataFolder",
                       {"Data"},
                       "data/_NetDownloadData/Picture/",
                       "Data/_NetDownloadData/Picture/a.bin",
                       {"Data", "Data/_NetDownloadData", "Data/_NetDownloadData/Picture"}},
        LetterCaseCase{"EveryFolderInAnotherCase",
                       {"Data/_netdownloaddata/PICTURE"},
                       "data/_NetDownloadData/Picture/",
                       "Data/_netdownloaddata/PICTURE/a.bin",
                       {"Data", "Data/_netdownloaddata", "Data/_netdownloaddata/PICTURE"}},
        LetterCaseCase{"AFileNamedInAFolderOfAnotherCase", {"Data"}, "DATA\\b.bin", "Data/b.bin", {"Data"}},
        LetterCaseCase{"ALeadingSlash", {"Data"}, "/data/", "Data/a.bin", {"Data"}},
        LetterCaseCase{"TheSpellingAsGivenWhereItExists", {"Data", "data"}, "data/", "data/a.bin", {"Data", "data"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Another process swaps a folder on the way to the destination for a link
// while the download finds it, or while it makes its temporary file after
// that: the file lands in the folder the walk judged and holds, its missing
// folders are made there, and nothing outside is created, replaced or
// removed, whichever step the swap lands on.
struct SwappedDestination {
  const char* name;
  const char* destination;
};

void PrintTo(const SwappedDestination& row, std::ostream* out) { *out << row.name; }

const SwappedDestination kSwappedDestinations[] = {
    {"ReplaceAFile", "Data/Pic/"},
    {"ANewFile", "Data/Pic/new.png"},
    {"InNewFolders", "Data/Pic/New/Deeper/"},
};

class DownloadDestinationSwapTest
    : public ::testing::TestWithParam<std::tuple<SwappedDestination, testing_support::FolderSwap, platform::LinkWalk>> {
 protected:
  void TearDown() override { ResetGamePathWalk(); }
};

TEST_P(DownloadDestinationSwapTest, NothingOutsideIsTouched) {
  const auto& param = GetParam();
  const auto& row = std::get<0>(param);
  const auto& swap = std::get<1>(param);
  const auto& walk = std::get<2>(param);
  testing_support::ExpectOutsideUntouchedAtEachStep(
      swap, walk, [&destination = row.destination, walk](testing_support::SwapScene& scene) {
        // As a download does: the destination first, then the body streamed
        // into "<name>_tmp" in the game folder and moved onto it.
        const std::string game = scene.Game().string() + "/";
        SetGamePathWalk(walk, scene.Hook());
        const std::optional<platform::WritePlace> place = PrepareDestination(game, destination, "x.png");
        TemporaryFile temp = CreateTemporaryFile(game, game + "x.png_tmp");
        if (temp.fd >= 0 && WriteAndClose(temp.fd, "downloaded") && place) MoveTemporaryFileTo(temp, *place);
        temp.fd = -1;
        RemoveTemporaryFile(temp);
        ResetGamePathWalk();
      });
}

INSTANTIATE_TEST_SUITE_P(
    Swaps, DownloadDestinationSwapTest,
    ::testing::Combine(::testing::ValuesIn(kSwappedDestinations), ::testing::ValuesIn(testing_support::FolderSwaps()),
                       ::testing::Values(platform::LinkWalk::Kernel, platform::LinkWalk::Names)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
             (std::get<2>(info.param) == platform::LinkWalk::Kernel ? "_Kernel" : "_Names");
    });

class DownloadThrottleTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    g_download.settings.sleep = [](int32_t) {};  // no hold-back after the transfer
    g_system.playSeconds = 100;
  }
  void TearDown() override {
    DownloadTest::TearDown();
    platform::RemoveKit();
    g_system.playSeconds = 0;
  }

  // The game thread's wait in Start, on the kit's virtual clock.
  int64_t StartWait(const std::string& url) {
    const int64_t before = platform::TheKit().clock().NowMillis();
    EXPECT_TRUE(g_download.Start(url, "", true, 0, nullptr, false, "", false));
    const int64_t waited = platform::TheKit().clock().NowMillis() - before;
    PollUntilEnded();
    EXPECT_EQ(g_download.progress[5], 1);
    return waited;
  }

  std::string Remote() const { return "http://" + server_->HostAndPort() + "/file/t.bin?size=1"; }
};

TEST_F(DownloadThrottleTest, QuickRemoteStartsWaitOnTheKitsClockAndLocalOnesNever) {
  std::vector<int64_t> waits;
  for (int i = 0; i < 6; ++i) waits.push_back(StartWait(Remote()));
  EXPECT_EQ(waits, (std::vector<int64_t>{0, 200, 400, 400, 1400, 2400}));
  EXPECT_EQ(StartWait(Url("/file/t.bin?size=1")), 0);
  EXPECT_EQ(g_download.startStamps, (DownloadStamps{100, 100, 100, 100, 100, 100}));
}

TEST_F(DownloadThrottleTest, PlayTimeGoingBackCountsTheNewerStampsAsRecent) {
  for (int i = 0; i < 5; ++i) StartWait(Remote());
  g_system.playSeconds = 5;
  EXPECT_EQ(StartWait(Remote()), 2400);
  g_system.playSeconds = 200;
  EXPECT_EQ(StartWait(Remote()), 0);
}

}  // namespace
}  // namespace net_testing
