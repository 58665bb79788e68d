#include "demo_title_menu.h"

#include <string>
#include <utility>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_save.h"
#include "builder/event_script_variables.h"
#include "data/common_event.h"
#include "data/event_command_codes.h"
#include "demo_common_events.h"
#include "demo_music_and_dusk.h"
#include "demo_save_point.h"
#include "demo_strings.h"
#include "demo_title.h"

namespace {

// System value 4 places the choice window's top (-1: the default place).
constexpr int32_t CHOICE_TOP_VALUE = 9'000'000 + 4;
constexpr int32_t DEFAULT_PLACE = -1;
// The hint panel, its prompt and its sprite fade out and back in over this
// many frames.
constexpr int32_t HINT_FADE_FRAMES = 10;
constexpr int32_t HIDDEN = 0, SHOWN = 255;
// A choice row's branch case: the first row is case 2.
int32_t RowCase(int32_t row) { return row + 2; }

EventScript& PlaceChoices(EventScript& script, int32_t top) {
  return SetVariable(script, CHOICE_TOP_VALUE, top, 0, VariableFlags(0, 0));
}

// The slot list and the notebook are taller than the room between the logo
// and the hint panel, and their messages open at the foot of the screen: the
// panel with its prompt and sprite fades out while they are up.
EventScript& FadeTheHint(EventScript& script, int32_t opacity) {
  PictureCommand fade = PictureMove(DEMO_TITLE_PANEL, 0, 0, HINT_FADE_FRAMES);
  fade.rangeEnd = DEMO_TITLE_SPRITE;
  fade.relative = true;
  fade.opacity = opacity;
  return AddPictureCommand(script, fade);
}

std::vector<EventCommand> TitleMenuCommands(int32_t labelType) {
  EventScript script;
  script.Loop();
  PlaceChoices(script, DEMO_TITLE_MENU_TOP);
  // No cancel row: the title waits for a row.
  script.Command(CMD_CHOICES, {3}, {DEMO_TITLE_NEW_GAME_ROW, DEMO_TITLE_CONTINUE_ROW, DEMO_NOTEBOOK_ROW});
  script.Branch();
  script.Case(RowCase(0));
  PictureCommand fade = PictureErase(DEMO_TITLE_BACK, DEMO_TITLE_ERASE_FRAMES, 0);
  fade.rangeEnd = DEMO_TITLE_SPRITE;
  AddPictureCommand(script, fade);
  PlaceChoices(script, DEFAULT_PLACE);
  SetVariable(script, DemoNormal(DEMO_DAY_VARIABLE), DEMO_DAY_BEGUN, 0, VariableFlags(0, 0));  // the dusk's clock starts
  script.Wait(DEMO_TITLE_ERASE_FRAMES);
  script.BreakLoop();
  script.Case(RowCase(1));
  FadeTheHint(script, HIDDEN);
  AppendDemoSlotChoice(script, labelType, SaveOperation::Load);
  FadeTheHint(script, SHOWN);
  script.Case(RowCase(2));
  FadeTheHint(script, HIDDEN);
  script.Call(500'000 + DEMO_NOTEBOOK_EVENT);
  FadeTheHint(script, SHOWN);
  script.BranchEnd();
  script.LoopEnd();
  return script.Build();
}

}  // namespace

void AddDemoTitleMenu(GameDescription& game) {
  CommonEvent menu;
  menu.number = DEMO_TITLE_MENU_EVENT;
  menu.name = DEMO_TITLE_MENU_EVENT_NAME;
  menu.commands = TitleMenuCommands(DemoSaveLabelType(game.userDb));
  PutCommonEvent(game.commonEvents, std::move(menu));
}
