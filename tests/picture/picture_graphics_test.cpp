// The picture record's in-between values, and how a picture gets its
// graphics: shared rows of the picture file cache, the division check,
// screenshot names, movies (loop flag, volume, restarts) and refused files:
// their boxes in the player's language, and no box for a load a termination
// signal stopped.
#include <gtest/gtest.h>
#include <signal.h>

#include <functional>
#include <ostream>

#include "catalogue/system_language.h"
#include "picture/graph_cache.h"
#include "picture_fixture.h"
#include "platform/system/step_stops.h"
#include "signal_child.h"
#include "theora_fixture.h"

namespace {

using picture_testing::PictureTest;

class PictureGraphicsTest : public PictureTest {
 protected:
  void WriteMovie(const std::string& name, int frames = 10) {
    render_testing::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    layout.framesPerSecond = 10;
    for (int i = 0; i < frames; ++i) layout.frameColours.push_back(0x102030u * static_cast<uint32_t>(i + 1));
    WriteFile("Data/" + name, render_testing::EncodeTheoraMovie(layout));
  }
};

// --- In-between values ----------------------------------------------------

TEST(PictureRecordTest, ANewRecordHasItsDefaults) {
  const Vizu_Picture p;
  EXPECT_EQ(p.pattern, 1);
  EXPECT_EQ(p.zoomX, 100.0);
  EXPECT_EQ(p.divX, 1);
  EXPECT_TRUE(p.hidden);
  EXPECT_EQ(p.number, -1);
  EXPECT_EQ(p.shape, PICTURE_SHAPE_NONE);
  EXPECT_EQ(p.filter.Read().graph, -1);
  EXPECT_EQ(p.drawnBounds[0], -100.0);
  EXPECT_EQ(p.movie.Read().volume, 100);
  EXPECT_EQ(p.movie.Read().speed, 100);
  EXPECT_EQ(p.freeCorners->cornerXFrom[3], 0.0);
}

TEST(PictureRecordTest, InBetweenValuesFollowTheirValueType) {
  struct Case {
    double target, origin;
    int32_t left, total;
    double x, zoom;
    int32_t color, angle;
  };
  const Case cases[] = {
      {100, 0, 1, 3, 66, 100 - 100.0 / 3, 67, 67},      // x truncated, zoom exact, colour and angle in integers
      {-100, 0, 1, 3, -66, -100 + 100.0 / 3, -67, -67},  // truncation toward zero
      {100, 0, 1, 0, 0, 0, 0, 0},                        // a total of 0 counts as 1
      {100, 0, 0, 5, 100, 100, 100, 100},                // nothing left: the target
      // frames left far past the total, as a save may hold them: the whole
      // numbers are held to their range
      {1e9, -1e9, 2'000'000'000, 1, 1e9 + (-2e9 * 2e9), 1e9 + (-2e9 * 2e9), INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    Vizu_Picture p;
    p.x = p.zoomX = c.target;
    p.xFrom = p.zoomXFrom = c.origin;
    p.color[0] = static_cast<int32_t>(c.target);
    p.colorFrom[0] = static_cast<int32_t>(c.origin);
    p.angle = static_cast<int32_t>(c.target);
    p.angleFrom = static_cast<int32_t>(c.origin);
    p.framesTotal = c.total;
    p.TakeCurrentAsOrigins(c.left);
    EXPECT_EQ(p.xFrom, c.x) << c.target << " " << c.total;
    EXPECT_DOUBLE_EQ(p.zoomXFrom, c.zoom) << c.target << " " << c.total;
    EXPECT_EQ(p.colorFrom[0], c.color) << c.target << " " << c.total;
    EXPECT_EQ(p.angleFrom, c.angle) << c.target << " " << c.total;
  }
}

TEST(PictureRecordTest, CopiesShareHandlesOnly) {
  Vizu_Picture p;
  p.graph = 12;
  p.cells = {13, 14};
  const Vizu_Picture copy = p;
  EXPECT_EQ(copy.graph, 12);
  EXPECT_EQ(copy.cells, p.cells);
}

// --- The picture file cache -------------------------------------------------

TEST_F(PictureGraphicsTest, PicturesShowingOneFileWithOneDivisionShareARow) {
  WritePng("a.png", 40, 20);
  Vizu_Picture first, second, third;
  ASSERT_TRUE(first.LoadGraphic(2, 2, "a.png"));
  ASSERT_TRUE(second.LoadGraphic(2, 2, "a.png"));
  EXPECT_EQ(ReadsOf("a.png"), 1);
  EXPECT_EQ(first.graph, second.graph);
  EXPECT_EQ(first.cells, second.cells);
  EXPECT_EQ(first.cellWidth, 20);
  EXPECT_EQ(first.cellHeight, 10);
  ASSERT_TRUE(third.LoadGraphic(4, 1, "a.png"));
  EXPECT_EQ(ReadsOf("a.png"), 2);
  EXPECT_EQ(g_pictureFiles.size(), 2u);
  EXPECT_EQ(third.cells.size(), 4u);
}

TEST_F(PictureGraphicsTest, MoreDivisionsThanPixelsGiveOneCellButTheRowKeepsTheAsk) {
  WritePng("strip.png", 100, 50);
  Vizu_Picture p;
  ASSERT_TRUE(p.LoadGraphic(200, 1, "strip.png"));
  EXPECT_EQ(reports_.size(), 1u);
  ASSERT_EQ(p.cells.size(), 1u);
  EXPECT_EQ(p.cellWidth, 100);
  EXPECT_EQ(p.cellHeight, 50);
  EXPECT_EQ(p.divX, 1);
  ASSERT_EQ(g_pictureFiles.size(), 1u);
  EXPECT_EQ(g_pictureFiles[0].across, 200);
  EXPECT_EQ(g_pictureFiles[0].down, 1);

  Vizu_Picture again;
  ASSERT_TRUE(again.LoadGraphic(200, 1, "strip.png"));
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(again.divX, 200);
  EXPECT_EQ(again.cells, p.cells);
}

TEST_F(PictureGraphicsTest, ScreenshotNamesOpenNoFileAndShareTheirRow) {
  g_system.screenshotGraph.screenImage.Adopt(Kit().renderer().MakeImage(64, 48, false));
  g_system.screenshotGraph.mapImage.Adopt(Kit().renderer().MakeImage(64, 48, false));
  Vizu_Picture a, b, c;
  ASSERT_TRUE(a.LoadGraphic(1, 1, "<SCREENSHOT>"));
  ASSERT_TRUE(b.LoadGraphic(1, 1, "<SCREENSHOT>"));
  ASSERT_TRUE(c.LoadGraphic(1, 1, "<MAP_SCREENSHOT>"));
  EXPECT_TRUE(host_->reads.empty());
  EXPECT_EQ(a.graph, g_system.screenshotGraph.screenImage.handle());
  EXPECT_EQ(a.cells, b.cells);
  EXPECT_EQ(c.graph, g_system.screenshotGraph.mapImage.handle());
  EXPECT_EQ(g_pictureFiles.size(), 2u);
  // Any other name beginning with "<" loads nothing and opens nothing.
  Vizu_Picture d;
  EXPECT_FALSE(d.LoadGraphic(1, 1, "<SCREENSHOT>x"));
  EXPECT_TRUE(host_->reads.empty());
  // Clearing the cache leaves the system state's images alone.
  g_pictureList.Clear(true);
  int w = 0, h = 0;
  EXPECT_TRUE(Kit().renderer().ImageSize(g_system.screenshotGraph.screenImage.handle(), w, h));
}

TEST_F(PictureGraphicsTest, MovieVolumeFollowsTheMusicVolume) {
  const struct {
    int32_t music, kit;
  } cases[] = {{50, 8750}, {100, 10000}, {0, 0}};
  for (const auto& c : cases) {
    g_system.bgmMasterVolume = c.music;
    Vizu_Picture p;
    p.movie->volume = 100;
    EXPECT_EQ(p.MovieKitVolume(), c.kit) << c.music;
  }
}

TEST_F(PictureGraphicsTest, AMovieGetsItsLoopFlagFromItsName) {
  const struct {
    const char* name;
    int32_t loop;
  } cases[] = {{"intro_loop.ogv", 1}, {"INTRO_LOOP.OGV", 1}, {"intro.ogv", 0}, {"intro_Loop.ogv", 0}};
  for (const auto& c : cases) {
    WriteMovie(c.name);
    Vizu_Picture p;
    ASSERT_TRUE(p.LoadGraphic(1, 1, c.name)) << c.name;
    EXPECT_EQ(p.isMovie, 1) << c.name;
    EXPECT_EQ(p.movie.Read().loop, c.loop) << c.name;
    EXPECT_TRUE(Kit().movies().IsPlaying(p.graph)) << c.name;
  }
}

TEST_F(PictureGraphicsTest, ACachedMovieIsNotRestartedByALoadButByEveryShow) {
  WriteMovie("clip.ogv", 30);
  Vizu_Picture first;
  ASSERT_TRUE(first.LoadGraphic(1, 1, "clip.ogv"));
  Kit().clock().SleepMillis(1500);
  Kit().movies().Update();
  const int64_t along = Kit().movies().PositionMillis(first.graph);
  ASSERT_GT(along, 1000);
  Vizu_Picture second;
  ASSERT_TRUE(second.LoadGraphic(1, 1, "clip.ogv"));
  EXPECT_GE(Kit().movies().PositionMillis(first.graph), along);

  PictureShowArgs args;
  ShowPictures(1, 1, "clip.ogv", args, false);
  EXPECT_EQ(Kit().movies().PositionMillis(first.graph), 0);
}

// Pictures share a movie exactly where they share a row: the same name, as
// given, and the same divisions. One file reached under another spelling or
// shown in other divisions is a movie of its own, with its own position,
// pause and restart.
TEST_F(PictureGraphicsTest, OneMovieFileUnderTwoNamesAndTwoDivisionsIsThreeMovies) {
  WriteMovie("Movie/a.ogv", 30);
  const auto show = [](int32_t number, int32_t across, const char* name) {
    PictureShowArgs args;
    args.divX = across;
    ShowPictures(number, number, name, args, false);
  };
  show(900, 1, "Movie/a.ogv");
  show(901, 1, "movie/A.OGV");
  show(902, 2, "Movie/a.ogv");
  show(903, 1, "Movie/a.ogv");
  ASSERT_EQ(g_pictureList.pictures.size(), 4u);
  ASSERT_TRUE(reports_.empty()) << reports_[0];
  const auto graph = [](size_t index) { return g_pictureList.pictures[index].graph; };
  EXPECT_NE(graph(0), graph(1));
  EXPECT_NE(graph(0), graph(2));
  EXPECT_NE(graph(1), graph(2));
  EXPECT_EQ(graph(3), graph(0)) << "the same name and divisions share the movie";
  EXPECT_EQ(g_pictureFiles.size(), 3u);

  platform::MoviePlayer& movies = Kit().movies();
  Kit().clock().SleepMillis(1000);
  movies.Update();
  ASSERT_TRUE(movies.Pause(graph(1)));
  Kit().clock().SleepMillis(500);
  show(902, 2, "Movie/a.ogv");  // every show restarts its own movie
  ASSERT_TRUE(movies.Seek(graph(0), 200));
  movies.Update();
  EXPECT_EQ(movies.PositionMillis(graph(0)), 200);
  EXPECT_EQ(movies.PositionMillis(graph(3)), 200);
  EXPECT_EQ(movies.PositionMillis(graph(1)), 1000);
  EXPECT_FALSE(movies.IsPlaying(graph(1)));
  EXPECT_EQ(movies.PositionMillis(graph(2)), 0);
  EXPECT_TRUE(movies.IsPlaying(graph(2)));
  // Each image shows its own frame: frame i is colour 0x102030 * (i + 1).
  const auto near = [](uint32_t pixel, uint32_t rgb) {
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 6)
        return false;
    }
    return true;
  };
  EXPECT_TRUE(near(PixelOf(graph(0), 4, 4), 0x102030u * 3)) << std::hex << PixelOf(graph(0), 4, 4);
  EXPECT_TRUE(near(PixelOf(graph(1), 4, 4), 0x102030u * 11)) << std::hex << PixelOf(graph(1), 4, 4);
  EXPECT_TRUE(near(PixelOf(graph(2), 4, 4), 0x102030u * 1)) << std::hex << PixelOf(graph(2), 4, 4);
  const std::vector<int32_t>& cells = g_pictureList.pictures[2].cells;
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_TRUE(near(PixelOf(cells[1], 4, 4), 0x102030u * 1)) << "a cell shows its movie's frame";
}

// A test play reads a picture as an image only, unless its name is a
// movie's; a play tells a movie by its bytes, whatever its name.
TEST_F(PictureGraphicsTest, InATestPlayOnlyAMoviesNamePlaysTheMovieItHolds) {
  const struct {
    const char* name;
    bool testPlay;
    bool plays;
  } cases[] = {
      {"clip.ogv", true, true},    {"CLIP.OGV", true, true},   {"clip.png", true, false},
      {"clip.png", false, true},   {"clip.ogv", false, true},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(c.name) + (c.testPlay ? " in a test play" : "");
    ResetPictureState();
    reports_.clear();
    g_testPlay = c.testPlay ? 1 : 0;
    WriteMovie(c.name);
    ShowPictures(1, 1, c.name, PictureShowArgs{}, false);
    ASSERT_EQ(g_pictureList.pictures.size(), 1u) << label;
    const Vizu_Picture& p = g_pictureList.pictures[0];
    EXPECT_EQ(p.erased, !c.plays) << label;
    EXPECT_EQ(Kit().movies().IsPlaying(p.graph), c.plays) << label;
    if (c.plays) {
      EXPECT_TRUE(reports_.empty()) << label << ": " << reports_[0];
      EXPECT_EQ(Kit().movies().FrameCount(p.graph), 10) << label;
    } else {
      ASSERT_EQ(reports_.size(), 1u) << label;
      EXPECT_NE(reports_[0].find(std::string("Data/") + c.name), std::string::npos) << reports_[0];
    }
  }
}

TEST_F(PictureGraphicsTest, AnotherMovieFormatIsRefusedWithTheKitsReason) {
  std::vector<uint8_t> mp4 = {0, 0, 0, 0x18, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm', 0, 0, 0, 0};
  WriteFile("Data/intro.mp4", mp4);
  ShowPictures(3, 3, "intro.mp4", PictureShowArgs{}, false);
  ASSERT_EQ(g_pictureList.pictures.size(), 1u);
  EXPECT_TRUE(g_pictureList.pictures[0].erased);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("Data/intro.mp4"), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("only Ogg Theora"), std::string::npos) << reports_[0];
}

// A picture past the largest image's size is refused with its reason in the
// player's language, the file named from the game folder in both, and no
// guess of want of memory when the reason is known.
struct TooLargeRow {
  const char* name;
  int32_t language;
  const char* says;
  const char* notSaid;
};

void PrintTo(const TooLargeRow& row, std::ostream* out) { *out << row.name; }

class TooLargePictureBox : public PictureGraphicsTest, public ::testing::WithParamInterface<TooLargeRow> {
 protected:
  void TearDown() override {
    SetSystemLanguage(LANGUAGE_ENGLISH);
    PictureGraphicsTest::TearDown();
  }
};

TEST_P(TooLargePictureBox, GivesTheReasonInThePlayersLanguage) {
  SetSystemLanguage(GetParam().language);
  g_dataPath = g_vizuFolder + "Data/";  // as the start makes it: the box names the file from the game folder
  WritePng("wide.png", 20000, 8);
  ShowPictures(1, 1, "wide.png", PictureShowArgs{}, false);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find(GetParam().says), std::string::npos) << reports_[0];
  EXPECT_EQ(reports_[0].find(GetParam().notSaid), std::string::npos) << reports_[0];
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TooLargePictureBox,
    ::testing::Values(
        TooLargeRow{"Japanese", LANGUAGE_JAPANESE,
                    "Data/wide.png を読み込みましたが画像データにできませんでした：画像が大きすぎます（20000 x 8 "
                    "ピクセル。画像は一辺 16384 ピクセル、全体で 67108864 ピクセルまでです）",
                    "メモリ不足"},
        TooLargeRow{"English", LANGUAGE_ENGLISH,
                    "Loaded Data/wide.png but could not convert to image data: image is too large (20000 x 8 pixels, "
                    "more than an image may have: 16384 a side and 67108864 in all)",
                    "insufficient memory"}),
    [](const auto& info) { return std::string(info.param.name); });

// A termination signal that comes while a picture file is decoded stops the
// decode: nothing is shown, and no box or log line says the file could not
// be read, by any of the loaders. Each runs in a child process of its own.
struct StoppedLoad {
  const char* name;
  std::function<bool()> load;  // true when it gave graphics
};

void PrintTo(const StoppedLoad& row, std::ostream* out) { *out << row.name; }

class StoppedPictureLoad : public PictureGraphicsTest, public ::testing::WithParamInterface<StoppedLoad> {};

TEST_P(StoppedPictureLoad, IsReportedAsNoFailure) {
  WritePng("tall.png", 8, 40);
  EXPECT_EXIT(
      {
        TakeTerminationHandlersAfresh();
        int steps = 0;
        platform::WatchSteps([&steps](platform::StoppableWork work) {
          if (work == platform::StoppableWork::ImageDecode && ++steps == 3) raise(SIGTERM);
        });
        const bool loaded = GetParam().load();
        platform::WatchSteps({});
        RequireInChild(steps >= 3, "the decode was under way");
        RequireInChild(!loaded, "the load stopped");
        RequireInChild(reports_.empty(), "nothing is reported");
        _exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, StoppedPictureLoad,
    ::testing::Values(StoppedLoad{"ShownPicture",
                                  [] {
                                    ShowPictures(1, 1, "tall.png", PictureShowArgs{}, false);
                                    return !g_pictureList.pictures.at(0).erased;
                                  }},
                      StoppedLoad{"CachedGraphic", [] { return LoadGraphCached(1, 1, 0, "tall.png"); }},
                      StoppedLoad{"DividedGraphic",
                                  [] { return LoadGraphDivided(1, 1, nullptr, 0, "tall.png") != -1; }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
