#!/usr/bin/env python3
"""Writes "CommonEvent.dat" and ".common" files field by field from the
files' published layout, without any of the project's own code, for the
reader tests.

    common_events_files.py OUTPUT_FOLDER

"CommonEvent.dat", numbers little-endian:
    0   10  header: 'T' at 1, 'E' at 4, 'S' at 5, 'K' at 7, 'C' at 8 (plain file),
            'U' at 6 for UTF-8; seed bytes 0, 3, 9 and check byte 2 are 0
    10   1  version byte: 0x8F, 0x90 or 0xC9
    11   4  int32 N, then N records
    -    1  end byte: 0x8F or 0x90
".common": int32 magic 0x030C386C (code page) or 0x030C386D (UTF-8), int32 N,
N records; no header and no end byte.

Record: part 1: start byte (not 0), int32 number, trigger byte, int32 condition
variable, int32 compare value, 2 kept bytes, string name, int32 command count
and the commands, int32 B, B bytes and (only when B > 0) a string, marker
(0x8E ends; 0x8F/0x90 part 2 follows).
Part 2: text list, byte list, list of text lists, list of int32 lists, int32
list; marker 0x8F ends, 0x90 part 3. Part 3: int32, 100 strings; marker 0x90
ends, 0x91 part 4. Part 4: string; marker 0x91 ends, 0x92 part 5. Part 5:
string, int32 return slot, marker 0x92.
Strings, commands and routes: layouts/event_records.py.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts"))
from event_records import command, i32, string  # noqa: E402


def part_one(number, trigger, variable, compare, kept, name, commands, byte_list, byte_list_text, marker):
    out = bytearray([1]) + i32(number) + bytes([trigger]) + i32(variable) + i32(compare)
    out += bytes(kept) + string(name) + i32(len(commands))
    for c in commands:
        out += c
    out += i32(len(byte_list)) + bytes(byte_list)
    if byte_list:
        out += string(byte_list_text)
    out.append(marker)
    return bytes(out)


def part_two(texts, flags, text_lists, number_lists, numbers, marker):
    out = bytearray(i32(len(texts)))
    for t in texts:
        out += string(t)
    out += i32(len(flags)) + bytes(flags)
    out += i32(len(text_lists))
    for lst in text_lists:
        out += i32(len(lst)) + b"".join(string(t) for t in lst)
    out += i32(len(number_lists))
    for lst in number_lists:
        out += i32(len(lst)) + b"".join(i32(v) for v in lst)
    out += i32(len(numbers)) + b"".join(i32(v) for v in numbers)
    out.append(marker)
    return bytes(out)


def full_record(enc):
    """Every part, awkward values in each field."""
    commands = [
        command([101, -1, 2147483647], -1, ["こんにちは".encode(enc), b""]),
        command([201, 0], 3, [], with_route=([1, 4, 5, 6, 0x1F, 1], [(7, [-5, 9], b"go"), (0, [], b"")])),
        command([0], 0, []),
    ]
    out = part_one(7, 0x62, -1, -2147483648, [0xAB, 0xCD], "共通 Event".encode(enc), commands,
                   [9, 8, 7], "バイト".encode(enc), 0x90)
    texts = [("t%d" % i).encode() for i in range(12)]  # one more than the default 11
    texts[3] = b""
    texts[11] = b"X" * 300
    out += part_two(texts, [1, 2, 3], [[b"a", "ぶ".encode(enc)], [], [b"c"]], [[-1, 0, 1], [], [], [2147483647]],
                    [5, -6], 0x90)
    long_texts = [("L%d" % i).encode() for i in range(100)]
    long_texts[99] = "最後".encode(enc)
    out += i32(-77) + b"".join(string(t) for t in long_texts) + bytes([0x91])
    out += string("ノート".encode(enc)) + bytes([0x92])
    out += string(b"last") + i32(42) + bytes([0x92])
    return out


def short_record(enc, name):
    """Ends with 0x8E after part 1; no byte list and so no byte-list text."""
    return part_one(-3, 0x13, 1600003, 0, [0, 0], name.encode(enc), [command([0], 0, [])], [], b"", 0x8E)


def part_two_record(enc):
    """Ends with 0x8F after part 2; the kept lists shorter than their defaults."""
    out = part_one(0, 0x01, 2000000, 10, [1, 2], "二部".encode(enc), [command([150, 1], 0, ["ｶﾅ".encode(enc)])],
                   [0], b"", 0x8F)
    out += part_two([b"only"], [], [], [[3]], [], 0x8F)
    return out


def header(utf8):
    h = bytearray(10)
    h[1], h[4], h[5], h[7], h[8] = b"T"[0], b"E"[0], b"S"[0], b"K"[0], b"C"[0]
    h[6] = ord("U") if utf8 else 0
    return bytes(h)


def data_file(utf8, version, end, records):
    return header(utf8) + bytes([version]) + i32(len(records)) + b"".join(records) + bytes([end])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "common_newest_utf8.dat": data_file(True, 0xC9, 0x90, [full_record("utf-8"), short_record("utf-8", "")]),
        "common_oldest_cp932.dat": data_file(False, 0x8F, 0x8F, [part_two_record("cp932"), full_record("cp932")]),
        "common_end_c9.dat": data_file(True, 0x90, 0xC9, [short_record("utf-8", "x")]),
        "import_utf8.common": i32(0x030C386D) + i32(3) + short_record("utf-8", "甲") + full_record("utf-8")
        + short_record("utf-8", "丙"),
        "import_cp932.common": i32(0x030C386C) + i32(1) + part_two_record("cp932"),
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
