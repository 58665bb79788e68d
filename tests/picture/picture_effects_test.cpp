// Picture effects: what the operations store and how the drawing reads it
// frame by frame, the range walks, copies, and the colour filters with
// their copies released again.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "picture/picture_draw_geometry.h"
#include "picture_fixture.h"

namespace {

using picture_testing::PictureTest;

class PictureEffectsTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    WritePng("white.png", 8, 8, 0xffffffff);
  }
  Vizu_Picture& Show(int32_t number, const std::string& name = "white.png") {
    PictureShowArgs args;
    ShowPictures(number, number, name, args, false);
    return Picture(number);
  }
  Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  std::vector<int32_t> Numbers() {
    std::vector<int32_t> numbers;
    for (const Vizu_Picture& p : g_pictureList.pictures) numbers.push_back(p.number);
    return numbers;
  }
  static std::array<int32_t, 3> Offsets(Vizu_Picture& p) {
    PictureGeometry g;
    ComputePictureGeometry(p, g);
    return g.colorOffset;
  }
};

TEST_F(PictureEffectsTest, AFlashFadesLinearly) {
  Vizu_Picture& p = Show(1);
  ApplyPictureEffect(1, 1, 0, 200, 0, -200, 20);
  for (int32_t left = 20; left > 0; --left) {
    const int32_t full = static_cast<int32_t>(510.0 * left / 20);
    EXPECT_EQ(Offsets(p), (std::array<int32_t, 3>{full, 0, -full})) << left;
    p.Update();
  }
  EXPECT_EQ(Offsets(p), (std::array<int32_t, 3>{0, 0, 0}));
}

// Each colour channel is given as -200..200 and kept as a percentage: half
// the value (cut toward zero) above 100, held to 0..200.
TEST_F(PictureEffectsTest, ColourChannelsBecomePercentages) {
  struct Case {
    int32_t channel, percent;
  };
  const Case cases[] = {{-200, 0}, {-3, 99}, {-1, 100}, {0, 100}, {1, 100}, {3, 101}, {200, 200},
                        {201, 200}, {-250, 0}, {INT32_MAX, 200}, {INT32_MIN, 0}};
  Vizu_Picture& p = Show(1);
  for (const Case& c : cases) {
    p.ApplyEffect(0, c.channel, 0, 0, 10);
    EXPECT_EQ(p.effects->fx0Value, c.percent << 16 | 100 << 8 | 100) << c.channel;
    p.ApplyEffect(1, 0, c.channel, 0, 10);
    EXPECT_EQ(p.effects->fx1Target, 100 << 16 | c.percent << 8 | 100) << c.channel;
    for (const int32_t op : {5, 6}) {
      p.ApplyEffect(op, 0, 0, c.channel, 10);
      EXPECT_EQ(p.effects->fx5Value, 100 << 16 | 100 << 8 | c.percent) << op << " " << c.channel;
    }
    p.ApplyEffect(17, c.channel, c.channel, c.channel, 10);
    EXPECT_EQ(p.effects->fx17Value, c.percent << 16 | c.percent << 8 | c.percent) << c.channel;
  }
}

TEST_F(PictureEffectsTest, LengthsCountGameFrames) {
  Vizu_Picture& p = Show(1);
  g_frameMultiplier = 2;
  for (const auto& [frames, total] : {std::pair{20, 10}, std::pair{1, 1}, std::pair{3, 1}}) {
    p.ApplyEffect(0, 200, 0, 0, frames);
    EXPECT_EQ(p.effects->fx0Total, total) << frames;
  }
}

TEST_F(PictureEffectsTest, ATintChangedInMidChangeStartsWhereTheFirstHadGot) {
  Vizu_Picture& p = Show(1);
  p.ApplyEffect(1, 200, 0, 0, 10);  // red 100 -> 200 %
  for (int i = 0; i < 5; ++i) p.Update();
  p.ApplyEffect(1, -200, 0, 0, 10);
  EXPECT_EQ((p.effects->fx1Origin >> 16) & 0xff, 150);
  EXPECT_EQ(Offsets(p)[0], 255);  // 50 percent steps above neutral, doubled
}

TEST_F(PictureEffectsTest, APointZoomStartsFromTheNewPointOnlyAtRest) {
  Vizu_Picture& p = Show(1);
  p.ApplyEffect(4, 10, 20, 150, 10);
  EXPECT_EQ(p.effects->fx4OriginA, 10);
  EXPECT_EQ(p.effects->fx4OriginC, 100);
  for (int i = 0; i < 10; ++i) p.Update();
  p.ApplyEffect(4, 50, 60, 100, 10);
  EXPECT_EQ(p.effects->fx4OriginA, 10);  // the current point, not the new one
  EXPECT_EQ(p.effects->fx4OriginC, 150);
}

TEST_F(PictureEffectsTest, RangesTouchOnlyTheirNumbers) {
  for (const int32_t n : {0, 3, 10, 11}) Show(n);
  ApplyPictureEffect(1, 10, 0, 200, 0, 0, 5);
  for (const auto& [n, touched] : {std::pair{0, false}, std::pair{3, true}, std::pair{10, true}, std::pair{11, false}}) {
    EXPECT_EQ(Picture(n).effects->fx0Left > 0, touched) << n;
  }
  g_pictureList.Clear(true);
  ResetPictureList();
  for (const int32_t n : {1, 3, 7}) Show(n);
  ApplyPictureEffect(1, 5, 1001, 0, 0, 0, 0);
  EXPECT_EQ(Picture(1).useMask, 1);
  EXPECT_EQ(Picture(3).useMask, 1);
  EXPECT_EQ(Picture(7).useMask, 0);
}

TEST_F(PictureEffectsTest, CopiesPlaceOneRecordPerNumber) {
  Show(5);
  Show(11).x = 999;
  ApplyPictureEffect(10, 12, 15, 5, 0, 0, 0);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 10, 11, 12}));
  EXPECT_EQ(Picture(11).x, 0);
  ApplyPictureEffect(5, 7, 15, 5, 0, 0, 0);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{5, 6, 7, 10, 11, 12}));
  ApplyPictureEffect(20, 21, 16, 5, 0, 0, 0);
  EXPECT_EQ(Numbers(), (std::vector<int32_t>{6, 7, 10, 11, 12, 20, 21}));
  ApplyPictureEffect(30, 30, 15, 99, 0, 0, 0);  // no such source
  EXPECT_EQ(Numbers().size(), 7u);
}

TEST_F(PictureEffectsTest, FiltersWorkOnACopyThatIsReleasedAgain) {
  const int64_t before = static_cast<int64_t>(LiveImagesAdded());
  Vizu_Picture& p = Show(1);
  const int32_t loaded = p.cells[0];
  p.ApplyEffect(24, 0, 0, 0, 0);  // invert
  ASSERT_NE(p.filter.Read().graph, -1);
  EXPECT_EQ(PixelOf(p.cells[0], 1, 1) & 0xffffff, 0u);
  EXPECT_EQ(PixelOf(loaded, 1, 1) & 0xffffff, 0xffffffu);
  EXPECT_EQ(p.filter.Read().ops.size(), 1u);
  // A copy gets a filter copy of its own.
  ApplyPictureEffect(2, 2, 15, 1, 0, 0, 0);
  EXPECT_NE(Picture(2).filter.Read().graph, Picture(1).filter.Read().graph);
  EXPECT_EQ(PixelOf(Picture(2).cells[0], 1, 1) & 0xffffff, 0u);
  // Resetting the effects keeps the filtered look; op 27 drops it.
  Picture(1).ApplyEffect(25, 0, 0, 0, 0);
  EXPECT_NE(Picture(1).filter.Read().graph, -1);
  Picture(1).ApplyEffect(27, 0, 0, 0, 0);
  EXPECT_EQ(Picture(1).filter.Read().graph, -1);
  EXPECT_EQ(Picture(1).cells[0], loaded);
  g_pictureList.Clear(true);
  EXPECT_EQ(static_cast<int64_t>(LiveImagesAdded()), before);
}

TEST_F(PictureEffectsTest, ReloadsReleaseTheOldFilterCopyAndFilterAgain) {
  const int64_t before = static_cast<int64_t>(LiveImagesAdded());
  Show(1).ApplyEffect(24, 0, 0, 0, 0);
  Show(2);
  ReloadPictureFiles(1);
  ASSERT_NE(Picture(1).filter.Read().graph, -1);
  EXPECT_EQ(PixelOf(Picture(1).cells[0], 1, 1) & 0xffffff, 0u);
  RefreshPicturesOfFile("WHITE.PNG");
  EXPECT_EQ(PixelOf(Picture(1).cells[0], 1, 1) & 0xffffff, 0u);
  g_pictureList.Clear(true);
  EXPECT_EQ(static_cast<int64_t>(LiveImagesAdded()), before);
}

TEST_F(PictureEffectsTest, FiltersLeaveShapesAndTextsAlone) {
  PictureShowArgs args;
  args.divX = args.divY = 8;
  ShowPictures(1, 1, "<SQUARE>", args, true);
  Picture(1).ApplyEffect(24, 0, 0, 0, 0);
  EXPECT_TRUE(Picture(1).filter.Read().ops.empty());
  EXPECT_EQ(Picture(1).filter.Read().graph, -1);
}

}  // namespace

namespace {

// Effect periods and counters come from commands and saves and may be any
// int32: a frame's step stops at the end of the range instead of wrapping.
TEST_F(PictureEffectsTest, CountersAtTheEndsOfTheRangeStepWithoutWrapping) {
  constexpr int32_t kHuge = 1'500'000'000;
  const struct {
    const char* name;
    std::function<void(PictureEffectState&)> set;
    std::function<int32_t(const PictureEffectState&)> read;
    int32_t expected;
  } cases[] = {
      {"a shake's next swing", [](PictureEffectState& e) { e.fx3State = 1, e.fx3Period = kHuge, e.fx3Counter = 1; },
       [](const PictureEffectState& e) { return e.fx3Counter; }, INT32_MAX},
      {"a breath's next round", [](PictureEffectState& e) { e.fx7Period = kHuge, e.fx7Counter = 0; },
       [](const PictureEffectState& e) { return e.fx7Counter; }, INT32_MAX},
      {"a pattern counter at the bottom", [](PictureEffectState& e) { e.fx8Period = 5, e.fx8Counter = INT32_MIN; },
       [](const PictureEffectState& e) { return e.fx8Counter; }, INT32_MIN},
      {"a pattern walking down from the top",
       [](PictureEffectState& e) {
         e.fx8Period = 1, e.fx8Counter = 1, e.fx8Mode = 2;
         e.fx8From = INT32_MAX, e.fx8To = INT32_MIN, e.fx8Current = INT32_MAX;
       },
       [](const PictureEffectState& e) { return e.fx8Current; }, INT32_MAX - 1},
  };
  for (const auto& c : cases) {
    Vizu_Picture& p = Show(1);
    c.set(*p.effects);
    p.Update();
    EXPECT_EQ(c.read(p.effects.Read()), c.expected) << c.name;
    g_pictureList.Clear(true);
  }
}

// A box zoomed past the 64-bit integers' reach (a zoom effect on a zoom
// near the top of the range) keeps its left edge where the anchor puts it.
TEST_F(PictureEffectsTest, AZoomPastTheIntegersKeepsTheBoxWhereItsAnchorPutsIt) {
  Vizu_Picture& p = Show(1);
  p.anchor = p.anchorFrom = 3;  // the top-right corner at (x, y)
  p.zoomX = p.zoomXFrom = INT32_MAX;
  // A zoom change a save left far past its end: 0 % from INT32_MAX %, with
  // INT32_MAX of its one frame left.
  p.effects->fx12TargetA = 0;
  p.effects->fx12OriginA = INT32_MAX;
  p.effects->fx12TargetB = p.effects->fx12OriginB = 100;
  p.effects->fx12Left = INT32_MAX;
  p.effects->fx12Total = 1;
  p.effects->fx12Active = true;
  PictureGeometry g;
  ComputePictureGeometry(p, g);
  const double zoom = INT32_MAX * (2147483647.0 * INT32_MAX / 100);
  ASSERT_GT(8 * zoom / 100, 1e19);
  EXPECT_DOUBLE_EQ(g.left, -std::trunc(8 * zoom / 100));
}

}  // namespace
