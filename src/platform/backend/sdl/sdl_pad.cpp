/*
 * Turns the events of one SDL game controller into pad calls on an EventSink. The constructor may
 * open a controller before there is a sink to tell, so it only marks the connect, and
 * ReportPending delivers it later; HandleEvent then follows plugging, unplugging, buttons and
 * axes. OpenDevice fills handle, instance id, type and name together and CloseDevice resets them
 * together, so IsOpen speaks for all four. The free functions translate SDL's enums to the kit's
 * and hold no state.
 */
#include "platform/backend/sdl/sdl_pad.h"

namespace platform::sdl {
namespace {

constexpr Uint16 kHoriVendorId = 0x0F0D;

}  // namespace

// A means South because SdlSession switches SDL's button labels off. With labels on, a pad that
// prints A on its east button would report that button as A and it would arrive here as South.
std::optional<PadButton> PadButtonOfSdl(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_MISC1: return PadButton::Misc;
    default: return std::nullopt;  // paddles and the touchpad have no place in the game's records
  }
}

// HandleEvent casts the event's raw byte to the enum, so a number outside the six axes can arrive;
// it gives nullopt and is dropped.
std::optional<PadAxis> PadAxisOfSdl(SDL_GameControllerAxis axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
    default: return std::nullopt;
  }
}

PadType PadTypeOfSdl(SDL_GameControllerType type, Uint16 vendorId) {
  switch (type) {
    case SDL_CONTROLLER_TYPE_XBOX360: return PadType::Xbox360;
    case SDL_CONTROLLER_TYPE_XBOXONE: return PadType::XboxOne;
    case SDL_CONTROLLER_TYPE_PS3: return PadType::DualShock3;
    case SDL_CONTROLLER_TYPE_PS4: return PadType::DualShock4;
    case SDL_CONTROLLER_TYPE_PS5: return PadType::DualSense;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
      // The vendor id matters for this type alone; every other type is decided by SDL's value.
      return vendorId == kHoriVendorId ? PadType::SwitchHoriPad : PadType::SwitchPro;
    // Two Joy-Cons held together act as one full pad.
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_PAIR: return PadType::SwitchPro;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_LEFT: return PadType::SwitchJoyConLeft;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT: return PadType::SwitchJoyConRight;
    default: return PadType::Other;
  }
}

SdlPad::SdlPad() {
  // SDL_WasInit gives 0 when the controller part did not start, and the object then simply stays
  // without a pad.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) && OpenFirstDevice()) connectPending_ = true;
}

void SdlPad::ReportPending(EventSink& sink) {
  if (!connectPending_) return;
  // Cleared before the report, so a connect is delivered at most once however often this is
  // called.
  connectPending_ = false;
  if (IsOpen()) sink.OnPadConnected(type_, name_);
}

bool SdlPad::HandleEvent(const SDL_Event& event, EventSink& sink) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // SDL also queues an added event for a controller present at start. If the constructor
      // already opened one, IsOpen stops it from being opened and reported again. Here `which` is
      // a device index, unlike in the other controller events.
      if (!IsOpen() && OpenDevice(event.cdevice.which)) {
        connectPending_ = false;
        sink.OnPadConnected(type_, name_);
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // In a removal `which` is the instance id, which stays with a controller while device
      // indices shift as others come and go.
      if (IsOpen() && event.cdevice.which == instance_) {
        CloseDevice();
        sink.OnPadDisconnected();
        // Another controller still plugged in becomes pad 1.
        if (OpenFirstDevice()) sink.OnPadConnected(type_, name_);
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Buttons of a second controller fail this test but still count as handled.
      if (IsOpen() && event.cbutton.which == instance_) {
        const auto button = PadButtonOfSdl(static_cast<SDL_GameControllerButton>(event.cbutton.button));
        if (button) sink.OnPadButton(*button, event.type == SDL_CONTROLLERBUTTONDOWN);
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
      if (IsOpen() && event.caxis.which == instance_) {
        const auto axis = PadAxisOfSdl(static_cast<SDL_GameControllerAxis>(event.caxis.axis));
        if (axis) sink.OnPadAxis(*axis, event.caxis.value);
      }
      return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

// The members change only after the controller has opened, so a failed attempt leaves the previous
// state as it was.
bool SdlPad::OpenDevice(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return false;
  UniqueController controller(SDL_GameControllerOpen(deviceIndex));
  if (!controller) return false;
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller.get());
  instance_ = SDL_JoystickInstanceID(joystick);
  type_ = PadTypeOfSdl(SDL_GameControllerGetType(controller.get()), SDL_GameControllerGetVendor(controller.get()));
  const char* name = SDL_GameControllerName(controller.get());
  // SDL may give a null name, which a std::string must not be assigned from.
  name_ = name ? name : "";
  controller_ = std::move(controller);
  return true;
}

bool SdlPad::OpenFirstDevice() {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (OpenDevice(i)) return true;
  }
  return false;
}

void SdlPad::CloseDevice() {
  controller_.reset();
  // SDL's instance ids start at 0, so -1 matches no controller.
  instance_ = -1;
  type_ = PadType::None;
  name_.clear();
}

}  // namespace platform::sdl
