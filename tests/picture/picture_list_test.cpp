// The picture list: look-ups through the bucket index, the per-frame
// update (removal of erased pictures, delayed commands, effect counters,
// movies), the picture file cache with its trim, refresh and reload, and
// the name look-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "picture_fixture.h"
#include "theora_fixture.h"

namespace {

using picture_testing::PictureTest;

// Tests fill the global list in two ways. Show goes through ShowPictures, so files are read and
// cache rows made; SetNumbers puts in bare records without graphics, enough for look-ups, removal
// and effect counters. UpdatePictures can remove records, so a reference into the list is not to
// be kept across a call that may erase or move them.
class PictureListTest : public PictureTest {
 protected:
  // FindPictureIndex gives a lower bound, so for an absent number this returns the next higher
  // picture, and past the last one at() throws. Ask only for numbers known to be in the list.
  Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  void Show(int32_t number, const std::string& name, int32_t divX = 1, int32_t divY = 1) {
    PictureShowArgs args;
    args.divX = divX;
    args.divY = divY;
    ShowPictures(number, number, name, args, false);
  }
  // The numbers must come in ascending order without duplicates: nothing here sorts them, and the
  // look-up is a lower bound. The records are pushed straight into the vector, so the index has to
  // be rebuilt afterwards. Clear(false) leaves the file cache as it was.
  void SetNumbers(const std::vector<int32_t>& numbers) {
    g_pictureList.Clear(false);
    for (const int32_t n : numbers) {
      Vizu_Picture p;
      p.number = n;
      g_pictureList.pictures.push_back(std::move(p));
    }
    g_pictureList.RebuildIndex();
  }
  // Ten frames at 10 frames per second make a movie of one second, which the movie test relies on
  // when it sleeps 1500 ms to pass the end.
  void WriteMovie(const std::string& name) {
    render_testing::MovieLayout layout;
    layout.width = 32;
    layout.height = 16;
    layout.framesPerSecond = 10;
    layout.frameColours = std::vector<uint32_t>(10, 0x808080);
    WriteFile("Data/" + name, render_testing::EncodeTheoraMovie(layout));
  }
};

// --- Look-ups ----------------------------------------------------------------

TEST_F(PictureListTest, FindingANumberIsALowerBoundOnAnyList) {
  // The fixed seed lets a failing list come up again on the next run.
  std::mt19937 random(24);
  for (const int size : {0, 1, 5, 31, 32, 33, 200, 3000}) {
    // The set drops repeated draws and sorts the rest, which gives SetNumbers the ascending,
    // distinct numbers it needs.
    std::set<int32_t> unique;
    std::uniform_int_distribution<int32_t> number(-5000, 5000);
    while (static_cast<int>(unique.size()) < size) unique.insert(number(random));
    const std::vector<int32_t> numbers(unique.begin(), unique.end());
    SetNumbers(numbers);
    for (int i = 0; i < 300; ++i) {
      // Every third sought number is moved up by 6000, to 1000..11000, so many lie above the
      // largest possible entry, 5000, and must give the list's size as position.
      const int32_t sought = number(random) + (i % 3 == 0 ? 6000 : 0);
      // No look-up can answer -7, so one that leaves the position unwritten fails the comparison.
      int32_t position = -7;
      FindPictureIndex(sought, position);
      const auto expected = std::lower_bound(numbers.begin(), numbers.end(), sought) - numbers.begin();
      ASSERT_EQ(position, expected) << "size " << size << ", number " << sought;
    }
  }
}

// A rebuild of an empty list sets only the count to 0 and leaves the old thresholds standing, so
// the look-up must go by the count. By the old list 25 would be at position 2; here it must be 0.
TEST_F(PictureListTest, AnEmptyListFindsNothingAndKeepsItsThresholds) {
  SetNumbers({10, 20, 30});
  const auto thresholds = g_pictureList.thresholds;
  g_pictureList.pictures.clear();
  g_pictureList.RebuildIndex();
  EXPECT_EQ(g_pictureList.indexCount, 0);
  EXPECT_EQ(g_pictureList.thresholds, thresholds);
  int32_t position = -1;
  FindPictureIndex(25, position);
  EXPECT_EQ(position, 0);
  EXPECT_EQ(GetPictureName(25), "<<NotFound>>");
}

// --- Removal -------------------------------------------------------------------

TEST_F(PictureListTest, ErasedPicturesLeaveInOneFrameAndEveryOtherIsUpdatedOnce) {
  SetNumbers({0, 1, 2, 3, 4, 5});
  for (Vizu_Picture& p : g_pictureList.pictures) {
    p.effects->fx0Left = 100;
    // Erases 1, 2, 3 and 5: a run of neighbours and the last entry, the places where removing
    // during a walk easily skips a picture or runs past the end.
    p.erased = p.number != 0 && p.number != 4;
  }
  UpdatePictures();
  ASSERT_EQ(g_pictureList.pictures.size(), 2u);
  EXPECT_EQ(g_pictureList.pictures[0].number, 0);
  EXPECT_EQ(g_pictureList.pictures[1].number, 4);
  // 99 means one update. A picture skipped because its neighbour was removed would still hold 100,
  // one visited twice would hold 98.
  for (const Vizu_Picture& p : g_pictureList.pictures) EXPECT_EQ(p.effects->fx0Left, 99) << p.number;
  EXPECT_EQ(g_pictureList.indexCount, 2);
}

// The erased flag alone would remove the picture at the next update; a show still in its queue
// holds it back. With a delay of 1, the first update belongs to the queueing frame and the second
// runs the show, which clears the flag.
TEST_F(PictureListTest, AnErasedPictureWaitsForItsQueuedShow) {
  WritePng("a.png", 8, 8);
  SetNumbers({3});
  Vizu_Picture& p = g_pictureList.pictures[0];
  p.erased = true;
  PictureShowArgs args;
  args.delay = 1;
  p.Show(args, "a.png");
  UpdatePictures();
  ASSERT_EQ(g_pictureList.pictures.size(), 1u);
  EXPECT_TRUE(g_pictureList.pictures[0].erased);
  UpdatePictures();
  ASSERT_EQ(g_pictureList.pictures.size(), 1u);
  EXPECT_FALSE(g_pictureList.pictures[0].erased);
  EXPECT_EQ(g_pictureList.pictures[0].fileName, "a.png");
  // One more update makes sure that the picture, once shown again, is not removed late.
  UpdatePictures();
  EXPECT_EQ(g_pictureList.pictures.size(), 1u);
}

TEST_F(PictureListTest, ADelayCountsFrameSteps) {
  WritePng("a.png", 8, 8);
  // After the queueing frame's update, a delay of 3 goes 2, 1, 0 with step 1 and runs in the third
  // update. With step 2 it goes 1, -1 and runs in the second, so a delay need not land on 0
  // exactly.
  for (const auto& [step, runsInUpdate] : {std::pair{1, 3}, std::pair{2, 2}}) {
    ResetPictureState();
    g_frameMultiplier = step;
    PictureShowArgs args;
    args.delay = 3;
    ShowPictures(1, 1, "a.png", args, false);
    UpdatePictures();  // the update of the frame that queued it
    int ranIn = 0;
    for (int update = 1; update <= 5 && ranIn == 0; ++update) {
      UpdatePictures();
      // A delayed show makes the record at once, so Picture(1) is there to ask; its file name
      // stays empty until the show runs.
      if (!Picture(1).fileName.empty()) ranIn = update;
    }
    EXPECT_EQ(ranIn, runsInUpdate) << "step " << step;
  }
}

// Every command given a delay runs after exactly that many frames: not in
// the update of the frame that queued it, not one frame late.
TEST_F(PictureListTest, EveryDelayedCommandRunsAfterExactlyItsDelay) {
  constexpr int32_t kDelay = 2;
  constexpr std::array<int32_t, 8> corners = {0, 0, 8, 0, 0, 8, 8, 8};
  WritePng("a.png", 8, 8);
  const auto delayed = [] {
    PictureShowArgs args;
    args.delay = kDelay;
    return args;
  };
  // The picture's state once the command ran; nullptr when it is gone.
  const auto found = [](int32_t number) -> const Vizu_Picture* {
    // Unlike Picture(), this compares the number found, because an erased picture may have left
    // the list and the lower bound would then name another place.
    int32_t position = 0;
    FindPictureIndex(number, position);
    const auto at = static_cast<size_t>(position);
    if (at >= g_pictureList.pictures.size() || g_pictureList.pictures[at].number != number) return nullptr;
    return &g_pictureList.pictures[at];
  };
  const struct {
    const char* name;
    // Moves and erases need a picture to act on. The shows must start from an empty list, or the
    // file name of an earlier show would pass for the command having run.
    bool shownFirst;  // picture 1 is shown at once before the command
    std::function<void()> command;
    // Must be false before the command runs, which the loop asserts. The erase accepts a null
    // picture too, since the update that erases it may also remove it.
    std::function<bool(const Vizu_Picture*)> ran;
  } cases[] = {
      {"show", false, [&] { ShowPictures(1, 1, "a.png", delayed(), false); },
       [](const Vizu_Picture* p) { return p && !p->fileName.empty(); }},
      {"text show", false, [&] { ShowTextPictures(1, 1, "text", delayed()); },
       [](const Vizu_Picture* p) { return p && p->isText; }},
      {"four-corner show", false, [&] { ShowFreeTransformPictures(1, 1, "a.png", 1, 1, corners, delayed()); },
       [](const Vizu_Picture* p) { return p && p->freeTransform && !p->fileName.empty(); }},
      {"move", true,
       [&] {
         Picture(1).Move(50, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP, PICTURE_KEEP,
                         PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, kDelay, false);
       },
       [](const Vizu_Picture* p) { return p && p->x == 50; }},
      {"four-corner move", true,
       [&] {
         Picture(1).MoveFreeTransform(corners, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP,
                                      PICTURE_KEEP, PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, kDelay, false);
       },
       [](const Vizu_Picture* p) { return p && p->freeTransform; }},
      {"erase", true, [&] { Picture(1).Erase(0, kDelay, PICTURE_COLOR_KEEP_BIT); },
       [](const Vizu_Picture* p) { return !p || p->erased; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPictureState();
    if (c.shownFirst) Show(1, "a.png");
    c.command();
    ASSERT_FALSE(c.ran(found(1))) << "ran at once";
    UpdatePictures();  // the update of the frame that queued it
    int ranIn = 0;
    // Goes two updates past the delay, so a command that is late by one or two reports 3 or 4, and
    // one that does not run by then leaves 0.
    for (int update = 1; update <= kDelay + 2 && ranIn == 0; ++update) {
      UpdatePictures();
      if (c.ran(found(1))) ranIn = update;
    }
    EXPECT_EQ(ranIn, kDelay);
  }
}

// --- The picture file cache ------------------------------------------------------

TEST_F(PictureListTest, AFileStaysWhileAnyPictureShowsItAndGoesInTheFrameTheLastLetsGo) {
  WritePng("a.png", 8, 8);
  WritePng("b.png", 8, 8);
  Show(1, "a.png", 2, 2);
  Show(2, "a.png", 2, 2);
  // The 2 by 2 sheet counts as five images, the whole and four cells, held once for both pictures.
  const size_t withA = LiveImagesAdded();
  Show(1, "b.png");
  UpdatePictures();
  EXPECT_EQ(g_pictureFiles.size(), 2u);
  // b.png adds its whole image and a single cell. The row of a.png stays, because picture 2 still
  // shows it.
  EXPECT_EQ(LiveImagesAdded(), withA + 2);

  // A fade of 3 frames: after two updates picture 2 is still there and holds its row, and the
  // third must remove both the picture and the row.
  Picture(2).Erase(3, 0, PICTURE_COLOR_KEEP_BIT);
  UpdatePictures();
  UpdatePictures();
  EXPECT_EQ(g_pictureFiles.size(), 2u);
  UpdatePictures();  // the fade ends: the picture and its file go
  EXPECT_EQ(g_pictureList.pictures.size(), 1u);
  ASSERT_EQ(g_pictureFiles.size(), 1u);
  EXPECT_EQ(g_pictureFiles[0].name, "b.png");
  EXPECT_EQ(LiveImagesAdded(), 2u);
}

// Rows are kept by the name as given, so two spellings of one file make two rows, but a refresh
// has to reach both.
TEST_F(PictureListTest, ARefreshIgnoresLetterCase) {
  WritePng("data/a.png", 8, 8, 0xffff0000);
  Show(1, "data/a.png");
  Show(2, "DATA/A.PNG");
  ASSERT_EQ(g_pictureFiles.size(), 2u);
  const int32_t before1 = Picture(1).graph, before2 = Picture(2).graph;
  WritePng("data/a.png", 8, 8, 0xff0000ff);
  RefreshPicturesOfFile("data/a.png");
  EXPECT_EQ(g_pictureFiles.size(), 2u);
  EXPECT_NE(Picture(1).graph, before1);
  EXPECT_NE(Picture(2).graph, before2);
  EXPECT_EQ(PixelOf(Picture(2).cells[0], 0, 0), 0xff0000ffu);
  // Two rows of one image and one cell each: the images from before the refresh have been
  // released.
  EXPECT_EQ(LiveImagesAdded(), 4u);
}

TEST_F(PictureListTest, ReloadingTheFilesKeepsOrRenewsTheHandles) {
  WritePng("a.png", 8, 8, 0xffff0000);
  WriteMovie("clip.ogv");
  Show(1, "a.png", 2, 2);
  Show(2, "clip.ogv");
  const int32_t graph = Picture(1).graph;
  // A copy, not a reference, so that the handles from before the reload can be compared with those
  // after it.
  const std::vector<int32_t> cells = Picture(1).cells;
  WritePng("a.png", 8, 8, 0xff00ff00);
  // Mode 0 puts the new pixels under the old handles, so whatever holds a handle stays valid. A
  // movie is only marked for restoring, and the next update does that and clears the mark.
  ReloadPictureFiles(0);
  EXPECT_EQ(Picture(1).graph, graph);
  EXPECT_EQ(Picture(1).cells, cells);
  EXPECT_EQ(PixelOf(cells[3], 0, 0), 0xff00ff00u);
  EXPECT_EQ(Picture(2).movie.Read().restorePending, 1);
  UpdatePictures();
  EXPECT_EQ(Picture(2).movie.Read().restorePending, 0);

  // Mode 1 makes new images, so the pictures must be given the new handles. The update above
  // cleared the movie's mark, so finding it set again is this reload's doing.
  ReloadPictureFiles(1);
  EXPECT_NE(Picture(1).graph, graph);
  ASSERT_EQ(Picture(1).cells.size(), 4u);
  EXPECT_NE(Picture(1).cells, cells);
  EXPECT_EQ(Picture(2).movie.Read().restorePending, 1);
  // Five images for the 2 by 2 sheet and two for the movie; the replaced ones are gone.
  EXPECT_EQ(LiveImagesAdded(), 5u + 2u);
}

// A file that cannot be read any more (gone since it was shown) keeps, at a
// reload of mode 1, what its picture showed: the image, its cells and their
// size.
TEST_F(PictureListTest, AReloadOfModeOneKeepsThePictureOfAFileNoLongerRead) {
  WritePng("gone.png", 16, 8, 0xffff0000);
  Show(1, "gone.png", 2, 2);
  const int32_t graph = Picture(1).graph;
  ASSERT_EQ(Picture(1).cellWidth, 8);
  ASSERT_EQ(Picture(1).cellHeight, 4);
  std::filesystem::remove(game_.path() / "Data/gone.png");

  ReloadPictureFiles(1);
  EXPECT_EQ(Picture(1).graph, graph);
  EXPECT_EQ(Picture(1).cellWidth, 8);
  EXPECT_EQ(Picture(1).cellHeight, 4);
  ASSERT_EQ(Picture(1).cells.size(), 4u);
  // The last pixel of the last 8 by 4 cell, so the cells still show the old image and not just
  // keep their handles.
  EXPECT_EQ(PixelOf(Picture(1).cells[3], 7, 3), 0xffff0000u);
  ASSERT_EQ(g_pictureFiles.size(), 1u);
  EXPECT_EQ(g_pictureFiles[0].image, graph);
}

TEST_F(PictureListTest, NamesOfPictures) {
  WritePng("a.png", 8, 8);
  Show(1, "a.png");
  // Empties the list but not the file cache, so the second show of a.png finds its row already
  // there.
  SetNumbers({});
  Show(1, "a.png");
  Vizu_Picture text;
  text.number = 2;
  text.isText = true;
  text.text->sourceText = "Hello";
  // Pushed by hand, so its number must be above the last one to keep the order, and the index
  // needs a rebuild before the look-ups.
  g_pictureList.pictures.push_back(text);
  g_pictureList.RebuildIndex();
  EXPECT_EQ(GetPictureName(1), "a.png");
  EXPECT_EQ(GetPictureName(2), "Hello");
  EXPECT_EQ(GetPictureName(3), "<<NotFound>>");
  // The lower bound for 0 is position 0, where picture 1 stands, so the number must be compared
  // before a name is given. 3 tests the other side, past the end.
  EXPECT_EQ(GetPictureName(0), "<<NotFound>>");
}

TEST_F(PictureListTest, ClearingWithTheFilesReleasesEveryCachedImage) {
  WritePng("a.png", 8, 8);
  Show(1, "a.png", 2, 2);
  Show(2, "a.png", 4, 1);
  // Divisions of 2 by 2 and 4 by 1 do not share a row: two rows of one whole image and four cells
  // each.
  EXPECT_EQ(LiveImagesAdded(), 10u);
  g_pictureList.Clear(false);
  EXPECT_EQ(LiveImagesAdded(), 10u);
  g_pictureList.Clear(true);
  EXPECT_EQ(LiveImagesAdded(), 0u);
  EXPECT_TRUE(g_pictureFiles.empty());
}

// --- Movies ------------------------------------------------------------------------

TEST_F(PictureListTest, ALoopingMovieRestartsInTheUpdateInWhichItEnds) {
  WriteMovie("clip_loop.ogv");
  WriteMovie("clip.ogv");
  Show(1, "clip_loop.ogv");
  Show(2, "clip.ogv");
  UpdatePictures();
  Kit().clock().SleepMillis(1500);
  UpdatePictures();
  // The restart begins at 0 and does not carry over the 500 ms by which the clock passed the end.
  EXPECT_EQ(Picture(1).movie.Read().position, 0);
  EXPECT_EQ(Picture(1).movie.Read().playing, 1);
  EXPECT_TRUE(Kit().movies().IsPlaying(Picture(1).graph));
  EXPECT_EQ(Picture(2).movie.Read().playing, 0);
  EXPECT_FALSE(Kit().movies().IsPlaying(Picture(2).graph));
}

// --- Effect counters -------------------------------------------------------------

TEST_F(PictureListTest, ShakeSwingsCountDown) {
  SetNumbers({1});
  Vizu_Picture& p = g_pictureList.pictures[0];
  p.effects->fx3State = 3;
  p.effects->fx3Period = 5;
  // The counter starts at twice the period, so a swing takes 10 updates here and the state is read
  // after updates 10, 20 and 30.
  p.effects->fx3Counter = 10;
  std::vector<int32_t> states;
  for (int i = 0; i < 30; ++i) {
    UpdatePictures();
    if (i % 10 == 9) states.push_back(g_pictureList.pictures[0].effects->fx3State);
  }
  EXPECT_EQ(states, (std::vector<int32_t>{2, 1, 0}));

  // A state this high does not count down: 1000 updates would be enough to wear off many swings of
  // this period, yet it must not fall below 100000.
  g_pictureList.pictures[0].effects->fx3State = 100000;
  g_pictureList.pictures[0].effects->fx3Counter = 1;
  for (int i = 0; i < 1000; ++i) UpdatePictures();
  EXPECT_GE(g_pictureList.pictures[0].effects->fx3State, 100000);
}

TEST_F(PictureListTest, PatternAnimationSteps) {
  // Mode 0 runs once from one end to the other, in either direction, and stays there; mode 1 jumps
  // from the end back to the start (3 to 1); mode 2 turns round at the ends (3, 2, 1, 2). The
  // picture's own pattern is checked for mode 0 only.
  const struct {
    int32_t from, to, mode, period;
    std::vector<int32_t> currents;  // after each step
    bool patternFollows;
  } cases[] = {
      {1, 4, 0, 10, {2, 3, 4, 4}, true},
      {4, 1, 0, 10, {3, 2, 1, 1}, true},
      {3, 3, 0, 10, {3, 3}, true},
      {1, 3, 1, 10, {2, 3, 1, 2, 3}, false},
      {1, 3, 2, 10, {2, 3, 2, 1, 2, 3}, false},
  };
  for (const auto& c : cases) {
    SetNumbers({1});
    Vizu_Picture& p = g_pictureList.pictures[0];
    p.effects->fx8From = c.from;
    p.effects->fx8To = c.to;
    p.effects->fx8Current = c.from;
    p.effects->fx8Mode = c.mode;
    p.effects->fx8Period = c.period;
    // Starting with a full counter makes the first step fall at the end of the first period, so
    // each round of ten updates below is one step.
    p.effects->fx8Counter = c.period;
    p.pattern = c.from;
    std::vector<int32_t> currents;
    for (size_t step = 0; step < c.currents.size(); ++step) {
      for (int i = 0; i < c.period; ++i) UpdatePictures();
      currents.push_back(g_pictureList.pictures[0].effects->fx8Current);
      if (c.patternFollows) {
        EXPECT_EQ(g_pictureList.pictures[0].pattern, currents.back());
      }
    }
    EXPECT_EQ(currents, c.currents) << c.from << "->" << c.to << " mode " << c.mode;
    // A single run switches itself off by setting its period to 0, also when both ends are the
    // same pattern.
    if (c.mode == 0) {
      EXPECT_EQ(g_pictureList.pictures[0].effects->fx8Period, 0);
    }
  }
}

}  // namespace
