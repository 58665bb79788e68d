#!/usr/bin/env python3
"""Reads a database CSV file with Python's csv module and writes the same rows
back as another CSV file, so the runtime can import what another program
made of its export.

usage: csv_round_trip.py IN OUT ENCODING
  IN is read as UTF-8 (its byte-order mark skipped); OUT is written in
  ENCODING ("utf-8-sig" or "cp932") with CR LF line ends, fields quoted only
  where needed. Prints "rows=R fields=F" for the rows read after the header.
"""
import csv
import sys


def main():
    source, target, encoding = sys.argv[1:4]
    with open(source, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f))
    header, data = rows[0], rows[1:]
    with open(target, "w", encoding=encoding, newline="") as f:
        writer = csv.writer(f, lineterminator="\r\n", quoting=csv.QUOTE_MINIMAL)
        writer.writerow(header)
        writer.writerows(data)
    print("rows=%d fields=%d" % (len(data), len(data[0]) if data else 0))


if __name__ == "__main__":
    main()
