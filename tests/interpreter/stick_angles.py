#!/usr/bin/env python3
"""Prints the key-input command's stick angle and magnitude on a grid of
stick positions, one "x y angle magnitude" line each. The angle is in tenths
of a degree clockwise from right and uses the constant 3.1415926535, as the
games expect; a centred stick reads angle 0."""
import math

PI = 3.1415926535


def angle(x, y):
    if x == 0 and y == 0:
        return 0
    tenths = math.atan2(x, -y) / -PI * 1800
    return (2700 - int(tenths)) % 3600  # int() truncates toward zero


def main():
    points = [(-1000, 0), (0, -1000), (1000, 0), (0, 1000), (0, 0), (707, 707), (1, -1000), (-1, -1000)]
    for x in range(-1000, 1001, 125):
        for y in range(-1000, 1001, 125):
            points.append((x, y))
    for x, y in points:
        print(x, y, angle(x, y), int(math.sqrt(x * x + y * y)))


main()
