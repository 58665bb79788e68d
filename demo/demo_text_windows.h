#pragma once
// The demo's window graphics, drawn in code: system-database type 10 names
// the pause cursor (4 frames), the choice frame and the choice cursor
// (2 frames), and the game carries the three images under "SystemFile/".
#include <cstdint>

#include "builder/game_writer.h"
#include "data/database.h"
#include "data/map_data.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_PAUSE_CURSOR_FILE = "SystemFile/PauseCursor.png";
inline constexpr const char* DEMO_CHOICE_FRAME_FILE = "SystemFile/ChoiceFrame.png";
inline constexpr const char* DEMO_CHOICE_CURSOR_FILE = "SystemFile/ChoiceCursor.png";
inline constexpr int32_t DEMO_PAUSE_CURSOR_FRAMES = 4;
inline constexpr int32_t DEMO_CHOICE_CURSOR_FRAMES = 2;

// Adds type 10, "Windows": a file name and a frame count for the pause
// cursor, the choice frame and the choice cursor.
void AddDemoWindowsType(Vizu_Database& db);
// Adds the three images type 10 names, and the elder's face sheet.
void AddDemoWindowImages(GameDescription& game);

// The talking characters of the meadow, away from the start position:
// an elder (action key) who greets with a face, a coloured name, ruby, an
// icon and a key-wait, then offers three choices with cancel whose branches
// set DEMO_ELDER_ANSWER_VARIABLE and answer differently, and who greets
// differently once it is set (second page); a traveller who speaks centred,
// shadowed lines at a slower speed with a pause, offers three choices with
// cancel (an answer for each of the first two) and closes by himself.
// The events use the message command (101) and the variable operation
// (121); each is drawn from its own sheet (demo_characters.h).
inline constexpr const char* DEMO_FACES_FILE = "Picture/Faces.png";
// Both stand on the town's top row of grass, behind the house and the shop.
inline constexpr int32_t DEMO_ELDER_X = 4, DEMO_ELDER_Y = 2;
inline constexpr int32_t DEMO_TRAVELLER_X = 15, DEMO_TRAVELLER_Y = 2;
inline constexpr const char* DEMO_TRAVELLER_CHOICES[3] = {"Where are you going?", "Rest a while with us",
                                                          "Safe roads!"};
void AddDemoTalkers(MapData& map);
