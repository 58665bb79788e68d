// Moving, erasing and reading pictures: keep values, moves in mid-move,
// four-corner moves, the erase and its fade, and the property table with
// the mouse-over test.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <tuple>

#include "data/basic_settings.h"
#include "picture_fixture.h"
#include "state/vizu_input.h"

namespace {

using picture_testing::PictureTest;

class PictureMoveTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    g_editorVersion = 320;
    WritePng("box.png", 20, 10, 0xffffffff);
  }
  void TearDown() override {
    g_input = Vizu_Input();
    PictureTest::TearDown();
  }
  Vizu_Picture& Show(int32_t x, int32_t y, int32_t anchor = 0) {
    PictureShowArgs args;
    args.x = x;
    args.y = y;
    args.anchor = anchor;
    ShowPictures(1, 1, "box.png", args, false);
    Vizu_Picture& p = g_pictureList.pictures.back();
    p.framesLeft = -1;
    p.opacityFrom = p.opacity;
    return p;
  }
  static void MoveTo(Vizu_Picture& p, int32_t x, int32_t y, int32_t frames, bool relative = false) {
    p.Move(x, y, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, frames, PICTURE_KEEP, PICTURE_KEEP, PICTURE_KEEP,
           PICTURE_COLOR_KEEP_BIT, 0, relative);
  }
  static void Step(Vizu_Picture& p, int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) p.Update();
  }
};

TEST_F(PictureMoveTest, KeepValuesLeaveTheirValuesAndThePositionHasNone) {
  Vizu_Picture& p = Show(5, 5);
  p.zoomY = 80;
  p.Move(-1000000, 7, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, 150, PICTURE_KEEP, PICTURE_KEEP,
         PICTURE_COLOR_KEEP_BIT + 0x123, 0, false);
  EXPECT_EQ(p.x, -1000000);
  // A keep value in either zoom keeps both.
  EXPECT_EQ(p.zoomX, 100);
  EXPECT_EQ(p.zoomY, 80);
  p.Move(0, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP, 60, PICTURE_KEEP,
         PICTURE_COLOR_KEEP_BIT, 0, false);
  EXPECT_EQ(p.zoomX, 100);
  EXPECT_EQ(p.zoomY, 80);
  p.Move(0, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, 150, 60, PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0,
         false);
  EXPECT_EQ(p.zoomX, 150);
  EXPECT_EQ(p.zoomY, 60);
  struct Case {
    int32_t word;
    std::array<int32_t, 3> color;
  };
  for (const Case c : {Case{100 * 65536 + 100 * 256 + 100, {0, 0, 0}}, Case{200 * 65536 + 200 * 256 + 200, {255, 255, 255}},
                       Case{0, {-255, -255, -255}}}) {
    p.Move(0, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_KEEP, c.word, 0,
           false);
    EXPECT_EQ(p.color, c.color) << c.word;
  }
  p.Move(0, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_KEEP,
         PICTURE_COLOR_KEEP_BIT, 0, false);
  EXPECT_EQ(p.color, (std::array<int32_t, 3>{-255, -255, -255}));
}

TEST_F(PictureMoveTest, ARelativeMoveInMidMoveStartsOneStepAhead) {
  Vizu_Picture& p = Show(0, 0);
  MoveTo(p, 100, 0, 20);
  Step(p, 10);
  ASSERT_EQ(p.framesLeft, 10);
  MoveTo(p, 10, 0, 20, true);
  EXPECT_EQ(p.xFrom, 55);  // 100 - 100 x 9 / 20
  EXPECT_EQ(p.x, 65);
  EXPECT_EQ(p.framesLeft, 20);
}

TEST_F(PictureMoveTest, ADelayedMoveWaitsInTheQueue) {
  Vizu_Picture& p = Show(0, 0);
  p.Move(50, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_KEEP,
         PICTURE_COLOR_KEEP_BIT, 3, false);
  EXPECT_EQ(p.x, 0);
  ASSERT_EQ(p.delays->delayQueue.size(), 1u);
  EXPECT_EQ(p.delays->delayQueue[0].size(), 13u);
  Step(p, 3);
  EXPECT_EQ(p.x, 0);
  Step(p, 1);
  EXPECT_EQ(p.x, 50);
}

// A save may hold any frames-left count; one far below zero is a change
// long over, so whatever comes next starts from where the picture stands.
TEST_F(PictureMoveTest, AFramesLeftCountFarBelowZeroIsAChangeLongOver) {
  // Shows over picture 1: to x 200 in 10 frames.
  static const PictureShowArgs args = [] {
    PictureShowArgs a;
    a.x = 200;
    a.y = 5;
    a.frames = 10;
    return a;
  }();
  static constexpr std::array<int32_t, 8> corners = {190, 0, 210, 0, 190, 10, 210, 10};
  const struct {
    const char* name;
    std::function<void(Vizu_Picture&)> next;
  } cases[] = {
      {"move", [](Vizu_Picture& p) { MoveTo(p, 200, 5, 10); }},
      {"four-corner move",
       [](Vizu_Picture& p) {
         p.MoveFreeTransform(corners, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 10,
                             PICTURE_KEEP, PICTURE_KEEP, PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0, false);
       }},
      {"show", [](Vizu_Picture&) { ShowPictures(1, 1, "box.png", args, false); }},
      {"text show", [](Vizu_Picture&) { ShowTextPictures(1, 1, "hi", args); }},
      {"four-corner show", [](Vizu_Picture&) { ShowFreeTransformPictures(1, 1, "box.png", 1, 1, corners, args); }},
  };
  // What follows, from a picture at x 100 whose last change left `left`
  // frames: where it starts from, and where it stands 10 frames later.
  const auto outcome = [this](const std::function<void(Vizu_Picture&)>& next, int32_t left) {
    g_pictureList.Clear(true);
    ResetPictureList();
    Vizu_Picture& p = Show(100, 5);
    p.xFrom = 0;
    p.framesTotal = 10;
    p.framesLeft = left;
    next(p);
    Vizu_Picture& after = g_pictureList.pictures.back();
    std::vector<double> seen = {after.xFrom, after.x, static_cast<double>(after.framesLeft)};
    if (after.freeTransform) seen.insert(seen.end(), after.freeCorners->cornerXFrom.begin(), after.freeCorners->cornerXFrom.end());
    Step(after, 10);
    seen.push_back(after.GetProperty(0));
    return seen;
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.next, INT32_MIN), outcome(c.next, -1)) << c.name;
  }
}

TEST_F(PictureMoveTest, FourCornerMoves) {
  {
    Vizu_Picture& p = Show(100, 100, PICTURE_ANCHOR_CENTER);
    p.MoveFreeTransform({0, 0, 40, 0, 0, 20, 40, 20}, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 10, PICTURE_KEEP,
                        PICTURE_KEEP, PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0, false);
    EXPECT_TRUE(p.freeTransform);
    // The corners start from the rectangle centred on (100, 100).
    EXPECT_EQ(p.freeCorners->cornerXFrom, (std::array<double, 4>{90, 110, 90, 110}));
    EXPECT_EQ(p.freeCorners->cornerYFrom, (std::array<double, 4>{95, 95, 105, 105}));
    EXPECT_EQ(p.freeCorners->cornerX[3], 40);
    // A second, ordinary move keeps the shape and centres it on (x, y).
    Step(p, 10);
    MoveTo(p, 300, 200, 0);
    EXPECT_EQ(std::trunc((p.freeCorners->cornerX[0] + p.freeCorners->cornerX[1] + p.freeCorners->cornerX[2] + p.freeCorners->cornerX[3]) / 4), 300);
    EXPECT_EQ(std::trunc((p.freeCorners->cornerY[0] + p.freeCorners->cornerY[1] + p.freeCorners->cornerY[2] + p.freeCorners->cornerY[3]) / 4), 200);
    EXPECT_EQ(p.freeCorners->cornerX[1] - p.freeCorners->cornerX[0], 40);
    EXPECT_EQ(p.GetProperty(0), 300);
    EXPECT_EQ(p.GetProperty(13), 280);
  }
  g_pictureList.Clear(true);
  ResetPictureList();
  Vizu_Picture& q = Show(100, 100, PICTURE_ANCHOR_BOTTOM_CENTER);
  q.MoveFreeTransform({0, 0, 1, 0, 0, 1, 1, 1}, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 5, PICTURE_KEEP,
                      PICTURE_KEEP, PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0, false);
  EXPECT_EQ(q.freeCorners->cornerYFrom[2], 100);  // the bottom edge at y
  // A four-corner move keeps both zooms when either is a keep value.
  q.MoveFreeTransform({0, 0, 1, 0, 0, 1, 1, 1}, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 5, 150, PICTURE_KEEP,
                      PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0, false);
  EXPECT_EQ(q.zoomX, 100);
  EXPECT_EQ(q.zoomY, 100);
}

TEST_F(PictureMoveTest, EraseQueuesFadesAndNotesTheFile) {
  Vizu_Picture& p = Show(0, 0);
  p.Erase(30, 5, PICTURE_COLOR_KEEP_BIT);
  EXPECT_FALSE(p.erasing);
  EXPECT_EQ(p.delays->delayQueue.size(), 1u);
  p.delays->delayQueue.clear();
  p.delays->delayTexts.clear();
  p.Erase(30, 0, PICTURE_COLOR_KEEP_BIT);
  EXPECT_EQ(p.GetProperty(9), 1);
  p.Erase(0, 0, PICTURE_COLOR_KEEP_BIT);  // ignored while the fade runs
  EXPECT_FALSE(p.erased);
  Step(p, 29);
  EXPECT_FALSE(p.erased);
  Step(p, 1);
  EXPECT_TRUE(p.erased);
  EXPECT_EQ(p.GetProperty(9), 0);
  EXPECT_EQ(g_erasedPictureFiles.count(p.fileName), 1u);
}

TEST_F(PictureMoveTest, AnEraseOfNoFramesKeepsTheFileCached) {
  Vizu_Picture& p = Show(0, 0);
  p.Erase(0, 0, PICTURE_COLOR_KEEP_BIT);
  EXPECT_TRUE(p.erased);
  EXPECT_TRUE(g_erasedPictureFiles.empty());
}

TEST_F(PictureMoveTest, Properties) {
  Vizu_Picture& p = Show(30, 40);
  p.zoomX = p.zoomXFrom = 100;
  p.zoomY = p.zoomYFrom = 50;
  EXPECT_EQ(p.GetProperty(7), 50);
  p.zoomX = p.zoomXFrom = 120;
  EXPECT_EQ(p.GetProperty(7), 120);
  EXPECT_EQ(p.GetProperty(11), 120);
  EXPECT_EQ(p.GetProperty(12), 50);
  EXPECT_EQ(p.GetProperty(0), 30);
  EXPECT_EQ(p.GetProperty(2), 20);
  for (int32_t n = 13; n <= 20; ++n) EXPECT_EQ(p.GetProperty(n), -1) << n;
  EXPECT_EQ(p.GetProperty(23), -1);
  EXPECT_EQ(p.GetProperty(-1), -1);
}

// Property 10 of a text picture: 1 once the reveal (less this frame's
// step, plus the bytes that are not counted) reaches the text's end, 0
// while a byte is still to come; -1 for a picture of an image.
TEST_F(PictureMoveTest, AllTextShownReadsOneWhenExactlyAllTheTextIsShown) {
  Vizu_Picture image;
  EXPECT_EQ(image.GetProperty(10), -1);
  struct Case {
    double reveal;
    int32_t uncounted;
    double speed;
    int32_t multiplier;
    int32_t shown;
  };
  // "abcdef" holds six bytes; a speed of 30 steps one unit a frame.
  const Case cases[] = {
      {6, 0, 30, 1, 1},   {5.9, 0, 30, 1, 0}, {5, 0, 30, 1, 0}, {4, 2, 30, 1, 1},
      {3.5, 2, 30, 1, 0}, {9, 0, 60, 2, 1},   {8, 0, 60, 2, 0},
  };
  for (const Case& c : cases) {
    Vizu_Picture p;
    p.isText = true;
    p.text->text = "abcdef";
    p.text->revealPos = c.reveal;
    p.text->uncountedBytes = c.uncounted;
    p.text->speed = c.speed;
    g_frameMultiplier = c.multiplier;
    EXPECT_EQ(p.GetProperty(10), c.shown) << "reveal " << c.reveal << ", uncounted " << c.uncounted << ", speed "
                                          << c.speed << " x" << c.multiplier;
  }
  g_frameMultiplier = 1;
}

TEST_F(PictureMoveTest, MouseOver) {
  Vizu_Picture& p = Show(100, 100);
  p.zoomX = p.zoomXFrom = p.zoomY = p.zoomYFrom = 100;
  struct Case {
    int32_t angle, mx, my, over;
  };
  for (const Case c : {Case{0, 100, 105, 1}, Case{0, 110, 105, 1}, Case{0, 121, 105, 0}, Case{0, 120, 110, 1},
                       // Turned 30 degrees clockwise about (110, 105): inside only when turned, outside only
                       // when turned, the centre, and less than a pixel from the turned top-left corner.
                       Case{300, 115, 111, 1}, Case{300, 119, 101, 0}, Case{300, 110, 105, 1}, Case{300, 104, 96, 1}}) {
    p.angle = p.angleFrom = c.angle;
    g_input.mouseX = c.mx;
    g_input.mouseY = c.my;
    EXPECT_EQ(p.GetProperty(8), c.over) << c.angle << " at " << c.mx << "," << c.my;
  }
  // From data version 2.30 on a turned picture is hit-tested on its turned
  // shape, before it on its unturned box: (115, 111) lies inside the turned
  // shape only, (119, 101) inside the unturned box only.
  p.angle = p.angleFrom = 300;
  for (const auto& [version, overTurnedOnly, overUnturnedOnly] :
       {std::tuple{229, 0, 1}, std::tuple{230, 1, 0}, std::tuple{231, 1, 0}}) {
    g_editorVersion = version;
    g_input.mouseX = 115;
    g_input.mouseY = 111;
    EXPECT_EQ(p.GetProperty(8), overTurnedOnly) << version;
    g_input.mouseX = 119;
    g_input.mouseY = 101;
    EXPECT_EQ(p.GetProperty(8), overUnturnedOnly) << version;
  }
  g_editorVersion = 320;
  // A four-corner picture: inside the quad, outside it, and right on a corner.
  p.angle = p.angleFrom = 0;
  p.MoveFreeTransform({0, 0, 100, 0, 0, 50, 100, 50}, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP,
                      PICTURE_KEEP, PICTURE_KEEP, PICTURE_COLOR_KEEP_BIT, 0, false);
  for (const Case c : {Case{0, 50, 25, 1}, Case{0, 150, 25, 0}, Case{0, 100, 50, 1}}) {
    g_input.mouseX = c.mx;
    g_input.mouseY = c.my;
    EXPECT_EQ(p.GetProperty(8), c.over) << c.mx << "," << c.my;
  }
}

}  // namespace
