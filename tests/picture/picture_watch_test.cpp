// The picture watch: a delayed show, move or erase of a watched picture in
// a test play with the debug window open carries its watch line, which the
// update writes to the running log when the command runs; other pictures,
// a closed window or a normal play carry none.
#include <gtest/gtest.h>

#include "catalogue/system_language.h"
#include "picture_fixture.h"
#include "runtime/error_log.h"

namespace {

using picture_testing::PictureTest;

class PictureWatchTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WritePng("a.png", 8, 8);
    g_testPlay = 1;
    host_->debugWindowOpen = true;
    host_->watched = {3};
    reportHost_->location = RunningLocation{7, -1, 12};
    g_errorLogText.clear();
    // The fixed texts in the catalogue's own language.
    savedLanguage_ = g_systemLanguage;
    g_systemLanguage = LANGUAGE_JAPANESE;
  }
  void TearDown() override {
    g_systemLanguage = savedLanguage_;
    g_errorLogText.clear();
    PictureTest::TearDown();
  }
  static Vizu_Picture& Picture(int32_t number) {
    int32_t position = 0;
    FindPictureIndex(number, position);
    return g_pictureList.pictures.at(static_cast<size_t>(position));
  }
  static PictureShowArgs Delayed(int32_t delay) {
    PictureShowArgs args;
    args.delay = delay;
    return args;
  }
  // The watch text queued with the picture's last delayed command.
  static std::string QueuedWatch(int32_t number) {
    const auto& texts = Picture(number).delays->delayTexts.back();
    return texts.size() >= 2 ? texts[1] : "(none)";
  }
  int32_t savedLanguage_ = 0;
};

TEST_F(PictureWatchTest, AWatchedShowCarriesItsLineAndTheUpdateLogsIt) {
  ShowPictures(3, 4, "a.png", Delayed(5), false);
  const std::string line = "# PictureWatch=> 3 <New/D>\r\n     -->[MapEv7/12行]";
  EXPECT_EQ(QueuedWatch(3), line);
  EXPECT_EQ(QueuedWatch(4), "") << "picture 4 is not watched";
  for (int i = 0; i < 5; ++i) UpdatePictures();
  EXPECT_EQ(g_errorLogText, "");
  UpdatePictures();  // the sixth update runs the show
  // The log holds the game's code page: Shift_JIS here, where 行 is 8D 73.
  EXPECT_EQ(g_errorLogText, "# PictureWatch=> 3 <New/D>\r\n     -->[MapEv7/12\x8D" "s]\r\n");
  EXPECT_FALSE(Picture(3).hidden);
}

TEST_F(PictureWatchTest, MovesErasesAndWindowShowsNameTheirCommand) {
  reportHost_->location = RunningLocation{-1, 5, 3};
  ShowPictures(3, 3, "a.png", PictureShowArgs{}, false);
  Vizu_Picture& p = Picture(3);
  p.Move(10, 10, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 0, PICTURE_KEEP, PICTURE_KEEP, PICTURE_KEEP,
         PICTURE_COLOR_KEEP_BIT, 4, false);
  EXPECT_EQ(QueuedWatch(3), "# PictureWatch=> 3 <Move/D>\r\n     -->[ｺﾓﾝ5/3行]");
  p.Erase(10, 4, PICTURE_COLOR_KEEP_BIT);
  EXPECT_EQ(QueuedWatch(3), "# PictureWatch=> 3 <Delete/D>\r\n     -->[ｺﾓﾝ5/3行]");
  PictureShowArgs window = Delayed(2);
  window.divX = window.divY = 24;
  ShowPictures(3, 3, "a.png", window, true);
  EXPECT_EQ(QueuedWatch(3), "# PictureWatch=> 3 <New/D>\r\n     -->[ｺﾓﾝ5/3行]");
}

TEST_F(PictureWatchTest, NothingIsCarriedOutsideAnOpenTestPlay) {
  host_->debugWindowOpen = false;
  ShowPictures(3, 3, "a.png", Delayed(5), false);
  EXPECT_EQ(Picture(3).delays->delayTexts.back().size(), 1u);
  EXPECT_EQ(Picture(3).DescribeForWatch(0), "");
  host_->debugWindowOpen = true;
  g_testPlay = 0;
  ShowPictures(3, 3, "a.png", Delayed(5), false);
  EXPECT_EQ(Picture(3).delays->delayTexts.back().size(), 1u);
}

}  // namespace
