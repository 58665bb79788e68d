// The picture and effect commands as the builder stores them: every value
// at its operand, the flags word's fields and bits, and the optional
// operands present exactly when the form needs them.
#include <gtest/gtest.h>

#include "builder/event_script_pictures.h"
#include "data/event_command_codes.h"

namespace {

// Operand n as stored, where 0 is the command's code. An absent operand reads as -12345, a value
// no test here expects, so an equality check fails instead of reading past the end.
int32_t Operand(const EventCommand& command, size_t n) {
  return n < command.arguments.size() ? command.arguments[n] : -12345;
}

// Builds a script of this single command and takes the front, so whatever Build may put after it
// does not matter.
EventCommand Stored(const PictureCommand& picture) {
  EventScript script;
  AddPictureCommand(script, picture);
  return script.Build().front();
}

TEST(EventScriptPictures, AShowPutsEachValueAtItsOperand) {
  PictureCommand show;
  show.display = PICTURE_DISPLAY_WINDOW;
  show.blend = 2;
  show.anchor = 1;
  show.number = 3;
  show.frames = 60;
  show.divX = 240;
  show.divY = 72;
  show.pattern = 2;
  show.opacity = 200;
  show.x = -5;
  show.y = 300;
  show.zoom = 50;
  show.angle = 3600;
  show.color = 0x64C864;
  show.delay = 7;
  show.tiledWindow = true;
  show.text = "Picture/WindowSkin.png";
  const EventCommand c = Stored(show);
  EXPECT_EQ(c.code(), CMD_PICTURE);
  ASSERT_EQ(c.arguments.size(), 15u);  // the code and operands 1..14
  // The operation sits in bits 0 to 3, the display from bit 4, the blend from bit 8 and the anchor
  // from bit 12: 0, 3, 2 and 1 make 0x1230, to which the last flag is added.
  EXPECT_EQ(Operand(c, PICTURE_OPERAND_FLAGS), 0 | 3 << 4 | 2 << 8 | 1 << 12 | PICTURE_COMMAND_BLEND_512);
  // The values all differ, so two operands that trade places are caught.
  const std::pair<size_t, int32_t> expected[] = {
      {PICTURE_OPERAND_NUMBER, 3},    {PICTURE_OPERAND_FRAMES, 60}, {PICTURE_OPERAND_DIV_X, 240},
      {PICTURE_OPERAND_DIV_Y, 72},    {PICTURE_OPERAND_PATTERN, 2}, {PICTURE_OPERAND_OPACITY, 200},
      {PICTURE_OPERAND_X, -5},        {PICTURE_OPERAND_Y, 300},     {PICTURE_OPERAND_ZOOM, 50},
      {PICTURE_OPERAND_ANGLE, 3600},  {PICTURE_OPERAND_COLOR, 0x64C864}, {PICTURE_OPERAND_DELAY, 7},
  };
  for (const auto& [operand, value] : expected) EXPECT_EQ(Operand(c, operand), value) << "operand " << operand;
  EXPECT_EQ(c.strings, std::vector<std::string>{"Picture/WindowSkin.png"});
}

TEST(EventScriptPictures, OptionalOperandsArePresentOnlyWhenNeeded) {
  struct Case {
    const char* what;
    PictureCommand command;
    size_t operands;  // without the code
  };
  PictureCommand plain;
  PictureCommand range;
  range.rangeEnd = 9;
  PictureCommand separate;
  separate.zoomMode = PICTURE_ZOOM_SEPARATE;
  separate.zoom2 = 150;
  PictureCommand quad;
  quad.corners = std::array<int32_t, 6>{1, 2, 3, 4, 5, 6};
  const PictureCommand erase = PictureErase(4, 30, 5);
  PictureCommand reset;
  reset.operation = PICTURE_OP_RESET_DELAYS;
  reset.rangeEnd = 2;
  // Operands are told apart by position, so a late one brings those before it: a plain show has
  // 14, a range end makes 15, a second zoom 19, and the six corner values 25.
  for (const Case& c : {Case{"plain", plain, 14}, Case{"range", range, 15}, Case{"second zoom", separate, 19},
                        Case{"four corners", quad, 25}, Case{"erase", erase, 6}, Case{"delay reset", reset, 3}}) {
    EXPECT_EQ(PictureCommandOperands(c.command).size(), c.operands) << c.what;
  }
  const EventCommand zoomed = Stored(separate);
  EXPECT_EQ(Operand(zoomed, PICTURE_OPERAND_ZOOM_2), 150);
  EXPECT_EQ(Operand(zoomed, PICTURE_OPERAND_RANGE_END), 1);  // present, and the range flag is off
  EXPECT_EQ(Operand(zoomed, PICTURE_OPERAND_FLAGS) & PICTURE_COMMAND_RANGE, 0);
  const EventCommand corners = Stored(quad);
  EXPECT_NE(Operand(corners, PICTURE_OPERAND_FLAGS) & PICTURE_COMMAND_FOUR_CORNERS, 0);
  EXPECT_EQ(Operand(corners, PICTURE_OPERAND_CORNERS), 1);
  EXPECT_EQ(Operand(corners, PICTURE_OPERAND_CORNERS + 5), 6);
  const EventCommand erased = Stored(erase);
  // An erase uses the same positions for other values: its delay stands where a show has divX, and
  // its range end where a show has the pattern.
  EXPECT_EQ(Operand(erased, PICTURE_OPERAND_FLAGS), PICTURE_OP_ERASE);
  EXPECT_EQ(Operand(erased, PICTURE_OPERAND_FRAMES), 30);
  EXPECT_EQ(Operand(erased, PICTURE_OPERAND_DIV_X), 5);  // an erase's delay
  EXPECT_EQ(Operand(erased, PICTURE_OPERAND_PATTERN), 4);  // an erase's range end
  EXPECT_EQ(Operand(Stored(reset), PICTURE_OPERAND_FRAMES), 2);  // a delay reset's range end
}

TEST(EventScriptPictures, AMoveKeepsWhatItDoesNotName) {
  const EventCommand c = Stored(PictureMove(2, 320, 160, 60));
  const int32_t flags = Operand(c, PICTURE_OPERAND_FLAGS);
  EXPECT_EQ(flags & 15, PICTURE_OP_MOVE);
  // Each kind of field has its own mark for keeping a value: all four bits set for the blend,
  // PICTURE_ZOOM_KEEP for the zoom mode, and -1000000 for the whole operands below.
  EXPECT_EQ((flags >> 8) & 15, 15);  // blend kept
  EXPECT_EQ((flags >> 20) & 15, PICTURE_ZOOM_KEEP);
  for (size_t operand : {PICTURE_OPERAND_PATTERN, PICTURE_OPERAND_OPACITY, PICTURE_OPERAND_ANGLE}) {
    EXPECT_EQ(Operand(c, operand), -1000000) << operand;
  }
  // One above 0xFFFFFF, so it cannot be mistaken for a 24-bit colour such as 0x64C864.
  EXPECT_EQ(Operand(c, PICTURE_OPERAND_COLOR), 0x1000000);
  EXPECT_EQ(Operand(c, PICTURE_OPERAND_X), 320);
  EXPECT_EQ(Operand(c, PICTURE_OPERAND_FRAMES), 60);
}

TEST(EventScriptPictures, ColourChannelsSetTheirBitAndOperands) {
  PictureCommand show;
  // 300 and -5 do not fit a byte of a packed colour, so the channels travel in operands of their
  // own and arrive unclamped. With the code, the list then has 19 entries.
  show.colorChannels = std::array<int32_t, 3>{300, 100, -5};
  const EventCommand c = Stored(show);
  EXPECT_NE(Operand(c, PICTURE_OPERAND_COLOR) & PICTURE_COLOR_FROM_OPERANDS, 0);
  EXPECT_EQ(Operand(c, PICTURE_OPERAND_RED), 300);
  EXPECT_EQ(Operand(c, PICTURE_OPERAND_BLUE), -5);
  EXPECT_EQ(c.arguments.size(), 19u);
}

TEST(EventScriptPictures, AnEffectPacksTargetAndEffectIntoItsFlags) {
  EventScript script;
  AddEffectCommand(script, PictureEffectCommand(4, 2, 9, 1, 4, 0, 8));
  EffectCommand mask;
  mask.target = EFFECT_TARGET_MASK;
  mask.effect = 5;
  mask.name = "Mask.png";
  AddEffectCommand(script, mask);
  const std::vector<EventCommand> list = script.Build();
  EXPECT_EQ(list[0].code(), CMD_EFFECT);
  // The target takes bits 0 to 3 and the effect the bits from 4: target 0 with effect 9 gives 144.
  // The call's last argument, 8, comes right after the flags, then the 4 and 2 that opened the
  // call, then 1, 4 and 0.
  EXPECT_EQ(list[0].arguments, (std::vector<int32_t>{CMD_EFFECT, 9 << 4, 8, 4, 2, 1, 4, 0}));
  EXPECT_TRUE(list[0].strings.empty());
  EXPECT_EQ(Operand(list[1], EFFECT_OPERAND_FLAGS), 3 | 5 << 4);
  EXPECT_EQ(list[1].strings, std::vector<std::string>{"Mask.png"});
}

}  // namespace
