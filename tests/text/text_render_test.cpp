// The text block and its layout pass: font-size clamping, colours, the start
// of a text, measuring, the reveal by display units, the style tokens, line
// breaks, alignment, culling, the three ways of drawing, the reports, ruby
// groups, and arbitrary bytes that must never be read past their end.
#include <array>
#include <cmath>
#include <numbers>
#include <random>

#include "data/basic_settings.h"
#include "runtime/vizu_ini.h"
#include "state/run_state.h"
#include "state/startup_globals.h"
#include "text/escape_expansion.h"
#include "text/font_cache.h"
#include "text/token_numbers.h"
#include "text_render_fixture.h"

namespace text_testing {
namespace {

std::string Token(TextTokenCode code) { return MakeToken(code); }
std::string Number(TextTokenCode code, int32_t value) { return MakeNumberToken(code, value); }

// --- Font sizes and colours ---------------------------------------------------

struct ClampRow {
  int32_t scale, version, platformId;
  int32_t expected[7];  // for the sizes 1, 4, 5, 9, 13, 80, 200
};

// The rows pair both scales with both versions and both platform ids. At scale 1 the floor is 4
// from version 220 and 7 before it, and the ceiling is 128. At scale 2 the ceiling is 64 and the
// version makes no difference. Platform 1 also moves some sizes in between, such as 13 to 12.
TEST_F(TextRenderTest, ClampFontSizeFollowsScaleVersionAndPlatform) {
  const int32_t sizes[7] = {1, 4, 5, 9, 13, 80, 200};
  const ClampRow rows[] = {
      {1, 220, 2, {4, 4, 5, 9, 13, 80, 128}}, {1, 219, 2, {7, 7, 7, 9, 13, 80, 128}},
      {1, 220, 1, {4, 4, 5, 9, 12, 80, 128}}, {1, 219, 1, {7, 7, 7, 9, 12, 80, 128}},
      {2, 220, 2, {2, 4, 5, 9, 13, 64, 64}},  {2, 219, 2, {2, 4, 5, 9, 13, 64, 64}},
      {2, 220, 1, {2, 3, 6, 8, 12, 64, 64}},  {2, 219, 1, {2, 3, 6, 8, 12, 64, 64}},
  };
  for (const ClampRow& row : rows) {
    g_screenScale = row.scale;
    g_editorVersion = row.version;
    g_runState.osVersion.platformId = row.platformId;
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(ClampFontSize(sizes[i]), row.expected[i])
          << "scale " << row.scale << " version " << row.version << " platform " << row.platformId << " size "
          << sizes[i];
  }
  // The platform id is still 1 from the last row. Sizes far outside the range, a negative one
  // included, must meet the same bounds of 4 and 128.
  g_screenScale = 1;
  g_editorVersion = 220;
  EXPECT_EQ(ClampFontSize(2000000000), 128);
  EXPECT_EQ(ClampFontSize(-5), 4);
}

// With three entries, 2 is the last valid index and 3 the first one past the end. The lookup
// answers black there instead of taking the nearest entry.
TEST_F(TextRenderTest, ColoursOutsideTheTableAreBlack) {
  Vizu_TextBlock block;
  block.colorTable = {5, 6, 7};
  EXPECT_EQ(block.GetTextColor(2), 7);
  EXPECT_EQ(block.GetTextColor(-1), 0);
  EXPECT_EQ(block.GetTextColor(3), 0);
  block.colorTable.clear();
  EXPECT_EQ(block.GetTextColor(0), 0);
}

// Unlike the bare lookup, a colour token is held to the table: with 3 colours, 9 becomes index 2,
// whose red is 3.
TEST_F(TextRenderTest, ColourTableComesFromTypeTwelveAndTokensClampToIt) {
  SetColorCount(3);
  Vizu_TextBlock block = Block("a" + Number(TOKEN_COLOR, 9) + "b");
  DrawAt(block, 100);
  ASSERT_EQ(block.colorTable.size(), 3u);
  // Red sits in bits 16 to 23, and row 1 was given red 2.
  EXPECT_EQ(block.colorTable[1], 2 << 16);
  ASSERT_EQ(log_.draws.size(), 2u);
  EXPECT_EQ(log_.draws[0].colour, 1 << 16);
  EXPECT_EQ(log_.draws[1].colour, 3 << 16);  // 9 held at the last colour

  SetColorCount(0);
  Vizu_TextBlock empty = Block("a" + Number(TOKEN_COLOR, 9) + "b");
  DrawAt(empty, 100);
  ASSERT_EQ(log_.draws.size(), 2u);
  EXPECT_EQ(log_.draws[1].colour, 0);  // index -1 of an empty table: black
}

// --- Starting and measuring ---------------------------------------------------

TEST_F(TextRenderTest, LeadingSpeedTokenLimitsTheFirstStep) {
  // The starting speed is not the token's own number 10: it is 30 at multiplier 1 and halves to 15
  // at multiplier 2.
  for (const auto& [multiplier, expected] : {std::pair{1, 30.0}, std::pair{2, 15.0}}) {
    g_frameMultiplier = multiplier;
    Vizu_TextBlock block = Block(Number(TOKEN_SPEED, 10) + "abc");
    block.BeginText();
    EXPECT_EQ(block.speed, expected) << "multiplier " << multiplier;
  }
  // The multiplier goes back to 1 so that the next case differs in just one thing, a speed token
  // behind 100 characters. BeginText leaves the default 240 there.
  g_frameMultiplier = 1;
  Vizu_TextBlock late = Block(std::string(100, 'x') + Number(TOKEN_SPEED, 10));
  late.BeginText();
  EXPECT_EQ(late.speed, 240.0);
}

TEST_F(TextRenderTest, BeginTextReadsTheRubySizeAndClearsTheMarks) {
  systemValues_[23] = 14;
  Vizu_TextBlock block = Block("abc");
  // The marks are set by hand, as if left over from an earlier text, to show that BeginText clears
  // them.
  block.waitingForKey = block.autoClose = 1;
  block.pauseFrames = 4;
  block.BeginText();
  EXPECT_EQ(block.rubySize, 14);
  EXPECT_EQ(block.waitingForKey, 0);
  EXPECT_EQ(block.autoClose, 0);
  EXPECT_EQ(block.pauseFrames, 0);
  EXPECT_EQ(block.revealPos, 0.0);
}

TEST_F(TextRenderTest, MeasureOfOneLine) {
  Vizu_TextBlock block = Block("abc");
  // Starting at -1 shows that Measure writes both outputs. The second block has no text and must
  // write 0 to them, not leave the 30 and 20 of the first.
  int32_t width = -1, height = -1;
  block.Measure(width, height);
  EXPECT_EQ(width, 30);
  EXPECT_EQ(height, 20);
  EXPECT_TRUE(log_.draws.empty());
  Vizu_TextBlock none;
  none.Measure(width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

TEST_F(TextRenderTest, MeasureOfTwoLinesAddsTheLineSpacing) {
  Vizu_TextBlock block = Block("ab\nabcd");
  int32_t width = 0, height = 0;
  block.Measure(width, height);
  EXPECT_EQ(width, 40);
  // The spacing of 6 lies between the two lines and is not added after the last one.
  EXPECT_EQ(height, 20 + 6 + 20);
  EXPECT_EQ(block.lineLayoutWidths, (std::vector<int32_t>{20, 40}));
  EXPECT_EQ(block.maxLineLayoutWidth, 40);
}

TEST_F(TextRenderTest, ShowAtOnceRevealsEverythingInTheFirstPass) {
  Vizu_TextBlock block = Block("abあc");
  block.showAtOnce = 1;
  // Render is called without BeginText or a reveal position, so the block has to take up its text
  // and uncover it within this one pass.
  block.Render(1.0, 1.0, true, 0.0);
  EXPECT_EQ(log_.Texts(), "a|b|あ|c");
}

TEST_F(TextRenderTest, EmptySourceDrawsNothingAndChangesNothing) {
  Vizu_TextBlock block;
  // An unlikely value, which would be overwritten if the pass went on to lay anything out.
  block.cursorX = 77;
  block.Render(1.0, 1.0, true, 0.0);
  EXPECT_TRUE(log_.draws.empty());
  EXPECT_EQ(block.cursorX, 77);
}

// --- The reveal ---------------------------------------------------------------

TEST_F(TextRenderTest, RevealCountsLongCharactersAsTwoUnits) {
  // The samples are 2, 3 and 4 bytes long in UTF-8, yet each costs 2 units. After "ab" the wide
  // one needs a reveal of 4, so 3 still hides it, and "c" follows at 5.
  for (const std::string wide : {"é", "あ", "😀"}) {
    Vizu_TextBlock block = Block("ab" + wide + "c");
    EXPECT_EQ(DrawAt(block, 3), "a|b") << wide;
    EXPECT_EQ(DrawAt(block, 4), "a|b|" + wide) << wide;
    EXPECT_EQ(DrawAt(block, 5), "a|b|" + wide + "|c") << wide;
  }
}

TEST_F(TextRenderTest, TokensCostNoReveal) {
  Vizu_TextBlock block = Block("a" + Number(TOKEN_COLOR, 2) + Token(TOKEN_EDGE_ON) + "b");
  // Two units are enough for "a" and "b" although two tokens stand between them.
  EXPECT_EQ(DrawAt(block, 2), "a|b");
  EXPECT_EQ(log_.draws[1].colour, 3 << 16);
}

TEST_F(TextRenderTest, InstantTextMovesTheRevealForward) {
  Vizu_TextBlock block = Block("a" + Token(TOKEN_INSTANT_ON) + "bcd" + Token(TOKEN_INSTANT_OFF) + "ef");
  // The token's first byte is revealed like a character before it takes effect.
  EXPECT_EQ(DrawAt(block, 1), "a");
  // Instant text reveals up to and including the first byte of the token that
  // ends it, which lets one more unit through.
  EXPECT_EQ(DrawAt(block, 2), "a|b|c|d|e");
  // The pass itself moved the reveal from 2 to 5: one unit each for a, b, c and d, and one for the
  // closing token's first byte. That last unit is what shows "e"; "f" would need 6.
  EXPECT_EQ(block.revealPos, 5.0);
}

// The first pass meets the pause and sets 16 frames. While these are not 0, a further pass gets no
// farther, whatever the reveal. Passes do not count the frames down here, so the test sets them to
// 0 to stand for the time running out.
TEST_F(TextRenderTest, PauseHoldsOnceUntilItsFramesRunOut) {
  Vizu_TextBlock block = Block("a" + Token(TOKEN_PAUSE) + "b");
  EXPECT_EQ(DrawAt(block, 10), "a");
  EXPECT_EQ(block.pauseFrames, 16);
  EXPECT_EQ(DrawAt(block, 10), "a");
  block.pauseFrames = 0;
  EXPECT_EQ(DrawAt(block, 10), "a|b");
  EXPECT_EQ(block.pauseFrames, 0);  // passed once, never again
}

TEST_F(TextRenderTest, KeyWaitStopsTheRevealExceptInChoiceLists) {
  Vizu_TextBlock block = Block("a" + Token(TOKEN_WAIT_KEY) + "b");
  EXPECT_EQ(DrawAt(block, 10), "a");
  EXPECT_EQ(block.waitingForKey, 1);
  // Clearing the mark is how the wait is ended. The next pass over the same text must not stop at
  // the same token again.
  block.waitingForKey = 0;
  EXPECT_EQ(DrawAt(block, 10), "a|b");

  Vizu_TextBlock choices = Block("a" + Token(TOKEN_WAIT_KEY) + "b");
  choices.choiceListMode = 1;
  EXPECT_EQ(DrawAt(choices, 10), "a|b");
  EXPECT_EQ(choices.waitingForKey, 0);
}

// Measure walks over the same tokens as a drawing pass, so it must leave the marks alone;
// otherwise measuring a text before it is shown would put it in a wait or change its speed. In the
// first drawing pass the key-wait also keeps the tokens behind it from taking effect.
TEST_F(TextRenderTest, MarksAreSetOnlyByDrawingPasses) {
  Vizu_TextBlock block = Block("a" + Token(TOKEN_WAIT_KEY) + Token(TOKEN_AUTO_CLOSE) + Number(TOKEN_SPEED, 60) + "b");
  int32_t width = 0, height = 0;
  block.Measure(width, height);
  EXPECT_EQ(block.waitingForKey, 0);
  EXPECT_EQ(block.autoClose, 0);
  EXPECT_EQ(block.speed, 240.0);
  DrawAt(block, 100);
  EXPECT_EQ(block.autoClose, 0);  // behind the key-wait
  block.waitingForKey = 0;
  DrawAt(block, 100);
  EXPECT_EQ(block.autoClose, 1);
  EXPECT_EQ(block.speed, 60.0);
}

// --- Lines and positions ------------------------------------------------------

TEST_F(TextRenderTest, LineBreaksByVersionAndDrawnCharacters) {
  // With no character drawn yet, version 202 gives the two empty lines no height, leaving one
  // spacing of 6. Version 203 gives them 20 each, so x starts at 20 + 20 + 6 = 46. After an "a"
  // both versions agree on 2 * (20 + 6) = 52.
  struct Row {
    int32_t version;
    std::string text;
    int32_t lastTop;
  };
  const Row rows[] = {
      {202, "\n\nx", 6}, {203, "\n\nx", 46}, {202, "a\n\nx", 52}, {203, "a\n\nx", 52},
  };
  for (const Row& row : rows) {
    g_editorVersion = row.version;
    Vizu_TextBlock block = Block(row.text);
    int32_t width = 0, height = 0;
    block.Measure(width, height);
    ASSERT_EQ(block.lineTops.size(), 3u);
    EXPECT_EQ(block.lineTops[2], row.lastTop) << row.version << " " << row.text.size();
  }
}

TEST_F(TextRenderTest, SpaceTokenSetsTheLineSpacing) {
  // The token's number is the spacing plus 1000, so 1010 asks for 10 in place of the usual 6.
  Vizu_TextBlock block = Block(Number(TOKEN_SPACE, 1000 + 10) + "a\nb");
  int32_t width = 0, height = 0;
  block.Measure(width, height);
  EXPECT_EQ(block.lineTops[1], 20 + 10);
  // 32 stands for the full spacing, so 16 turns 10 into 5. The same block is measured again, which
  // shows that the share is read anew in each pass.
  g_vizuSettings.byteSettings[0] = 16;  // half the spacing
  block.Measure(width, height);
  EXPECT_EQ(block.lineTops[1], 20 + 5);
}

// The extra 2 belongs to the space, not to outlined text as a whole: "abc" with the edge on still
// measures 30.
TEST_F(TextRenderTest, OutlinedSpaceAdvancesTwoMore) {
  const auto width = [&](const std::string& text) {
    Vizu_TextBlock block = Block(text);
    int32_t w = 0, h = 0;
    block.Measure(w, h);
    return w;
  };
  EXPECT_EQ(width("a b"), 30);
  EXPECT_EQ(width(Token(TOKEN_EDGE_ON) + "a b"), 32);
  EXPECT_EQ(width(Token(TOKEN_EDGE_ON) + "abc"), 30);
}

TEST_F(TextRenderTest, LetterSpacingAndCharacterShift) {
  g_vizuSettings.byteSettings[10] = 4;  // 4 * units / 2 narrower per character
  Vizu_TextBlock block = Block("aあ");
  int32_t w = 0, h = 0;
  block.Measure(w, h);
  EXPECT_EQ(w, (10 - 2) + (20 - 4));
  // Back to 0 so that the shift token is measured alone. A shift of 3 narrows each advance from 10
  // to 7, the last one included.
  g_vizuSettings.byteSettings[10] = 0;
  Vizu_TextBlock shifted = Block(Number(TOKEN_CHAR_SHIFT, 3) + "ab");
  shifted.Measure(w, h);
  EXPECT_EQ(w, 2 * (10 - 3));
}

// Moves past any count a sum can hold: the cursor stops at its limit and
// comes back from there, in either direction.
TEST_F(TextRenderTest, EndlessMovesHoldTheCursorAtItsLimit) {
  constexpr int kMoves = 250000;  // each of the largest move: far past 2^31 together
  struct Row {
    TextTokenCode code;
    int32_t value;  // the token's number: 5000 moves by nothing
    int32_t width, height;
  };
  const Row rows[] = {
      {TOKEN_MOVE_X, TOKEN_TWO_DIGITS_MAX, TEXT_CURSOR_LIMIT, 20},
      {TOKEN_MOVE_X, 0, 0, 20},
      {TOKEN_MOVE_Y, TOKEN_TWO_DIGITS_MAX, 10, TEXT_CURSOR_LIMIT - 5000 + 20},
  };
  for (const Row& row : rows) {
    std::string text;
    const std::string move = Number(row.code, row.value);
    // Reserved in one go because the loop appends a quarter of a million tokens.
    text.reserve(move.size() * kMoves + 16);
    for (int i = 0; i < kMoves; ++i) text += move;
    text += Number(row.code, 0) + "a";  // back by 5000 from the limit
    Vizu_TextBlock block = Block(text);
    int32_t w = 0, h = 0;
    block.Measure(w, h);
    // The width is the farthest point the line reached, so the step back by 5000 does not lessen
    // it. The height follows where the cursor ended, which is why the third row subtracts 5000.
    EXPECT_EQ(w, row.width) << row.code;
    EXPECT_EQ(h, row.height) << row.code;
    DrawAt(block, 1e9);
    EXPECT_EQ(log_.draws.size(), 0u) << "the character lies far off the screen";
  }
}

TEST_F(TextRenderTest, CodeOneCMovesLikeAbsoluteX) {
  std::string absolute = Number(TOKEN_ABS_X, 5000 + 40) + "x";
  std::string old = absolute;
  // The third byte of a token is its code, after the start byte and the length. Changing it alone
  // keeps the number, and 5040 still means x = 40.
  old[2] = 0x1C;
  for (const std::string& text : {absolute, old}) {
    Vizu_TextBlock block = Block(text);
    DrawAt(block, 100);
    ASSERT_EQ(log_.draws.size(), 1u);
    EXPECT_EQ(log_.draws[0].x, 40);
  }
}

// The offsets need the line widths kept by an earlier pass, so Measure must run before DrawAt. The
// lines are 20 and 40 wide: centring moves the first by (40 - 20) / 2 = 10 and right alignment by
// 20, while the widest line stays at 0.
TEST_F(TextRenderTest, AlignmentUsesEarlierMeasures) {
  for (const auto& [code, offset] : {std::pair{TOKEN_ALIGN_LEFT, 0}, std::pair{TOKEN_ALIGN_CENTER, 10},
                                     std::pair{TOKEN_ALIGN_RIGHT, 20}}) {
    Vizu_TextBlock block = Block(Token(code) + "ab\nabcd");
    int32_t w = 0, h = 0;
    block.Measure(w, h);
    DrawAt(block, 100);
    ASSERT_EQ(log_.draws.size(), 6u);
    EXPECT_EQ(log_.draws[0].x, offset);
    EXPECT_EQ(log_.draws[1].x, offset + 10);
    EXPECT_EQ(log_.draws[2].x, 0);
  }
}

TEST_F(TextRenderTest, CharactersOffScreenAreCulledButAdvance) {
  Vizu_TextBlock block = Block("abc");
  block.originX = 620;
  DrawAt(block, 100);
  EXPECT_EQ(log_.Texts(), "a|b");  // c would start at 640
  block.originX = 0;
  // A top edge at exactly 480 already counts as below the screen.
  block.originY = 480;
  DrawAt(block, 100);
  EXPECT_TRUE(log_.draws.empty());
  block.originY = 0;
  // The left edges are -94, -84 and -74. "b" sits exactly on the limit of -84 and is dropped, so
  // "c" alone remains, and its place shows that the two before it advanced.
  block.originX = -94;  // a left edge must lie beyond -(20 + 2 * 32) = -84
  DrawAt(block, 100);
  EXPECT_EQ(log_.Texts(), "c");
}

// Turned, a character is drawn only where it can reach the screen: within
// the diagonal of an upright one's reach (20 + 2 * 32 = 84 each way, so
// about 118.8) of the point it is drawn from. A quarter turn puts "abc"
// down from the origin, 10 apart.
TEST_F(TextRenderTest, TurnedCharactersOffScreenAreCulledButAdvance) {
  g_editorVersion = 230;
  const struct {
    float x, y;
    const char* drawn;
  } cases[] = {
      {100, 100, "a|b|c"}, {-118, 100, "a|b|c"}, {-119, 100, ""}, {758, 100, "a|b|c"},
      {759, 100, ""},      {100, 598, "a"},      {100, -138, "c"}, {100, -139, ""},
  };
  // The cases lie just inside and just outside the reach of about 118.8: 640 + 118.8 lets 758
  // through and not 759. At y = 598 "a" is within 480 + 118.8 but "b" at 608 is not. At y = -138
  // the third character lies at -118 and is the first to reach the screen.
  for (const auto& c : cases) {
    Vizu_TextBlock block = Block("abc");
    block.originX = c.x;
    block.originY = c.y;
    block.BeginText();
    block.revealPos = 100;
    log_.draws.clear();
    // Called directly because DrawAt draws without a turn.
    block.Render(1.0, 1.0, true, std::numbers::pi / 2);
    EXPECT_EQ(log_.Texts(), c.drawn) << c.x << ", " << c.y;
    EXPECT_EQ(block.cursorX, 30) << "every character advances";
  }
}

// System value 21 moves the shadow both right and down: from (5, 0) to (8, 3). The shadow is drawn
// first so that the character covers it.
TEST_F(TextRenderTest, ShadowIsDrawnFirstAtTheOffset) {
  systemValues_[21] = 3;
  Vizu_TextBlock block = Block(Number(TOKEN_SHADOW_COLOR, 2) + "a");
  block.originX = 5;
  DrawAt(block, 100);
  ASSERT_EQ(log_.draws.size(), 2u);
  EXPECT_EQ(log_.draws[0].x, 8);
  EXPECT_EQ(log_.draws[0].y, 3);
  // The shadow token's number is one more than the index of the colour it picks, so 2 gives index
  // 1. A colour token with 2 gives index 2.
  EXPECT_EQ(log_.draws[0].colour, 2 << 16);
  EXPECT_EQ(log_.draws[0].edge, 2 << 16);
  EXPECT_EQ(log_.draws[1].x, 5);
  EXPECT_EQ(log_.draws[1].colour, 1 << 16);
  // The offset is still 3 here, so the token alone takes the shadow away.
  Vizu_TextBlock off = Block(Token(TOKEN_SHADOW_OFF) + "a");
  DrawAt(off, 100);
  EXPECT_EQ(log_.draws.size(), 1u);
}

TEST_F(TextRenderTest, PlainScaledAndRotatedDrawing) {
  Vizu_TextBlock block = Block("ab");
  block.originX = 100;
  block.originY = 50;
  block.BeginText();
  block.revealPos = 100;
  log_.draws.clear();
  block.Render(2.0, 1.5, true, 0.0);
  ASSERT_EQ(log_.draws.size(), 2u);
  EXPECT_EQ(log_.draws[1].kind, "scaled");
  // "b" lies 10 into the line and the horizontal scale doubles that: 100 + 10 * 2 = 120.
  EXPECT_EQ(log_.draws[1].x, 120);
  EXPECT_EQ(log_.draws[1].scaleY, 1.5);

  const double quarter = std::numbers::pi / 2;
  // Version 229 ignores the angle and draws upright. 230 comes last because the checks after the
  // loop read the log of the final pass.
  for (const auto& [version, kind] : {std::pair{229, "plain"}, std::pair{230, "rotated"}}) {
    g_editorVersion = version;
    log_.draws.clear();
    block.Render(1.0, 1.0, true, quarter);
    ASSERT_EQ(log_.draws.size(), 2u);
    EXPECT_EQ(log_.draws[1].kind, kind);
  }
  // 'b' lies 10 to the right of the origin; a quarter turn puts it 10 below.
  EXPECT_EQ(log_.draws[1].x, 100);
  EXPECT_EQ(log_.draws[1].y, 60);
  EXPECT_EQ(log_.draws[1].angle, quarter);
}

// DrawAt asks for scale 1, yet the characters are drawn at scale 2, since the pixel factor is
// multiplied in. "b" lies at 10 in the layout and is therefore drawn at 20.
TEST_F(TextRenderTest, DoubledRenderScaleHalvesTheLayoutPixels) {
  g_screenScale = 2;
  g_fontCache.renderScale = 200;
  Vizu_TextBlock block = Block("ab");
  DrawAt(block, 100);
  EXPECT_EQ(block.pixelFactor, 2);
  ASSERT_EQ(log_.draws.size(), 2u);
  EXPECT_EQ(log_.draws[1].kind, "scaled");
  EXPECT_EQ(log_.draws[1].scaleX, 2.0);
  EXPECT_EQ(log_.draws[1].x, 20);
}

TEST_F(TextRenderTest, FailedDrawsAreReportedAndDrawingGoesOn) {
  log_.failDraws = true;
  Vizu_TextBlock block = Block("ab");
  DrawAt(block, 100);
  EXPECT_EQ(log_.draws.size(), 2u);
  ASSERT_EQ(reports_.size(), 2u);
  // The report carries the whole text and then the part that failed, here the second character.
  EXPECT_EQ(reports_[1], "Can't Draw Message.\nab\nb");
}

TEST_F(TextRenderTest, UnusableFontsAreReportedPerCharacterAndSkipped) {
  log_.fontsUsable = false;
  Vizu_TextBlock block = Block("ab");
  DrawAt(block, 100);
  EXPECT_TRUE(log_.draws.empty());
  EXPECT_EQ(reports_.size(), 2u);
  // Skipped characters do not advance, so the cursor stays at the start of the line.
  EXPECT_EQ(block.cursorX, 0);
  g_softModeFlag = 1;  // software drawing skips the check
  DrawAt(block, 100);
  EXPECT_EQ(log_.draws.size(), 2u);
}

// An upright character culled off the screen is not checked, while a turned
// one has its font checked, reported and skipped (no advance) wherever it
// falls: only its drawing is culled.
TEST_F(TextRenderTest, EveryTurnedCharacterHasItsFontCheckedOnScreenOrOff) {
  g_editorVersion = 230;
  log_.fontsUsable = false;
  const struct {
    const char* name;
    double angle;
    float x;
    size_t reports;
  } cases[] = {
      {"upright, on the screen", 0.0, 100, 2},
      {"upright, culled", 0.0, -200, 0},
      {"turned, on the screen", std::numbers::pi / 2, 100, 2},
      {"turned, culled", std::numbers::pi / 2, -200, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the fixture's logs, so each must start from empty ones.
    reports_.clear();
    log_.draws.clear();
    Vizu_TextBlock block = Block("ab");
    block.originX = c.x;
    block.originY = 100;
    block.BeginText();
    block.revealPos = 100;
    block.Render(1.0, 1.0, true, c.angle);
    EXPECT_EQ(reports_.size(), c.reports);
    EXPECT_TRUE(log_.draws.empty());
    // At x = -200 both characters are culled. Upright they still advance 2 * 10 = 20, but turned
    // they are stopped at the font check first and the cursor stays at 0.
    EXPECT_EQ(block.cursorX, c.reports == 0 ? 20 : 0) << "a checked character skipped does not advance";
  }
}

// Where no font could be made for want of memory, each character is told
// as not drawn for that, not as a size too large to cache.
TEST_F(TextRenderTest, UnusableFontsForWantOfMemoryAreToldAsSuch) {
  log_.fontsUsable = false;
  // Runs both ways, so the memory wording must appear when memory was short and must be absent
  // when it was not. The character is named in either case.
  for (const bool forMemory : {false, true}) {
    SCOPED_TRACE(forMemory ? "for want of memory" : "for another reason");
    fonts_.failForMemory = forMemory;
    reports_.clear();
    Vizu_TextBlock block = Block("ab");
    DrawAt(block, 100);
    ASSERT_EQ(reports_.size(), 2u);
    EXPECT_EQ(reports_[0].starts_with("[Out of memory] The font to draw the next character"), forMemory)
        << reports_[0];
    EXPECT_NE(reports_[1].find("Character [b]"), std::string::npos) << reports_[1];
  }
}

// The first line holds sizes 20 and 30 and becomes 30 high, which puts the second at 30 + 6. The
// delta token's number is offset by 5000, so 4990 means 10 smaller and the size ends at 20.
TEST_F(TextRenderTest, FontSizeTokensSetTheLineHeight) {
  Vizu_TextBlock block = Block("a" + Number(TOKEN_FONT_SIZE, 30) + "b\n" + Number(TOKEN_FONT_SIZE_DELTA, 5000 - 10) + "c");
  int32_t w = 0, h = 0;
  block.Measure(w, h);
  EXPECT_EQ(block.lineHeights[0], 30);
  EXPECT_EQ(block.lineTops[1], 30 + 6);
  EXPECT_EQ(block.fontSize, 20);
  DrawAt(block, 100);
  ASSERT_EQ(log_.draws.size(), 3u);
  // A character sits on the largest size met so far on its line.
  EXPECT_EQ(log_.draws[0].y, 0);
  EXPECT_EQ(log_.draws[1].y, 0);
  // The second line opens at size 30, before the delta token is met. "c" at size 20 is thus set 10
  // lower, to share the bottom edge.
  EXPECT_EQ(log_.draws[2].y, 36 + 10);
}

// --- Ruby ---------------------------------------------------------------------

TEST_F(TextRenderTest, RubyRevealsItsBaseFromVersion230) {
  g_editorVersion = 230;
  Vizu_TextBlock block = Block(Token(TOKEN_RUBY) + "漢字,かな]x");
  // One unit is enough to show 漢 here, while a long character in ordinary text waits for both of
  // its units.
  EXPECT_EQ(DrawAt(block, 1), "漢");
  // The base is complete at 4 units but its ruby is not drawn yet; it appears in the pass that
  // goes beyond the base.
  EXPECT_EQ(DrawAt(block, 4), "漢|字");
  // The group costs 4 units (the ruby's bytes are not counted), so x follows at once.
  EXPECT_EQ(DrawAt(block, 5), "漢|字|か|な|x");
  // The ruby follows its base in the log, so entries 2 and 3 are か and な. Two wide characters fill
  // the base's 40, so they stand at 0 and 20, each drawn by itself.
  EXPECT_EQ(log_.draws[2].x, 0);
  EXPECT_EQ(log_.draws[3].x, 20);
  EXPECT_EQ(log_.draws[2].colour, 14 << 16);  // colour 13
  // Lifted above the line by the ruby size, which is 10.
  EXPECT_EQ(log_.draws[2].y, -10);
}

TEST_F(TextRenderTest, RubyBeforeVersion230IsDrawnWholeAndJumpsTheReveal) {
  g_editorVersion = 229;
  Vizu_TextBlock block = Block(Token(TOKEN_RUBY) + "漢字,かんじ]x");
  // A single unit brings out the base and the ruby together. The x after the group is not drawn in
  // this pass.
  EXPECT_EQ(DrawAt(block, 1), "漢|字|かんじ");
  // The ruby is 60 wide over a base of 40, so it starts at (40 - 60) / 2 = -10.
  EXPECT_EQ(log_.draws[2].x, -10);  // wider than the base: centred as one string
  // The value matches the 4 units of the base plus the 9 bytes of かんじ.
  EXPECT_EQ(block.revealPos, 13.0);
}

// The ruby sits over its own base wherever the base starts on the line:
// centred as one string when wider, spread over the base when not.
TEST_F(TextRenderTest, RubyIsPlacedOverItsBase) {
  struct Case {
    const char* what;
    std::string before, group;
    const char* drawn;  // "text@x" per draw call
  };
  // A ruby drawn as one string starts at the base's start plus half the difference in width. After
  // "ab" the wider one is at 20 + (40 - 60) / 2 = 10, and the narrow "a" is at 20 + (40 - 10) / 2
  // = 35. A ruby as wide as its base has its characters drawn one by one at 20 and 40.
  const Case cases[] = {
      {"wider, at the line's start", "", "漢字,かんじ]", "漢@0 字@20 かんじ@-10"},
      {"wider, after two letters", "ab", "漢字,かんじ]", "a@0 b@10 漢@20 字@40 かんじ@10"},
      {"wider, after three wide letters", "漢字漢", "a,bcd]", "漢@0 字@20 漢@40 a@60 bcd@50"},
      {"as wide, after two letters", "ab", "漢字,かな]", "a@0 b@10 漢@20 字@40 か@20 な@40"},
      {"narrower, after two letters", "ab", "漢字,a]", "a@0 b@10 漢@20 字@40 a@35"},
  };
  g_editorVersion = 230;
  for (const Case& c : cases) {
    Vizu_TextBlock block = Block(c.before + Token(TOKEN_RUBY) + c.group);
    DrawAt(block, 100);
    std::string drawn;
    for (const DrawCall& call : log_.draws)
      drawn += (drawn.empty() ? "" : " ") + call.text + "@" + std::to_string(static_cast<int>(call.x));
    EXPECT_EQ(drawn, c.drawn) << c.what;
  }
}

TEST_F(TextRenderTest, RubyWithoutColourThirteenIsBlack) {
  // Index 13 is past a table of 3. It is not held to the last colour as a colour token's number
  // would be, so the ruby turns black.
  SetColorCount(3);
  g_editorVersion = 230;
  Vizu_TextBlock block = Block(Token(TOKEN_RUBY) + "a,b]");
  DrawAt(block, 100);
  ASSERT_EQ(log_.draws.size(), 2u);
  EXPECT_EQ(log_.draws[1].colour, 0);
}

// --- Damaged text -------------------------------------------------------------

TEST_F(TextRenderTest, TokensCutShortAreLaidOutAsBytes) {
  const std::string colour = Number(TOKEN_COLOR, 2);
  // Tries each way of ending the text inside the token, from its first byte alone to all but its
  // last byte. The scan position must stop at the end both when drawing and when measuring.
  for (size_t cut = 1; cut < colour.size(); ++cut) {
    Vizu_TextBlock block = Block("a" + colour.substr(0, cut));
    DrawAt(block, 100);
    EXPECT_LE(static_cast<size_t>(block.scanPos), block.text.size());
    int32_t w = 0, h = 0;
    block.Measure(w, h);
    EXPECT_LE(static_cast<size_t>(block.scanPos), block.text.size());
  }
  // An unknown code: its length and code bytes are drawn as one character.
  Vizu_TextBlock unknown = Block(std::string("\x01\x02\x08", 3) + "z");
  DrawAt(unknown, 100);
  EXPECT_EQ(log_.draws.size(), 2u);
}

TEST_F(TextRenderTest, ArbitraryBytesNeverRunPastTheText) {
  // The fixed seed makes the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(27);
  // Mostly bytes with a meaning to the layout, so that the texts often form tokens, whole or
  // broken. The start byte 0x01 is listed twice to make it more likely.
  const char alphabet[] = {0x01, 0x01, 0x02, 0x03, 0x05, 0x09, 0x0A, 0x0C, 0x0E, 0x0F, 0x16, 0x17, 0x1C, 0x1E,
                           0x25, 0x27, ',',  ']',  'a',  ' ',  '\0', 0x0D, 0x30, 0x50, 0x7F};
  for (int round = 0; round < 400; ++round) {
    // Three table sizes against two versions give all six pairings within six rounds, the empty
    // colour table included.
    SetColorCount(std::array{0, 3, 20}[round % 3]);
    g_editorVersion = round % 2 ? 230 : 202;
    std::string text;
    const int length = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i)
      text += random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % sizeof alphabet];
    Vizu_TextBlock block = Block(text);
    int32_t w = 0, h = 0;
    block.Measure(w, h);
    ASSERT_LE(static_cast<size_t>(block.scanPos), text.size());
    // From nothing revealed, through stops part way, to far past any text made here.
    for (double reveal : {0.0, 3.0, 17.0, 1e6}) {
      // Clears the holds left by the pass before, which would otherwise keep the larger reveals
      // from going farther.
      block.pauseFrames = 0;
      block.waitingForKey = 0;
      DrawAt(block, reveal);
      ASSERT_LE(static_cast<size_t>(block.scanPos), text.size());
    }
  }
}

}  // namespace
}  // namespace text_testing

namespace text_testing {
namespace {

// Adds a small icon table to the usual setup. Icon 1 is a square of 24 and icon 3 is 32 by 16; the
// entries with handle 0 stand for icons with no image.
class IconTest : public TextRenderTest {
 protected:
  void SetUp() override {
    // Must come first, because the base setup replaces g_fontCache and would wipe the table.
    TextRenderTest::SetUp();
    g_fontCache.iconHandles = {0, 41, 0, 43};
    g_fontCache.iconWidths = {0, 24, 0, 32};
    g_fontCache.iconHeights = {0, 24, 0, 16};  // icon 3 is wider than high
  }
};

TEST_F(IconTest, IconsTakeTheirRoomAtTheIconSize) {
  const auto width = [&](const std::string& text) {
    Vizu_TextBlock block = Block(text);
    int32_t w = 0, h = 0;
    block.Measure(w, h);
    return std::pair{w, h};
  };
  // The icon is higher than the text, so the line grows from 20 to 24.
  EXPECT_EQ(width("a" + Number(TOKEN_ICON, 1) + "b"), (std::pair{10 + 24 + 10, 24}));
  // The size token is a percentage: 50 makes 24 into 12. With no character on the line, its height
  // is the icon's own 12 and not 20.
  EXPECT_EQ(width(Number(TOKEN_ICON_SIZE, 50) + Number(TOKEN_ICON, 1)), (std::pair{12, 12}));
  EXPECT_EQ(width(Number(TOKEN_ICON_NEAREST, 1)), width(Number(TOKEN_ICON, 1)));
  EXPECT_EQ(width(Number(TOKEN_ICON, 3)), (std::pair{32, 16}));
  EXPECT_EQ(width(Number(TOKEN_ICON_SIZE, 50) + Number(TOKEN_ICON, 3)), (std::pair{16, 8}));
  // No image, or past the table: no room, no report.
  EXPECT_EQ(width("a" + Number(TOKEN_ICON, 2) + Number(TOKEN_ICON, 9) + "b"), (std::pair{20, 20}));
  EXPECT_TRUE(reports_.empty());
}

TEST_F(IconTest, IconsCostThreeUnitsAndAreStretchedIntoPlace) {
  Vizu_TextBlock block = Block("a" + Number(TOKEN_ICON, 1) + "b");
  // DrawAt empties the draws but not the image calls.
  log_.imageCalls.clear();
  // "a" costs 1 unit and the icon 3, so 4 shows the icon and "b" has to wait for 5. The icon
  // starts after "a" at 10 and its far corner is 10 + 24 = 34.
  DrawAt(block, 4);
  EXPECT_EQ(log_.Texts(), "a");
  EXPECT_EQ(log_.imageCalls, (std::vector<std::string>{"stretch 41 10,0-34,24"}));
  DrawAt(block, 5);
  EXPECT_EQ(log_.Texts(), "a|b");
}

// Icon numbers past 999 reach the renderer whole, typed as the author types them.
TEST_F(IconTest, IconsPastThreeDigitsAreDrawn) {
  // 1001 entries make 1000 the last valid index. The three lists are kept the same length.
  g_fontCache.iconHandles.resize(1001, 0);
  g_fontCache.iconWidths.resize(1001, 0);
  g_fontCache.iconHeights.resize(1001, 0);
  g_fontCache.iconHandles[1000] = 47;
  g_fontCache.iconWidths[1000] = 16;
  g_fontCache.iconHeights[1000] = 16;
  // Goes through the escape expansion instead of building the token by hand, so the number is
  // checked all the way from the typed code to the drawn image.
  Vizu_TextBlock block = Block(ExpandEscapeCodes("\\i[1000]", -1, -1, -1));
  log_.imageCalls.clear();
  DrawAt(block, 100);
  EXPECT_EQ(log_.imageCalls, (std::vector<std::string>{"stretch 47 0,0-16,16"}));
}

TEST_F(IconTest, SizedIconsSampleNearestAndRestoreTheProgramMode) {
  // Set to something other than 0 so that going back to it can be told apart from staying at the
  // icon's own mode.
  g_drawMode = 1;
  Vizu_TextBlock block = Block(Number(TOKEN_ICON_NEAREST, 1));
  log_.imageCalls.clear();
  DrawAt(block, 100);
  EXPECT_EQ(log_.imageCalls.front(), "sampling 0");
  EXPECT_EQ(log_.imageCalls.back(), "sampling 1");
  // With this flag the mode is not put back, and the pass ends with 0 still in force.
  block.keepNearestSampling = 1;
  log_.imageCalls.clear();
  DrawAt(block, 100);
  EXPECT_EQ(log_.imageCalls.back(), "sampling 0");
}

TEST_F(IconTest, RotatedIconsTurnAboutTheOrigin) {
  g_editorVersion = 230;
  Vizu_TextBlock block = Block("a" + Number(TOKEN_ICON, 1));
  block.BeginText();
  block.revealPos = 100;
  log_.imageCalls.clear();
  block.Render(1.0, 1.0, true, std::numbers::pi / 2);
  ASSERT_EQ(log_.imageCalls.size(), 1u);
  // Searching from position 0 alone tests how the entry begins. The image and the way of drawing
  // are checked, not the position or the scale.
  EXPECT_EQ(log_.imageCalls[0].rfind("rotated 41", 0), 0u) << log_.imageCalls[0];
}

}  // namespace
}  // namespace text_testing

namespace text_testing {
namespace {

// Provides one image file for the inline image token, and a helper that returns the image calls of
// a pass.
class InlineImageTest : public TextRenderTest {
 protected:
  void SetUp() override {
    TextRenderTest::SetUp();
    // The host turns the file name into handle 50 and the surface knows the size of that handle,
    // so both logs need an entry.
    host_.images["Picture/face.png"] = 50;
    log_.imageSizes[50] = {128, 64};
  }
  // The image calls of one drawing pass over `text`.
  std::vector<std::string> Pass(const std::string& text) {
    Vizu_TextBlock block = Block(text);
    // These two numbers are looked for in the report on a missing file.
    block.sourceMapEventId = 3;
    block.sourceLine = 12;
    log_.imageCalls.clear();
    // A reveal of 1000 is more than these short texts cost, so the whole text is laid out.
    DrawAt(block, 1000);
    return log_.imageCalls;
  }
};

TEST_F(InlineImageTest, PlainCutAnimatedAndDividedImages) {
  const std::string image = MakeToken(TOKEN_IMAGE);
  // An image used whole is drawn directly; no part is derived and nothing is released.
  EXPECT_EQ(Pass(image + "Picture/face.png]"), (std::vector<std::string>{"stretch 50 0,0-128,64"}));
  EXPECT_EQ(Pass(image + "<CUT/X0-32/Y0-32>Picture/face.png]"),
            (std::vector<std::string>{"derive 50 0,0 32x32 -> 100", "stretch 100 0,0-32,32", "release 100"}));
  // A number may carry a sign.
  const std::vector<std::string> signedCut = Pass(image + "<CUT/X+8-40/Y0-+32>Picture/face.png]");
  ASSERT_EQ(signedCut.size(), 3u);
  // The new handle is left out of the comparison, since the numbers keep counting up over the
  // passes of one test.
  EXPECT_EQ(signedCut[0].rfind("derive 50 8,0 32x32 -> ", 0), 0u) << signedCut[0];
  // Four cells of 32 across, each held for 10 counts of system value 28. A count of 9 is still in
  // cell 0, 10 enters cell 1 at x = 32, 35 is in cell 3 at 96, and 40 wraps round to cell 0.
  for (const auto& [counter, x] : {std::pair{0, 0}, std::pair{9, 0}, std::pair{10, 32}, std::pair{35, 96},
                                   std::pair{40, 0}}) {
    systemValues_[28] = counter;
    const auto calls = Pass(image + "<ANIME/X4/Y1/10>Picture/face.png]");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].substr(0, calls[0].find(" ->")), "derive 50 " + std::to_string(x) + ",0 32x64") << counter;
  }
  // The cells are 128 / 4 = 32 by 64 / 2 = 32 and are numbered from 0 along the rows. Number 5 is
  // thus column 1 of row 1, at 32,32.
  const auto divided = Pass(image + "<DIV/X4/Y2/5>Picture/face.png]");
  ASSERT_FALSE(divided.empty());
  EXPECT_EQ(divided[0].substr(0, divided[0].find(" ->")), "derive 50 32,32 32x32");
  // Missing parts read as 0 and are raised to 1: one cell, the whole image.
  const auto missing = Pass(image + "<ANIME/X/Y/>Picture/face.png]");
  ASSERT_FALSE(missing.empty());
  EXPECT_EQ(missing[0].substr(0, missing[0].find(" ->")), "derive 50 0,0 128x64");
  EXPECT_TRUE(reports_.empty());
  // The one size left is that of the file itself.
  EXPECT_EQ(log_.imageSizes.size(), 1u);  // every sub-image released
}

// The icon size token applies to inline images too: 128 by 64 becomes 64 by 32. The image is
// higher than the text and sets the line height.
TEST_F(InlineImageTest, HalfSizeImagesTakeHalfTheRoom) {
  Vizu_TextBlock block = Block(Number(TOKEN_ICON_SIZE, 50) + MakeToken(TOKEN_IMAGE) + "Picture/face.png]x");
  int32_t w = 0, h = 0;
  block.Measure(w, h);
  EXPECT_EQ(w, 64 + 10);
  EXPECT_EQ(h, 32);
}

TEST_F(InlineImageTest, MissingFilesAreReportedInEveryPass) {
  const std::string text = "a" + MakeToken(TOKEN_IMAGE) + "Picture/none.png]b";
  Pass(text);
  Pass(text);
  // The reports are not cleared between the two passes, so two entries mean one for each pass.
  ASSERT_EQ(reports_.size(), 2u);
  EXPECT_NE(reports_[0].find("Picture/none.png"), std::string::npos);
  EXPECT_NE(reports_[0].find("3"), std::string::npos);
  EXPECT_NE(reports_[0].find("12"), std::string::npos);
  // The missing image takes nothing else with it: the text on both sides of it is still drawn.
  EXPECT_EQ(log_.Texts(), "a|b");
}

}  // namespace
}  // namespace text_testing
