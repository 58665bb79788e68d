#include "demo_presentation.h"

#include <string>
#include <vector>

#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "builder/event_script_screen.h"
#include "builder/event_script_variables.h"
#include "data/event_command_codes.h"
#include "data/map_data.h"
#include "demo_music_and_dusk.h"
#include "demo_title.h"
#include "demo_title_effects.h"
#include "demo_town.h"

namespace {

// The page option that lets the player walk onto the event.
constexpr uint8_t kPassThrough = 0x08;

// The commands of `script` without the end command Build adds.
std::vector<EventCommand> Piece(const EventScript& script) {
  std::vector<EventCommand> commands = script.Build();
  commands.pop_back();
  return commands;
}

// The title's pictures come up behind the frozen black frame; the fade
// after them reveals them.
void StringTitleEffects(GameDescription& game) {
  std::vector<EventCommand>& title = game.commonEvents.at(static_cast<size_t>(DEMO_TITLE_EVENT)).commands;
  EventScript before, after;
  AppendTitleEffectsBeforePictures(before);
  // A few frames on the black frame: a tone change of 0 frames arrives with
  // the second tone update, and the brightening starts from where it is.
  after.Wait(DEMO_TITLE_DARK_HOLD);
  AppendTitleEffectsAfterPictures(after);
  std::vector<EventCommand> strung = Piece(before);
  for (EventCommand& command : title) {
    if (command.code() == CMD_END) continue;
    strung.push_back(std::move(command));
  }
  for (EventCommand& command : Piece(after)) strung.push_back(std::move(command));
  EventCommand end;
  end.arguments = {CMD_END};
  strung.push_back(std::move(end));
  title = std::move(strung);
}

// The intro is the town's first event to run, in the first frame, before
// anything is drawn: when a new game begins it freezes that black screen,
// so the town stays unseen until the title's fade reveals the title (the
// title prepares its fade on the same black frame).
void FreezeTheFirstFrame(MapData& town) {
  constexpr int32_t kEqual = 2;
  EventScript freeze;
  BranchNumber(freeze, {NumberCondition{.left = DemoNormal(DEMO_DAY_VARIABLE), .right = DEMO_DAY_TITLE, .op = kEqual}});
  CaseOf(freeze, 1);
  PrepareTransition(freeze);
  freeze.BranchEnd();
  std::vector<EventCommand> first = Piece(freeze);
  MapEventPage& intro = town.events.at(TOWN_INTRO).pages.at(0);
  intro.commands.insert(intro.commands.begin(), first.begin(), first.end());
  intro.commandCount = static_cast<int32_t>(intro.commands.size());
}

MapEventPage ParallelPage(const EventScript& script) {
  MapEventPage page;
  page.trigger = TRIGGER_PARALLEL;
  page.commands = script.Build();
  page.commandCount = static_cast<int32_t>(page.commands.size());
  return page;
}

MapEvent TownEvent(MapData& town, const std::string& name, int32_t x, int32_t y, MapEventPage page) {
  MapEvent event;
  event.id = static_cast<int32_t>(town.events.size());
  event.name = name;
  event.x = x;
  event.y = y;
  event.pages = {std::move(page)};
  event.pageCount = 1;
  return event;
}

// A parallel event that flashes the sign, waits, and starts again.
MapEvent SignGlint(MapData& town) {
  EffectCommand flash;
  flash.target = EFFECT_TARGET_CHARACTER;
  flash.effect = 0;
  flash.first = TOWN_SIGN;
  flash.p1 = DEMO_SIGN_GLINT_COLOUR[0];
  flash.p2 = DEMO_SIGN_GLINT_COLOUR[1];
  flash.p3 = DEMO_SIGN_GLINT_COLOUR[2];
  flash.frames = DEMO_SIGN_GLINT_FRAMES;
  EventScript script;
  AddEffectCommand(script, flash);
  script.Wait(DEMO_SIGN_GLINT_PERIOD);
  return TownEvent(town, DEMO_SIGN_GLINT_NAME, 0, 28, ParallelPage(script));
}

EffectCommand ZoomTo(int32_t percent) {
  EffectCommand zoom;
  zoom.target = EFFECT_TARGET_MAP_ZOOM;
  zoom.effect = 0;
  zoom.p1 = 320;  // the screen's centre, where the player stands
  zoom.p2 = 240;
  zoom.p3 = percent;
  zoom.frames = DEMO_BRIDGE_ZOOM_FRAMES;
  return zoom;
}

// Stepping onto the bridge zooms in, holds, and zooms back out.
MapEvent BridgeView(MapData& town) {
  EventScript script;
  AddEffectCommand(script, ZoomTo(DEMO_BRIDGE_ZOOM_PERCENT));
  script.Wait(DEMO_BRIDGE_ZOOM_FRAMES + DEMO_BRIDGE_ZOOM_HOLD);
  AddEffectCommand(script, ZoomTo(100));
  MapEventPage page;
  page.trigger = TRIGGER_PLAYER_TOUCH;
  page.route.settings[ROUTE_CHARACTER_OPTIONS] = kPassThrough;
  page.commands = script.Build();
  page.commandCount = static_cast<int32_t>(page.commands.size());
  return TownEvent(town, DEMO_BRIDGE_VIEW_NAME, 20, 23, std::move(page));
}

}  // namespace

void AddDemoPresentation(GameDescription& game) {
  StringTitleEffects(game);
  MapData& town = game.maps.at(DEMO_TOWN_FILE);
  FreezeTheFirstFrame(town);
  town.events.push_back(SignGlint(town));
  town.events.push_back(BridgeView(town));
  town.header.eventCount = static_cast<int32_t>(town.events.size());
}
