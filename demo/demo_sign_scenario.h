#pragma once
// The town's sign as the start of a small scene: checked, it greets the
// player and offers two choices. "Cross" lays a bridge over the stream
// south of the sign (a chip change on a row of water autotiles), gives the
// player a third follower, and takes the party to the orchard with a fade.
// Afterwards the sign only says that the bridge holds, the bridge is laid
// again whenever the town is loaded, and the town's title no longer starts
// on arrival (the party comes back from the orchard to the town).
#include <cstdint>

#include "builder/game_writer.h"
#include "demo_numbers.h"

inline constexpr const char* DEMO_SIGN_GREETING = "Welcome, traveller! Beyond the stream lies the orchard.";
inline constexpr const char* DEMO_SIGN_STAY = "Stay";
inline constexpr const char* DEMO_SIGN_CROSS = "Cross";
inline constexpr const char* DEMO_SIGN_AFTER = "The new bridge holds. Safe travels!";
// The stream: one row of river autotiles (tiles, both ends included).
inline constexpr int32_t DEMO_STREAM_Y = 17;
inline constexpr int32_t DEMO_STREAM_FIRST_X = 10, DEMO_STREAM_LAST_X = 19;
// The bridge over it: layer 1, this many tiles from this column.
inline constexpr int32_t DEMO_BRIDGE_X = 14, DEMO_BRIDGE_WIDTH = 3;
// The follower "Cross" adds, at party slot 4 (the third follower).
inline constexpr int32_t DEMO_NEW_FOLLOWER_SLOT = 4;
inline constexpr const char* DEMO_NEW_FOLLOWER_SHEET = "Follower3.png";
// "Cross" sets DEMO_CROSSED_VARIABLE to 1.
// Frames the bridge and the new follower stay in view before the fade.
inline constexpr int32_t DEMO_CROSS_HOLD = 40;

void AddDemoSignScenario(GameDescription& game);
