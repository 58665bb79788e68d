// The demo's title screen in a whole run. Until the interpreter's picture
// and effect commands exist, a scripted interpreter seam plays the title's
// stored common event (its picture and effect commands, read back from the
// game's data in the builder's operand layout), then moves, turns, fades,
// filters and erases the pictures at fixed frames. Presented frames are
// compared with golden images, and the logo's mouse-over property follows a
// scripted mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builder/event_script_pictures.h"
#include "data/event_command_codes.h"
#include "demo_title.h"
#include "game_run_fixture.h"
#include "golden.h"
#include "data/database_files.h"
#include "picture/pictures.h"
#include "shell/game_database_seam.h"
#include "state/database_seam.h"
#include "platform/backend/headless/input_script.h"
#include "state/interpreter_seam.h"

namespace {

using game_testing::GameRunTest;

int32_t Operand(const EventCommand& command, size_t n) {
  return n < command.arguments.size() ? command.arguments[n] : 0;
}

Vizu_Picture* Picture(int32_t number) {
  int32_t position = 0;
  FindPictureIndex(number, position);
  auto& pictures = g_pictureList.pictures;
  if (position < 0 || position >= static_cast<int32_t>(pictures.size())) return nullptr;
  Vizu_Picture& p = pictures[static_cast<size_t>(position)];
  return p.number == number ? &p : nullptr;
}

// The picture command's forms the title uses: shows of a file, a window or
// a text with every value given, a move, an erase.
void PlayPictureCommand(const EventCommand& c) {
  const int32_t flags = Operand(c, PICTURE_OPERAND_FLAGS);
  const int32_t number = Operand(c, PICTURE_OPERAND_NUMBER);
  const int32_t operation = flags & 15, display = (flags >> 4) & 15, blend = (flags >> 8) & 15;
  const bool relative = ((flags >> 16) & 15) == 1;
  const int32_t zoomMode = (flags >> 20) & 15;
  const int32_t zoom = zoomMode == PICTURE_ZOOM_KEEP ? PICTURE_KEEP : Operand(c, PICTURE_OPERAND_ZOOM);
  const std::string text = c.strings.empty() ? std::string() : c.strings[0];
  if (operation == PICTURE_OP_SHOW) {
    PictureShowArgs args;
    args.divX = Operand(c, PICTURE_OPERAND_DIV_X);
    args.divY = Operand(c, PICTURE_OPERAND_DIV_Y);
    args.x = Operand(c, PICTURE_OPERAND_X);
    args.y = Operand(c, PICTURE_OPERAND_Y);
    args.pattern = Operand(c, PICTURE_OPERAND_PATTERN);
    args.opacity = Operand(c, PICTURE_OPERAND_OPACITY);
    args.flags = blend | ((flags & PICTURE_COMMAND_BLEND_512) ? 512 : (flags & PICTURE_COMMAND_BLEND_256) ? 256 : 0);
    args.frames = Operand(c, PICTURE_OPERAND_FRAMES);
    args.zoomX = args.zoomY = zoom;
    args.angle = Operand(c, PICTURE_OPERAND_ANGLE);
    args.anchor = (flags >> 12) & 15;
    args.color = Operand(c, PICTURE_OPERAND_COLOR);
    args.delay = Operand(c, PICTURE_OPERAND_DELAY);
    args.relative = relative;
    if (display == PICTURE_DISPLAY_TEXT) {
      ShowTextPictures(number, number, text, args);
    } else {
      ShowPictures(number, number, text, args, display == PICTURE_DISPLAY_WINDOW);
    }
  } else if (Vizu_Picture* p = Picture(number); p && operation == PICTURE_OP_MOVE) {
    p->Move(Operand(c, PICTURE_OPERAND_X), Operand(c, PICTURE_OPERAND_Y), Operand(c, PICTURE_OPERAND_PATTERN),
            Operand(c, PICTURE_OPERAND_OPACITY), blend, Operand(c, PICTURE_OPERAND_FRAMES), zoom, zoom,
            Operand(c, PICTURE_OPERAND_ANGLE), Operand(c, PICTURE_OPERAND_COLOR), Operand(c, PICTURE_OPERAND_DELAY),
            relative);
  } else if (p && operation == PICTURE_OP_ERASE) {
    p->Erase(Operand(c, PICTURE_OPERAND_FRAMES), Operand(c, PICTURE_OPERAND_DIV_X), PICTURE_COLOR_KEEP_BIT);
  }
}

void PlayEffectCommand(const EventCommand& c) {
  const int32_t flags = Operand(c, EFFECT_OPERAND_FLAGS);
  if ((flags & 15) != EFFECT_TARGET_PICTURES) return;
  const int32_t a = Operand(c, EFFECT_OPERAND_FIRST), b = Operand(c, EFFECT_OPERAND_LAST);
  ApplyPictureEffect(std::min(a, b), std::max(a, b), (flags >> 4) & 255, Operand(c, EFFECT_OPERAND_P1),
                     Operand(c, EFFECT_OPERAND_P2), Operand(c, EFFECT_OPERAND_P3), Operand(c, EFFECT_OPERAND_FRAMES));
}

// The main interpreter of the run: the title's common event on the first
// update, then the test's own steps; property 8 of the logo is noted every
// frame.
class TitleScriptSeam final : public InterpreterSeam {
 public:
  void UpdateMainInterpreter() override {
    ++frame;
    if (frame == 1) {
      for (const EventCommand& c : g_commonEvents.at(DEMO_TITLE_EVENT).commands) {
        if (c.code() == CMD_PICTURE) PlayPictureCommand(c);
        if (c.code() == CMD_EFFECT) PlayEffectCommand(c);
      }
    } else if (frame == 80) {
      // The logo turns an eighth and shrinks to the top right; the prompt
      // turns and grows; the sky's hue turns; the panel fades out.
      Picture(DEMO_TITLE_LOGO)->Move(480, 80, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 20, 60, 60, 450,
                                     PICTURE_COLOR_KEEP_BIT, 0, false);
      Picture(DEMO_TITLE_PROMPT)->Move(320, 250, PICTURE_KEEP, PICTURE_KEEP, PICTURE_BLEND_KEEP, 20, 200, 150, 300,
                                       PICTURE_COLOR_KEEP_BIT, 0, false);
      ApplyPictureEffect(DEMO_TITLE_BACK, DEMO_TITLE_BACK, 21, 120, 0, 0, 0);
      Picture(DEMO_TITLE_PANEL)->Erase(20, 0, PICTURE_COLOR_KEEP_BIT);
    } else if (frame == 110) {
      // Everything fades out, the sprite at once.
      for (int32_t number : {DEMO_TITLE_BACK, DEMO_TITLE_LOGO, DEMO_TITLE_PROMPT}) {
        Picture(number)->Erase(10, 0, PICTURE_COLOR_KEEP_BIT);
      }
      Picture(DEMO_TITLE_SPRITE)->Erase(0, 0, PICTURE_COLOR_KEEP_BIT);
    }
    if (Vizu_Picture* logo = Picture(DEMO_TITLE_LOGO)) mouseOverLogo[frame] = logo->GetProperty(8);
    picturesLeft[frame] = g_pictureList.pictures.size();
  }
  int frame = 0;
  std::map<int, int32_t> mouseOverLogo;
  std::map<int, size_t> picturesLeft;
};

class DemoTitleRunTest : public GameRunTest {
 protected:
  // The databases are read as the program reads them: the text colours of
  // the prompt come from the system database.
  void SetUp() override {
    GameRunTest::SetUp();
    InstallDatabaseSeam(MakeGameDatabaseSeam());
  }
  void TearDown() override {
    g_pictureList.Clear(true);
    ReleaseGraphCache();
    InstallDatabaseSeam(nullptr);
    ResetDatabases();
    GameRunTest::TearDown();
  }
};

TEST_F(DemoTitleRunTest, TheTitlePlaysSettlesAndIsTakenDown) {
  auto owned = std::make_unique<TitleScriptSeam>();
  TitleScriptSeam& seam = *owned;
  InstallInterpreterSeam(std::move(owned));
  // The mouse rests on the logo's centre, then near the top-left corner of
  // its settled box: outside while the logo is small and turned, inside
  // once it has settled, outside again when it has moved away.
  platform::InputScript mouse;
  std::string error;
  ASSERT_TRUE(platform::ParseInputScript("0 mouse move 320 150\n20 mouse move 200 108\n", mouse, error)) << error;
  window().SetInputScript(std::move(mouse));
  const int shots[] = {20, 75, 95, 125};
  for (int frame : shots) window().KeepFrame(frame);
  InstallFrameSteps(std::make_unique<game_testing::UndrawnMapSteps>());

  Run(130);

  EXPECT_EQ(seam.mouseOverLogo.at(10), 1);
  EXPECT_EQ(seam.mouseOverLogo.at(40), 0);
  EXPECT_EQ(seam.mouseOverLogo.at(75), 1);
  EXPECT_EQ(seam.mouseOverLogo.at(105), 0);
  EXPECT_EQ(seam.picturesLeft.at(75), 5u);
  EXPECT_EQ(seam.picturesLeft.at(105), 4u) << "the panel has faded out";
  EXPECT_EQ(seam.picturesLeft.at(125), 0u);
  for (int frame : shots) {
    const platform::FrameBuffer* kept = window().KeptFrame(frame);
    ASSERT_NE(kept, nullptr) << frame;
    EXPECT_TRUE(render_testing::MatchesGolden("demo_title_" + std::to_string(frame), kept->View(), 2));
  }
  EXPECT_FALSE(std::filesystem::exists(game() / "Vizu_ErrorLog.txt")) << folder().Read("Vizu_ErrorLog.txt");
}

}  // namespace
