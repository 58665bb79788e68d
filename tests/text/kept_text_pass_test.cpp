// Text pictures that stand still: a pass over the same text, from the same
// state, with the same settings draws the kept strings without laying the
// text out and leaves the block as a layout would; a change of anything a
// pass reads lays it out again, drawing what a layout draws.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "data/basic_settings.h"
#include "state/startup_globals.h"
#include "text/font_cache.h"
#include "text/kept_text_pass.h"
#include "text/token_numbers.h"
#include "text_render_fixture.h"

namespace text_testing {
namespace {

std::string Describe(const std::vector<DrawCall>& draws) {
  std::ostringstream out;
  for (const DrawCall& d : draws)
    out << d.kind << ' ' << d.x << ',' << d.y << ' ' << d.scaleX << 'x' << d.scaleY << ' ' << d.angle << " \""
        << d.text << "\" " << d.colour << '/' << d.edge << " font " << d.font << '\n';
  return out.str();
}

Vizu_TextBlock WithoutKeptPass(Vizu_TextBlock block) {
  block.keptPass.reset();
  return block;
}

struct View {
  double scaleX = 1, scaleY = 1, angle = 0;
};

class KeptTextPassTest : public TextRenderTest {
 public:
  void SetSystemValue(int32_t n, int32_t value) { systemValues_[n] = value; }
  void SetColours(int32_t count) { SetColorCount(count); }

 protected:
  // Three lines, a colour and a size change, and an edge.
  Vizu_TextBlock Shown(double reveal) {
    Vizu_TextBlock block = Block("ab" + MakeNumberToken(TOKEN_COLOR, 2) + "c\nd" + MakeNumberToken(TOKEN_FONT_SIZE, 30) +
                                 "e\n" + MakeToken(TOKEN_EDGE_ON) + "fgh");
    block.BeginText();
    block.revealPos = reveal;
    block.originX = 12;
    block.originY = 7;
    return block;
  }
  std::string Draw(Vizu_TextBlock& block, const View& view = {}) {
    log_.draws.clear();
    DrawTextPicture(block, view.scaleX, view.scaleY, view.angle);
    return Describe(log_.draws);
  }
  // What a layout of `block` draws, and the block it leaves.
  std::string Laid(Vizu_TextBlock& block, const View& view = {}) {
    block.keptPass.reset();
    log_.draws.clear();
    block.Render(view.scaleX, view.scaleY, true, view.angle);
    return Describe(log_.draws);
  }
};

TEST_F(KeptTextPassTest, AStillTextIsDrawnAgainWithoutALayout) {
  Vizu_TextBlock block = Shown(1000);
  Vizu_TextBlock reference = block;
  const std::string laid = Laid(reference);
  ASSERT_FALSE(laid.empty());
  EXPECT_EQ(Draw(block), laid);
  EXPECT_FALSE(block.keptPass) << "the first pass starts from a fresh block";
  EXPECT_EQ(Draw(block), laid);
  ASSERT_TRUE(block.keptPass) << "the second leaves the block as it found it";
  EXPECT_TRUE(WithoutKeptPass(block) == reference);

  for (int frame = 0; frame < 3; ++frame) {
    block.revealPos += 8;  // the reveal grows every frame
    const double reveal = block.revealPos;
    log_.widthsAsked = 0;
    EXPECT_EQ(Draw(block), laid) << frame;
    EXPECT_EQ(log_.widthsAsked, 0) << "nothing laid out in frame " << frame;
    reference.revealPos = reveal;
    EXPECT_TRUE(WithoutKeptPass(block) == reference) << frame;
  }
}

struct ChangeCase {
  const char* name;
  double reveal;  // before the first pass
  std::function<void(KeptTextPassTest&, Vizu_TextBlock&, View&)> change;
};

void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class KeptTextPassChangeTest : public KeptTextPassTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(KeptTextPassChangeTest, IsLaidOutAgainAsALayoutWould) {
  Vizu_TextBlock block = Shown(GetParam().reveal);
  View view;
  Draw(block, view);
  Draw(block, view);
  ASSERT_TRUE(block.keptPass);
  GetParam().change(*this, block, view);
  Vizu_TextBlock reference = block;
  if (reference.sourceText != reference.begunText) reference.BeginText();
  const std::string laid = Laid(reference, view);
  log_.widthsAsked = 0;
  EXPECT_EQ(Draw(block, view), laid);
  EXPECT_GT(log_.widthsAsked, 0);
  EXPECT_TRUE(WithoutKeptPass(block) == reference);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptTextPassChangeTest,
    ::testing::Values(
        ChangeCase{"OriginMoved", 1000, [](KeptTextPassTest&, Vizu_TextBlock& b, View&) { b.originY += 3; }},
        ChangeCase{"Zoomed", 1000, [](KeptTextPassTest&, Vizu_TextBlock&, View& v) { v.scaleX = 2; }},
        ChangeCase{"Turned", 1000, [](KeptTextPassTest&, Vizu_TextBlock&, View& v) { v.angle = 0.5; }},
        ChangeCase{"TextChanged", 1000,
                   [](KeptTextPassTest&, Vizu_TextBlock& b, View&) {
                     b.sourceText += "i";
                     b.showAtOnce = 1;  // shown whole from its start again
                   }},
        ChangeCase{"RevealHeldBackThenGrown", 4, [](KeptTextPassTest&, Vizu_TextBlock& b, View&) { b.revealPos = 6; }},
        ChangeCase{"ShadowSwitchedOn", 1000, [](KeptTextPassTest& t, Vizu_TextBlock&, View&) { t.SetSystemValue(21, 2); }},
        ChangeCase{"FewerColours", 1000, [](KeptTextPassTest& t, Vizu_TextBlock&, View&) { t.SetColours(1); }},
        ChangeCase{"FontsCleared", 1000, [](KeptTextPassTest&, Vizu_TextBlock&, View&) { g_fontCache.Clear(); }},
        ChangeCase{"ScreenNarrowed", 1000, [](KeptTextPassTest&, Vizu_TextBlock&, View&) { g_screenWidth = 20; }}),
    [](const ::testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

// The text pictures' texts taking no room, from here to the end of the test
// (whatever room the test gives them meanwhile).
struct NoTextPictureTexts {
  NoTextPictureTexts() { SetTextPictureTextBytes(0); }
  ~NoTextPictureTexts() { SetTextPictureTextBytes(0); }
};

// What a kept pass holds (every string it drew, with its place) counts in
// the bound on the text pictures' texts: a turned text's pass is kept only
// within the room the texts leave, is drawn the same without being kept,
// and gives its bytes back when it goes.
TEST_F(KeptTextPassTest, AKeptPassCountsInTheTextPicturesBound) {
  const NoTextPictureTexts noTexts;
  g_editorVersion = 230;
  const View turned{1, 1, 0.17};
  const size_t before = KeptTextPassBytes();
  Vizu_TextBlock block = Shown(1000);
  const std::string drawn = Draw(block, turned);
  Draw(block, turned);
  ASSERT_TRUE(block.keptPass);
  const KeptTextPass& kept = *block.keptPass;
  const size_t bytes = kept.Bytes();
  EXPECT_GE(bytes, kept.draws.size() * sizeof(KeptStringDraw) + kept.drawnBytes.size() + kept.text.size());
  EXPECT_EQ(KeptTextPassBytes() - before, bytes);
  block.keptPass.reset();
  EXPECT_EQ(KeptTextPassBytes(), before) << "given back";

  SetTextPictureTextBytes(kMostTextPictureBytes - before - bytes + 1);
  EXPECT_EQ(Draw(block, turned), drawn);
  EXPECT_EQ(Draw(block, turned), drawn);
  EXPECT_FALSE(block.keptPass) << "past the room the texts leave";
  SetTextPictureTextBytes(kMostTextPictureBytes - before - bytes);
  Draw(block, turned);
  EXPECT_TRUE(block.keptPass) << "within it";
}

// Two text pictures whose passes each fit the room the texts leave, but not
// together: the second is kept only once the first gives its room back.
TEST_F(KeptTextPassTest, TheKeptPassesAreBoundedTogether) {
  const NoTextPictureTexts noTexts;
  g_editorVersion = 230;
  const View turned{1, 1, 0.17};
  const size_t before = KeptTextPassBytes();
  Vizu_TextBlock first = Shown(1000);
  Draw(first, turned);
  Draw(first, turned);
  ASSERT_TRUE(first.keptPass);
  const size_t bytes = first.keptPass->Bytes();
  first.keptPass.reset();
  // Room for one pass and all but a byte of another.
  SetTextPictureTextBytes(kMostTextPictureBytes - before - 2 * bytes + 1);
  Draw(first, turned);
  ASSERT_TRUE(first.keptPass);
  Vizu_TextBlock second = Shown(1000);
  const std::string drawn = Draw(second, turned);
  EXPECT_EQ(Draw(second, turned), drawn);
  EXPECT_FALSE(second.keptPass) << "kept past the room, beside the first";
  EXPECT_EQ(KeptTextPassBytes() - before, bytes);
  first.keptPass.reset();
  Draw(second, turned);
  EXPECT_TRUE(second.keptPass) << "the room given back";
}

// The instant part reveals "bcd" and one more unit at once: a reveal held
// back to where the part starts is raised past it by every pass, the kept
// one as the layout.
TEST_F(KeptTextPassTest, DrawnAgainAKeptPassRaisesTheRevealWhereAnInstantPartRaisedIt) {
  Vizu_TextBlock block =
      Block("a" + MakeToken(TOKEN_INSTANT_ON) + "bcd" + MakeToken(TOKEN_INSTANT_OFF) + "ef");
  block.BeginText();
  block.revealPos = 2;
  const std::string first = Draw(block);
  const double raised = block.revealPos;
  ASSERT_GT(raised, 2.0) << first;
  block.revealPos = 2;
  Draw(block);
  ASSERT_TRUE(block.keptPass);
  Vizu_TextBlock reference = block;
  reference.revealPos = 2;
  const std::string laid = Laid(reference);
  EXPECT_EQ(reference.revealPos, raised);
  for (int frame = 0; frame < 2; ++frame) {
    block.revealPos = 2;
    log_.widthsAsked = 0;
    EXPECT_EQ(Draw(block), laid) << frame;
    EXPECT_EQ(log_.widthsAsked, 0) << "drawn again in frame " << frame;
    EXPECT_EQ(block.revealPos, raised) << frame;
  }
}

// An icon whose image is not loaded yet takes no room and draws nothing,
// but the pass that met it is not kept: once the image is there, the next
// pass draws it.
TEST_F(KeptTextPassTest, APassThatPlacedAnIconIsNotKept) {
  Vizu_TextBlock block = Block("a" + MakeNumberToken(TOKEN_ICON, 1) + "b");
  block.BeginText();
  block.revealPos = 1000;
  for (int pass = 0; pass < 3; ++pass) {
    Draw(block);
    EXPECT_FALSE(block.keptPass) << pass;
  }
  EXPECT_TRUE(log_.imageCalls.empty());
  g_fontCache.iconHandles = {0, 41};
  g_fontCache.iconWidths = {0, 24};
  g_fontCache.iconHeights = {0, 24};
  log_.imageSizes[41] = {24, 24};
  Draw(block);
  ASSERT_EQ(log_.imageCalls.size(), 1u);
  EXPECT_EQ(log_.imageCalls[0].rfind("stretch 41 ", 0), 0u) << log_.imageCalls[0];
}

TEST_F(KeptTextPassTest, APassWhoseDrawFailedIsNotKept) {
  Vizu_TextBlock block = Shown(1000);
  log_.failDraws = true;
  Draw(block);
  EXPECT_FALSE(block.keptPass);
  const size_t reported = reports_.size();
  EXPECT_GT(reported, 0u);
  Draw(block);
  EXPECT_GT(reports_.size(), reported) << "reported again, as every layout reports";
}

}  // namespace
}  // namespace text_testing
