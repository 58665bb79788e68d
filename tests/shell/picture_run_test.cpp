// Pictures in a whole run of the demo game: a scripted interpreter step
// shows, re-shows, delays and fades pictures at fixed frames; the picture
// list, the shared file rows and the error log are checked at the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game_run_fixture.h"
#include "picture/pictures.h"
#include "runtime/error_box_host.h"
#include "shell/frame_steps.h"

namespace {

using game_testing::GameRunTest;

class PictureScript : public FrameSteps {
 public:
  explicit PictureScript(std::vector<int32_t>& numbersAt100) : numbersAt100_(numbersAt100) {}
  void MainInterpreter() override {
    FrameSteps::MainInterpreter();
    ++frame_;
    // The reports go to the kit's message box (recorded by the headless
    // backend) instead of the game's error box, which would wait for a key.
    if (frame_ == 1) InstallErrorBoxHost(nullptr);
    PictureShowArgs args;
    if (frame_ == 2) {
      ShowPictures(1, 1, "Picture/TitleBack.png", args, false);
      PictureShowArgs sheet = args;
      sheet.divX = 4;
      ShowPictures(2, 3, "Picture/Sprites.png", sheet, false);
      ShowPictures(5, 5, "Picture/Missing.png", args, false);
      ShowPictures(6, 6, "Picture/intro.mp4", args, false);
      PictureShowArgs later = args;
      later.delay = 30;
      ShowPictures(10, 10, "Picture/TitleLogo.png", later, false);
    } else if (frame_ == 40) {
      ShowPictures(2, 2, "Picture/TitleLogo.png", args, false);
    } else if (frame_ == 60) {
      int32_t position = 0;
      FindPictureIndex(3, position);
      g_pictureList.pictures.at(static_cast<size_t>(position)).Erase(10, 0, PICTURE_COLOR_KEEP_BIT);
    } else if (frame_ == 100) {
      for (const Vizu_Picture& p : g_pictureList.pictures) numbersAt100_.push_back(p.number);
      for (const PictureFileRow& row : g_pictureFiles) rowsAt100.push_back(row.name);
    }
  }
  std::vector<std::string> rowsAt100;

 private:
  std::vector<int32_t>& numbersAt100_;
  int frame_ = 0;
};

class PictureRunTest : public GameRunTest {
 protected:
  void TearDown() override {
    g_pictureList.Clear(true);
    ReleaseGraphCache();
    GameRunTest::TearDown();
  }
};

TEST_F(PictureRunTest, ShowsReShowsDelaysAndFadesOverAWholeRun) {
  const char mp4[] = "\0\0\0\x18" "ftypisom\0\0\0\0";
  folder().Write("Data/Picture/intro.mp4", std::string_view(mp4, sizeof mp4 - 1));
  std::vector<int32_t> numbers;
  auto script = std::make_unique<PictureScript>(numbers);
  PictureScript* steps = script.get();
  InstallFrameSteps(std::move(script));
  EXPECT_EQ(Run(120), 0);
  EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 10}));
  // The sprite sheet went with its last picture; the logo's row is shared by 2 and 10.
  EXPECT_EQ(steps->rowsAt100, (std::vector<std::string>{"Picture/TitleBack.png", "Picture/TitleLogo.png"}));
  const std::string log = folder().Read("Vizu_ErrorLog.txt");
  EXPECT_NE(log.find("Picture/Missing.png"), std::string::npos) << log;
  EXPECT_NE(log.find("Picture/intro.mp4"), std::string::npos) << log;
  EXPECT_NE(log.find("only Ogg Theora"), std::string::npos) << log;
}

}  // namespace
