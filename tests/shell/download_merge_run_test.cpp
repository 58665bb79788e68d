// The start-up merge of downloaded data, on the demo game: a "Vizu.dat"
// downloaded into "_NetDownloadData" is the one the next start reads.
#include <gtest/gtest.h>

#include "game_run_fixture.h"
#include "net/download.h"
#include "shell/window_caption.h"

namespace game_testing {
namespace {

// Plants a settings file in the download folder under the game's data folder, makes a short run
// and reads the window caption to see which settings that run used. Both tests change only the
// title of the demo's settings, so the caption alone tells the planted file from the shipped one.
// They then check that the download folder is gone.
void WriteSettingsTo(testing_support::TempFolder& folder, const std::string& relative,
                     const VizuBasicSettings& settings) {
  const auto bytes = WriteBasicSettingsFile(settings, DataFileOptions{});
  // The view only borrows the buffer, so bytes has to stay a named local until Write returns.
  folder.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST_F(GameRunTest, DownloadedSettingsReplaceTheShippedOnesAtTheNextStart) {
  VizuBasicSettings updated = DemoBasicSettings();
  updated.textSettings[TEXT_TITLE] = "Vizu Demo Updated";
  WriteSettingsTo(folder(), "Data/_NetDownloadData/BasicData/Vizu.dat", updated);
  EXPECT_EQ(Run(1), 0);
  const std::string caption = WindowCaptionText(-1);
  // Searching backwards from position 0 can match only at index 0, so this is a prefix test and
  // whatever follows the title is ignored.
  EXPECT_EQ(caption.rfind(std::string("Vizu Demo Updated") + DEMO_TITLE_ADDITION, 0), 0u) << caption;
  EXPECT_FALSE(std::filesystem::exists(game() / "Data" / std::string(DOWNLOAD_FOLDER_NAME)));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(GameRunTest, TheMergeFollowsTheDataFolderOption) {
  // Renaming comes before the write, because a MyData folder already holding the planted file
  // would make the rename fail. With Data gone, the run depends on the -f option to find its
  // files.
  std::filesystem::rename(game() / "Data", game() / "MyData");
  VizuBasicSettings updated = DemoBasicSettings();
  updated.textSettings[TEXT_TITLE] = "Other Folder";
  WriteSettingsTo(folder(), "MyData/_NetDownloadData/BasicData/Vizu.dat", updated);
  EXPECT_EQ(Run(1, {"-f", "MyData"}), 0);
  EXPECT_EQ(WindowCaptionText(-1).rfind("Other Folder", 0), 0u) << WindowCaptionText(-1);
  EXPECT_FALSE(std::filesystem::exists(game() / "MyData" / std::string(DOWNLOAD_FOLDER_NAME)));
}

}  // namespace
}  // namespace game_testing
