#!/usr/bin/env python3
"""Angles, sines and cosines in tenths of a degree, computed independently
with the constant 3.1415926535 the runtime uses. Prints one value a line:
the angles of the points given as x,y, then 's' or 'c' and an angle."""
import math
import sys

PI = 3.1415926535

for arg in sys.argv[1:]:
    if arg[0] in "sc":
        a = float(arg[1:])
        f = math.sin if arg[0] == "s" else math.cos
        print(int(f(a * PI / 1800) * 1000))
    else:
        x, y = (int(v) for v in arg.split(","))
        t = int(math.atan2(y, x) / -PI * 1800)
        print((3600 - t) % 3600)
