#!/usr/bin/env python3
"""Writes the databases' ".dat" and ".project" files and the variable
database's save section field by field from their published layout, without
any of the project's own code, for the reader tests.

    database_files.py OUTPUT_FOLDER

".dat", numbers little-endian:
    0   10  header: 'T' at 1, 'E' at 4, 'S' at 5, 'K' at 7, 'M' at 8 (plain file),
            'U' at 6 for UTF-8; seed bytes 0, 3, 9 and check byte 2 are 0
    10   1  version byte: 0xC0, 0xC1 or 0xC2
    11   4  int32 type count T, then T type records
    -    1  end byte: 0xC0, 0xC1 or 0xC2 (any, whatever the version byte)
Type record: int32 first; negative: a format marker, followed (when -2 or
below) by an int32 data-name source, then an int32 item count N; zero or more:
the item count itself (old form). N int32 item ids (1000 + n number, 2000 + n
text). int32 entry count E. Per entry: one int32 per number item, then one
string per text item, in that order whatever the order of the ids.
".project": no header. int32 D, then D definitions: type name, int32 N and N
item names, int32 M and M data names, note; unless the ".dat" version is 0xC0:
int32 K1 and K1 bytes, int32 K2 and K2 strings, int32 K3 and K3 string lists,
int32 K4 and K4 int32 lists, int32 K5 and K5 int32 item defaults.
Save section: byte 'o', int32 T, T type records always in the marked form.
String: int32 L (terminator counted), L bytes; a text ends at its first zero.
"""
import os
import struct
import sys


def i32(v):
    return struct.pack("<i", v)


def string(raw, stored=None):
    stored = raw + b"\0" if stored is None else stored
    return i32(len(stored)) + stored


def type_record(form, ids, entries, source=0):
    """form: "old" (no marker), or the marker (-1 or -2 and below)."""
    out = bytearray()
    if form != "old":
        out += i32(form)
        if form <= -2:
            out += i32(source)
    out += i32(len(ids)) + b"".join(i32(i) for i in ids)
    out += i32(len(entries))
    for numbers, texts in entries:
        out += b"".join(i32(v) for v in numbers) + b"".join(string(*t) if isinstance(t, tuple) else string(t)
                                                              for t in texts)
    return bytes(out)


def dat_file(utf8, version, end, records):
    h = bytearray(10)
    h[1], h[4], h[5], h[7], h[8] = b"T"[0], b"E"[0], b"S"[0], b"K"[0], b"M"[0]
    h[6] = ord("U") if utf8 else 0
    return bytes(h) + bytes([version]) + i32(len(records)) + b"".join(records) + bytes([end])


def definition(name, items, data, note, block=None):
    out = bytearray(string(name) + i32(len(items)) + b"".join(string(t) for t in items))
    out += i32(len(data)) + b"".join(string(t) for t in data) + string(note)
    if block is not None:
        flags, texts, text_lists, number_lists, defaults = block
        out += i32(len(flags)) + bytes(flags)
        out += i32(len(texts)) + b"".join(string(t) for t in texts)
        out += i32(len(text_lists))
        for lst in text_lists:
            out += i32(len(lst)) + b"".join(string(t) for t in lst)
        out += i32(len(number_lists))
        for lst in number_lists:
            out += i32(len(lst)) + b"".join(i32(v) for v in lst)
        out += i32(len(defaults)) + b"".join(i32(v) for v in defaults)
    return bytes(out)


def project_file(definitions):
    return i32(len(definitions)) + b"".join(definitions)


# The newest files, UTF-8, version 0xC2 with end byte 0xC0.
# Type 0 "勇者": marked (-2) with source 10000; items in mixed order: number,
# text, number, text; three entries.
# Type 1: old form, one number item, one entry.
# Type 2: marker -1 (no source), no items, no entries.
NEWEST_TYPES = [
    type_record(-2, [1000, 2000, 1001, 2001], [
        ([-1, 2147483647], ["名前".encode(), b""]),
        ([-2147483648, 0], [b"L" * 400, (b"ab", b"ab\0cd\0")]),  # the text ends at its first zero
        ([7, 8], [b"x", b"y"]),
    ], source=10000),
    type_record("old", [1000], [([42], [])]),
    type_record(-1, [], []),
]
NEWEST_DEFINITIONS = [
    definition("勇者".encode(), ["HP".encode(), "名".encode(), b"Atk", b""], ["一".encode(), b"", b"three"], "メモ".encode(),
               block=([1, 0, 255, 7], [b"i0", b"", b"i2"], [[b"a", b"b"], [], [b"c"]], [[-1], [1, 2], [], [0]],
                      [-5, 0, 2147483647, 3])),
    definition(b"Old", [b"N"], [b"only"], b"", block=([], [], [], [], [9])),
    definition(b"", [], [], b"", block=([], [], [], [], [])),
]

# The oldest files, code page 932, version 0xC0: the ".project" has no
# per-item block and so every item default is 0.
OLDEST_TYPES = [type_record(-3, [2000, 1000], [([-9], ["ｶﾅ名".encode("cp932")])], source=1)]
OLDEST_DEFINITIONS = [definition("旧型".encode("cp932"), ["文".encode("cp932"), b"num"], ["データ".encode("cp932")],
                                 "注".encode("cp932"))]

# The variable database of a game, and a save section of it written while the
# game's type 0 had one item less and before the game gained type 1.
VARIABLE_TYPES = [
    type_record(-2, [1000, 2000, 1001], [([1, 2], [b"a"]), ([3, 4], [b"b"])]),
    type_record(-2, [1000], [([5], [])]),
]
VARIABLE_DEFINITIONS = [
    definition(b"Store", [b"Count", b"Label", b"Added"], [b"s0", b"s1"], b"",
               block=([0, 0, 0], [], [], [], [11, 0, -12])),
    definition(b"Later", [b"N"], [b"l0"], b"", block=([0], [], [], [], [6])),
]
SAVE_SECTION = b"o" + i32(1) + type_record(-2, [1000, 2000], [
    ([-100], ["保存".encode()]),
    ([2147483647], [b""]),
    ([0], [b"T" * 300]),
], source=2)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "db_newest_utf8.dat": dat_file(True, 0xC2, 0xC0, NEWEST_TYPES),
        "db_newest_utf8.project": project_file(NEWEST_DEFINITIONS),
        "db_oldest_cp932.dat": dat_file(False, 0xC0, 0xC2, OLDEST_TYPES),
        "db_oldest_cp932.project": project_file(OLDEST_DEFINITIONS),
        "db_bad_end.dat": dat_file(True, 0xC1, 0xC3, [type_record(-1, [], [])]),
        "db_variable.dat": dat_file(True, 0xC1, 0xC1, VARIABLE_TYPES),
        "db_variable.project": project_file(VARIABLE_DEFINITIONS),
        "db_variable_save_section.bin": SAVE_SECTION,
    }
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
