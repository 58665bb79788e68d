#pragma once
// The tables of character motion: quarter pixels per frame by speed (the
// player's and followers' table, the events' table, both from "Vizu.dat")
// and the animation waits by animation speed.
#include <array>
#include <cstdint>

inline constexpr int32_t MOTION_TABLE_SIZE = 7;

// Speed `speed` (clamped into 0..6) of the player's table (16-bit setting
// 2s + 1) or of the events' table (2s + 2).
int32_t SpeedTableEntry(bool playerTable, int32_t speed);
// The animation wait of `animSpeed` (clamped into 0..6).
int32_t AnimWaitEntry(int32_t animSpeed);
// The whole table as it stands now.
const std::array<int32_t, MOTION_TABLE_SIZE>& AnimWaitTable();
// Takes the five-pattern waits when the game's sheets have five patterns;
// only the first call of the process decides (UpdateMovement makes it).
void SettleAnimWaitTable();
// Back to the three-pattern waits and an undecided table (tests only).
void ResetAnimWaitTableForTests();
