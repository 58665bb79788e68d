// The graphics cache: one load per file name, the cells it cuts, the paths
// it opens, its three failure reports, the movie-name test, the uncached
// loader, the two reloads and the release.
#include <gtest/gtest.h>

#include <unistd.h>

#include "address_space_limit.h"
#include "catalogue/message_catalog.h"
#include "picture_fixture.h"
#include "signal_child.h"

namespace {

using picture_testing::PictureTest;

class GraphCacheTest : public PictureTest {};

// Finds where each cell starts from the distance between its first pixel and that of the whole
// image. This works because a cell points into the pixels of the whole image. With a stride of 64,
// an offset of 1056 gives x = 1056 % 64 = 32 and y = 1056 / 64 = 16. Slot 0 is the whole image
// itself and is skipped.
std::vector<std::pair<int, int>> CellOrigins(const std::vector<int32_t>& entry) {
  std::vector<std::pair<int, int>> origins;
  for (size_t i = 1; i < entry.size(); ++i) {
    const platform::Surface cell = platform::TheKit().renderer().PixelsOf(entry[i]);
    const platform::Surface whole = platform::TheKit().renderer().PixelsOf(entry[0]);
    const ptrdiff_t offset = cell.pixels - whole.pixels;
    origins.emplace_back(static_cast<int>(offset % whole.stride), static_cast<int>(offset / whole.stride));
  }
  return origins;
}

TEST_F(GraphCacheTest, AFileIsLoadedOnceAndKeepsItsFirstDivision) {
  WritePng("a.png", 64, 32);
  EXPECT_TRUE(LoadGraphCached(4, 2, 0, "a.png"));
  // The second call succeeds from the cache and ignores its own 1 x 1 division: the entry keeps 1
  // + 4 * 2 = 9 handles, and the file is read once.
  EXPECT_TRUE(LoadGraphCached(1, 1, 0, "a.png"));
  ASSERT_EQ(g_graphCacheIndex.at("a.png"), 0);
  EXPECT_EQ(g_graphCacheCells[0].size(), 9u);
  EXPECT_EQ(g_graphCacheDivisions.across[0], 4);
  EXPECT_EQ(g_graphCacheDivisions.down[0], 2);
  EXPECT_EQ(ReadsOf("a.png"), 1);
}

TEST_F(GraphCacheTest, PixelSizesBecomeCountsAndCellsAreCutRowByRow) {
  WritePng("sheet.png", 96, 64);
  // With 1 as the third argument the first two are cell sizes in pixels: 96 / 32 = 3 across and 64
  // / 32 = 2 down, so 6 cells and the whole image make 7 handles.
  ASSERT_TRUE(LoadGraphCached(32, 32, 1, "sheet.png"));
  const std::vector<int32_t>& entry = g_graphCacheCells[0];
  ASSERT_EQ(entry.size(), 7u);
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {32, 0}, {64, 0}, {0, 32}, {32, 32}, {64, 32}};
  EXPECT_EQ(CellOrigins(entry), expected);
  int w = 0, h = 0;
  Kit().renderer().ImageSize(entry[1], w, h);
  EXPECT_EQ(w, 32);
  EXPECT_EQ(h, 32);
}

TEST_F(GraphCacheTest, UnevenPixelSizesWidenTheCellsAndZeroCutsNothing) {
  WritePng("wide.png", 100, 10);
  // The size is first turned into a count, 100 / 32 = 3, and the width is then divided by that
  // count, 100 / 3 = 33. The cells are therefore wider than the 32 pixels asked for.
  ASSERT_TRUE(LoadGraphCached(32, 10, 1, "wide.png"));
  EXPECT_EQ(g_graphCacheDivisions.across[0], 3);
  int w = 0, h = 0;
  Kit().renderer().ImageSize(g_graphCacheCells[0][1], w, h);
  EXPECT_EQ(w, 33);

  WritePng("zero.png", 100, 10);
  ASSERT_TRUE(LoadGraphCached(0, 10, 1, "zero.png"));
  EXPECT_EQ(g_graphCacheCells[1].size(), 1u);  // the whole image only
  // The file does not exist yet, so this load fails and takes no slot; the same name gets slot 2
  // once the file is written.
  ASSERT_TRUE(LoadGraphCached(3, 0, 0, "zero2.png") == false);
  WritePng("zero2.png", 100, 10);
  ASSERT_TRUE(LoadGraphCached(3, 0, 0, "zero2.png"));
  EXPECT_EQ(g_graphCacheCells[2].size(), 1u);
}

// Only a drive letter followed by a colon and a backslash counts as a full path here; "C:x.png" is
// still looked up below Data. None of the files exist, so the test goes by the paths the host was
// asked to read.
TEST_F(GraphCacheTest, DrivePathsAreOpenedAsGivenAndOthersBelowTheDataFolder) {
  const struct {
    const char* name;
    const char* opened;
  } cases[] = {{"C:\\img\\x.png", "C:\\img\\x.png"}, {"C:x.png", "Data/C:x.png"}, {"img\\x.png", "Data/img\\x.png"}};
  for (const auto& c : cases) {
    host_->reads.clear();
    EXPECT_FALSE(LoadGraphCached(1, 1, 0, c.name));
    EXPECT_EQ(host_->reads[c.opened], 1) << c.name;
    // A single entry shows that no second path was tried after the first one failed.
    EXPECT_EQ(host_->reads.size(), 1u) << c.name;
  }
  // The missing drive path is reported under the name given.
  EXPECT_NE(reports_[0].find("C:\\img\\x.png"), std::string::npos);
}

TEST_F(GraphCacheTest, AnEmptyNameFailsWithoutAReport) {
  EXPECT_FALSE(LoadGraphCached(1, 1, 0, ""));
  // The failure value is -1, and the list may be null.
  EXPECT_EQ(LoadGraphDivided(1, 1, nullptr, 0, ""), -1);
  EXPECT_TRUE(reports_.empty());
  EXPECT_TRUE(host_->reads.empty());
}

// A failed load leaves nothing in the index, so the second call tries the file again and reports
// it again.
TEST_F(GraphCacheTest, AMissingFileIsReportedEveryTimeAndNeverCached) {
  EXPECT_FALSE(LoadGraphCached(1, 1, 0, "b.png"));
  EXPECT_FALSE(LoadGraphCached(1, 1, 0, "b.png"));
  ASSERT_EQ(reports_.size(), 2u);
  for (const std::string& report : reports_) EXPECT_NE(report.find("b.png"), std::string::npos);
  EXPECT_TRUE(g_graphCacheIndex.empty());
}

TEST_F(GraphCacheTest, AnUndecodableFileGivesTheMovieOrTheAccessText) {
  // The second column only marks which kind of report is expected: "LoadGraphic error" stands for
  // the movie text and "Access" for the other. The name alone decides between them, and the ending
  // must be the last one and have its dot, so "intro.mp4.png" and "mp4" are not movies.
  const struct {
    const char* name;
    const char* firstLine;
  } cases[] = {{"intro.mp4", "LoadGraphic error"}, {"intro.mp4.png", "Access"}, {"mp4", "Access"}};
  for (const auto& c : cases) {
    reports_.clear();
    WriteFile(std::string("Data/") + c.name, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    EXPECT_FALSE(LoadGraphCached(1, 1, 0, c.name));
    ASSERT_EQ(reports_.size(), 1u) << c.name;
    const std::string firstLine = reports_[0].substr(0, reports_[0].find('\n'));
    // Accepts the report in either language; "ovie" matches with a capital or a small m.
    const bool movie = firstLine.find("動画") != std::string::npos || firstLine.find("ovie") != std::string::npos;
    EXPECT_EQ(movie, std::string(c.firstLine) == "LoadGraphic error") << c.name << ": " << reports_[0];
  }
  EXPECT_TRUE(g_graphCacheIndex.empty());
}

// An image file that is there and whole but whose decode cannot get its
// memory is told as want of memory, not as a file that cannot be accessed.
TEST_F(GraphCacheTest, AnImageWithoutTheMemoryToDecodeItIsToldAsWantOfMemory) {
  OPEN_ADDRESS_SPACE_LIMIT_TEST();
  WritePng("Panorama/Sky.png", 4000, 4000);  // 64 MB once decoded, a few KB as a file
  // The limit is set in the child process of the death test, so it does not touch the tests that
  // follow. The file is written before that, which leaves only the load to run short: 4000 x 4000
  // pixels of 4 bytes do not fit in 24 MiB.
  EXPECT_EXIT(
      {
        RequireInChild(LimitAddressSpace(24u << 20), "the limit is set");
        RequireInChild(!LoadGraphCached(1, 1, 0, "Panorama/Sky.png"), "the image is refused");
        RequireInChild(reports_.size() == 1, "one report");
        const std::string& report = reports_[0];
        const std::string noMemory =
            GetCatalogText("【メモリ不足】画像ファイルの展開に必要なメモリを確保できなかったため、読み込みを中止しました");
        RequireInChild(report.starts_with(noMemory + "\nPanorama/Sky.png\n"), report.c_str());
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Case does not matter and the dot is required, but nothing has to stand before it: ".mp4" is a
// movie name while "xmp4" is not.
TEST_F(GraphCacheTest, MovieFileNames) {
  const struct {
    const char* name;
    bool movie;
  } cases[] = {{"x.OgV", true}, {"x.MP4", true}, {"a.avi", true}, {"b.mpg", true},
               {"x.mp3", false}, {"mp4", false},  {"x.mpeg", false}, {".mp4", true}, {"xmp4", false}};
  for (const auto& c : cases) EXPECT_EQ(IsMovieFileName(c.name), c.movie) << c.name;
}

TEST_F(GraphCacheTest, TheUncachedLoaderFillsTheListOnlyBeyondOneByOne) {
  WritePng("skin.png", 48, 48);
  std::vector<int32_t> cells = {42};
  const int32_t whole = LoadGraphDivided(1, 1, &cells, 0, "skin.png");
  ASSERT_NE(whole, -1);
  // A 1 x 1 load leaves the caller's list as it was, so the 42 survives. The 3 x 3 load below
  // replaces the contents with the whole image and its nine cells.
  EXPECT_EQ(cells, std::vector<int32_t>{42});
  const int32_t again = LoadGraphDivided(3, 3, &cells, 0, "skin.png");
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[0], again);
  EXPECT_TRUE(g_graphCacheIndex.empty());

  // A fourth argument of 1 keeps the failure silent; with 0 the same failure is reported.
  EXPECT_EQ(LoadGraphDivided(3, 3, &cells, 1, "missing.png"), -1);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(LoadGraphDivided(3, 3, &cells, 0, "missing.png"), -1);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(GraphCacheTest, ANewHandleReloadStopsAtTheFirstMissingFile) {
  WritePng("a.png", 8, 8);
  WritePng("b.png", 8, 8);
  WritePng("c.png", 8, 8);
  ASSERT_TRUE(LoadGraphCached(2, 2, 0, "c.png"));
  ASSERT_TRUE(LoadGraphCached(2, 2, 0, "a.png"));
  ASSERT_TRUE(LoadGraphCached(2, 2, 0, "b.png"));
  // A copy, as the reload changes the cache itself.
  const auto before = g_graphCacheCells;
  std::filesystem::remove(game_.path() / "Data/b.png");

  // The reload goes by name and not by slot: a.png gets new handles, b.png is missing and ends it,
  // and c.png is not reached although it was loaded first. Both b.png and c.png keep their old
  // handles.
  EXPECT_FALSE(ReloadGraphCached(1));
  EXPECT_EQ(reports_.size(), 1u);
  const int32_t a = g_graphCacheIndex.at("a.png"), b = g_graphCacheIndex.at("b.png");
  const int32_t c = g_graphCacheIndex.at("c.png");
  EXPECT_EQ(g_graphCacheCells[static_cast<size_t>(a)].size(), 5u);
  EXPECT_NE(g_graphCacheCells[static_cast<size_t>(a)][0], before[static_cast<size_t>(a)][0]);
  EXPECT_EQ(g_graphCacheCells[static_cast<size_t>(c)], before[static_cast<size_t>(c)]);
  EXPECT_EQ(g_graphCacheCells[static_cast<size_t>(b)], before[static_cast<size_t>(b)]);
}

// A reload with new handles cuts the new image as the first load did:
// as many cells across and down, of the same size, in the same places.
TEST_F(GraphCacheTest, ANewHandleReloadCutsTheCellsAcrossAndDownAsBefore) {
  // `across` and `down` are counts when `pixelSizes` is 0 and cell sizes in pixels when it is 1,
  // so the third case is cut into 3 x 2 cells.
  struct Case {
    const char* what;
    int32_t width, height, across, down, pixelSizes;
    int cellWidth, cellHeight;
    std::vector<std::pair<int, int>> origins;
  };
  const Case cases[] = {
      {"4 x 2 by count", 64, 32, 4, 2, 0, 16, 16,
       {{0, 0}, {16, 0}, {32, 0}, {48, 0}, {0, 16}, {16, 16}, {32, 16}, {48, 16}}},
      {"1 x 3 by count", 8, 24, 1, 3, 0, 8, 8, {{0, 0}, {0, 8}, {0, 16}}},
      {"16 x 16 pixels of 48 x 32", 48, 32, 16, 16, 1, 16, 16,
       {{0, 0}, {16, 0}, {32, 0}, {0, 16}, {16, 16}, {32, 16}}},
  };
  for (const Case& c : cases) {
    // Empties the cache so that the same file name is loaded afresh and lands in slot 0 again.
    ReleaseGraphCache();
    WritePng("sheet.png", c.width, c.height, 0xffff0000);
    ASSERT_TRUE(LoadGraphCached(c.across, c.down, c.pixelSizes, "sheet.png")) << c.what;
    ASSERT_EQ(CellOrigins(g_graphCacheCells[0]), c.origins) << c.what << ": the first load";
    // The file changes from red to green, so the colour check below can tell a cell of the new
    // image from one of the old.
    WritePng("sheet.png", c.width, c.height, 0xff00ff00);
    ASSERT_TRUE(ReloadGraphCached(1)) << c.what;
    EXPECT_EQ(CellOrigins(g_graphCacheCells[0]), c.origins) << c.what;
    int w = 0, h = 0;
    // The last cell lies farthest from the origin, where a wrong count or size would show.
    Kit().renderer().ImageSize(g_graphCacheCells[0].back(), w, h);
    EXPECT_EQ(std::pair(w, h), std::pair(c.cellWidth, c.cellHeight)) << c.what;
    EXPECT_EQ(PixelOf(g_graphCacheCells[0].back(), 0, 0), 0xff00ff00u) << c.what << ": the new pixels";
  }
}

TEST_F(GraphCacheTest, AnInPlaceReloadKeepsTheHandlesAndShowsTheNewPixels) {
  WritePng("a.png", 8, 8, 0xffff0000);
  ASSERT_TRUE(LoadGraphCached(2, 2, 0, "a.png"));
  const auto before = g_graphCacheCells;
  WritePng("a.png", 8, 8, 0xff00ff00);
  // With 0 the reload puts the new pixels behind the existing handles, so handles held elsewhere
  // stay valid. Slot 4 is the last cell of the 2 x 2 division.
  EXPECT_TRUE(ReloadGraphCached(0));
  EXPECT_EQ(g_graphCacheCells, before);
  EXPECT_EQ(PixelOf(g_graphCacheCells[0][4], 0, 0), 0xff00ff00u);
}

TEST_F(GraphCacheTest, ReleaseGivesBackEveryImageAndStartsNumberingAgain) {
  WritePng("a.png", 8, 8);
  WritePng("b.png", 8, 8);
  ASSERT_TRUE(LoadGraphCached(2, 2, 0, "a.png"));
  ASSERT_TRUE(LoadGraphCached(4, 4, 0, "b.png"));
  // Each file counts its whole image and its cells: 1 + 2 * 2 = 5 and 1 + 4 * 4 = 17.
  EXPECT_EQ(LiveImagesAdded(), 5u + 17u);
  ReleaseGraphCache();
  EXPECT_EQ(LiveImagesAdded(), 0u);
  ASSERT_TRUE(LoadGraphCached(1, 1, 0, "b.png"));
  // b.png had slot 1 before the release and gets 0 now, so an index kept from before a release
  // must not be used after it.
  EXPECT_EQ(g_graphCacheIndex.at("b.png"), 0);
}

}  // namespace
