#!/usr/bin/env python3
"""Prints what the game's date and time values read at an instant:
daylight-saving flag (local), then year month day hour minute second of the
instant plus an offset, in UTC or in the zone.

  clock_values.py ZONE SECONDS IN_UTC OFFSET
"""
import datetime
import sys
import zoneinfo


def main():
    zone, seconds, in_utc, offset = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1", int(sys.argv[4])
    tz = zoneinfo.ZoneInfo(zone)
    now = datetime.datetime.fromtimestamp(seconds, tz)
    dst = 1 if now.dst() else 0
    shifted = datetime.datetime.fromtimestamp(seconds + offset, datetime.timezone.utc if in_utc else tz)
    print(dst, shifted.year, shifted.month, shifted.day, shifted.hour, shifted.minute, shifted.second)


if __name__ == "__main__":
    main()
