// The temporary file a download streams its body into: each download owns
// its own, under a name nothing held before, so neither a link planted in
// the game folder nor another download's file ever receives the body, and a
// worker removes or moves only the file it made.
#include <gtest/gtest.h>

#include <fstream>

#include "download_fixture.h"

namespace net_testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What is planted in the game folder before the download of "x.bin".
enum class Plant { HardLink, SymbolicLink };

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
    else fs::create_symlink(victim_, game_.path() / name, error);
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
        PlantedCase{"HardLinkAtTheName", {{"x.bin_tmp", Plant::HardLink}}, 0, {{"x.bin", 10}, {"x.bin_tmp", 4}}},
        PlantedCase{"SymbolicLinkThenHardLinkAtTheNextName",
                    {{"x.bin_tmp", Plant::SymbolicLink}, {"x.bin_tmp1", Plant::HardLink}},
                    0,
                    {{"x.bin", 10}, {"x.bin_tmp1", 4}}},
        // Kept in its temporary file, the download ends under the name the
        // game looks for; the link that stood there is replaced, not
        // written through.
        PlantedCase{"HardLinkAtTheNameOfAKeptDownload", {{"x.bin_tmp", Plant::HardLink}}, -2, {{"x.bin_tmp", 10}}}),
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

}  // namespace
}  // namespace net_testing
