// Simulated inputs for one poll, the input locks, the key-input command's
// remembering of what is down, and the look of the key-input field.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "data/database.h"
#include "interpreter_fixture.h"
#include "platform/input/scan_codes.h"
#include "state/system_state.h"
#include "state/vizu_input.h"

namespace interpreter_testing {
namespace {

// Runs short scripts of simulate and lock commands for one interpreter frame each and checks what
// they leave in the global g_input. A simulation only fills the sim fields; the next PollSnapshot
// turns them into keys, buttons and mouse state, so a test either reads the sim fields right after
// the script or polls first. The first argument of a command carries the device kind from bit 28
// up and flag bits below it, kind 0 being the basic buttons and directions. The last test instead
// builds a parent and a child interpreter by hand and checks whose text field is drawn, and with
// which look.
constexpr int32_t KIND_KEY = 1 << 28;
constexpr int32_t KIND_MOUSE = 2 << 28;

class KeyInputCommandsTest : public InterpreterTest {
 protected:
  void SetUp() override {
    InterpreterTest::SetUp();
    g_input = Vizu_Input();
    // ResetInputState puts the enable bytes back to 1. A lock left over from an earlier test would
    // otherwise make the poll read a pressed key as 0.
    ResetInputState();
  }
  void TearDown() override {
    g_input = Vizu_Input();
    ResetInputState();
    InterpreterTest::TearDown();
  }
  // Runs the script for a single frame without polling, so the sim fields and enable bytes can be
  // read just as the commands left them.
  void RunCommands(const EventScript& script) {
    Vizu_Interpreter& run = Run(script.Build());
    Step(run);
    EXPECT_FALSE(run.Running()) << "the commands finish in one frame";
  }
  static void PollNothing() { g_input.PollSnapshot(platform::InputSnapshot{}); }
};

TEST_F(KeyInputCommandsTest, KeyCodesOutsideTheRangePressTheFirstOrLastScanCode) {
  EventScript script;
  // A key code is the scan code plus 100, held to 0..255: 50 - 100 = -50 becomes 0, and 400 - 100
  // = 300 becomes 255.
  script.Command(CMD_SIMULATE_KEYS, {KIND_KEY, 50}).Command(CMD_SIMULATE_KEYS, {KIND_KEY, 400});
  RunCommands(script);
  EXPECT_EQ(g_input.simKeys[0], 1);
  EXPECT_EQ(g_input.simKeys[255], 1);
  EXPECT_EQ(g_input.simUsed, 1);
}

TEST_F(KeyInputCommandsTest, TwoSimulationsInOneFrameBothCountForOnePoll) {
  EventScript script;
  script.Command(CMD_SIMULATE_KEYS, {0x01 | 0x10});  // button 1 and down
  script.Command(CMD_SIMULATE_KEYS, {KIND_KEY, 100 + platform::scan::kX});
  script.Command(CMD_SIMULATE_KEYS, {KIND_MOUSE | 0x02 | 0x08, 40, 30});
  RunCommands(script);
  // The snapshot has nothing down, so all that reads as pressed below comes from the simulation.
  PollNothing();
  EXPECT_EQ(g_input.buttonDown[0], 1);
  EXPECT_EQ(g_input.dirDown[DIR_DOWN], 1);
  EXPECT_EQ(g_input.keys[platform::scan::kX], 1);
  EXPECT_EQ(g_input.mouseDown[1], 1) << "the right button";
  EXPECT_EQ(g_input.mouseX, 40);
  // No command ran since the last poll, so a simulated press must be gone again: it lasts for one
  // poll.
  PollNothing();
  EXPECT_EQ(g_input.buttonDown[0], 0);
  EXPECT_EQ(g_input.dirDown[DIR_DOWN], 0);
  EXPECT_EQ(g_input.keys[platform::scan::kX], 0);
  EXPECT_EQ(g_input.mouseDown[1], 0);
}

TEST_F(KeyInputCommandsTest, LockModesSetTheEnableBytesOfTheNamedInputs) {
  struct Case {
    int32_t mode;
    uint8_t basic, player;
  };
  // 0x100 closes only the player byte, 0x200 closes both, and 0x300 acts like 0x200. Mode 0 leaves
  // both open.
  const Case cases[] = {{0, 1, 1}, {0x100, 1, 0}, {0x200, 0, 0}, {0x300, 0, 0}};
  for (const Case& c : cases) {
    ResetInputState();
    EventScript script;
    script.Command(CMD_LOCK_KEYS, {0x01 | 0x80 | c.mode});  // button 1 and up
    RunCommands(script);
    for (InputEnableIndex i : {ENABLE_BUTTON1, ENABLE_UP}) {
      EXPECT_EQ(g_input.basicEnabled[i], c.basic) << c.mode;
      EXPECT_EQ(g_input.playerEnabled[i], c.player) << c.mode;
    }
    EXPECT_EQ(g_input.basicEnabled[ENABLE_BUTTON2], 1) << "inputs not named stay as they were";
    EXPECT_EQ(g_input.playerEnabled[ENABLE_DOWN], 1);
  }
}

TEST_F(KeyInputCommandsTest, EachLockBitLocksItsOwnInputOnly) {
  struct Case {
    int32_t bit;
    InputEnableIndex locked;
  };
  const Case cases[] = {{0x01, ENABLE_BUTTON1}, {0x02, ENABLE_BUTTON2}, {0x04, ENABLE_BUTTON3}, {0x10, ENABLE_DOWN},
                        {0x20, ENABLE_LEFT},    {0x40, ENABLE_RIGHT},   {0x80, ENABLE_UP}};
  for (const Case& c : cases) {
    // Without this the lock of the previous case would still be in force and the check for 1 on
    // the other inputs would fail.
    ResetInputState();
    EventScript script;
    script.Command(CMD_LOCK_KEYS, {c.bit | 0x200});
    RunCommands(script);
    for (int32_t i = 0; i < ENABLE_COUNT; ++i) {
      const uint8_t expected = i == c.locked ? 0 : 1;
      EXPECT_EQ(g_input.basicEnabled[static_cast<size_t>(i)], expected) << "bit " << c.bit << " input " << i;
      EXPECT_EQ(g_input.playerEnabled[static_cast<size_t>(i)], expected) << "bit " << c.bit << " input " << i;
    }
  }
}

TEST_F(KeyInputCommandsTest, LockingEveryKeyLeavesTheMouseAndThePad) {
  EventScript script;
  // Key code -1 names all keys at once instead of a single scan code.
  script.Command(CMD_LOCK_KEYS, {KIND_KEY | 0x100, -1});
  RunCommands(script);
  EXPECT_EQ(g_input.keyEnabled[0], 0);
  EXPECT_EQ(g_input.keyEnabled[255], 0);
  EXPECT_EQ(g_input.mouseEnabled, 1);
  EXPECT_EQ(g_input.padEnabled, 1);
  platform::InputSnapshot snapshot;
  snapshot.keys[platform::scan::kZ] = 1;
  g_input.PollSnapshot(snapshot);
  EXPECT_EQ(g_input.keys[platform::scan::kZ], 0);

  EventScript unlock;
  // Mode 0 unlocks: 144 - 100 = 44 opens that one key while 45 stays locked. In the second command
  // the low bits 2 choose the pad, which 0x100 then locks.
  unlock.Command(CMD_LOCK_KEYS, {KIND_KEY, 144}).Command(CMD_LOCK_KEYS, {KIND_KEY | 0x100 | 2});
  RunCommands(unlock);
  EXPECT_EQ(g_input.keyEnabled[44], 1);
  EXPECT_EQ(g_input.keyEnabled[45], 0);
  EXPECT_EQ(g_input.padEnabled, 0);

  EventScript all;
  all.Command(CMD_LOCK_KEYS, {KIND_KEY | 3});
  RunCommands(all);
  EXPECT_EQ(g_input.keyEnabled[45], 1);
  EXPECT_EQ(g_input.padEnabled, 1);
}

TEST_F(KeyInputCommandsTest, AnUnknownKindOnlyMarksTheSimulation) {
  EventScript script;
  // Kind 7 matches no device. Bit 0x01 would be button 1 under kind 0, so a fallback to that kind
  // would show in simButton or basicEnabled.
  script.Command(CMD_SIMULATE_KEYS, {static_cast<int32_t>(7u << 28) | 0x01});
  script.Command(CMD_LOCK_KEYS, {static_cast<int32_t>(7u << 28) | 0x01 | 0x200});
  RunCommands(script);
  EXPECT_EQ(g_input.simUsed, 1);
  EXPECT_EQ(g_input.simButton[0], 0);
  EXPECT_EQ(g_input.basicEnabled[ENABLE_BUTTON1], 1);
}

TEST_F(KeyInputCommandsTest, AKeyCodeOperandIsAValue) {
  // The operand is resolved through the variable, giving 145 - 100 = 45. Taken literally, 2000000
  // would be clamped to scan code 255.
  g_variables.SetNumber(NORMAL, 145);
  EventScript script;
  script.Command(CMD_SIMULATE_KEYS, {KIND_KEY, NORMAL});
  RunCommands(script);
  EXPECT_EQ(g_input.simKeys[45], 1);
}

// A field that keeps the look it was last drawn with.
class LookRecordingField final : public TextInputField {
 public:
  // The field writes through this pointer but does not own the target, which must outlive any call
  // to Draw.
  explicit LookRecordingField(std::optional<TextFieldLook>* drawn) : drawn_(drawn) {}
  int32_t State() override { return TEXT_FIELD_EDITING; }
  std::string Text() override { return {}; }
  void Draw(const TextFieldLook& look) override { *drawn_ = look; }

 private:
  std::optional<TextFieldLook>* drawn_;
};

TEST_F(KeyInputCommandsTest, TheInnermostChildsFieldIsDrawnWithTheGamesLook) {
  DbTypeData& colors = g_systemDb.types[12];
  colors.itemIds = {1000, 1001, 1002};
  colors.entries.resize(13);
  // Rows 10, 11 and 12 give the text, conversion background and underline colors, as red, green,
  // blue: 255, 128, -5 packs to 0xFF8000.
  colors.entries[10].intValues = {255, 128, -5};
  colors.entries[11].intValues = {1, 2, 3};
  colors.entries[12].intValues = {16, 32, 48};
  g_screenScale = 2;
  g_system.systemValue40 = 10;
  g_system.systemValue41 = 20;
  g_system.systemValue42 = 3;

  Vizu_Interpreter& top = Run({});
  top.children.push_back(std::make_unique<Vizu_Interpreter>());
  Vizu_Interpreter& inner = *top.children.back();
  // The child needs its back link set by hand, since it is pushed straight into the list rather
  // than started by a command.
  inner.parent = &top;
  std::optional<TextFieldLook> drawnTop, drawnInner;
  top.textField = std::make_unique<LookRecordingField>(&drawnTop);
  inner.textField = std::make_unique<LookRecordingField>(&drawnInner);
  top.DrawKeyInputField();
  EXPECT_FALSE(drawnTop.has_value()) << "only the innermost field is drawn";
  ASSERT_TRUE(drawnInner.has_value());
  // The position is scaled by g_screenScale: 10 * 2 = 20 across and 20 * 2 = 40 down.
  EXPECT_EQ(drawnInner->x, 20);
  EXPECT_EQ(drawnInner->y, 40);
  EXPECT_EQ(drawnInner->fontType, 3);
  EXPECT_EQ(drawnInner->textColor, 0xFF8000u) << "a negative channel counts as 0";
  EXPECT_EQ(drawnInner->conversionBackground, 0x010203u);
  EXPECT_EQ(drawnInner->underlineColor, 0x102030u);
  // The fixture keeps the interpreters until TearDown, but the two optionals end with this
  // function, so the fields pointing at them are dropped first.
  top.textField.reset();
  inner.textField.reset();
}

}  // namespace
}  // namespace interpreter_testing
