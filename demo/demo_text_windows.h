#pragma once
// The demo's window graphics, drawn in code: system-database type 10 names
// the pause cursor (4 frames), the choice frame and the choice cursor
// (2 frames), and the game carries the three images under "SystemFile/".
#include <cstdint>

#include "builder/game_writer.h"
#include "data/database.h"

inline constexpr const char* DEMO_PAUSE_CURSOR_FILE = "SystemFile/PauseCursor.png";
inline constexpr const char* DEMO_CHOICE_FRAME_FILE = "SystemFile/ChoiceFrame.png";
inline constexpr const char* DEMO_CHOICE_CURSOR_FILE = "SystemFile/ChoiceCursor.png";
inline constexpr int32_t DEMO_PAUSE_CURSOR_FRAMES = 4;
inline constexpr int32_t DEMO_CHOICE_CURSOR_FRAMES = 2;

// Adds type 10, "Windows": a file name and a frame count for the pause
// cursor, the choice frame and the choice cursor.
void AddDemoWindowsType(Vizu_Database& db);
// Adds the three images type 10 names.
void AddDemoWindowImages(GameDescription& game);
