// The error box on the game screen: where its lines go, what it draws, and
// its wait for the player (a new press, a held button, the system keys, a
// closing window).
#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "catalogue/system_language.h"
#include "fake_kit.h"
#include "golden.h"
#include "platform/font/font_system.h"
#include "platform/kit.h"
#include "platform/render/renderer.h"
#include "runtime/error_box.h"
#include "runtime/error_box_drawing.h"
#include "runtime/error_box_host.h"

namespace {

// What the box did with its host.
struct BoxRecord {
  // Declared before the renderer and the fonts, which are both built from it: members are
  // constructed in this order and destroyed in reverse.
  platform::HandleRegistry handles;
  platform::Renderer screen{handles, 640, 480};
  platform::FontSystem fonts{handles};
  std::deque<ErrorBoxInput> inputs;  // one per poll; nothing pressed once used up
  int polls = 0;
  int presents = 0;
  int systemKeyRuns = 0;
};

// Keeps only a reference to the record, so a test can still read the counts after the host has
// been handed over to InstallErrorBoxHost.
class ScreenBoxHost final : public ErrorBoxHost {
 public:
  explicit ScreenBoxHost(BoxRecord& record) : record_(record) {}
  platform::Renderer* Screen() override { return &record_.screen; }
  platform::FontSystem* Fonts() override { return &record_.fonts; }
  void Present() override { ++record_.presents; }
  // A script's last entry repeats for as long as the box polls: {kHeld} is a button down on every
  // poll. An empty script reads as nothing pressed.
  ErrorBoxInput PollInput() override {
    ++record_.polls;
    if (record_.inputs.empty()) return {};
    const ErrorBoxInput input = record_.inputs.front();
    if (record_.inputs.size() > 1) record_.inputs.pop_front();  // the last one stays
    return input;
  }
  void HandleSystemKeys() override { ++record_.systemKeyRuns; }
  int32_t StandardFontSize() override { return 18; }

 private:
  BoxRecord& record_;
};

class ErrorBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallErrorBoxHost(std::make_unique<ScreenBoxHost>(record_)); }
  void TearDown() override {
    // The installed host refers to record_, so it is taken out before the fixture's members are
    // destroyed.
    InstallErrorBoxHost(nullptr);
    SetSystemLanguage(LANGUAGE_ENGLISH);
  }

  ErrorBoxOutcome Show(const ErrorBoxText& text = {"message", "line 2", "line 3"}) {
    return ShowErrorBox(text, 640);
  }

  // Comes before record_, so the fake kit is in place while the renderer and fonts are built, and
  // outlives them.
  runtime_testing::ScopedFakeKit kit_;
  BoxRecord record_;
};

// A new press sets the held flag as well; kHeld sets that flag alone, for a button that was
// already down.
constexpr ErrorBoxInput kPressed{true, true, false};
constexpr ErrorBoxInput kHeld{false, true, false};
constexpr ErrorBoxInput kNothing{};
constexpr ErrorBoxInput kSystemKey{false, false, true};

TEST_F(ErrorBoxTest, DrawsTheBandAndTheLinesOnTheScreenAndPresentsIt) {
  record_.inputs = {kPressed};
  EXPECT_EQ(Show(), ErrorBoxOutcome::Acknowledged);
  const platform::FrameView frame = record_.screen.Screen();
  // Black under the band at 240 of 255 gives (0, 47, 0).
  EXPECT_EQ(frame.At(600, 192), 0xFF002F00u);
  // Rows 192 and 287 are the band's first and last, 96 rows in all; the rows just outside them
  // stay black.
  EXPECT_EQ(frame.At(600, 287), 0xFF002F00u);
  EXPECT_EQ(frame.At(600, 191), 0xFF000000u);
  EXPECT_EQ(frame.At(600, 288), 0xFF000000u);
  // White text on each of the three lines.
  for (const int top : {200, 234, 260}) {
    // Counts bright pixels in a window of 70 by 12. The band's own low byte is 0, so only text can
    // pass 160.
    int light = 0;
    for (int y = top; y < top + 12; ++y)
      for (int x = 10; x < 80; ++x) light += (frame.At(x, y) & 0xFF) > 160;
    EXPECT_GT(light, 20) << top;
  }
  EXPECT_EQ(record_.presents, 1);
  EXPECT_TRUE(kit_.messageBoxes().empty());
}

TEST_F(ErrorBoxTest, LeavesTheDrawStateAndTargetAsItFoundThem) {
  const int image = record_.screen.MakeImage(8, 8, true);
  // With an image as the target, the box has to switch to the screen to draw and then switch back.
  record_.screen.SetDrawTarget(image);
  record_.screen.SetBlendMode(2, 77);
  record_.inputs = {kPressed};
  Show();
  EXPECT_EQ(record_.screen.DrawTarget(), image);
  EXPECT_EQ(record_.screen.State().blend, platform::BlendMode::Add);
  EXPECT_EQ(record_.screen.State().opacity, 77);
}

TEST_F(ErrorBoxTest, UsesTheCataloguesFaceAndPutsTheStandardSizeBack) {
  SetSystemLanguage(LANGUAGE_JAPANESE);
  record_.inputs = {kPressed};
  Show();
  EXPECT_EQ(record_.fonts.DefaultFace(), "Meiryo");
  EXPECT_EQ(record_.fonts.DefaultFontSize(), 18);
  SetSystemLanguage(LANGUAGE_ENGLISH);
  // The script still holds its last entry, kPressed, so this second box also closes without being
  // given new input.
  Show();
  EXPECT_EQ(record_.fonts.DefaultFace(), "MS Gothic");
}

TEST_F(ErrorBoxTest, ANewPressClosesTheBox) {
  record_.inputs = {kNothing, kNothing, kPressed};
  EXPECT_EQ(Show(), ErrorBoxOutcome::Acknowledged);
  EXPECT_EQ(record_.polls, 3);
}

TEST_F(ErrorBoxTest, AButtonHeldFromTheStartClosesItAfterElevenPasses) {
  record_.inputs = {kHeld};
  EXPECT_EQ(Show(), ErrorBoxOutcome::Acknowledged);
  // The eleventh held poll closes the box; ten are not enough.
  EXPECT_EQ(record_.polls, 11);
}

TEST_F(ErrorBoxTest, LettingGoStartsTheHeldCountAgain) {
  record_.inputs = {kHeld, kHeld, kHeld, kHeld, kHeld, kNothing, kHeld};
  Show();
  // Five held polls and one release make 6, then a full count of 11 follows. Had the release only
  // paused the count, the box would have closed at poll 12.
  EXPECT_EQ(record_.polls, 6 + 11);
}

TEST_F(ErrorBoxTest, ASystemKeyRunsTheSystemKeysOnceAndClosesIt) {
  record_.inputs = {kNothing, kSystemKey};
  EXPECT_EQ(Show(), ErrorBoxOutcome::Acknowledged);
  EXPECT_EQ(record_.systemKeyRuns, 1);
  EXPECT_EQ(record_.polls, 2);
}

TEST_F(ErrorBoxTest, AClosingWindowEndsTheWait) {
  record_.inputs = {kNothing};
  kit_.CloseWindowAtNextPump();
  EXPECT_EQ(Show(), ErrorBoxOutcome::WindowClosed);
  EXPECT_EQ(record_.polls, 0);  // noticed by the pumps right after the box was shown
}

TEST_F(ErrorBoxTest, EachPassWaitsSixteenMilliseconds) {
  record_.inputs = {kNothing, kNothing, kNothing, kPressed};
  const int64_t before = kit_.clock().NowMicros();
  Show();
  // Four polls but three waits: the pass that sees the press ends without waiting.
  EXPECT_EQ(kit_.clock().NowMicros() - before, 3 * 16000);
}

TEST_F(ErrorBoxTest, AFrameLimitEndsTheWaitCountingEachPassAsAFrame) {
  record_.inputs = {kNothing};
  platform::Kit& kit = platform::TheKit();
  kit.SetFrameLimit(30);
  for (int i = 0; i < 10; ++i) kit.CountFrame();  // frames the game ran before the box
  EXPECT_EQ(Show(), ErrorBoxOutcome::WindowClosed);
  // Ten of the 30 frames were already counted before the box, which leaves 20 passes.
  EXPECT_EQ(record_.polls, 20);
  EXPECT_EQ(record_.presents, 20) << "the box is shown again on each frame it waits";
  // The outcome is the same as for a closed window, so the kit is also asked whether the limit cut
  // the wait short.
  EXPECT_TRUE(kit.ModalWaitCutShort());
}

TEST_F(ErrorBoxTest, APressBeforeTheFrameLimitClosesTheBoxAsUsual) {
  record_.inputs = {kNothing, kNothing, kPressed};
  platform::TheKit().SetFrameLimit(30);
  EXPECT_EQ(Show(), ErrorBoxOutcome::Acknowledged);
  EXPECT_FALSE(platform::TheKit().ModalWaitCutShort());
}

TEST_F(ErrorBoxTest, WithoutAScreenTheKitsMessageBoxStandsIn) {
  // Takes out the host that SetUp installed, leaving the box no screen to draw on.
  InstallErrorBoxHost(nullptr);
  EXPECT_EQ(Show(), ErrorBoxOutcome::Acknowledged);
  EXPECT_EQ(kit_.messageBoxes().size(), 1u);
}

TEST_F(ErrorBoxTest, MatchesItsGoldenImage) {
  const platform::FrameBuffer background = render_testing::GoldenBackground(640, 480);
  // The band is not fully opaque, so a picture beneath it also puts the blending into the compared
  // image.
  record_.screen.DrawImage(0, 0, record_.screen.AddImagePixels(background.View(), false), false);
  record_.inputs = {kPressed};
  ShowErrorBox({"Error: the picture \"Title.png\" could not be read. 画像が読み込めません。", "Data/Picture/Title.png",
                " -->[MapEv 3/Common5/12line]"},
               640);
  EXPECT_TRUE(render_testing::MatchesGolden("error_box", record_.screen.Screen()));
}

// --- Line layout -------------------------------------------------------------

struct LayoutCase {
  int32_t messageWidth, line2Width, line3Width;
  std::vector<int32_t> ys;
  const char* name;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class ErrorBoxLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ErrorBoxLayout, SplitsTheFirstTwoLinesWhenTooWide) {
  const LayoutCase& c = GetParam();
  const ErrorBoxText text{"message!", "line 2!!", "line 3"};
  // Widths are looked up by a line's whole text, so the three texts must differ. A half matches
  // neither of the first two and would get line three's width.
  const auto width = [&](std::string_view line) {
    return line == text.message ? c.messageWidth : line == text.line2 ? c.line2Width : c.line3Width;
  };
  std::vector<int32_t> ys;
  for (const ErrorBoxLine& line : LayOutErrorBox(text, 640, width)) ys.push_back(line.y);
  EXPECT_EQ(ys, c.ys);
}

// A line splits once its width reaches the screen's: 639 fits in 640, 640 does not. The second
// half goes 10 below the first (200 and 210, 234 and 244), and the other lines keep their places.
INSTANTIATE_TEST_SUITE_P(
    Widths, ErrorBoxLayout,
    ::testing::Values(LayoutCase{639, 639, 2000, {200, 234, 260}, "AllFitAndLineThreeNeverSplits"},
                      LayoutCase{640, 10, 10, {200, 210, 234, 260}, "MessageAtTheScreenWidthSplits"},
                      LayoutCase{10, 900, 10, {200, 234, 244, 260}, "LineTwoSplits"},
                      LayoutCase{700, 700, 10, {200, 210, 234, 244, 260}, "BothSplit"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(ErrorBoxLayoutText, HalvesAreCutAtACharacterStart) {
  // Every text measures 1000 here, the empty ones too, so only the first two results are checked.
  const auto lines = LayOutErrorBox({"ab漢字", "", ""}, 640, [](std::string_view) { return 1000; });
  ASSERT_GE(lines.size(), 2u);
  // Half of the 8 bytes falls inside "漢", so the cut moves back to its start.
  EXPECT_EQ(lines[0].text, "ab");
  // In UTF-8 "ab" takes bytes 0 and 1 and the first kanji bytes 2 to 4. The middle, 4, moves back
  // to 2, so both kanji land in the second half.
  EXPECT_EQ(lines[1].text, "漢字");
}

}  // namespace
