// Showing pictures: the range show and its records, the limits, the delay
// queue, fades, relative positions, anchor changes and the pattern check.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "signal_child.h"
#include "picture_fixture.h"
#include "platform/system/step_stops.h"
#include "platform/system/termination_signals.h"

namespace {

using picture_testing::PictureTest;

// The tests drive ShowPictures and then read the result back from the global g_pictureList,
// together with the messages gathered in reports_ and the state of the hosts that the base fixture
// provides. The helpers only look at that list or build arguments, so whatever a test sees was put
// there by a show, by an update or by the test itself.
class PictureShowTest : public PictureTest {
 protected:
  // Keeps the order of the list, so a comparison with an expected vector checks the sorting, the
  // gaps and repeats at once.
  std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    for (const Vizu_Picture& p : g_pictureList.pictures) numbers.push_back(p.number);
    return numbers;
  }
  // The number must already be in the list: the result of the search is not checked, and the
  // position alone chooses the record. The reference points into a vector, so a later show that
  // adds records can leave it dangling; look the picture up again after such a show.
  Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  static PictureShowArgs Args(int32_t divX = 1, int32_t divY = 1) {
    PictureShowArgs args;
    args.divX = divX;
    args.divY = divY;
    return args;
  }
};

TEST_F(PictureShowTest, ABackwardRangeShowsNothing) {
  // The first number is above the last, so the range is empty: no record is made, and it is not
  // treated as an error either.
  ShowPictures(5, 3, "<SQUARE>", Args(), true);
  EXPECT_TRUE(g_pictureList.pictures.empty());
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PictureShowTest, AVeryWideRangeIsWarnedAboutOnceAndShown) {
  ShowPictures(1, 10001, "<SQUARE>", Args(10, 10), true);
  ASSERT_EQ(reports_.size(), 1u);
  // The second line of the message lies between its first and second line breaks and names the
  // range. Only that line is compared, so the wording around it may change.
  const std::string second = reports_[0].substr(reports_[0].find('\n') + 1);
  EXPECT_EQ(second.substr(0, second.find('\n')), "1 - 10001");
  ASSERT_EQ(g_pictureList.pictures.size(), 10001u);
  EXPECT_EQ(g_pictureList.pictures.back().number, 10001);
  EXPECT_FALSE(g_pictureList.pictures.back().erased);
}

TEST_F(PictureShowTest, ARangeFillsTheGapsAroundExistingPictures) {
  // Three separate shows leave 1, 4 and 9, so the range 3 to 5 has to add a record on each side of
  // an existing one and stop before 9.
  for (const int32_t n : {1, 4, 9}) ShowPictures(n, n, "<SQUARE>", Args(), true);
  // A mark on the existing record: it would be lost if the range replaced picture 4 with a new
  // record instead of showing it again.
  Picture(4).reservedSaveValues[0] = 77;
  // The three values come back below as the event, the common event and the line of the show. The
  // map number 7 is not set here.
  reportHost_->location = {5, -1, 12};
  ShowPictures(3, 5, "<SQUARE>", Args(), true);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{1, 3, 4, 5, 9}));
  EXPECT_EQ(Picture(4).reservedSaveValues[0], 77);
  EXPECT_EQ(Picture(5).shownByMap, 7);
  EXPECT_EQ(Picture(5).shownByEvent, 5);
  EXPECT_EQ(Picture(5).shownByCommonEvent, -1);
  EXPECT_EQ(Picture(5).shownAtLine, 12);
}

TEST_F(PictureShowTest, ARangeAroundManyPicturesKeepsEachInItsPlace) {
  // Every other number exists, and more pictures lie past the range.
  for (int32_t n = 2; n <= 40; n += 2) ShowPictures(n, n, "<SQUARE>", Args(), true);
  // Each record is marked with its own number, so a record that ended up under another number
  // while the gaps were filled would be noticed.
  for (int32_t n = 2; n <= 40; n += 2) Picture(n).reservedSaveValues[0] = n;
  ShowPictures(1, 30, "<SQUARE>", Args(), true);
  std::vector<int32_t> expected;
  for (int32_t n = 1; n <= 30; ++n) expected.push_back(n);
  // The even numbers past the range stay behind it: 30 records for 1 to 30, then 32, 34, 36, 38
  // and 40, 35 in all.
  for (int32_t n = 32; n <= 40; n += 2) expected.push_back(n);
  EXPECT_EQ(Numbers(), expected);
  for (int32_t n = 2; n <= 40; n += 2) EXPECT_EQ(Picture(n).reservedSaveValues[0], n) << n;
  // Picture 1 is new and holds -1, so it was not made as a copy of its marked neighbour.
  EXPECT_EQ(Picture(1).reservedSaveValues[0], -1);
}

// A termination signal that comes while a wide range is shown stops it
// before its next picture and ends the frame; the records made for the rest
// are left erased, and the program then ends by the signal. Run in a child
// process of its own.
TEST_F(PictureShowTest, ASignalStopsAWideRangeBetweenItsPictures) {
  // The block runs in a child process, where a failed EXPECT would not reach the parent, hence
  // RequireInChild. The exit with 0 is reached only if the call before it returns, and it then
  // fails the test, because the parent expects death by SIGTERM.
  EXPECT_EXIT(
      {
        TakeTerminationHandlersAfresh();
        ShowPictures(500, 500, "<SQUARE>", Args(), true);
        // The signal comes once picture 100 is shown.
        platform::WatchSteps([](platform::StoppableWork work) {
          const std::vector<Vizu_Picture>& pictures = g_pictureList.pictures;
          // The size must be above 100, not just 100: with 1 to 99 and the earlier 500 the list
          // holds 100 records, and index 99 would be picture 500, which is already shown. From 101
          // records on, index 99 is picture 100, and it stays hidden until its own show has run.
          if (work == platform::StoppableWork::EventCommand && pictures.size() > 100 && !pictures[99].hidden)
            raise(SIGTERM);
        });
        ShowPictures(1, 20'000, "<SQUARE>", Args(), true);
        RequireInChild(!Picture(100).erased && !Picture(100).hidden, "the pictures before the signal are shown");
        RequireInChild(Picture(101).erased, "the rest is left erased");
        RequireInChild(!Picture(500).erased, "a picture shown before stays");
        RequireInChild(g_stopFrame == 1, "the frame stops");
        platform::EndByTerminationSignal();
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// The records of a wide range are made in steps: a signal that comes while
// they are made stops the command before any picture is shown, the list
// left whole and in order, what was made erased.
TEST_F(PictureShowTest, ASignalWhileAWideRangesRecordsAreMadeShowsNone) {
  EXPECT_EXIT(
      {
        TakeTerminationHandlersAfresh();
        ShowPictures(500, 500, "<SQUARE>", Args(), true);
        platform::WatchSteps([](platform::StoppableWork work) {
          // There is no condition on the list here, so the signal comes at the first step of the
          // command, while records are still being made. Picture 500 is shown before the watcher
          // is set and is not affected.
          if (work == platform::StoppableWork::EventCommand) raise(SIGTERM);
        });
        ShowPictures(1, 200'000, "<SQUARE>", Args(), true);
        const std::vector<int32_t> numbers = Numbers();
        RequireInChild(std::is_sorted(numbers.begin(), numbers.end()) &&
                           std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end(),
                       "the list stays in order without repeats");
        RequireInChild(numbers.size() < 200'000u, "the records stop being made");
        bool noneShown = true;
        for (const Vizu_Picture& p : g_pictureList.pictures)
          if (p.number != 500 && (!p.erased || !p.hidden)) noneShown = false;
        RequireInChild(noneShown, "no picture of the range is shown, and what was made is erased");
        RequireInChild(!Picture(500).erased && !Picture(500).hidden, "a picture shown before stays");
        RequireInChild(g_stopFrame == 1, "the frame stops");
        platform::EndByTerminationSignal();
        _exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
}

// Whatever the list holds (it is kept in order without repeats, but the
// range must not rely on it), a range never reaches outside the list and
// shows every number it names.
TEST_F(PictureShowTest, ARangeOverAListOutOfOrderStaysInsideIt) {
  // The lists hold repeats, falling orders and numbers on both sides of the range, all of which a
  // search that expects sorted numbers could misjudge.
  const struct {
    std::vector<int32_t> numbers;
    int32_t first, last;
  } cases[] = {
      {{2, 2, 2, 2}, 1, 3},
      {{100, 36}, 100, 120},
      {{5, 3, 1}, 1, 6},
      {{1, 7, 7, 2, 9}, 1, 8},
      {{40, 30, 20, 10}, 15, 35},
  };
  for (const auto& c : cases) {
    ResetPictureState();
    for (const int32_t n : c.numbers) {
      Vizu_Picture p;
      p.number = n;
      g_pictureList.pictures.push_back(p);
    }
    // The records were pushed straight into the vector, since shows would have put them in order,
    // so the index has to be rebuilt before the show uses the list.
    g_pictureList.RebuildIndex();
    ShowPictures(c.first, c.last, "<SQUARE>", Args(), true);
    for (int32_t n = c.first; n <= c.last; ++n) {
      // Scans the whole list instead of calling Picture, because a search by number cannot be
      // relied on in an unsorted list. With repeats, one visible record of the number is enough.
      const auto shown = std::find_if(g_pictureList.pictures.begin(), g_pictureList.pictures.end(),
                                      [n](const Vizu_Picture& p) { return p.number == n && !p.hidden; });
      EXPECT_NE(shown, g_pictureList.pictures.end()) << c.first << ".." << c.last << ": " << n;
    }
    // A range may add at most one record for each number it names: four records and the range 1 to
    // 3 give 7 at the most.
    EXPECT_LE(g_pictureList.pictures.size(), c.numbers.size() + static_cast<size_t>(c.last - c.first + 1));
  }
}

TEST_F(PictureShowTest, DivisionLimits) {
  WritePng("grid.png", 200, 202);
  // The limit is on the product of the divisions: 100 x 100 = 10,000 is refused, while 99 x 101 =
  // 9,999 passes although one side is above 100.
  const struct {
    int32_t divX, divY, testPlay;
    bool erased;
    size_t reports;
    int32_t shownDivX;
  } cases[] = {
      {100, 100, 0, true, 1, 1},  // 10,000 divisions
      {99, 101, 0, false, 0, 99},
      {0, 2, 0, false, 0, 1},  // raised to 1, silently in a played game
      {0, 2, 1, false, 1, 1},  // reported first in a test play
  };
  for (const auto& c : cases) {
    ResetPictureState();
    reports_.clear();
    g_testPlay = c.testPlay;
    ShowPictures(1, 1, "grid.png", Args(c.divX, c.divY), false);
    const Vizu_Picture& p = g_pictureList.pictures.at(0);
    EXPECT_EQ(p.erased, c.erased) << c.divX << "x" << c.divY;
    EXPECT_EQ(reports_.size(), c.reports) << c.divX << "x" << c.divY;
    // A refused picture is not checked for its divisions, so shownDivX in the first row is never
    // read.
    if (!c.erased) {
      EXPECT_EQ(p.divX, c.shownDivX) << c.divX << "x" << c.divY;
    }
  }
}

TEST_F(PictureShowTest, AWindowOfNoSizePassesTheLimits) {
  // The last argument makes this a window, and its divisions of 0 are kept as they are, whereas an
  // image file has them raised to 1.
  ShowPictures(1, 1, "<SQUARE>", Args(0, 0), true);
  const Vizu_Picture& p = Picture(1);
  EXPECT_FALSE(p.erased);
  EXPECT_TRUE(p.isWindow);
  EXPECT_EQ(p.divX, 0);
  EXPECT_TRUE(reports_.empty());
}

TEST_F(PictureShowTest, TheSpriteLimitCountsTheKitsLiveImages) {
  WritePng("a.png", 8, 8);
  // Leaves room for one image less than the show needs: the live images, the extra ones and the 2
  // x 2 = 4 cells add up to exactly 32,000, which is already refused.
  host_->extraImages = 32000 - static_cast<int64_t>(Kit().renderer().ImageCount()) - 4;
  ShowPictures(1, 1, "a.png", Args(2, 2), false);
  EXPECT_TRUE(Picture(1).erased);
  ASSERT_EQ(reports_.size(), 1u);
  // The refusal comes before the file is read.
  EXPECT_TRUE(host_->reads.empty());
  // With one image less the total is 31,999, and the same show passes.
  host_->extraImages -= 1;
  ShowPictures(2, 2, "a.png", Args(2, 2), false);
  EXPECT_FALSE(Picture(2).erased);
}

TEST_F(PictureShowTest, ADelayedShowOnlyQueuesItself) {
  PictureShowArgs args = Args();
  args.delay = 10;
  ShowPictures(1, 1, "a.png", args, false);
  const Vizu_Picture& p = Picture(1);
  ASSERT_EQ(p.delays->delayQueue.size(), 1u);
  // The queued command is kept as 16 numbers, the first of them the delay, with its texts at the
  // same place in delayTexts.
  EXPECT_EQ(p.delays->delayQueue[0].size(), 16u);
  EXPECT_EQ(p.delays->delayQueue[0][0], 10);
  ASSERT_EQ(p.delays->delayTexts.size(), 1u);
  EXPECT_EQ(p.delays->delayTexts[0], std::vector<std::string>{"a.png"});
  // Until the command runs, the record exists but stays hidden, without a file name, and the file
  // is not read.
  EXPECT_TRUE(p.hidden);
  EXPECT_TRUE(p.fileName.empty());
  EXPECT_TRUE(host_->reads.empty());

  // In a test play with the debug window open, a queued show carries a second text beside the file
  // name. It is the second entry of the queue, hence index 1.
  g_testPlay = 1;
  host_->debugWindowOpen = true;
  ShowPictures(1, 1, "a.png", args, false);
  EXPECT_EQ(Picture(1).delays->delayTexts[1].size(), 2u);
}

TEST_F(PictureShowTest, AFreshPictureFadesInAndAReShowAtRestDoesNot) {
  WritePng("a.png", 8, 8);
  PictureShowArgs args = Args();
  args.frames = 30;
  args.opacity = 255;
  ShowPictures(1, 1, "a.png", args, false);
  EXPECT_EQ(Picture(1).opacityFrom, 0);
  EXPECT_EQ(Picture(1).opacity, 255);
  EXPECT_EQ(Picture(1).framesLeft, 30);

  // Ten of the 30 frames are used up, so the next show meets a running fade and must set both the
  // start and the frame count anew.
  for (int i = 0; i < 10; ++i) UpdatePictures();
  ShowPictures(1, 1, "a.png", args, false);  // mid-fade: the fade starts over
  EXPECT_EQ(Picture(1).opacityFrom, 0);
  EXPECT_EQ(Picture(1).framesLeft, 30);

  // One update more than the 30 frames, so that the fade is certainly over. The show then starts
  // from 255, the opacity already reached.
  for (int i = 0; i < 31; ++i) UpdatePictures();
  ShowPictures(1, 1, "a.png", args, false);  // at rest: no fade
  EXPECT_EQ(Picture(1).opacityFrom, 255);
}

TEST_F(PictureShowTest, ARelativeShowAddsToWhereThePictureIsNow) {
  WritePng("a.png", 8, 8);
  PictureShowArgs args = Args();
  args.x = 100;
  ShowPictures(1, 1, "a.png", args, false);
  UpdatePictures();
  PictureShowArgs relative = Args();
  relative.x = 10;
  relative.relative = true;
  ShowPictures(1, 1, "a.png", relative, false);
  // The offset is added to the present position: 100 + 10 = 110.
  EXPECT_EQ(Picture(1).x, 110);

  // In the middle of a move from 0 to 100 over 10 frames.
  args.x = 0;
  ShowPictures(2, 2, "a.png", args, false);
  UpdatePictures();
  args.x = 100;
  args.frames = 10;
  ShowPictures(2, 2, "a.png", args, false);
  for (int i = 0; i < 5; ++i) UpdatePictures();
  ShowPictures(2, 2, "a.png", relative, false);
  // Four frames are left when the show runs: 100 + (0 - 100) x 4 / 10.
  EXPECT_EQ(Picture(2).xFrom, 60);
  // The offset counts from the position reached, 60 + 10 = 70, not from the old target, which
  // would give 110.
  EXPECT_EQ(Picture(2).x, 70);
}

TEST_F(PictureShowTest, ChangingTheAnchorOfAReShowMovesTheOrigin) {
  WritePng("a.png", 64, 32);
  PictureShowArgs args = Args();
  args.x = 100;
  args.y = 100;
  ShowPictures(1, 1, "a.png", args, false);
  UpdatePictures();
  args.anchor = PICTURE_ANCHOR_CENTER;
  ShowPictures(1, 1, "a.png", args, false);
  // The origin moves by half the 64 x 32 image, to 100 + 32 = 132 and 100 + 16 = 116, so the move
  // starts where the picture already stands on the screen.
  EXPECT_EQ(Picture(1).xFrom, 132);
  EXPECT_EQ(Picture(1).yFrom, 116);
}

TEST_F(PictureShowTest, APatternBeyondTheCellsIsReportedAndStartsNoMove) {
  WritePng("a.png", 8, 8);
  PictureShowArgs args = Args(2, 2);
  // Divisions of 2 x 2 give 4 cells, so pattern 7 does not exist. The picture is still shown, but
  // the 20 frames are dropped and framesLeft stays at -1, meaning no move.
  args.pattern = 7;
  args.frames = 20;
  ShowPictures(1, 1, "a.png", args, false);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_FALSE(Picture(1).erased);
  EXPECT_EQ(Picture(1).framesLeft, -1);
}

TEST_F(PictureShowTest, ScrollFollowingShowsAddTheDisplayOrigin) {
  WritePng("a.png", 8, 8);
  host_->originX = 400;
  host_->originY = 80;
  PictureShowArgs args = Args();
  args.x = 5;
  args.flags = PICTURE_FLAG_FOLLOWS_SCROLL;
  ShowPictures(1, 1, "a.png", args, false);
  EXPECT_TRUE(Picture(1).followsScroll);
  // A quarter of the display origin is added: 5 + 400 / 4 = 105, and for y, which the test leaves
  // at its default, 80 / 4 = 20.
  EXPECT_EQ(Picture(1).x, 105);
  EXPECT_EQ(Picture(1).y, 20);
}

}  // namespace
