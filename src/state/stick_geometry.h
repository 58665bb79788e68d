#pragma once
// A pad stick's position as an angle and a magnitude, the way the game reads
// them: the angle in tenths of a degree clockwise from right (0 right, 900
// down, 1800 left, 2700 up), the magnitude the truncated length.
#include <cstdint>

// 0 for a centred stick.
int32_t StickAngle(int32_t x, int32_t y);
int32_t StickMagnitude(int32_t x, int32_t y);
