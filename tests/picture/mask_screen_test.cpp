// The mask screen: where mask images land on it, what is recorded, the
// replay after a graphics reset, mask images loaded once by name, and a
// missing mask reported once and tried again by a replay.
#include <gtest/gtest.h>

#include "picture_fixture.h"

namespace {

using picture_testing::PictureTest;
using Entry = std::array<int32_t, 3>;

// The kit's picture host, noting the path of every mask load.
class MaskHost final : public PictureHost {
 public:
  // The path is noted before the base call, so a load that fails is counted too; the base still
  // does the real loading.
  int32_t LoadMaskFile(const std::string& path) override {
    paths.push_back(path);
    return PictureHost::LoadMaskFile(path);
  }
  std::vector<std::string> paths;
};

class MaskScreenTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    ResetMaskScreen();
    g_screenWidth = 640;
    g_screenHeight = 480;
    g_screenScale = 1;
    Kit().renderer().SetScreenSize(640, 480);
    // Ownership goes to the installed host, so masks_ is a borrowed pointer, good only while this
    // host stays installed.
    auto host = std::make_unique<MaskHost>();
    masks_ = host.get();
    InstallPictureHost(std::move(host));
    WritePng("white4.png", 4, 4, 0xffffffff);
    WritePng("black4.png", 4, 4, 0xff000000);
    // Both sides are odd so that centring has to drop a half pixel.
    WritePng("wide.png", 101, 51, 0xffffffff);
  }
  void TearDown() override {
    // The record and the renderer's screen and images are let go separately; tests that expect no
    // mask screen or an exact mask count depend on none being left over.
    ResetMaskScreen();
    Kit().renderer().DeleteMaskScreen();
    Kit().renderer().ReleaseAllMasks();
    PictureTest::TearDown();
  }
  static int At(int x, int y) { return Kit().renderer().MaskScreenAt(x, y); }
  // A draw's entry is {x, y, mode}; a fill's is {-9999, -1, value}, and it comes first.
  static const std::vector<Entry>& Record() { return g_maskScreen.operations; }
  MaskHost* masks_ = nullptr;
};

TEST_F(MaskScreenTest, ADrawLandsAtTheScaledPositionAndIsReplayedThere) {
  g_screenScale = 2;
  FillMaskScreen(1);
  // With scale 2, (10, 20) is recorded as (20, 40).
  LoadMask(10, 20, 0, 0, "white4.png");
  EXPECT_EQ(Record(), (std::vector<Entry>{{-9999, -1, 1}, {20, 40, 0}}));
  EXPECT_EQ(At(20, 40), 0) << "mode 0 lets drawing through where the mask is white";
  EXPECT_EQ(At(19, 40), 1);
  RestoreMasks();
  EXPECT_EQ(At(20, 40), 0) << "at the recorded position, not scaled again";
  // A replay that scaled the recorded position again would draw here, at (40, 80).
  EXPECT_EQ(At(40, 80), 1);
  EXPECT_EQ(Record(), (std::vector<Entry>{{-9999, -1, 1}, {20, 40, 0}}));
}

TEST_F(MaskScreenTest, PositionsAreCentredAndHeldOnTheLeft) {
  // No fill comes first, so this draw makes the screen and the record opens with a fill of 0.
  // Centred, x is 100 - 101 / 2 = 50 and y is 100 - 51 / 2 = 75.
  LoadMask(100, 100, 1, 1, "wide.png");
  // Only x is held, at -9998, one above the -9999 of a fill's entry; y stays -20000.
  LoadMask(-20000, -20000, 0, 0, "white4.png");
  EXPECT_EQ(Record(), (std::vector<Entry>{{-9999, -1, 0}, {50, 75, 1}, {-9998, -20000, 0}}));
}

TEST_F(MaskScreenTest, ADrawOfAnotherModeMakesTheScreenAndLoadsButDrawsNothing) {
  LoadMask(0, 0, 2, 0, "white4.png");
  EXPECT_EQ(g_maskScreen.inUse, 1);
  EXPECT_TRUE(Kit().renderer().HasMaskScreen());
  EXPECT_EQ(Record(), (std::vector<Entry>{{-9999, -1, 0}}));
  EXPECT_EQ(g_maskScreen.masks.count("white4.png"), 1u);
  EXPECT_EQ(Kit().renderer().MaskCount(), 1u);
}

TEST_F(MaskScreenTest, AFillStartsTheRecordAnew) {
  for (int i = 0; i < 3; ++i) LoadMask(i, 0, 0, 0, "white4.png");
  FillMaskScreen(1);
  EXPECT_EQ(Record(), (std::vector<Entry>{{-9999, -1, 1}}));
  EXPECT_EQ(masks_->paths, (std::vector<std::string>{"Data/white4.png"})) << "one name is loaded once";
}

TEST_F(MaskScreenTest, DoubleAngleNamesReachTheKitAsTheyStand) {
  // No data path is put in front, unlike the plain name in the test above.
  LoadMask(0, 0, 0, 0, "<<Data/white4.png");
  EXPECT_EQ(masks_->paths, (std::vector<std::string>{"<<Data/white4.png"}));
}

TEST_F(MaskScreenTest, AClearBeforeAnyMaskDoesNothing) {
  ClearMaskScreen();
  EXPECT_EQ(g_maskScreen.inUse, 0);
  EXPECT_TRUE(Record().empty());
  EXPECT_FALSE(Kit().renderer().HasMaskScreen());
}

TEST_F(MaskScreenTest, AReplayRebuildsTheScreenAndKeepsTheRecord) {
  LoadMask(20, 40, 0, 0, "white4.png");
  LoadMask(0, 0, 1, 0, "black4.png");
  // Copies, because Record() returns a reference to the live list that the replay works from.
  const std::vector<Entry> record = Record();
  const std::vector<std::string> names = g_maskScreen.operationNames;
  std::vector<int> before;
  // Columns 0 and 3 lie inside the black mask and 4 just past it, on row 0; 20, 23 and 24 do the
  // same for the white one on row 40.
  for (int x : {0, 3, 4, 20, 23, 24}) before.push_back(At(x, x < 20 ? 0 : 40));
  RestoreMasks();
  std::vector<int> after;
  for (int x : {0, 3, 4, 20, 23, 24}) after.push_back(At(x, x < 20 ? 0 : 40));
  EXPECT_EQ(after, before);
  EXPECT_EQ(Record(), record);
  EXPECT_EQ(g_maskScreen.operationNames, names);
  EXPECT_EQ(Kit().renderer().MaskCount(), 2u) << "the old mask images were let go";
  // With a screen in use, a clear drops the images and leaves a single fill of 0.
  ClearMaskScreen();
  EXPECT_EQ(Kit().renderer().MaskCount(), 0u);
  EXPECT_EQ(Record(), (std::vector<Entry>{{-9999, -1, 0}}));
}

TEST_F(MaskScreenTest, AMissingMaskIsReportedOnceAndTriedAgainByAReplay) {
  LoadMask(0, 0, 0, 0, "gone.png");
  // The stored -1 answers this second draw, so there is no new load or report.
  LoadMask(5, 5, 0, 0, "gone.png");
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(g_maskScreen.masks.at("gone.png"), -1);
  // One opening fill and two draws.
  EXPECT_EQ(Record().size(), 3u) << "the draws are recorded all the same";
  RestoreMasks();
  // One load before the replay and one during it, though two draws are replayed.
  EXPECT_EQ(masks_->paths.size(), 2u);
  EXPECT_EQ(reports_.size(), 2u);
}

TEST_F(MaskScreenTest, APictureLayerEndsWithMaskUseOff) {
  WritePng("pic.png", 8, 8);
  PictureShowArgs args;
  ShowPictures(1, 1, "pic.png", args, false);
  // The picture itself asks for the mask and the fill puts a screen in use, so the layer has mask
  // use to switch off.
  g_pictureList.pictures[0].useMask = 1;
  FillMaskScreen(0);
  DrawPictureLayer(0);
  EXPECT_FALSE(Kit().renderer().State().useMask);
}

}  // namespace
