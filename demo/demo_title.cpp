#include "demo_title.h"

#include <string>

#include "demo_common_events.h"
#include "builder/event_script.h"
#include "builder/event_script_pictures.h"
#include "data/common_event.h"
#include "data/map_data.h"
#include "demo_game.h"
#include "demo_music_and_dusk.h"
#include "demo_title_menu.h"

namespace {

// Effects the title runs: a saw-tooth colour flash and a looping pattern.
constexpr int32_t kEffectColourRepeat = 6;
constexpr int32_t kEffectPatternLoop = 9;
// A yellow glint on any text colour: red and green raised in full, blue
// taken away (each channel -200..200, 0 leaves it as it is).
constexpr int32_t kPromptFlashRed = 200, kPromptFlashGreen = 200, kPromptFlashBlue = -200;
constexpr int32_t kPromptFlashPeriod = 40;
constexpr int32_t kSpriteStepFrames = 8;
// A page condition in use, comparing for equality.
constexpr uint8_t kConditionUsedEqual = 1 | (2 << 4);

PictureCommand ShowFile(int32_t number, const std::string& file, int32_t x, int32_t y) {
  PictureCommand show;
  show.number = number;
  show.text = file;
  show.x = x;
  show.y = y;
  return show;
}

}  // namespace

std::vector<EventCommand> DemoTitleCommands() {
  EventScript script;
  AppendTitleMusic(script);  // demo_music_and_dusk.h
  AddPictureCommand(script, ShowFile(DEMO_TITLE_BACK, DEMO_PICTURE_FILES[0], 0, 0));

  // The logo appears at half size a whole turn away, then settles.
  PictureCommand logo = ShowFile(DEMO_TITLE_LOGO, DEMO_PICTURE_FILES[1], DEMO_TITLE_LOGO_X, DEMO_TITLE_LOGO_Y);
  logo.anchor = 1;  // its centre
  logo.zoom = 50;
  logo.angle = 3600;
  AddPictureCommand(script, logo);
  PictureCommand settle = PictureMove(DEMO_TITLE_LOGO, DEMO_TITLE_LOGO_X, DEMO_TITLE_LOGO_Y, DEMO_TITLE_LOGO_FRAMES);
  settle.zoomMode = PICTURE_ZOOM_BOTH;
  settle.zoom = 100;
  settle.angle = 0;
  AddPictureCommand(script, settle);

  // The panel: a window of its 3 x 3 skin, its edges and centre tiled.
  PictureCommand panel = ShowFile(DEMO_TITLE_PANEL, DEMO_TITLE_PANEL_SKIN, DEMO_TITLE_PANEL_X, DEMO_TITLE_PANEL_Y);
  panel.display = PICTURE_DISPLAY_WINDOW;
  panel.divX = DEMO_TITLE_PANEL_W;
  panel.divY = DEMO_TITLE_PANEL_H;
  panel.tiledWindow = true;
  AddPictureCommand(script, panel);

  // The prompt, centred in the panel right of the sprite, fading in.
  PictureCommand prompt;
  prompt.number = DEMO_TITLE_PROMPT;
  prompt.display = PICTURE_DISPLAY_TEXT;
  prompt.text = DEMO_TITLE_PROMPT_TEXT;
  prompt.x = DEMO_TITLE_PANEL_X + 80;
  prompt.y = DEMO_TITLE_PANEL_Y + 22;
  prompt.frames = DEMO_TITLE_PROMPT_FRAMES;
  AddPictureCommand(script, prompt);
  AddEffectCommand(script, PictureEffectCommand(DEMO_TITLE_PROMPT, DEMO_TITLE_PROMPT, kEffectColourRepeat,
                                                kPromptFlashRed, kPromptFlashGreen, kPromptFlashBlue,
                                                kPromptFlashPeriod));

  // The sprite sheet of four cells, looping through them.
  PictureCommand sprite = ShowFile(DEMO_TITLE_SPRITE, DEMO_PICTURE_FILES[3], DEMO_TITLE_PANEL_X + 20,
                                   DEMO_TITLE_PANEL_Y + 20);
  sprite.divX = 4;
  AddPictureCommand(script, sprite);
  AddEffectCommand(script, PictureEffectCommand(DEMO_TITLE_SPRITE, DEMO_TITLE_SPRITE, kEffectPatternLoop, 1, 4, 0,
                                                kSpriteStepFrames));
  return script.Build();
}

void AddDemoTitle(GameDescription& game, const std::string& mapFile) {
  CommonEvent title;
  title.number = DEMO_TITLE_EVENT;
  title.name = DEMO_TITLE_EVENT_NAME;
  title.commands = DemoTitleCommands();
  PutCommonEvent(game.commonEvents, std::move(title));

  MapEvent starter;
  MapData& map = game.maps.at(mapFile);
  starter.id = static_cast<int32_t>(map.events.size());
  starter.name = "Title start";
  starter.pages[0].trigger = TRIGGER_AUTO;
  // The title belongs to the start of a game, not to coming back to the
  // town: it waits for the time of day before "New game".
  starter.pages[0].condition.operators[0] = kConditionUsedEqual;
  starter.pages[0].condition.variables[0] = DemoNormal(DEMO_DAY_VARIABLE);
  starter.pages[0].condition.values[0] = DEMO_DAY_TITLE;
  starter.pages[0].commands = EventScript()
                                   .Call(500'000 + DEMO_TITLE_EVENT)
                                   .Call(500'000 + DEMO_TITLE_MENU_EVENT)
                                   .EraseEvent(-1, 0)
                                   .Build();
  map.events.push_back(std::move(starter));
  map.header.eventCount = static_cast<int32_t>(map.events.size());
}
