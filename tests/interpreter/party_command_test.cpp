// The character-operation command: the six party slots' graphics, the
// party's switches, the slot reports and the names it takes.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "interpreter_fixture.h"
#include "recording_services.h"
#include "state/system_state.h"

namespace interpreter_testing {
namespace {

// Fills six party slots with short graphic names, runs a single character operation and compares
// the slots or the switches afterwards. Slot 1 is the player and slots 2 to 6 are the five
// followers, while a Party array counts the same slots from 0. The operation sits in the low bits
// of the flags word, and a party operation carries its action in the bits from 4 up.
constexpr int32_t OP_EMPTY = 0, OP_INSERT = 1, OP_REPLACE = 2, OP_REMOVE = 3, OP_PARTY = 4;
// With this bit the name comes from the variable operand instead of the command's own string.
constexpr int32_t NAME_FROM_VARIABLE = 0x100;

using Party = std::array<std::string, 6>;

// Slot 2 is g_followers[0] and slot 6 is g_followers[4]. The slot must be 1 to 6, as nothing here
// checks it; tests of other slots hand the number to the command only.
Vizu_Character& SlotCharacter(int32_t slot) {
  return slot == 1 ? static_cast<Vizu_Character&>(g_player) : g_followers[static_cast<size_t>(slot - 2)];
}

class PartyCommandTest : public InterpreterTest {
 protected:
  static void SetParty(const Party& party) {
    for (int32_t slot = 1; slot <= 6; ++slot) SlotCharacter(slot).graphicName = party[static_cast<size_t>(slot - 1)];
  }
  static Party CurrentParty() {
    Party party;
    for (int32_t slot = 1; slot <= 6; ++slot) party[static_cast<size_t>(slot - 1)] = SlotCharacter(slot).graphicName;
    return party;
  }
  // The command's operands are flags, slot and variable, in that order, with the name as its only
  // string. One step completes the operation, so callers can look at the result straight away.
  void Operate(int32_t flags, int32_t slot = 0, const std::string& name = "", int32_t variable = 0) {
    EventScript script;
    script.Command(CMD_CHARACTER_OPERATION, {flags, slot, variable}, {name});
    Vizu_Interpreter& run = Run(script.Build());
    Step(run);
  }
  // The shift binds tighter than the bitwise or: Party4(7) is 4 | 0x70, which is 0x74.
  static int32_t Party4(int32_t action) { return OP_PARTY | action << 4; }
};

// Removing by name empties every slot that matches but leaves the gaps; only the party action 0
// moves the later names up, and it keeps their order.
TEST_F(PartyCommandTest, SlotOperationsAsATable) {
  struct Case {
    const char* name;
    Party before;
    int32_t flags, slot;
    std::string text;
    Party after;
  };
  const Party abcdef = {"A", "B", "C", "D", "E", "F"};
  const Case cases[] = {
      {"insert at 2 pushes 2..5 and drops 6", abcdef, OP_INSERT, 2, "N", {"A", "N", "B", "C", "D", "E"}},
      {"insert at 6 replaces 6", abcdef, OP_INSERT, 6, "N", {"A", "B", "C", "D", "E", "N"}},
      {"replace", abcdef, OP_REPLACE, 3, "N", {"A", "B", "N", "D", "E", "F"}},
      {"empty a slot", abcdef, OP_EMPTY, 1, "", {"", "B", "C", "D", "E", "F"}},
      {"remove by name", {"A", "B", "A", "", "", "A"}, OP_REMOVE, 0, "A", {"", "B", "", "", "", ""}},
      {"close the gaps", {"A", "", "B", "", "", "C"}, Party4(0), 0, "", {"A", "B", "C", "", "", ""}},
      {"clear all", abcdef, Party4(1), 0, "", {"", "", "", "", "", ""}},
      {"an unknown operation", abcdef, 9, 0, "", abcdef},
  };
  for (const Case& c : cases) {
    SetParty(c.before);
    Operate(c.flags, c.slot, c.text);
    EXPECT_EQ(CurrentParty(), c.after) << c.name;
  }
}

TEST_F(PartyCommandTest, StoreAndRestoreTheParty) {
  SetParty({"A", "B", "", "", "", "F"});
  Operate(Party4(7));
  EXPECT_EQ(g_system.storedPartyGraphics, (std::vector<std::string>{"A", "B", "", "", "", "F"}));
  // Every slot gets another name first, so the restore has to write the empty slots too and not
  // just the filled ones.
  SetParty({"X", "X", "X", "X", "X", "X"});
  Operate(Party4(8));
  EXPECT_EQ(CurrentParty(), (Party{"A", "B", "", "", "", "F"}));
  // A stored list shorter than six: slot 1 gets "Q" and slots 2 to 6 become empty rather than
  // keeping what they held.
  g_system.storedPartyGraphics = {"Q"};
  Operate(Party4(8));
  EXPECT_EQ(CurrentParty(), (Party{"Q", "", "", "", "", ""})) << "missing texts empty the slots";
}

TEST_F(PartyCommandTest, PartySwitches) {
  Operate(Party4(9));
  EXPECT_EQ(g_system.formationOn, 1);
  Operate(Party4(10));
  EXPECT_EQ(g_system.formationOn, 0);
  // Given a value beforehand, so the zero below shows that switching lockstep on resets the
  // direction.
  g_player.lockstepDirection = 4;
  Operate(Party4(3));
  EXPECT_EQ(g_player.lockstep, 1);
  EXPECT_EQ(g_player.lockstepDirection, 0);
  Operate(Party4(4));
  EXPECT_EQ(g_player.lockstep, 0);
  Operate(Party4(5));
  EXPECT_EQ(g_player.opacity, 0);
  // The last follower is checked when hiding and the first when showing, so that both ends of the
  // row are covered.
  EXPECT_EQ(g_followers[4].opacity, 0);
  Operate(Party4(6));
  EXPECT_EQ(g_player.opacity, 255);
  EXPECT_EQ(g_followers[0].opacity, 255);
}

// The recorded ids run from -2 for the player to -7 for the fifth follower. An insert at slot 1
// sends a graphic for all six slots, those that stay empty included, so the last three entries are
// an id with no text.
TEST_F(PartyCommandTest, GraphicsAndGatheringGoThroughTheMapServices) {
  RecordedServices services;
  SetParty({"A", "B", "", "", "", ""});
  Operate(OP_INSERT, 1, "N");
  std::vector<std::string> names;
  for (const MapCall& call : services.Calls("SetGraphicName")) names.push_back(std::to_string(call.characterId) + call.text);
  EXPECT_EQ(names, (std::vector<std::string>{"-2N", "-3A", "-4B", "-5", "-6", "-7"}));
  Operate(Party4(2));
  EXPECT_EQ(services.Calls("GatherFollowers").size(), 1u);
}

// Slots 0 and 7 lie just outside the range and get different reports, one for too low and one for
// too high. The party stays as it was in both cases.
TEST_F(PartyCommandTest, SlotsOutsideOneToSixAreReported) {
  struct Case {
    int32_t slot;
    const char* message;
  };
  const Case cases[] = {{0, "キャラ操作エラー：「0」人目以下の値が指定されました"},
                        {7, "キャラ操作エラー：「7」人目以上の値が指定されました"}};
  g_variables.SetSystemValue(36, 12);
  for (const Case& c : cases) {
    reports_.clear();
    SetParty({"A", "B", "C", "D", "E", "F"});
    // Put back to 0 for each case, so the 12 taken from system value 36 must have been written
    // again by this very command, before it turned the slot down.
    for (Vizu_Character& follower : g_followers) follower.triggerRange = {0};
    Operate(OP_REPLACE, c.slot, "N");
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_EQ(reports_[0][0], c.message);
    EXPECT_EQ(CurrentParty(), (Party{"A", "B", "C", "D", "E", "F"}));
    EXPECT_EQ(g_followers[2].triggerRange[0], 12) << "the followers' page bytes are set first";
  }
}

// Four backslashes in a row end up as one. The bytes 1, 2, 1 stand for a backslash as well, and
// one written right after them merges with it, so the third case gives "x\y" with a single
// backslash.
TEST_F(PartyCommandTest, NamesLoseTheirDoubledBackslashes) {
  struct Case {
    std::string text, graphic;
  };
  const Case cases[] = {
      {"a\\\\\\\\b", "a\\b"},
      {"\x01\x02\x01", "\\"},
      {"x\x01\x02\x01\\y", "x\\y"},
      {"plain.png", "plain.png"},
  };
  for (const Case& c : cases) {
    Operate(OP_REPLACE, 1, c.text);
    EXPECT_EQ(g_player.graphicName, c.graphic);
  }
}

// The operand may name the string variable itself, or a number variable whose value, here 3000000,
// is taken as the string's address.
TEST_F(PartyCommandTest, ANameFromAStringVariableOrItsAddress) {
  constexpr int32_t STRING_0 = 3'000'000;
  g_variables.SetString(STRING_0, nullptr, "hero.png");
  Operate(OP_REPLACE | NAME_FROM_VARIABLE, 2, "", STRING_0);
  EXPECT_EQ(g_followers[0].graphicName, "hero.png");
  g_variables.SetNumber(NORMAL, STRING_0);
  // The string is changed between the two commands; with "hero.png" still in it, a second command
  // that did nothing would pass.
  g_variables.SetString(STRING_0, nullptr, "other.png");
  Operate(OP_REPLACE | NAME_FROM_VARIABLE, 2, "", NORMAL);
  EXPECT_EQ(g_followers[0].graphicName, "other.png") << "the number variable holds the string's address";
}

}  // namespace
}  // namespace interpreter_testing
