// The name forms: shape specs of window-kind pictures, the cut form and
// names beginning with "<" that name no file.
#include <gtest/gtest.h>

#include "picture/picture_name_forms.h"
#include "picture_fixture.h"

namespace {

using picture_testing::PictureTest;

// Shows pictures whose names are shape specs, cut forms or near misses of them, and checks the
// record each leaves in g_pictureList. ShowWindow passes true as the last argument of
// ShowPictures, which lets a name be read as a shape; with false the same name is a file name.
// Besides the picture's fields, the tests look at reports_ for what was told and at host_->reads
// for the files that were opened.
class NameFormTest : public PictureTest {
 protected:
  const Vizu_Picture& ShowWindow(const std::string& name) {
    PictureShowArgs args;
    args.divX = 100;
    args.divY = 50;
    ShowPictures(1, 1, name, args, true);
    return g_pictureList.pictures.at(0);
  }
};

TEST_F(NameFormTest, ShapeSpecs) {
  // The gradient rows pin down how the parameter is formed: 999 and 000 give 999000, while 9A9 and
  // 000 give 9 and not 9000, so nothing after the letter counts. The last two columns are the
  // number of reports and whether the picture ends up erased.
  const struct {
    const char* name;
    int32_t shape, param, filled;
    size_t reports;
    bool erased;
  } cases[] = {
      {"<SQUARE>", PICTURE_SHAPE_SQUARE, -1, 1, 0, false},
      {"<SQUARE>FRAME", PICTURE_SHAPE_SQUARE, -1, 0, 0, false},
      {"<LINE>FRAME", PICTURE_SHAPE_LINE, -1, 1, 0, false},
      {"<CIRCLE>", PICTURE_SHAPE_CIRCLE, -1, 1, 0, false},
      {"<CIRCLE>FRAME", PICTURE_SHAPE_CIRCLE, -1, 0, 0, false},
      {"<TRI-DOWN>", PICTURE_SHAPE_TRIANGLE, 1, 1, 0, false},
      {"<TRI-LEFT>", PICTURE_SHAPE_TRIANGLE, 2, 1, 0, false},
      {"<TRI-RIGHT>FRAME", PICTURE_SHAPE_TRIANGLE, 3, 0, 0, false},
      {"<TRI-UP>", PICTURE_SHAPE_TRIANGLE, 4, 1, 0, false},
      {"<TRI-up>", PICTURE_SHAPE_TRIANGLE, -1, 1, 1, false},  // reported, the old parameter kept
      {"<GRADX-999-000>", PICTURE_SHAPE_GRADIENT_X, 999000, 1, 0, false},
      {"<GRADY-911-119>", PICTURE_SHAPE_GRADIENT_Y, 911119, 1, 0, false},
      {"<GRADX-9A9-000>", PICTURE_SHAPE_GRADIENT_X, 9, 1, 0, false},  // a letter stops the digits
      {"<GRADX-999-0000>", PICTURE_SHAPE_NONE, -1, 1, 1, true},       // 16 characters: no shape
      {"<square>", PICTURE_SHAPE_NONE, -1, 1, 1, true},
  };
  for (const auto& c : cases) {
    // Each row needs a fresh picture: a bad triangle direction keeps the old parameter, so the -1
    // expected for <TRI-up> holds only if no earlier row's direction is left.
    ResetPictureState();
    reports_.clear();
    const Vizu_Picture& p = ShowWindow(c.name);
    EXPECT_EQ(p.erased, c.erased) << c.name;
    EXPECT_EQ(reports_.size(), c.reports) << c.name;
    if (c.erased) continue;
    EXPECT_EQ(p.shape, c.shape) << c.name;
    EXPECT_EQ(p.shapeParam, c.param) << c.name;
    EXPECT_EQ(p.shapeFilled, c.filled) << c.name;
    EXPECT_EQ(p.divX, 100) << c.name;
    EXPECT_EQ(p.divY, 50) << c.name;
  }
  EXPECT_TRUE(host_->reads.empty());
}

TEST_F(NameFormTest, AWrongTriangleDirectionKeepsTheEarlierOne) {
  ShowWindow("<TRI-LEFT>");
  // Shown again under the same number, the picture still holds the 2 of <TRI-LEFT>. Directions are
  // case-sensitive, so this one is reported and changes nothing.
  const Vizu_Picture& p = ShowWindow("<TRI-down>");
  EXPECT_EQ(p.shapeParam, 2);
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(NameFormTest, AShapeNameShownAsAPlainPictureIsAFileName) {
  ShowPictures(1, 1, "<SQUARE>", PictureShowArgs{}, false);
  EXPECT_TRUE(g_pictureList.pictures.at(0).erased);
  EXPECT_TRUE(host_->reads.empty());
}

TEST_F(NameFormTest, ACutIsClampedToTheImage) {
  WritePng("c.png", 48, 48);
  // On the 48 by 48 image the width of 64 comes down to 48, and a cut starting at row 32 has 48 -
  // 32 = 16 rows left.
  ShowPictures(1, 1, "<CUT/X0-64/Y32-96>c.png", PictureShowArgs{}, false);
  const Vizu_Picture& p = g_pictureList.pictures.at(0);
  ASSERT_FALSE(p.erased);
  EXPECT_EQ(p.cut.Read().enabled, 1);
  EXPECT_EQ(p.cut.Read().x, 0);
  EXPECT_EQ(p.cut.Read().y, 32);
  EXPECT_EQ(p.cut.Read().width, 48);
  EXPECT_EQ(p.cut.Read().height, 16);
  EXPECT_EQ(p.cellWidth, 48);
  EXPECT_EQ(p.cellHeight, 16);
  EXPECT_EQ(p.fileName, "c.png");
}

TEST_F(NameFormTest, CutFormsThatNameNoFileOpenNothing) {
  const struct {
    const char* name;
    bool cut;  // taken as a cut form: at least 14 characters
  } cases[] = {
      {"<CUT/X0-64/Y32-96", true},
      {"<CUT/X0-1/Y0-1>", true},
      {"<CUT/X0-1/Y0-1", true},  // exactly the shortest
      {"<CUT/X0-1/Y0-", false},
      {"<CUT/X1>", false},
  };
  for (const auto& c : cases) {
    ResetPictureState();
    ShowPictures(1, 1, c.name, PictureShowArgs{}, false);
    EXPECT_TRUE(g_pictureList.pictures.at(0).erased) << c.name;
    // The cut flag is set even on an erased picture, which shows that the form was recognised
    // although no file name followed it.
    EXPECT_EQ(g_pictureList.pictures.at(0).cut.Read().enabled, c.cut ? 1 : 0) << c.name;
  }
  for (const auto& [path, count] : host_->reads) EXPECT_EQ(path.find('<'), std::string::npos) << path;
}

TEST(NameFormNumbers, DigitsSaturateInsteadOfOverflowing) {
  // Index 6 is the first digit after "<CUT/X".
  EXPECT_EQ(ReadDecimalDigits("<CUT/X99999999999999-1", 6), INT32_MAX);
  EXPECT_EQ(ReadDecimalDigits("12a3", 0), 12);
  EXPECT_EQ(ReadDecimalDigits("x", 0), 0);
  EXPECT_EQ(ReadDecimalDigits("12", 5), 0);
}

}  // namespace
