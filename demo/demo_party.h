#pragma once
// The player's part of the demo town: the hero's sheet, two followers that
// the party command dresses and gathers, the chest that opens (its self
// variable 0), the pressure plate that opens the gate and says so, the guard
// patrolling beside the gate on a repeating route with waits and turns, the
// dog pacing by the shop, and the cat that leaps out over the garden fence
// and back.
#include "builder/game_writer.h"

// The sheets of the hero and the two followers.
inline constexpr const char* DEMO_HERO_SHEET = "Hero.png";
inline constexpr const char* DEMO_FOLLOWER_SHEETS[2] = {"Follower1.png", "Follower2.png"};

void AddDemoParty(GameDescription& game);
