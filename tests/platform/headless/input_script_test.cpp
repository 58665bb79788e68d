// The headless input script: what each line means, and the errors of bad ones.
#include "platform/backend/headless/input_script.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/scan_codes.h"
#include "temp_folder.h"

namespace platform {
namespace {

// One row of the table: the name becomes the end of the test's name, so gtest needs it to be
// unique and made of plain letters and digits. The events are listed in the order the parser must
// return them.
struct GoodLine {
  const char* name;
  const char* text;
  std::vector<ScriptedEvent> events;
};

// The line is fixed at 1, so a row that expects events must have them on the first line of its
// text. The delay comes last because few rows need one.
ScriptedEvent At(int frame, ScriptedAction action, int delayMillis = 0) {
  ScriptedEvent event;
  event.frame = frame;
  event.delayMillis = delayMillis;
  event.line = 1;
  event.action = action;
  return event;
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of GoodLine.
// Without it a failure would show the row as raw bytes.
void PrintTo(const GoodLine& c, std::ostream* out) { *out << c.text; }

class ScriptGoodLine : public testing::TestWithParam<GoodLine> {};

TEST_P(ScriptGoodLine, GivesItsEvents) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(ParseInputScript(GetParam().text, script, error)) << error;
  // This is fatal because the loop below indexes both lists with the same i.
  ASSERT_EQ(script.events.size(), GetParam().events.size());
  for (size_t i = 0; i < script.events.size(); ++i) {
    const ScriptedEvent& got = script.events[i];
    const ScriptedEvent& want = GetParam().events[i];
    EXPECT_EQ(got.frame, want.frame) << i;
    EXPECT_EQ(got.delayMillis, want.delayMillis) << i;
    EXPECT_EQ(got.line, want.line) << i;
    // The action is a variant, so the two are equal only if they hold the same kind of event with
    // equal contents.
    EXPECT_TRUE(got.action == want.action) << "event " << i << " has the wrong action";
  }
}

// The rows pin the less obvious rules. A press or click becomes two events, the release one frame
// later: "7 key press Return" goes down at 7 and up at 8. A delay applies to the first only, so
// "2+40MS key press X" releases at frame 3 with delay 0. A bare 1 is the digit key and not a scan
// code, while 0xC8 is a code. Text and pad names keep their inner double spaces, text loses its
// outer ones, and "Ctrl+C" arrives as a lower-case 'c' with the control flag set.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptGoodLine,
    testing::Values(
        GoodLine{"KeyDownByName", "3 key down Z", {At(3, ScriptedKey{scan::kZ, true})}},
        GoodLine{"KeyNameAnyCase", "3 KEY UP numpad8", {At(3, ScriptedKey{scan::kNumpad8, false})}},
        GoodLine{"DigitIsTheDigitKey", "0 key down 1", {At(0, ScriptedKey{scan::k1, true})}},
        GoodLine{"KeyByHexScanCode", "0 key down 0xC8", {At(0, ScriptedKey{scan::kUp, true})}},
        GoodLine{"KeyPressReleasesNextFrame",
                 "7 key press Return",
                 {At(7, ScriptedKey{scan::kReturn, true}), At(8, ScriptedKey{scan::kReturn, false})}},
        GoodLine{"MouseMove", "2 mouse move 320 -4", {At(2, ScriptedMouseMove{320, -4})}},
        GoodLine{"MouseDown", "2 mouse down right", {At(2, ScriptedMouseButton{MouseButton::Right, true})}},
        GoodLine{"MouseClickReleasesNextFrame",
                 "4 mouse click middle",
                 {At(4, ScriptedMouseButton{MouseButton::Middle, true}),
                  At(5, ScriptedMouseButton{MouseButton::Middle, false})}},
        GoodLine{"Wheel", "1 wheel -3", {At(1, ScriptedWheel{-3})}},
        GoodLine{
            "PadConnect", "0 pad connect ps_dual_shock_4", {At(0, ScriptedPadConnect{PadType::DualShock4})}},
        GoodLine{"PadConnectWithAName", "0 pad connect XBOX_360 Arcade  Stick 2",
                 {At(0, ScriptedPadConnect{PadType::Xbox360, "Arcade  Stick 2"})}},
        GoodLine{"PadDisconnect", "9 pad disconnect", {At(9, ScriptedPadDisconnect{})}},
        GoodLine{"PadButton", "5 pad down DpadLeft", {At(5, ScriptedPadButton{PadButton::DpadLeft, true})}},
        GoodLine{"PadPress",
                 "5 pad press south",
                 {At(5, ScriptedPadButton{PadButton::South, true}),
                  At(6, ScriptedPadButton{PadButton::South, false})}},
        GoodLine{"PadAxis",
                 "5 pad axis TriggerRight -32768",
                 {At(5, ScriptedPadAxis{PadAxis::TriggerRight, -32768})}},
        GoodLine{"FocusLost", "6 focus lost", {At(6, ScriptedFocus{false})}},
        GoodLine{"FocusGainedAfterATime", "6+500ms focus gained", {At(6, ScriptedFocus{true}, 500)}},
        GoodLine{"DelayedPressReleasesAtNextFrameWithoutDelay",
                 "2+40MS key press X",
                 {At(2, ScriptedKey{scan::kX, true}, 40), At(3, ScriptedKey{scan::kX, false})}},
        GoodLine{"Close", "30 close", {At(30, ScriptedClose{})}},
        GoodLine{"TouchDown", "3 touch down 7 40 -2", {At(3, ScriptedTouch{TouchPhase::Down, 7, 40, -2})}},
        GoodLine{"TouchMoveAnyCase", "4 TOUCH Move 7 41 0", {At(4, ScriptedTouch{TouchPhase::Move, 7, 41, 0})}},
        GoodLine{"TextKeepsInnerSpaces", "7 text  Dear  Sir 日本 ", {At(7, ScriptedText{"Dear  Sir 日本"})}},
        GoodLine{"CommentAndSpacing", "  \t12   close   # the user gives up", {At(12, ScriptedClose{})}},
        GoodLine{"OnlyComments", "# nothing\n\n   \n", {}},
        GoodLine{"ToolDrag", "4 tool drag 30 -2", {At(4, ScriptedToolEvent{{ToolWindowEvent::Kind::Drag, 30, -2}})}},
        GoodLine{"ToolRelease", "4 tool release 1 2", {At(4, ScriptedToolEvent{{ToolWindowEvent::Kind::Release, 1, 2}})}},
        GoodLine{"ToolCtrlKey", "4 tool key Ctrl+C",
                 {At(4, ScriptedToolEvent{{ToolWindowEvent::Kind::Key, 0, 0, 0, 'c', true}})}},
        GoodLine{"ToolKey", "4 tool key a", {At(4, ScriptedToolEvent{{ToolWindowEvent::Kind::Key, 0, 0, 0, 'a', false}})}}),
    [](const testing::TestParamInfo<GoodLine>& info) { return std::string(info.param.name); });

struct BadLine {
  const char* name;
  const char* text;
  const char* error;  // the whole message, line number included; one ending in "..." is its start
};

// The result views the same characters as the argument, so it lives only as long as they do.
// "unknown key..." becomes "unknown key", and text without the ending comes back whole.
std::string_view WithoutEllipsis(std::string_view text) {
  return text.ends_with("...") ? text.substr(0, text.size() - 3) : text;
}

void PrintTo(const BadLine& c, std::ostream* out) { *out << c.text; }

class ScriptBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptBadLine, IsRefusedWithItsLineAndReason) {
  InputScript script;
  // An event is put in beforehand so that a parser that clears or fills the script before it finds
  // the error is caught by the size check at the end.
  script.events.push_back(At(99, ScriptedClose{}));
  std::string error;
  EXPECT_FALSE(ParseInputScript(GetParam().text, script, error));
  const std::string_view expected = GetParam().error;
  // Messages that list every key name are compared only by their start, so the table need not
  // change when a key is added. The rest must match to the last character.
  if (expected.ends_with("..."))
    EXPECT_TRUE(error.starts_with(WithoutEllipsis(expected))) << error;
  else
    EXPECT_EQ(error, expected);
  EXPECT_EQ(script.events.size(), 1u) << "a refused script must leave the old one alone";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptBadLine,
    testing::Values(
        BadLine{"NoFrame", "key down Z", "line 1: expected a frame number (0 to 1000000000), found \"key\""},
        BadLine{"TouchWithoutPlace", "1 touch down 3", "line 1: \"touch\" needs: touch down|move|up ID X Y"},
        BadLine{"TextWithoutText", "1 text  # nothing", "line 1: expected the text to type after \"text\""},
        BadLine{"TouchTap", "1 touch tap 3 4 5",
                "line 1: expected down, move or up after \"touch\", found \"tap\""},
        BadLine{"NegativeFrame", "-1 close",
                "line 1: expected a frame number (0 to 1000000000), found \"-1\""},
        BadLine{"HugeFrame", "99999999999 close",
                "line 1: expected a frame number (0 to 1000000000), found \"99999999999\""},
        BadLine{"DelayWithoutUnit", "3+50 close",
                "line 1: expected a frame number or FRAME+MILLISECONDSms, found \"3+50\""},
        BadLine{"DelayNotANumber", "3+xms close",
                "line 1: expected milliseconds after \"+\", found \"3+xms\""},
        BadLine{"OnlyAFrame", "3", "line 1: an event must follow the frame"},
        BadLine{"UnknownEvent", "3 jump", "line 1: unknown event \"jump\""},
        BadLine{"KeyWithoutMotion", "3 key Z", "line 1: \"key\" needs: key down|up|press KEY"},
        BadLine{"KeyBadMotion", "3 key hold Z",
                "line 1: expected down, up or press after \"key\", found \"hold\""},
        BadLine{"UnknownKey", "3 key down Foo",
                "line 1: unknown key \"Foo\" (a scan code such as 0x2C, or a name, in any case: Escape, 1, 2, ..."},
        BadLine{"ScanCodeOutOfRange", "3 key down 0x100",
                "line 1: unknown key \"0x100\" (a scan code such as 0x2C, or a name, in any case: Escape, 1, 2, ..."},
        BadLine{"ExtraWord", "3 key down Z now",
                "line 1: unexpected \"now\" after \"key down|up|press KEY\""},
        BadLine{"MouseMoveOneNumber", "3 mouse move 10", "line 1: \"mouse\" needs: mouse move X Y"},
        BadLine{"MouseMoveNotNumbers", "3 mouse move 1.5 2",
                "line 1: expected two whole numbers after \"mouse move\", found \"1.5\" \"2\""},
        BadLine{"UnknownMouseButton", "3 mouse click back",
                "line 1: unknown mouse button \"back\" (left, right or middle)"},
        BadLine{"WheelWithoutSteps", "3 wheel", "line 1: \"wheel\" needs: wheel STEPS"},
        BadLine{"UnknownPadType", "3 pad connect joystick",
                "line 1: unknown pad type \"joystick\" (XBOX_360, PS_DUAL_SHOCK_4, OTHER ...)"},
        BadLine{"UnknownPadButton", "3 pad down Select",
                "line 1: unknown pad button \"Select\" (South, East, West, North, Start, DpadUp ...)"},
        BadLine{"PadAxisOutOfRange", "3 pad axis LeftX 40000",
                "line 1: pad axis value must be a whole number from -32768 to 32767, found \"40000\""},
        BadLine{"UnknownPadAxis", "3 pad axis Z 0",
                "line 1: unknown pad axis \"Z\" (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight)"},
        BadLine{"FocusBadWord", "3 focus away",
                "line 1: expected lost or gained after \"focus\", found \"away\""},
        BadLine{"CloseWithWord", "3 close now", "line 1: unexpected \"now\" after \"close\""},
        BadLine{"ToolKeyNotALetter", "3 tool key ctrl+F3", "line 1: expected a letter after \"tool key\", found \"ctrl+F3\""},
        BadLine{"ToolDragOneNumber", "3 tool drag 4", "line 1: \"tool\" needs: tool drag X Y"},
        BadLine{"CountsLines", "# start\n0 key down Z\n\n5 key up Zed\n",
                "line 4: unknown key \"Zed\" (a scan code such as 0x2C, or a name, in any case: Escape, 1, 2, ..."}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// An unknown key name is refused with every name that works, and each name
// listed is one a script may use: the control keys are LeftControl and
// RightControl, not the names other tools give them.
TEST(InputScript, AnUnknownKeyNameIsRefusedWithTheNamesThatWork) {
  for (const char* unknown : {"Control_L", "Ctrl", "Enter"}) {
    InputScript script;
    std::string error;
    ASSERT_FALSE(ParseInputScript(std::string("0 key down ") + unknown, script, error)) << unknown;
    const std::string lead = "in any case: ";
    const size_t start = error.find(lead);
    ASSERT_NE(start, std::string::npos) << error;
    // The closing bracket must be there, because the length computed below drops the last
    // character of the message.
    ASSERT_TRUE(error.ends_with(")")) << error;
    // The list runs from just after the lead to just before the bracket. The message size less 1,
    // the start and the lead's length is therefore its length.
    const std::string list = error.substr(start + lead.size(), error.size() - 1 - start - lead.size());
    std::vector<std::string> listed;
    // When no separator is left, find gives npos and min turns it into the end of the list, so the
    // last name is taken too. "Escape, 1" has size 9: the comma at 6 gives "Escape", the next
    // start is 8 and gives "1", and 9 + 2 ends the loop. An empty list yields one empty name,
    // which the later checks would refuse.
    for (size_t at = 0; at <= list.size();) {
      const size_t comma = std::min(list.find(", ", at), list.size());
      listed.push_back(list.substr(at, comma - at));
      at = comma + 2;
    }
    for (const char* wanted : {"LeftControl", "RightControl", "LeftShift", "LeftAlt", "Return", "Numpad8", "F12"})
      EXPECT_NE(std::find(listed.begin(), listed.end(), wanted), listed.end()) << wanted << " is not listed: " << error;
    // This direction checks that no named key is missing from the message. Codes without a name
    // are skipped, since a script can only reach those by number.
    for (int code = 1; code < scan::kCount; ++code) {
      const std::string_view name = scan::ScanCodeName(code);
      if (!name.empty()) {
        EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name << " is not listed";
      }
    }
    // This is the opposite direction: whatever the message offers must be accepted. The names are
    // copies, so it does not matter that error is reused here.
    for (const std::string& name : listed) {
      InputScript accepted;
      EXPECT_TRUE(ParseInputScript("0 key down " + name, accepted, error)) << name << ": " << error;
    }
  }
}

// Each name a script may use stands for a key of its own: the key a line
// names is the one whose name it is (RightAlt is not LeftAlt), and a few of
// them are pinned to the scan codes the game reads.
TEST(InputScript, EveryKeyNameReadsBackAsItself) {
  // The separators are the same as in the error message, so the list is split the same way, the
  // last name included.
  const std::string list = scan::ScanCodeNameList();
  std::vector<std::string> names;
  for (size_t at = 0; at <= list.size();) {
    const size_t comma = std::min(list.find(", ", at), list.size());
    names.push_back(list.substr(at, comma - at));
    at = comma + 2;
  }
  // A list that came back short or was not split would let the loop below pass after checking
  // almost nothing.
  ASSERT_GT(names.size(), 100u);
  for (const std::string& name : names) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(ParseInputScript("0 key down " + name, script, error)) << name << ": " << error;
    ASSERT_EQ(script.events.size(), 1u) << name;
    // get_if gives null when the event holds another kind of action, so the pointer is checked
    // before the scan code is read.
    const auto* key = std::get_if<ScriptedKey>(&script.events[0].action);
    ASSERT_NE(key, nullptr) << name;
    // A code has one name to give back. If two names led to the same code, at least one of them
    // would fail here.
    EXPECT_EQ(scan::ScanCodeName(key->scanCode), name) << "code " << key->scanCode;
  }
  // Reading back alone would still pass if two codes were swapped in both directions, so these six
  // are compared with fixed numbers. The left and right keys of a pair are the ones most easily
  // confused. All pairs must deduce to the same type for the braced list to compile, so each code
  // is a plain int.
  for (const auto& [name, code] : {std::pair{"RightAlt", 0xB8}, std::pair{"RightControl", 0x9D},
                                   std::pair{"RightShift", 0x36}, std::pair{"LeftAlt", 0x38},
                                   std::pair{"LeftControl", 0x1D}, std::pair{"LeftShift", 0x2A}}) {
    EXPECT_EQ(scan::ScanCodeFromName(name), code) << name;
  }
}

// Events sort by frame, then by delay, and those with equal times stay in the order of their
// lines. The script is out of order on purpose, so each of the three rules decides at least one
// position.
TEST(InputScript, EventsAreOrderedByTimeAndKeepTheirLineOrderWithin) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(
      ParseInputScript("5 key down A\n"
                       "2 key press B\n"  // its release lands at 3
                       "3 key down C\n"
                       "2+10ms key down D\n"
                       "2 key down E\n",
                       script, error))
      << error;
  std::vector<std::pair<int, int>> order;  // (frame, line)
  for (const ScriptedEvent& e : script.events) order.emplace_back(e.frame, e.line);
  EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{2, 2}, {2, 5}, {2, 4}, {3, 2}, {3, 3}, {5, 1}}));
}

TEST(InputScript, LoadNamesTheFileInItsErrors) {
  testing_support::TempFolder folder;
  // The fault is on the second line, so the message must carry both the path and a line number
  // other than 1.
  const auto file = folder.Write("input.txt", "0 key down Z\n1 key up Q W\n");
  InputScript script;
  std::string error;
  EXPECT_FALSE(LoadInputScript(file, script, error));
  EXPECT_EQ(error, file.string() + ", line 2: unexpected \"W\" after \"key down|up|press KEY\"");

  // A file that cannot be read has no line to blame, so its message names only the path.
  EXPECT_FALSE(LoadInputScript(folder.path() / "none.txt", script, error));
  EXPECT_EQ(error, "cannot read the input script " + (folder.path() / "none.txt").string());

  // The carriage return before each newline must not become part of the last word, or the key
  // would be read as "Z\r" and refused.
  folder.Write("good.txt", "0 key down Z\r\n1 key up Z\r\n");  // written on Windows
  ASSERT_TRUE(LoadInputScript(folder.path() / "good.txt", script, error)) << error;
  // The same script object went through two failed loads. It holds just the two events of the good
  // file, so nothing was left over from those.
  EXPECT_EQ(script.events.size(), 2u);
}

}  // namespace
}  // namespace platform
