// Text pictures: every show fades in from nothing, an image picture shown
// as text gives up its file, and the size is what the text engine measures.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "data/basic_settings.h"

#include "picture/picture_shows.h"
#include "picture_fixture.h"

namespace {

using picture_testing::PictureTest;

// These tests show texts through ShowTextPictures and read the records back from g_pictureList.
// Several set a text show against what an image show does with the same record, as both kinds
// share one list.
class PictureShowTextTest : public PictureTest {
 protected:
  // Only for numbers already in the list, since the outcome of the search is not checked. Fetch
  // the picture again after a show that may add records, because the vector can move them.
  Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  static PictureShowArgs Args(int32_t frames) {
    PictureShowArgs args;
    args.frames = frames;
    args.x = 30;
    args.y = 40;
    return args;
  }
};

TEST_F(PictureShowTextTest, EveryShowFadesInFromNothing) {
  ShowTextPictures(1, 1, "Press Z", Args(10));
  Vizu_Picture& p = Picture(1);
  EXPECT_TRUE(p.isText);
  EXPECT_EQ(p.opacityFrom, 0);
  // Twenty updates outlast the fade of 10 frames, so the second show finds the picture at rest. An
  // image shown again at rest does not fade, but a text starts from 0 again.
  for (int i = 0; i < 20; ++i) p.Update();
  ShowTextPictures(1, 1, "Press X", Args(10));
  EXPECT_EQ(Picture(1).opacityFrom, 0);
  EXPECT_EQ(Picture(1).framesLeft, 10);
  EXPECT_EQ(Picture(1).text->sourceText, "Press X");
  EXPECT_EQ(Picture(1).x, 30);
}

TEST_F(PictureShowTextTest, AnImagePictureShownAsTextGivesUpItsFile) {
  WritePng("a.png", 4, 4);
  PictureShowArgs args;
  ShowPictures(1, 1, "a.png", args, false);
  ASSERT_EQ(Picture(1).fileName, "a.png");
  ShowTextPictures(1, 1, "hello", Args(0));
  Vizu_Picture& p = Picture(1);
  EXPECT_TRUE(p.fileName.empty());
  EXPECT_TRUE(p.lastFileName.empty());
  EXPECT_EQ(p.graph, 0);
  // The name given up is noted among the erased files, and the record keeps neither the name nor
  // the graph.
  EXPECT_EQ(g_erasedPictureFiles.count("a.png"), 1u);
}

// The texts of all text pictures are held within one bound: a show that
// would pass it is refused for the pictures past it (they stay as they
// were), reported once for the command; the others are shown.
TEST_F(PictureShowTextTest, TheTextsOfAllTextPicturesHaveOneBound) {
  ShowTextPictures(1, 3, "held", Args(0));
  const size_t third = kMostTextPictureBytes / 3;
  // Written straight into the records, past the check made by a show. Each text is 2,000 bytes
  // below a third of the bound, so by their own length the three together stay about 6,000 bytes
  // under it.
  for (int32_t number = 1; number <= 3; ++number) Picture(number).text->sourceText.assign(third - 2000, 'a');
  const std::string text(1000, 'b');
  reports_.clear();
  ShowTextPictures(4, 6, text, Args(0));
  EXPECT_TRUE(Picture(4).isText) << "within the bound";
  EXPECT_FALSE(Picture(5).isText) << "refused: it stays as it was";
  EXPECT_FALSE(Picture(6).isText);
  // Reads reports_ at each call, so it can be used again after the list is cleared. One message
  // has to name both refused pictures; a message for each of them would not match.
  const auto refusals = [this] {
    return std::count_if(reports_.begin(), reports_.end(),
                         [](const std::string& r) { return r.find("pictures 5 to 6 were not shown") != std::string::npos; });
  };
  EXPECT_EQ(refusals(), 1) << ::testing::PrintToString(reports_);
  reports_.clear();
  // Picture 1 swaps its long text for 1,000 bytes, so the total falls. A check that still counted
  // the old text would refuse this show.
  ShowTextPictures(1, 1, text, Args(0));
  EXPECT_EQ(Picture(1).text->sourceText, text) << "a picture's own text makes room for its next";
  EXPECT_EQ(refusals(), 0);
}

TEST_F(PictureShowTextTest, TheSizeIsTheMeasuredText) {
  ShowTextPictures(1, 1, "", Args(0));
  Vizu_Picture& p = Picture(1);
  // Starting at -1 keeps a Measure that sets nothing from passing by chance. Comparing with the
  // engine instead of fixed numbers keeps the test free of the font in use.
  int32_t w = -1, h = -1;
  p.text->Measure(w, h);
  EXPECT_EQ(p.cellWidth, w);
  EXPECT_EQ(p.cellHeight, h);
}

// A delay of one frame holds the text back as it holds an image back: not
// shown at once, nor in the update of the frame that queued it, but in the
// next.
TEST_F(PictureShowTextTest, ADelayOfOneFrameShowsTheTextOneFrameLater) {
  PictureShowArgs args = Args(0);
  args.delay = 1;
  ShowTextPictures(1, 1, "later", args);
  // The record is made at once even though the show waits; without it the lookups below would have
  // nothing to find.
  ASSERT_FALSE(g_pictureList.pictures.empty());
  EXPECT_FALSE(Picture(1).isText);
  EXPECT_EQ(Picture(1).text->sourceText, "");
  UpdatePictures();  // the update of the frame that queued it
  EXPECT_FALSE(Picture(1).isText);
  // A delay of n frames runs in update n + 1, here the second one.
  UpdatePictures();
  EXPECT_TRUE(Picture(1).isText);
  EXPECT_EQ(Picture(1).text->sourceText, "later");
}

TEST_F(PictureShowTextTest, ADelayedTextShowKeepsItsText) {
  PictureShowArgs args = Args(0);
  args.delay = 2;
  ShowTextPictures(1, 1, "later", args);
  ASSERT_FALSE(g_pictureList.pictures.empty());
  // With a delay of 2 the show runs in the third update. The text must last in the queue until
  // then.
  for (int i = 0; i < 3; ++i) Picture(1).Update();
  EXPECT_EQ(Picture(1).text->sourceText, "later");
  EXPECT_TRUE(Picture(1).isText);
}

}  // namespace

namespace {

// Covers shows whose four corners are placed one by one. The list holds a single picture at a
// time, so its last record is the one under test.
class PictureShowFreeTest : public picture_testing::PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WritePng("b.png", 20, 10);
    g_screenScale = 1;
  }
  // The list must not be empty, as back() on an empty vector is undefined.
  Vizu_Picture& Only() { return g_pictureList.pictures.back(); }
  // The zoom of 200 and the angle of 900 are there to be noticed: a test can tell whether the show
  // took them over or put them back to 100 and 0.
  static PictureShowArgs Args(int32_t frames) {
    PictureShowArgs a;
    a.frames = frames;
    a.zoomX = 200;
    a.angle = 900;
    return a;
  }
};

TEST_F(PictureShowFreeTest, AfterAPlainShowTheCornersMoveFromTheDrawnBox) {
  g_editorVersion = 320;
  PictureShowArgs plain;
  plain.x = 10;
  plain.y = 20;
  ShowPictures(1, 1, "b.png", plain, false);
  // Ends any move, so the picture counts as being at rest when it is drawn. The draw has to come
  // before the next show, which takes its starting corners from the drawn box.
  Only().framesLeft = -1;
  Only().Draw(false);
  ShowFreeTransformPictures(1, 1, "b.png", 1, 1, {100, 100, 200, 100, 100, 200, 200, 200}, Args(30));
  Vizu_Picture& p = Only();
  EXPECT_TRUE(p.freeTransform);
  // The corners run top left, top right, bottom left, bottom right. The 20 x 10 image at (10, 20)
  // reaches to 10 + 20 = 30 and 20 + 10 = 30.
  EXPECT_EQ(p.freeCorners->cornerXFrom, (std::array<double, 4>{10, 30, 10, 30}));
  EXPECT_EQ(p.freeCorners->cornerYFrom, (std::array<double, 4>{20, 20, 30, 30}));
  EXPECT_EQ(p.freeCorners->cornerX, (std::array<double, 4>{100, 200, 100, 200}));
  EXPECT_EQ(p.framesLeft, 30);
}

TEST_F(PictureShowFreeTest, FromVersion312TheShowNeitherTurnsNorZooms) {
  // The two versions on either side of the change: 312 ignores the zoom and angle from Args, 311
  // still applies them.
  for (const auto& [version, zoom, angle] : {std::tuple{312, 100, 0}, std::tuple{311, 200, 900}}) {
    g_editorVersion = version;
    ShowFreeTransformPictures(1, 1, "b.png", 1, 1, {0, 0, 10, 0, 0, 10, 10, 10}, Args(0));
    EXPECT_EQ(Only().zoomX, zoom) << version;
    EXPECT_EQ(Only().angle, angle) << version;
    // The list is emptied so that the second version starts from a new record and inherits nothing
    // from the first.
    g_pictureList.Clear(true);
    ResetPictureList();
  }
}

TEST_F(PictureShowFreeTest, ARelativeShowShiftsEveryCorner) {
  g_editorVersion = 320;
  ShowFreeTransformPictures(1, 1, "b.png", 1, 1, {0, 0, 10, 0, 0, 10, 10, 10}, Args(0));
  Only().framesLeft = -1;
  PictureShowArgs a = Args(0);
  a.relative = true;
  // Here the eight numbers are offsets, an x and a y for each corner. With (10, 0) four times, x
  // goes from 0, 10, 0, 10 to 10, 20, 10, 20 and y does not change.
  ShowFreeTransformPictures(1, 1, "b.png", 1, 1, {10, 0, 10, 0, 10, 0, 10, 0}, a);
  EXPECT_EQ(Only().freeCorners->cornerX, (std::array<double, 4>{10, 20, 10, 20}));
  EXPECT_EQ(Only().freeCorners->cornerY, (std::array<double, 4>{0, 0, 10, 10}));
}

}  // namespace
