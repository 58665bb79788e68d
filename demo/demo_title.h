#pragma once
// The demo's title screen: a common event of picture and effect commands,
// started once by an auto-start event of the first map. It shows the sky
// background, the logo anchored at its centre (zooming from half size and
// turning a whole turn back to rest), a window panel from the 3 x 3 skin in
// tiled draw mode, the prompt (how to pick a row of the title menu)
// flashing its colour, and the sprite looping through its four cells. The
// starter then calls the title menu (demo_title_menu.h), which holds the
// game until a row is picked.
#include <cstdint>
#include <vector>

#include "builder/game_writer.h"
#include "data/event_command.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_TITLE_EVENT_NAME = "Title";
inline constexpr const char* DEMO_TITLE_PROMPT_TEXT = "Pick a row: Z";
// The logo settles over this many frames; the prompt fades in over its own.
inline constexpr int32_t DEMO_TITLE_LOGO_FRAMES = 60;
inline constexpr int32_t DEMO_TITLE_PROMPT_FRAMES = 20;
// The logo's centre on the 640 x 480 screen, and the panel's box.
inline constexpr int32_t DEMO_TITLE_LOGO_X = 320, DEMO_TITLE_LOGO_Y = 150;
inline constexpr int32_t DEMO_TITLE_PANEL_X = 200, DEMO_TITLE_PANEL_Y = 320;
inline constexpr int32_t DEMO_TITLE_PANEL_W = 240, DEMO_TITLE_PANEL_H = 72;
// The panel's 3 x 3 skin: dark, so the hint's light text and its yellow
// glint both read on it.
inline constexpr const char* DEMO_TITLE_PANEL_SKIN = "Picture/TitlePanel.png";

// The title's commands, closed by the end command.
std::vector<EventCommand> DemoTitleCommands();

// Adds the title's common event (number DEMO_TITLE_EVENT) and, on the map
// at `mapFile`, the auto-start event that calls it and the title menu once
// and erases itself.
void AddDemoTitle(GameDescription& game, const std::string& mapFile);
