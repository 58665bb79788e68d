#pragma once
// Command layouts of the variable operation plus (124), appended to an
// EventScript: a character's, a map position's, the game's or a picture's
// information into a variable.
#include <cstdint>

#include "event_script.h"

// The flags word: the information kind (1 character, 2 map position, 3
// other, 4 picture), the assignment kind (0 set, 1 add, ... as the
// variable operation's), the position query, and further bits (limit 0x1,
// indirect target 0x10, half tiles 0x20).
int32_t VariablePlusFlags(int32_t informationKind, int32_t assignKind, int32_t query = 0, int32_t bits = 0);

// Information `info` of `character` (-1 this event, -2 the player, -3..-7
// the followers, else an event id; a literal or a variable address).
EventScript& ReadCharacterInfo(EventScript& script, int32_t target, int32_t character, int32_t info,
                               int32_t assignKind = 0);
// Query `query` about the map at (x, y), in tiles or half tiles.
EventScript& ReadMapPosition(EventScript& script, int32_t target, int32_t x, int32_t y, int32_t query,
                             bool halfTiles = false, int32_t assignKind = 0);
// Other information `info` (the map number, the music, the mouse, ...).
EventScript& ReadOtherInfo(EventScript& script, int32_t target, int32_t info, int32_t assignKind = 0);
// Property `property` of picture `picture`.
EventScript& ReadPictureInfo(EventScript& script, int32_t target, int32_t picture, int32_t property,
                             int32_t assignKind = 0);
