// Text icons loaded from a game's "BasicData" folder, loose or packed, by
// the folder's names or by the list file: a fixture folder per behaviour,
// its images drawn in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "builder/game_packer.h"
#include "data/archive/archive_preloads.h"
#include "data/archive/builtin_keys.h"
#include "data/data_paths.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/image/png_writer.h"
#include "platform/kit.h"
#include "runtime/error_report_host.h"
#include "runtime/game_folders.h"
#include "temp_folder.h"
#include "text/font_cache.h"
#include "text/text_host.h"
#include "text/text_icons.h"

namespace {

namespace fs = std::filesystem;

// Counts error reports instead of showing them. The count lives in the fixture and is held by
// reference, so this host must be uninstalled before the fixture goes.
class CountingReportHost final : public ErrorReportHost {
 public:
  explicit CountingReportHost(int& reports) : reports_(reports) {}
  void SetLastErrorText(const std::string&) override { ++reports_; }

 private:
  int& reports_;
};

// Each test gets its own temporary game folder and a headless kit, so images are decoded and
// counted without a screen. The globals that the loader reads are set in SetUp and put back in
// TearDown, which keeps one test's icons and paths out of the next.
class TextIcons : public ::testing::Test {
 protected:
  void SetUp() override {
    // The kit comes first because the next line already reaches it through TheKit().
    platform::InstallKit(std::make_unique<platform::Kit>(std::make_unique<platform::HeadlessBackend>(nullptr)));
    platform::TheKit().SetGameFolder(game());
    // Both paths end in a slash because file names are appended to them directly.
    g_vizuFolder = game().string() + "/";
    g_dataPath = g_vizuFolder + "Data/";
    InstallErrorReportHost(std::make_unique<CountingReportHost>(reports_));
    g_fontCache = Vizu_FontCache();
  }
  // A text host installed by a test may refer to a local of the test body that is already gone
  // here, so no image may be loaded before that host is uninstalled.
  void TearDown() override {
    g_fontCache = Vizu_FontCache();
    InstallErrorReportHost(nullptr);
    InstallTextHost(nullptr);
    preloads_.reset();
    platform::RemoveKit();
    g_dataPath.clear();
    g_vizuFolder.clear();
  }

  fs::path game() const { return temp_.path() / "game"; }

  // An icon of `width` x 24 pixels at "Data/BasicData/" + `name`.
  void WriteIcon(const std::string& name, int width = 24) {
    fs::create_directories(game() / "Data/BasicData");
    std::string error;
    // A failed assertion leaves only this helper; the test that called it runs on and is marked as
    // failed.
    ASSERT_TRUE(platform::SavePng(platform::FrameBuffer(width, 24, 0xFF336699u).View(), game() / "Data/BasicData" / name,
                                  1, error))
        << error;
  }
  void WriteFile(const std::string& path, const std::string& bytes) { temp_.Write("game/" + path, bytes); }

  // Packs the data folder into "Data.tesk", removes the loose folder, and
  // reads the archive from then on.
  void PackAndReadArchives() {
    // Packing and reading share this one set of keys; the archive can be opened only if both sides
    // use the same.
    const archive::BuiltinKeys keys{"Pad-Test", {"secret ten", "secret eleven", "secret twelve"}};
    std::string error;
    ASSERT_TRUE(builder::PackGame(game(), builder::PackOptions{}, keys, error)) << error;
    // With the loose files gone, an icon that still loads can only have come from the archive.
    fs::remove_all(game() / "Data");
    const std::string keyText = archive::ArchiveKeyTextForVariant(10, "", keys);
    preloads_ = std::make_unique<archive::ArchivePreloads>(keyText, keys.paddingText);
    platform::TheKit().files().SetArchiveReading(preloads_->Opener(), ".tesk", keyText, true);
  }

  // The numbers that hold an icon.
  static std::vector<int32_t> LoadedIcons() {
    std::vector<int32_t> numbers;
    for (size_t i = 0; i < g_fontCache.iconHandles.size(); ++i)
      if (g_fontCache.iconHandles[i] > 0) numbers.push_back(static_cast<int32_t>(i));
    return numbers;
  }

  testing_support::TempFolder temp_;
  std::unique_ptr<archive::ArchivePreloads> preloads_;
  int reports_ = 0;
};

TEST_F(TextIcons, ThreeDigitNamesAndFourDigitNamesFrom1000) {
  WriteIcon("icon001.png", 16);
  WriteIcon("icon1234.png", 30);
  // Four digits count only from 1000, so this file is not taken as icon 999.
  WriteIcon("icon0999.png");
  LoadTextIcons();
  EXPECT_EQ(LoadedIcons(), (std::vector<int32_t>{1, 1234}));
  // The handle table reaches just past the highest number loaded, 1234 + 1, while the width table
  // has its full fixed length.
  EXPECT_EQ(g_fontCache.iconHandles.size(), 1235u);
  EXPECT_EQ(g_fontCache.iconWidths[1], 16);
  EXPECT_EQ(g_fontCache.iconWidths[1234], 30);
  EXPECT_EQ(g_fontCache.iconHeights[1234], 24);
  EXPECT_EQ(g_fontCache.iconWidths[999], 0);
  EXPECT_EQ(g_fontCache.iconWidths.size(), static_cast<size_t>(ICON_TABLE_ENTRIES));
}

TEST_F(TextIcons, NamesMatchWithoutRegardToCaseAndAnyCharacters) {
  WriteIcon("ICON002.PNG");
  // Any three characters after "icon" match; letters that give no number make it icon 0, told
  // apart by its width of 8. "-12" matches too but is negative and fills no entry, and
  // "icon12.png" is a character short.
  WriteIcon("iconabc.png", 8);
  WriteIcon("icon-12.png");
  WriteIcon("icon12.png");
  LoadTextIcons();
  EXPECT_EQ(LoadedIcons(), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(g_fontCache.iconWidths[0], 8);
}

TEST_F(TextIcons, ALaterFileOfTheSameNumberReplacesTheEarlierAndLetsItGo) {
  WriteIcon("icon005.png", 10);
  // "05a" reads as 5, the same number as "005", and its name sorts later, so its width of 20
  // remains. An image count of 1 shows that the replaced image was released.
  WriteIcon("icon05a.png", 20);
  LoadTextIcons();
  EXPECT_EQ(LoadedIcons(), (std::vector<int32_t>{5}));
  EXPECT_EQ(g_fontCache.iconWidths[5], 20);
  EXPECT_EQ(platform::TheKit().renderer().ImageCount(), 1u);
}

TEST_F(TextIcons, TheListFileNamesTheIconsInsteadOfTheFolder) {
  // The three lists differ only in form: no final line break, CRLF line ends, and a blank line in
  // the middle. "icon001.png" is in the folder but in none of them, so it must stay unloaded.
  for (const std::string list : {"icon003.png\nicon0007.png", "icon003.png\r\nicon0007.png\r\n",
                                 "icon003.png\n\nicon0007.png\n"}) {
    WriteIcon("icon001.png");
    WriteIcon("icon003.png");
    WriteIcon("icon0007.png");
    WriteFile("Data/BasicData/EncodedIconList.xxxxx", list);
    LoadTextIcons();
    EXPECT_EQ(LoadedIcons(), (std::vector<int32_t>{3, 7})) << list;
  }
}

TEST_F(TextIcons, AFileThatDoesNotDecodeIsSkipped) {
  WriteIcon("icon001.png");
  WriteFile("Data/BasicData/icon002.png", "not an image");
  LoadTextIcons();
  EXPECT_EQ(LoadedIcons(), (std::vector<int32_t>{1}));
  EXPECT_EQ(g_fontCache.iconWidths[2], 0);
  // An undecodable icon is passed over silently, without an error report.
  EXPECT_EQ(reports_, 0);
}

TEST_F(TextIcons, NoBasicDataFolderGivesEmptyTablesAndNoReport) {
  fs::create_directories(game() / "Data");
  // A leftover handle shows that loading empties the table even when there is no folder to read.
  g_fontCache.iconHandles = {0, 7};
  LoadTextIcons();
  EXPECT_TRUE(g_fontCache.iconHandles.empty());
  EXPECT_EQ(g_fontCache.iconWidths, std::vector<int32_t>(ICON_TABLE_ENTRIES, 0));
  EXPECT_EQ(reports_, 0);
}

TEST_F(TextIcons, APackedGameFindsItsIconsByTheListThePackerWrote) {
  WriteIcon("icon001.png", 16);
  WriteIcon("icon1234.png", 30);
  WriteIcon("icon0999.png");
  WriteFile("Data/BasicData/Other.txt", "x");
  PackAndReadArchives();
  const auto list = platform::TheKit().files().ReadWhole(g_dataPath + ICON_LIST_FILE, UINT64_MAX);
  ASSERT_TRUE(list);
  // The packer's list follows the same naming rule as the folder search: "icon0999.png" and the
  // unrelated text file are left out.
  EXPECT_EQ(std::string(list->begin(), list->end()), "icon001.png\nicon1234.png\n");
  LoadTextIcons();
  EXPECT_EQ(LoadedIcons(), (std::vector<int32_t>{1, 1234}));
  EXPECT_EQ(g_fontCache.iconWidths[1234], 30);
}

TEST_F(TextIcons, LoadingTwiceKeepsOneImagePerIcon) {
  WriteIcon("icon001.png");
  WriteIcon("icon002.png");
  LoadTextIcons();
  const size_t images = platform::TheKit().renderer().ImageCount();
  EXPECT_EQ(images, 2u);
  LoadTextIcons();
  // The second load replaces both icons and releases their old images; otherwise the count would
  // be 4.
  EXPECT_EQ(platform::TheKit().renderer().ImageCount(), images);
}

TEST_F(TextIcons, IconsLoadThroughTheHost) {
  class PathsHost final : public TextHost {
   public:
    explicit PathsHost(std::vector<std::string>& paths) : paths_(paths) {}
    int32_t LoadImageUncached(const std::string& path) override {
      paths_.push_back(path);
      // A failed load, so the path is recorded but no icon is entered.
      return -1;
    }

   private:
    std::vector<std::string>& paths_;
  };
  std::vector<std::string> paths;
  InstallTextHost(std::make_unique<PathsHost>(paths));
  WriteIcon("icon001.png");
  LoadTextIcons();
  // The host gets the path relative to the data folder, with a backslash, and is asked once.
  EXPECT_EQ(paths, std::vector<std::string>{"BasicData\\icon001.png"});
  EXPECT_TRUE(LoadedIcons().empty());
}

TEST(IconList, LinesAreNamesAndNumbersFollowIcon) {
  // "ab", the blank line and "x" are dropped, leaving three icons. At most four characters after
  // "icon" form the number, so "12345" gives 1234. A negative number is still returned here,
  // although the loader gives it no entry.
  const std::vector<IconFile> icons = ParseIconList("icon012.png\r\nab\n\nicon-12.png\nicon12345.png\nx");
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0].path, "BasicData\\icon012.png");
  EXPECT_EQ(icons[0].number, 12);
  EXPECT_EQ(icons[1].number, -12);
  EXPECT_EQ(icons[2].number, 1234);
}

}  // namespace
