#pragma once
// The pad's hat switch read as a keypad direction digit (8 up, 6 right, 2
// down, 4 left, 9 / 3 / 1 / 7 the diagonals, 0 none) the way the key-input
// command asks for it: `subKind` 1 the four-way reading `hat4`, 2 the exact
// eight ways, 3..6 one direction each (diagonals included), 7 vertical
// only, 8 horizontal only. Hat values are hundredths of a degree clockwise
// from up; -1 is centred.
#include <cstdint>

int32_t HatDigit(int32_t subKind, int32_t hatRaw, int32_t hat4);
