// Pad 1 through SDL's game controllers: the translation of SDL's buttons,
// axes and controller types, and a virtual controller reaching the kit.
#include <ostream>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_pad.h"
#include "sdl_kit_fixture.h"

namespace platform::sdl {
namespace {

// Checks the pad path at two levels. Tables of cases call the translation functions directly, one
// test per row, with SDL's value on one side and the kit's on the other. The later tests attach a
// virtual joystick to SDL, move its buttons and axes, and read the result from the kit's snapshot
// or, for a pad present at start-up, from the raw events of the backend. Attaching has to come
// before the pump that reports the pad, and each device is detached again so that it does not
// reach the next test.
struct ButtonCase {
  SDL_GameControllerButton sdl;
  std::optional<PadButton> pad;
  const char* name;
};

// The face buttons go by place, not by letter: A is the lower one, South, whatever is printed on
// the pad. Rows with nullopt are buttons that have no counterpart in the kit and must be dropped
// rather than mapped to a neighbour.
const ButtonCase kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::South, "A"},
    {SDL_CONTROLLER_BUTTON_B, PadButton::East, "B"},
    {SDL_CONTROLLER_BUTTON_X, PadButton::West, "X"},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::North, "Y"},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back, "Back"},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide, "Guide"},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start, "Start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick, "LeftStick"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick, "RightStick"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder, "LeftShoulder"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder, "RightShoulder"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp, "DpadUp"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown, "DpadDown"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft, "DpadLeft"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight, "DpadRight"},
    {SDL_CONTROLLER_BUTTON_MISC1, PadButton::Misc, "Misc1"},
    {SDL_CONTROLLER_BUTTON_PADDLE1, std::nullopt, "Paddle1"},
    {SDL_CONTROLLER_BUTTON_TOUCHPAD, std::nullopt, "Touchpad"},
    {SDL_CONTROLLER_BUTTON_INVALID, std::nullopt, "Invalid"},
};

// GoogleTest finds this by argument type and prints the row's name instead of its raw bytes when a
// case fails.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class SdlPadButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(SdlPadButtons, MapsByPosition) { EXPECT_EQ(PadButtonOfSdl(GetParam().sdl), GetParam().pad); }

// The name becomes part of the test's name, so each row needs a unique one made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Buttons, SdlPadButtons, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(SdlPadAxes, MapEveryAxis) {
  EXPECT_EQ(PadAxisOfSdl(SDL_CONTROLLER_AXIS_LEFTX), PadAxis::LeftX);
  EXPECT_EQ(PadAxisOfSdl(SDL_CONTROLLER_AXIS_LEFTY), PadAxis::LeftY);
  EXPECT_EQ(PadAxisOfSdl(SDL_CONTROLLER_AXIS_RIGHTX), PadAxis::RightX);
  EXPECT_EQ(PadAxisOfSdl(SDL_CONTROLLER_AXIS_RIGHTY), PadAxis::RightY);
  EXPECT_EQ(PadAxisOfSdl(SDL_CONTROLLER_AXIS_TRIGGERLEFT), PadAxis::TriggerLeft);
  EXPECT_EQ(PadAxisOfSdl(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), PadAxis::TriggerRight);
  // An axis SDL does not know gives no value instead of falling back to some real axis.
  EXPECT_EQ(PadAxisOfSdl(SDL_CONTROLLER_AXIS_INVALID), std::nullopt);
}

struct TypeCase {
  SDL_GameControllerType sdl;
  Uint16 vendor;
  PadType pad;
  const char* name;
};

// The type alone does not settle the result: the Switch Pro type appears twice, and vendor 0x057E
// gives SwitchPro while 0x0F0D gives SwitchHoriPad. A pair of Joy-Cons counts as one SwitchPro,
// and types without an entry of their own in the kit become Other.
const TypeCase kTypes[] = {
    {SDL_CONTROLLER_TYPE_XBOX360, 0x045E, PadType::Xbox360, "Xbox360"},
    {SDL_CONTROLLER_TYPE_XBOXONE, 0x045E, PadType::XboxOne, "XboxOne"},
    {SDL_CONTROLLER_TYPE_PS3, 0x054C, PadType::DualShock3, "PS3"},
    {SDL_CONTROLLER_TYPE_PS4, 0x054C, PadType::DualShock4, "PS4"},
    {SDL_CONTROLLER_TYPE_PS5, 0x054C, PadType::DualSense, "PS5"},
    {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, 0x057E, PadType::SwitchPro, "SwitchPro"},
    {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO, 0x0F0D, PadType::SwitchHoriPad, "HoriPad"},
    {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, 0x057E, PadType::SwitchJoyConLeft, "JoyConLeft"},
    {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, 0x057E, PadType::SwitchJoyConRight, "JoyConRight"},
    {SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, 0x057E, PadType::SwitchPro, "JoyConPair"},
    {SDL_CONTROLLER_TYPE_UNKNOWN, 0, PadType::Other, "Unknown"},
    {SDL_CONTROLLER_TYPE_VIRTUAL, 0, PadType::Other, "Virtual"},
    {SDL_CONTROLLER_TYPE_GOOGLE_STADIA, 0x18D1, PadType::Other, "Stadia"},
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class SdlPadTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(SdlPadTypes, MapsControllerType) { EXPECT_EQ(PadTypeOfSdl(GetParam().sdl, GetParam().vendor), GetParam().pad); }

INSTANTIATE_TEST_SUITE_P(Types, SdlPadTypes, ::testing::ValuesIn(kTypes),
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

// A virtual controller with a DualShock 4's ids, attached while the kit runs.
class SdlVirtualPadTest : public SdlKitTest {
 protected:
  void SetUp() override {
    SdlKitTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // code below would go on with a kit that may not exist.
    if (HasFatalFailure()) return;
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // One slot for each of SDL's controller axes and buttons, so the tests can use the controller
    // constants as joystick indices.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x054C;
    desc.product_id = 0x09CC;
    desc.name = "virtual pad";
    deviceIndex_ = SDL_JoystickAttachVirtualEx(&desc);
    // A skip also leaves SetUp early. TearDown still runs, and the initial values of the two
    // members tell it what there is to undo.
    if (deviceIndex_ < 0 || !SDL_IsGameController(deviceIndex_)) {
      GTEST_SKIP() << "SDL makes no virtual game controller here: " << SDL_GetError();
    }
    // The pad's own handle, to move its buttons and sticks.
    joystick_ = SDL_JoystickOpen(deviceIndex_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    // Lets the backend see the new device before the test body moves it.
    ASSERT_TRUE(kit().ProcessMessages());
  }
  void TearDown() override {
    // The handle is closed before its device is detached. The kit is still alive at this point, as
    // it goes only with the fixture itself.
    if (joystick_) SDL_JoystickClose(joystick_);
    if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
  }

  InputSnapshot Poll() {
    // Pumping first brings the virtual device's latest state into the kit; a poll alone would show
    // the state of the previous pump.
    EXPECT_TRUE(kit().ProcessMessages());
    return kit().PollInput();
  }

  // -1 means no device is attached, just as a null `joystick_` means no open handle. A test that
  // undoes either one itself must put these values back.
  int deviceIndex_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlVirtualPadTest, ConnectsWithItsType) {
  EXPECT_EQ(Poll().pad.type, PadType::DualShock4);
}

TEST_F(SdlVirtualPadTest, ButtonsReachThePadRecordByPosition) {
  // The south button is pad button 2 on a PlayStation pad.
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 1);
  InputSnapshot snapshot = Poll();
  EXPECT_TRUE(snapshot.pad.flags & PadFlagOfButton(2));
  // The array counts from 0, so pad button 2 is entry 1.
  EXPECT_EQ(snapshot.pad.direct.buttons[1], 1);

  // The release and the new press go into one poll, which must show the first button gone and the
  // direction set.
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_A, 0);
  SDL_JoystickSetVirtualButton(joystick_, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  snapshot = Poll();
  EXPECT_FALSE(snapshot.pad.flags & PadFlagOfButton(2));
  EXPECT_TRUE(snapshot.pad.flags & kPadFlagUp);
}

TEST_F(SdlVirtualPadTest, SticksAndTriggersKeepSdlsRanges) {
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, 32767);
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  const InputSnapshot snapshot = Poll();
  EXPECT_TRUE(snapshot.pad.flags & kPadFlagLeft);
  EXPECT_TRUE(snapshot.pad.flags & kPadFlagDown);
  // Both ends of SDL's uneven range reach the full value: -32768 becomes -1000 and 32767 becomes
  // 1000. Positive y is down.
  EXPECT_EQ(snapshot.pad.direct.x, -1000);
  EXPECT_EQ(snapshot.pad.direct.y, 1000);
  // A pulled right trigger is pad button 8 on a PlayStation pad.
  EXPECT_TRUE(snapshot.pad.flags & PadFlagOfButton(8));
}

TEST_F(SdlVirtualPadTest, UnpluggingDisconnects) {
  ASSERT_EQ(Poll().pad.type, PadType::DualShock4);
  SDL_JoystickClose(joystick_);
  // Cleared, like the index below, so that TearDown does not close or detach a second time.
  joystick_ = nullptr;
  SDL_JoystickDetachVirtual(deviceIndex_);
  deviceIndex_ = -1;
  EXPECT_EQ(Poll().pad.type, PadType::None);
}

// The usual case: the pad is plugged in before the game starts.
TEST(SdlPadAtStart, PadPresentBeforeTheBackendIsReportedOnce) {
  // Started here so that the pad exists before the backend does. SDL counts the starts of a
  // subsystem, so this one keeps joysticks running until the matching quit at the end, even after
  // the backend is gone.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x045E;  // an Xbox 360 pad's ids
  desc.product_id = 0x028E;
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  if (device < 0 || !SDL_IsGameController(device)) {
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    GTEST_SKIP() << "SDL makes no virtual game controller here: " << SDL_GetError();
  }
  {
    std::string error;
    std::unique_ptr<Backend> backend = MakeSdlBackend(error);
    ASSERT_TRUE(backend) << error;
    // Counts what the backend reports, without a kit in between.
    struct PadRecorder final : EventSink {
      // Kept as a list, since the number of reports matters as much as the type.
      std::vector<PadType> connects;
      void OnKey(int, bool) override {}
      void OnMouseMove(int, int, int, int) override {}
      void OnMouseButton(MouseButton, bool) override {}
      void OnMouseWheel(int) override {}
      void OnPadConnected(PadType type, std::string_view) override { connects.push_back(type); }
      void OnPadDisconnected() override {}
      void OnPadButton(PadButton, bool) override {}
      void OnPadAxis(PadAxis, int) override {}
      void OnWindowNotice(WindowNotice) override {}
    } recorder;
    // Pumped twice so that a second report of the same pad, arriving late from SDL's queue, would
    // be caught too.
    backend->window().PumpEvents(recorder);
    backend->window().PumpEvents(recorder);
    EXPECT_EQ(recorder.connects, std::vector<PadType>{PadType::Xbox360});
  }
  // Runs after the block above has destroyed the backend, so the device is not pulled away while
  // the backend may still hold it.
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

}  // namespace
}  // namespace platform::sdl
