#pragma once
// The pieces of game state the variable operation plus command reads, one
// reader per kind of information: a character's (character_info.cpp), a
// map position's (map_position_info.cpp), the other running state
// (other_info.cpp). Each answers the value the command then assigns.
#include <cstdint>

class Vizu_Character;
class Vizu_Interpreter;

// Information `info` of `character` (nullptr: none, which gives -1).
int32_t CharacterInformation(Vizu_Character* character, int32_t info);

// Query `query` about the map at (x, y): half tiles with `halfTiles`, else
// whole tiles.
int32_t MapPositionInformation(int32_t x, int32_t y, bool halfTiles, int32_t query);
// In a test play, a position off the map is reported once a run (unless
// the game folder holds the marker file that silences it); the query goes
// on with the position as it is.
void WarnOncePositionOffMap(int32_t x, int32_t y, bool halfTiles);
// Set while the position warning has not been given yet this run.
extern int32_t g_positionWarningPending;

// A chip number (tile id) as data made before autotiles 16..31 existed
// numbers it: for such data (editor versions below 230, or data not in
// UTF-8) ids 16..31 give -1 and ids from 32 on are 16 lower.
int32_t ChipNumberForData(int32_t tileId);

// Other information `info`, read for the interpreter `run` that asks.
int32_t OtherInformation(const Vizu_Interpreter& run, int32_t info);
