#!/usr/bin/env python3
"""Prints the facing for every vector (dx, dy) in -3..3 x -3..3, as the C++
table of the direction-from-angle test: angle from straight up, clockwise,
in tenths of a degree truncated toward zero, then eight sectors of 45 degrees
centred on the keypad directions."""
import math

SECTORS = [8, 9, 6, 3, 2, 1, 4, 7, 8]


def facing(dx, dy):
    a = math.atan2(dx, -dy)  # -dy of an integer: +0.0 for dy = 0
    v = int(a / math.pi * 1800 + 3600) % 3600  # int() truncates toward zero
    return SECTORS[(v + 225) // 450]


rows = []
for dy in range(-3, 4):
    rows.append("    {" + ", ".join(str(facing(dx, dy)) for dx in range(-3, 4)) + "},  // dy = %d" % dy)
print("\n".join(rows))
