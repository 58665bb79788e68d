#pragma once
// Scripted input for the headless backend: a small text format, one event a
// line, each applied when the run has presented a given number of frames.
//
//   <when> key down|up|press <key>        key name ("Z", "Return", "Numpad8", "1" ...,
//                                         any case) or scan code in hex ("0x2C")
//   <when> mouse move <x> <y>             game-screen pixels
//   <when> mouse down|up|click left|right|middle
//   <when> wheel <steps>                  positive away from the user
//   <when> pad connect <type> [<name>]    XBOX_360, PS_DUAL_SHOCK_4, ... (any case);
//                                         the device's name is the rest of the
//                                         line ("Headless Pad" when none is given)
//   <when> pad disconnect
//   <when> pad down|up|press <button>     South East West North LeftShoulder
//                                         RightShoulder Back Start Guide LeftStick
//                                         RightStick DpadUp DpadDown DpadLeft
//                                         DpadRight Misc (any case)
//   <when> pad axis <axis> <value>        LeftX LeftY RightX RightY TriggerLeft
//                                         TriggerRight; -32768..32767
//   <when> touch down|move|up <id> <x> <y>  a finger, in game-screen pixels
//   <when> text <UTF-8 text>              text typed into the active text field
//                                         (the rest of the line, inner spaces kept;
//                                         Enter and Escape come through key lines)
//   <when> focus lost|gained
//   <when> close                          the user closes the window
//   <when> tool click <x> <y>             a click into the tool window (its pixels)
//   <when> tool drag <x> <y>              the mouse moved there with the left button held
//   <when> tool release <x> <y>           the left button let go there
//   <when> tool key [ctrl+]<letter>       a key typed into the tool window
//   <when> tool wheel <steps>             the wheel over the tool window
//   <when> tool close                     the user closes the tool window
//
// <when> is a frame count N: the event is applied at the first pump after the
// N-th frame was presented (0: before the first frame). "N+Tms" applies it T
// milliseconds of clock time after the N-th frame, or at the next frame if
// that comes first; this is how a script wakes a game that waits with no
// frames presented, such as one paused while its window lacks the focus.
// "press" and "click" put the release one frame after the press. Events of
// the same moment keep the order of their lines. Blank lines and everything
// after "#" are ignored.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/event_sink.h"
#include "platform/input/pad.h"
#include "platform/window/tool_window.h"
#include "platform/window/viewport.h"

namespace platform {

struct ScriptedKey {
  int scanCode = 0;
  bool down = false;
  bool operator==(const ScriptedKey&) const = default;
};
struct ScriptedMouseMove {
  int x = 0, y = 0;
  bool operator==(const ScriptedMouseMove&) const = default;
};
struct ScriptedMouseButton {
  MouseButton button = MouseButton::Left;
  bool down = false;
  bool operator==(const ScriptedMouseButton&) const = default;
};
struct ScriptedWheel {
  int steps = 0;
  bool operator==(const ScriptedWheel&) const = default;
};
// The name of a scripted pad whose line gives none.
inline constexpr std::string_view kScriptedPadName = "Headless Pad";

struct ScriptedPadConnect {
  PadType type = PadType::None;
  std::string name{kScriptedPadName};
  bool operator==(const ScriptedPadConnect&) const = default;
};
struct ScriptedPadDisconnect {
  bool operator==(const ScriptedPadDisconnect&) const = default;
};
struct ScriptedPadButton {
  PadButton button = PadButton::South;
  bool down = false;
  bool operator==(const ScriptedPadButton&) const = default;
};
struct ScriptedPadAxis {
  PadAxis axis = PadAxis::LeftX;
  int value = 0;
  bool operator==(const ScriptedPadAxis&) const = default;
};
struct ScriptedFocus {
  bool gained = false;
  bool operator==(const ScriptedFocus&) const = default;
};
struct ScriptedClose {
  bool operator==(const ScriptedClose&) const = default;
};
struct ScriptedTouch {
  TouchPhase phase = TouchPhase::Down;
  int id = 0, x = 0, y = 0;
  bool operator==(const ScriptedTouch&) const = default;
};

// For the tool window, not the game's input.
struct ScriptedToolEvent {
  ToolWindowEvent event;
  bool operator==(const ScriptedToolEvent&) const = default;
};

struct ScriptedText {
  std::string text;
  bool operator==(const ScriptedText&) const = default;
};

using ScriptedAction =
    std::variant<ScriptedKey, ScriptedMouseMove, ScriptedMouseButton, ScriptedWheel, ScriptedPadConnect,
                 ScriptedPadDisconnect, ScriptedPadButton, ScriptedPadAxis, ScriptedFocus, ScriptedClose,
                 ScriptedTouch, ScriptedToolEvent, ScriptedText>;

struct ScriptedEvent {
  int frame = 0;        // applied once this many frames were presented
  int delayMillis = 0;  // ... and this much clock time has passed since
  int line = 0;         // line of the script, for messages
  ScriptedAction action;
};

// The events of a script, in the order they are applied.
struct InputScript {
  std::vector<ScriptedEvent> events;
};

// Parses script text. False with "line N: reason" in `error` for the first
// bad line; `script` is left untouched then.
bool ParseInputScript(std::string_view text, InputScript& script, std::string& error);
// Reads and parses a script file; the error names the file.
bool LoadInputScript(const std::filesystem::path& file, InputScript& script, std::string& error);

// Applies one event to `sink` (tool window events are not for it: they are
// dropped). Mouse positions are game pixels; `viewport`
// (where the game screen sits in the window) gives the client position.
void DeliverScriptedAction(const ScriptedAction& action, EventSink& sink, const Viewport& viewport);

}  // namespace platform
