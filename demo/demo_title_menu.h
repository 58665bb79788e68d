#pragma once
// The demo's title menu: after the title's pictures have come up, a choice
// holds the game until the player picks a row. "New game" fades the title's
// pictures away and hands the hero over; "Continue" lists the save slots as
// the save crystal does and loads the one picked (a slot without a save says
// so and the menu comes back); "Notebook" opens the notebook of
// demo_strings.h, and the menu comes back when it closes.
#include <cstdint>

#include "builder/game_writer.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_TITLE_MENU_EVENT_NAME = "Title menu";
inline constexpr const char* DEMO_TITLE_NEW_GAME_ROW = "New game";
inline constexpr const char* DEMO_TITLE_CONTINUE_ROW = "Continue";
// The menu's window top on the 640 x 480 screen: between the logo and the panel.
inline constexpr int32_t DEMO_TITLE_MENU_TOP = 206;
// The pictures fade out over this many frames after "New game"; the event
// waits them out, so the hero moves on a clear screen.
inline constexpr int32_t DEMO_TITLE_ERASE_FRAMES = 30;

// Adds the menu's common event (DEMO_TITLE_MENU_EVENT). The title's starter
// calls it after the title's own event; the save point (AddDemoSavePoint)
// must be added first, and the notebook (AddDemoStrings).
void AddDemoTitleMenu(GameDescription& game);
