#pragma once
// The orchard, the demo's third map: a meadow of fruit trees beyond the
// town's stream, where the gardener walks his round among the trees all the
// while. Arriving there starts a short scene: once the fade has uncovered
// the orchard, the view scrolls slowly east to the pond, rests there and
// comes back to the player, and a "Press any key" prompt holds the scene
// until any key the player presses (a letter, an arrow key, Enter ...)
// sends the party back to the town.
#include <cstdint>

#include "builder/game_writer.h"
#include "data/database.h"
#include "data/map_data.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_ORCHARD_FILE = "MapData/Orchard.mps";
inline constexpr int32_t DEMO_ORCHARD_MAP = 2;
inline constexpr const char* DEMO_ORCHARD_NAME = "Orchard";
inline constexpr int32_t DEMO_ORCHARD_WIDTH = 30;
inline constexpr int32_t DEMO_ORCHARD_HEIGHT = 20;
// Where the party arrives from the town's sign (tiles).
inline constexpr int32_t DEMO_ORCHARD_ARRIVAL_X = 14, DEMO_ORCHARD_ARRIVAL_Y = 10;
// The gardener: where he starts, and his round, a rectangle he walks
// clockwise from its upper-left corner, again and again (tiles).
inline constexpr int32_t DEMO_GARDENER_X = 16, DEMO_GARDENER_Y = 6;
inline constexpr int32_t DEMO_GARDENER_ROUND_WIDTH = 4, DEMO_GARDENER_ROUND_HEIGHT = 2;
// Frames he stands at each corner, looking at the trees.
inline constexpr int32_t DEMO_GARDENER_CORNER_WAIT = 20;
inline constexpr const char* DEMO_GARDENER_SHEET = "Gardener.png";
// The scene waits this many frames after arrival, until the fade is over.
inline constexpr int32_t DEMO_ORCHARD_SCENE_DELAY = 40;
// The view's scroll: tiles east, and its speed (the command's speed field:
// 2 is two pixels a frame).
inline constexpr int32_t DEMO_ORCHARD_SCROLL_TILES = 5;
inline constexpr int32_t DEMO_ORCHARD_SCROLL_SPEED = 2;
// Frames the scrolled view holds before it goes back to the player.
inline constexpr int32_t DEMO_ORCHARD_SCROLL_HOLD = 120;
// The prompt: a window picture with a text picture on it
// (DEMO_PROMPT_PANEL_PICTURE, DEMO_PROMPT_TEXT_PICTURE); the key it waited
// for goes into DEMO_PROMPT_KEY_VARIABLE (a keyboard key code, or a
// button or direction of the game's).
inline constexpr const char* DEMO_PROMPT_TEXT = "Press any key";
// Where the party comes back to in the town (tiles): on the stream's north
// bank, by the new bridge.
inline constexpr int32_t DEMO_TOWN_RETURN_X = 15, DEMO_TOWN_RETURN_Y = 16;

// Adds the orchard: its map file, its entry in the maps type of the system
// database, and the arrival scene.
void AddDemoSecondMap(GameDescription& game);
