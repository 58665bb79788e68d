/*
 * Turns a hat angle into a keypad digit, through exact matches for the four-way and eight-way
 * kinds and through angle ranges for the rest. The ranges share their end points, so a diagonal
 * such as 4500 counts as both up and right.
 */
#include "interpreter/hat_digits.h"

namespace {

bool Between(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
// Up lies across the zero angle, so it takes two tests instead of one range.
bool Up(int32_t hat) { return hat <= 4500 || hat >= 31500; }
bool Down(int32_t hat) { return Between(hat, 13500, 22500); }
bool Left(int32_t hat) { return Between(hat, 22500, 31500); }
bool Right(int32_t hat) { return Between(hat, 4500, 13500); }

int32_t FourWay(int32_t hat4) {
  switch (hat4) {
    case 0: return 8;
    case 9000: return 6;
    case 18000: return 2;
    case 27000: return 4;
    default: return 0;
  }
}

int32_t EightWay(int32_t hat) {
  switch (hat) {
    case 0: return 8;
    case 4500: return 9;
    case 9000: return 6;
    case 13500: return 3;
    case 18000: return 2;
    case 22500: return 1;
    case 27000: return 4;
    case 31500: return 7;
    default: return 0;
  }
}

}  // namespace

int32_t HatDigit(int32_t subKind, int32_t hatRaw, int32_t hat4) {
  // Centred must go first: -1 would pass the test for up.
  if (hatRaw == -1) return 0;
  switch (subKind) {
    case 1: return FourWay(hat4);
    case 2: return EightWay(hatRaw);
    case 3: return Up(hatRaw) ? 8 : 0;
    case 4: return Down(hatRaw) ? 2 : 0;
    case 5: return Left(hatRaw) ? 4 : 0;
    case 6: return Right(hatRaw) ? 6 : 0;
    case 7: return Down(hatRaw) ? 2 : Up(hatRaw) ? 8 : 0;
    case 8: return Left(hatRaw) ? 4 : Right(hatRaw) ? 6 : 0;
    default: return 0;
  }
}
