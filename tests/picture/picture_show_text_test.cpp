// Text pictures: every show fades in from nothing, an image picture shown
// as text gives up its file, and the size is what the text engine measures.
#include <gtest/gtest.h>

#include "picture_fixture.h"

namespace {

using picture_testing::PictureTest;

class PictureShowTextTest : public PictureTest {
 protected:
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
  for (int i = 0; i < 20; ++i) p.Update();
  ShowTextPictures(1, 1, "Press X", Args(10));
  EXPECT_EQ(Picture(1).opacityFrom, 0);
  EXPECT_EQ(Picture(1).framesLeft, 10);
  EXPECT_EQ(Picture(1).text.sourceText, "Press X");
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
  EXPECT_EQ(g_erasedPictureFiles.count("a.png"), 1u);
}

TEST_F(PictureShowTextTest, TheSizeIsTheMeasuredText) {
  ShowTextPictures(1, 1, "", Args(0));
  Vizu_Picture& p = Picture(1);
  int32_t w = -1, h = -1;
  p.text.Measure(w, h);
  EXPECT_EQ(p.cellWidth, w);
  EXPECT_EQ(p.cellHeight, h);
}

TEST_F(PictureShowTextTest, ADelayedTextShowKeepsItsText) {
  PictureShowArgs args = Args(0);
  args.delay = 2;
  ShowTextPictures(1, 1, "later", args);
  ASSERT_FALSE(g_pictureList.pictures.empty());
  for (int i = 0; i < 3; ++i) Picture(1).Update();
  EXPECT_EQ(Picture(1).text.sourceText, "later");
  EXPECT_TRUE(Picture(1).isText);
}

}  // namespace
