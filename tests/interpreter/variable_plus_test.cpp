// The variable operation plus as a whole: the target (also read
// indirectly), the assignment kinds with their saturation and the limit,
// the kinds that write nothing; other information (the map, the music, the
// mouse, what the main interpreter runs, the language and the pad) and
// picture properties.
#include <gtest/gtest.h>

#include "interpreter/pad_type_numbers.h"
#include "recording_sound_services.h"
#include "state/run_state.h"
#include "state/system_state.h"
#include "state/vizu_input.h"
#include "variable_plus_fixture.h"

namespace interpreter_testing {
namespace {

// Runs the command for its assignment kinds and for two sources of values, other information and
// pictures. The map number serves as the freely chosen operand: a test sets g_map.mapId, and
// information 0 brings that number into the assignment. Read starts the target at a known value,
// which lets a check tell a written 0 from a target left alone. The remaining tests fill one
// global each, such as g_input, g_system or g_runState, and ask for the numbers taken from it; the
// pad table is tested without the fixture.
constexpr int32_t MAP_NUMBER = 0;  // other information 0: the map number

class VariablePlusCommandTest : public VariablePlusTest {
 protected:
  // Assignment kind `assign` of the map number `value` into a target
  // holding `start`, with further flag bits.
  int32_t Assign(int32_t assign, int32_t start, int32_t value, int32_t bits = 0) {
    // The map number can be any value here, negative ones included, since information 0 passes it
    // on unchanged.
    g_map.mapId = value;
    return Read(VariablePlusFlags(3, assign, 0, bits), MAP_NUMBER, 0, start);
  }
};

TEST_F(VariablePlusCommandTest, AssignmentKindsAsATable) {
  struct Case {
    const char* name;
    int32_t assign, start, value, bits, expected;
  };
  // Results are held to 2,000,000,000 either way, which is narrower than an int32_t: 2,100,000,000
  // would still fit but is cut. The product -10,000,000,000 would not fit at all. Kinds 6 and 7
  // keep the larger and the smaller number, and kind 8 takes the absolute of the operand and
  // ignores the start. Bit 0x1 limits the finished result: 1,100,000 becomes 999,999.
  const Case cases[] = {
      {"set", 0, 10, 20, 0, 20},
      {"add", 1, 10, 20, 0, 30},
      {"subtract", 2, 10, 20, 0, -10},
      {"multiply", 3, 10, 20, 0, 200},
      {"divide", 4, 45, 20, 0, 2},
      {"remainder", 5, 45, 20, 0, 5},
      {"at least", 6, 10, 20, 0, 20},
      {"at most", 7, 10, 20, 0, 10},
      {"absolute", 8, 10, -20, 0, 20},
      {"divide by 0 divides by 1", 4, 7, 0, 0, 7},
      {"remainder of 0 is taken of 1", 5, 7, 0, 0, 0},
      {"a sum saturates", 1, 1'900'000'000, 200'000'000, 0, 2'000'000'000},
      {"a difference saturates", 2, -1'900'000'000, 200'000'000, 0, -2'000'000'000},
      {"a product saturates", 3, -100'000, 100'000, 0, -2'000'000'000},
      {"the limit, last", 1, 900'000, 200'000, 0x1, 999'999},
      {"the limit below", 0, 0, -5'000'000, 0x1, -999'999},
  };
  for (const Case& c : cases) EXPECT_EQ(Assign(c.assign, c.start, c.value, c.bits), c.expected) << c.name;
}

TEST_F(VariablePlusCommandTest, KindsThatWriteNothing) {
  // The start of 77 has to survive; any assignment of the 5 would show.
  for (int32_t assign : {9, 12, 15}) EXPECT_EQ(Assign(assign, 77, 5), 77) << "assignment kind " << assign;
  for (int32_t kind : {0, 5, 15})
    EXPECT_EQ(Read(VariablePlusFlags(kind, 0), MAP_NUMBER, 0, 77), 77) << "information kind " << kind;
}

TEST_F(VariablePlusCommandTest, AnIndirectTargetNamesTheVariable) {
  g_map.mapId = 42;
  g_variables.SetNumber(NORMAL + 5, 3);
  // The target holds 5: normal variable 5 (address 2,000,005).
  EXPECT_EQ(Read(VariablePlusFlags(3, 1, 0, 0x10), MAP_NUMBER, 0, 5), 5);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 5), 45);
  // The target holds an address.
  Read(VariablePlusFlags(3, 0, 0, 0x10), MAP_NUMBER, 0, NORMAL + 7);
  EXPECT_EQ(g_variables.GetNumber(NORMAL + 7), 42);
}

TEST_F(VariablePlusCommandTest, MapAndSoundInformation) {
  g_map.mapId = 3;
  EXPECT_EQ(Other(0), 3);
  // While a transfer to another map is pending, interpreters wait; a
  // command run then (the dispatcher called directly) reads its target.
  g_runState.transferPending = 1;
  g_runState.transferMap = 8;
  EventScript script;
  ReadOtherInfo(script, TARGET, 0);
  Vizu_Interpreter& run = Run(script.Build());
  // Called directly because a normal step would wait for the transfer and never reach the command.
  run.ExecuteCommands();
  EXPECT_EQ(g_variables.GetNumber(TARGET), 8) << "a transfer is pending: its map";
  // Has to be cleared before Other is used again, as that goes through a normal step.
  g_runState.transferPending = 0;
  EXPECT_EQ(Other(15), 20);
  EXPECT_EQ(Other(16), 15);
  g_map.mapData.header.tileSetNumber = 6;
  EXPECT_EQ(Other(25), 6);
  AddMapEvent(1);
  AddMapEvent(4);
  // Information 26 counts the events in the list, whatever their ids are.
  EXPECT_EQ(Other(26), 2);

  // An id must be below its limit: music 10 of 10 and background sound 5 of 5 are answered with
  // -1, while 9 and 0 pass.
  g_runState.soundIdLimits = {10, 5, 3};
  struct Case {
    int32_t bgm, bgs, expectedBgm, expectedBgs;
  };
  for (const Case& c : {Case{4, 4, 4, 4}, Case{10, 5, -1, -1}, Case{9, 0, 9, 0}, Case{-1, -1, -1, -1}}) {
    g_system.currentBgmId = c.bgm;
    g_system.currentBgsId = c.bgs;
    EXPECT_EQ(Other(1), c.expectedBgm) << c.bgm << " of a limit of 10";
    EXPECT_EQ(Other(2), c.expectedBgs) << c.bgs << " of a limit of 5";
  }

  RecordedSound sound;
  // The 7 comes back in informations 3 and 5 alone, and the thousands differ in all four, so a
  // query that asks for the wrong position is noticed.
  sound.recorder->bgmMs = 7;
  EXPECT_EQ(Other(3), 1007);
  EXPECT_EQ(Other(4), 2000);
  EXPECT_EQ(Other(5), 3007);
  EXPECT_EQ(Other(6), 4000);
}

TEST_F(VariablePlusCommandTest, TheRealManagerHasNoPositionWithoutMusic) {
  g_system.currentBgmId = -1;
  g_system.currentBgsId = -1;
  // Starts from 55, not from the 0 that Other uses, so that the answer 0 proves a write.
  for (int32_t info : {3, 4, 5, 6}) EXPECT_EQ(Read(VariablePlusFlags(3, 0), info, 0, 55), 0) << info;
}

TEST_F(VariablePlusCommandTest, TheMouse) {
  // The left button is set in both lists, and the fresh press wins: 2 rather than the 1 of a held
  // button.
  g_input.mousePressed = {1, 0, 0};
  g_input.mouseDown = {1, 1, 0};
  EXPECT_EQ(Other(7), 2) << "left: pressed now";
  EXPECT_EQ(Other(8), 1) << "right: held";
  EXPECT_EQ(Other(9), 0) << "middle: up";
  g_input.wheel = -2;
  g_input.mouseDX = 5;
  g_input.mouseDY = -6;
  g_input.mouseX = 70;
  g_input.mouseY = 116;
  EXPECT_EQ(Other(10), -2);
  EXPECT_EQ(Other(11), 5);
  EXPECT_EQ(Other(12), -6);
  EXPECT_EQ(Other(20), 70);
  EXPECT_EQ(Other(21), 116);

  // Events at half tile (4, 6): pixels (64, 96), a tile across, the lower
  // half high unless both rows collide.
  for (int32_t id : {9, 5}) {
    Vizu_Event& event = AddMapEvent(id);
    event.realX = Vizu_Character::FinePosition(4, 0);
    event.realY = Vizu_Character::FinePosition(6, 0);
  }
  EXPECT_EQ(Other(13), 5) << "the lowest id of those hit";
  // The event's tile runs from y 96 to 128 and its lower half begins at 112. So 116 hits and 100
  // does not.
  g_input.mouseY = 100;
  EXPECT_EQ(Other(13), -1) << "the upper half";
  // Index 1 is event 5, the second one added; its whole tile can now be hit.
  g_mapEvents[1].fullTileCollision = 1;
  EXPECT_EQ(Other(13), 5);
  // The display origin counts four to a pixel: 4 x 640 moves the view by 640 pixels, and -570 +
  // 640 is the old mouse position 70.
  g_map.displayX = 4 * 640;
  g_input.mouseX = 70 - 640;
  EXPECT_EQ(Other(13), 5) << "the display origin counts";
}

TEST_F(VariablePlusCommandTest, WhatTheMainInterpreterRunsInItsInnermostCall) {
  EXPECT_EQ(Other(18), -1) << "no main interpreter";
  auto owned = std::make_unique<Vizu_Interpreter>();
  // The reference stays good after the move below, as only the ownership changes hands and not the
  // object.
  Vizu_Interpreter& main = *owned;
  g_system.interpreter = InterpreterBox(std::move(owned));
  main.Reset(true);
  EXPECT_EQ(Other(18), -1) << "idle";
  EXPECT_EQ(Other(19), -1);

  EventScript list;
  list.Wait(1).Wait(1).Wait(1);
  main.ownCommands = list.Build();
  main.UseOwnCommands();
  main.eventId = 4;
  main.commonEventNumber = -1;
  // The line is placed by hand and the list is never run, so the answers depend on these fields
  // alone.
  main.line = 2;
  EXPECT_EQ(Other(18), 4) << "a map event";
  EXPECT_EQ(Other(19), 2);

  SetCommon(7, list.Build());
  auto child = std::make_unique<Vizu_Interpreter>();
  child->UseCommonEventCommands(7);
  // The child carries both numbers, as a common event called from map event 4 does. The common
  // event takes precedence and is answered as 500,000 + 7.
  child->eventId = 4;
  child->commonEventNumber = 7;
  child->line = 1;
  child->parent = &main;
  main.children.push_back(std::move(child));
  EXPECT_EQ(Other(18), 500'007) << "the common event the map event called";
  EXPECT_EQ(Other(19), 1);
  // The child points back at its parent, so it is removed while the parent still exists.
  main.children.clear();
  main.StopCommands();
  g_system.interpreter = InterpreterBox();
}

TEST_F(VariablePlusCommandTest, TheInterpreterThatAsks) {
  SetCommon(2, {});
  EventScript script;
  // Both questions sit in one script and write to two variables, so the single step below answers
  // them for the same interpreter: event 6 and common event 2.
  script.Command(CMD_SET_VARIABLE_PLUS, {TARGET, VariablePlusFlags(3, 0), 14, 0})
      .Command(CMD_SET_VARIABLE_PLUS, {TARGET + 1, VariablePlusFlags(3, 0), 17, 0});
  Step(Run(script.Build(), 6, 2));
  EXPECT_EQ(g_variables.GetNumber(TARGET), 6);
  EXPECT_EQ(g_variables.GetNumber(TARGET + 1), 2);
}

TEST_F(VariablePlusCommandTest, LanguagePadAndMemory) {
  struct Case {
    int32_t codeType, expected;
  };
  // The setting is one byte, so -1 is stored as 255 and falls under the unknown types, which give
  // 0. A type of 105 answers the same as 5.
  const Case cases[] = {{0, 1}, {1, 1}, {2, 6}, {3, 5}, {4, 4}, {5, 2}, {6, 3}, {7, 0}, {9, 0}, {105, 2}, {-1, 0}};
  for (const Case& c : cases) {
    g_vizuSettings.byteSettings[17] = static_cast<uint8_t>(c.codeType);
    EXPECT_EQ(Other(24), c.expected) << c.codeType;
  }
  EXPECT_EQ(Other(27), -1) << "no pad";
  // The real figures differ by machine, so no more than their being above 0 can be checked.
  EXPECT_GT(Other(22), 0) << "this process's resident memory in MiB";
  EXPECT_GT(Other(23), 0) << "the machine's available memory in MiB";
  EXPECT_EQ(Other(28), 0) << "an unknown information";
}

TEST(PadTypeNumbers, TheNumberAndTheTextComeFromOneTable) {
  using platform::PadType;
  struct Case {
    PadType type;
    int32_t number;
    const char* text;
  };
  const Case cases[] = {
      {PadType::None, -1, ""},
      {PadType::Other, 0, "UNKNOWN"},
      {PadType::Xbox360, 1, "XBOX_360"},
      {PadType::XboxOne, 2, "XBOX_ONE"},
      {PadType::DualShock3, 3, "PS_DUAL_SHOCK_3"},
      {PadType::DualShock4, 4, "PS_DUAL_SHOCK_4"},
      {PadType::DualSense, 5, "PS_DUAL_SENSE"},
      {PadType::SwitchJoyConLeft, 6, "SWITCH_JOY_CON_L"},
      {PadType::SwitchJoyConRight, 7, "SWITCH_JOY_CON_R"},
      {PadType::SwitchPro, 8, "SWITCH_PRO_CON"},
      {PadType::SwitchHoriPad, 9, "SWITCH_HORI_PAD"},
  };
  for (const Case& c : cases) {
    // The table is checked both ways: the type must give the number, and that number must give the
    // text. A pad type added to one side alone would not pass.
    EXPECT_EQ(PadTypeNumber(c.type), c.number) << c.text;
    EXPECT_EQ(PadTypeText(c.number), c.text) << c.number;
  }
  // 10 is the first number after the table's last row and gets the placeholder text.
  EXPECT_EQ(PadTypeText(10), "?????");
}

TEST_F(VariablePlusCommandTest, AMissingPicture) {
  for (int32_t property : {0, 3, 8, 9, 22}) {
    // Starting from 55 shows that the answer is written even though picture 5 does not exist.
    // Property 9 alone answers 0.
    EXPECT_EQ(Read(VariablePlusFlags(4, 0), 5, property, 55), property == 9 ? 0 : -1) << property;
  }
}

}  // namespace
}  // namespace interpreter_testing
