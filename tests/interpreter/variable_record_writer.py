#!/usr/bin/env python3
"""Writes variable-store save records with struct alone, as a check of the
reader and writer that shares no code with them.

  variable_record_writer.py record PATH   a record of every section (UTF-8 texts)
  variable_record_writer.py cp932 PATH    string variable 0 in code page 932
  variable_record_writer.py cp1252 PATH   string variable 0 in code page 1252
"""
import struct
import sys


def i32(value):
    return struct.pack("<i", value)


def text(raw):
    data = raw + b"\0"
    return i32(len(data)) + data


def slots(values):
    return struct.pack("<B", len(values)) + b"".join(i32(v) for v in values)


def record(random_state, maps, sets, strings, common_numbers, common_strings):
    out = i32(random_state) + i32(len(maps))
    for events in maps:
        out += i32(len(events)) + b"".join(slots(e) for e in events)
    out += i32(len(sets)) + b"".join(i32(len(s)) + b"".join(i32(v) for v in s) for s in sets)
    out += i32(len(strings)) + b"".join(text(s) for s in strings)
    out += i32(len(common_numbers)) + b"".join(slots(c) for c in common_numbers)
    out += i32(len(common_strings))
    for entry in common_strings:
        out += struct.pack("<B", len(entry)) + b"".join(text(s) for s in entry)
    return out


def full_record():
    sets = [[1, 2, 3, -2147483648]] + [[] for _ in range(8)] + [[7]]
    common_numbers = [[i * 3 for i in range(100)], [0] * 100]
    common_strings = [[b"a", b"", b"", b"", b"e"], [b""] * 5]
    maps = [[], [[], [5, -6], list(range(10))]]
    strings = [b"", b"abc", "日本".encode("utf-8")]
    return record(12345, maps, sets, strings, common_numbers, common_strings)


def code_page_record(codec, sample):
    return record(1, [], [[] for _ in range(10)], [sample.encode(codec)], [[0] * 100], [[b""] * 5])


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == "record":
        data = full_record()
    elif mode == "cp932":
        data = code_page_record("cp932", "日本語のテキスト")
    elif mode == "cp1252":
        data = code_page_record("cp1252", "Café über €5")
    else:
        raise SystemExit("unknown mode " + mode)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
