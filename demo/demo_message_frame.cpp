#include "demo_message_frame.h"

#include <algorithm>

#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_variables.h"
#include "builder/painter.h"
#include "data/common_event.h"
#include "demo_common_events.h"

namespace {

constexpr int32_t MESSAGE_SHOWN = 9'000'000 + 12;  // system value 12: 1 while a message is shown
constexpr int32_t SKIN = 48;                       // 3 x 3 cells of 16
constexpr int32_t OP_GREATER = 0, OP_LESS = 4;
constexpr int32_t SET = 0, PLUS = 0;

// A gold rim with a dark line inside it, round a blue ground that darkens
// toward the bottom and lets a little of the map through.
platform::FrameBuffer MessageSkin() {
  platform::FrameBuffer skin(SKIN, SKIN, 0);
  for (int y = 0; y < SKIN; ++y) {
    for (int x = 0; x < SKIN; ++x) {
      const int edge = std::min({x, y, SKIN - 1 - x, SKIN - 1 - y});
      uint32_t colour;
      if (edge == 0) colour = painter::Argb(255, 60, 40, 20);
      else if (edge < 3) colour = painter::Argb(255, 230, 196, 110);
      else if (edge == 3) colour = painter::Argb(255, 40, 30, 20);
      else colour = painter::Argb(225, 24, 40 - y / 4, 110 - y / 2);
      skin.pixels[static_cast<size_t>(y * SKIN + x)] = colour;
    }
  }
  return skin;
}

// Every frame: a message newly shown gets the frame, a message gone loses it.
std::vector<EventCommand> FrameCommands() {
  const int32_t shown = DemoNormal(DEMO_MESSAGE_FRAME_VARIABLE);
  EventScript script;
  script.Loop();
  BranchNumber(script, {{MESSAGE_SHOWN, shown, OP_GREATER, false}, {MESSAGE_SHOWN, shown, OP_LESS, false}});
  CaseOf(script, 1);
  PictureCommand frame;
  frame.number = DEMO_MESSAGE_FRAME_PICTURE;
  frame.display = PICTURE_DISPLAY_WINDOW;
  frame.text = DEMO_MESSAGE_SKIN_FILE;
  frame.x = DEMO_MESSAGE_FRAME_X;
  frame.y = DEMO_MESSAGE_FRAME_Y;
  frame.divX = DEMO_MESSAGE_FRAME_W;
  frame.divY = DEMO_MESSAGE_FRAME_H;
  AddPictureCommand(script, frame);
  SetVariable(script, shown, 1, 0, VariableFlags(SET, PLUS));
  CaseOf(script, 2);
  AddPictureCommand(script, PictureErase(DEMO_MESSAGE_FRAME_PICTURE, 0));
  SetVariable(script, shown, 0, 0, VariableFlags(SET, PLUS));
  script.BranchEnd();
  script.Wait(1);
  script.LoopEnd();
  return script.Build();
}

}  // namespace

void AddDemoMessageFrame(GameDescription& game) {
  AddPngFile(game, DEMO_MESSAGE_SKIN_FILE, MessageSkin().View());
  CommonEvent event;
  event.number = DEMO_MESSAGE_FRAME_EVENT;
  event.name = "Message frame";
  event.trigger = COMMON_START_PARALLEL;
  event.commands = FrameCommands();
  PutCommonEvent(game.commonEvents, std::move(event));
}
