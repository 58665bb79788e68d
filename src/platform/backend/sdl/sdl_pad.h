#pragma once
// Pad 1 through SDL's game-controller layer: the first controller found (or
// the first plugged in later) is opened, and its buttons and axes are
// reported to the event sink by position. The kit turns them into the game's
// records.
#include <SDL.h>

#include <optional>
#include <string>

#include "platform/backend/sdl/sdl_handles.h"
#include "platform/input/event_sink.h"
#include "platform/input/pad.h"

namespace platform::sdl {

std::optional<PadButton> PadButtonOfSdl(SDL_GameControllerButton button);
std::optional<PadAxis> PadAxisOfSdl(SDL_GameControllerAxis axis);
// `vendorId` tells Hori's Switch pad from the Pro Controller, which SDL types alike.
PadType PadTypeOfSdl(SDL_GameControllerType type, Uint16 vendorId);

class SdlPad {
 public:
  // Needs SDL's game-controller part started; opens a controller already present.
  SdlPad();
  SdlPad(const SdlPad&) = delete;
  SdlPad& operator=(const SdlPad&) = delete;

  // A controller opened before anything was pumped is reported here.
  void ReportPending(EventSink& sink);
  // Handles a controller event; false for an event of another kind.
  bool HandleEvent(const SDL_Event& event, EventSink& sink);

  bool IsOpen() const { return controller_ != nullptr; }
  PadType Type() const { return type_; }
  // The name SDL gives for the open controller; "" with none.
  const std::string& Name() const { return name_; }

 private:
  bool OpenDevice(int deviceIndex);
  bool OpenFirstDevice();
  void CloseDevice();

  UniqueController controller_;
  SDL_JoystickID instance_ = -1;
  PadType type_ = PadType::None;
  std::string name_;
  bool connectPending_ = false;
};

}  // namespace platform::sdl
