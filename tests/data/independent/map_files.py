#!/usr/bin/env python3
"""Writes map files field by field from the file's published layout, without
any of the project's own code, for the reader tests.

    map_files.py OUTPUT_FOLDER

Layout, numbers little-endian:
    0   20  header: "TESKM" at 10..14 (plain file), 'U' at 16 for UTF-8;
            seed bytes 0, 3, 9 and check byte 2 are 0
    20   4  int32, not used
    24   1  version byte: 'e' or 'f'
    25      name (string), int32 tileset, width, height, event count
    -       layers: int32 -1 (all cells empty), or 3 x width x height int32,
            layer 0 first, column by column (x outer, y inner)
    per event: 1 skipped byte, 1 skipped int32, int32 ID, string name, int32 X,
            int32 Y, int32 page count, int32 B and B bytes, the pages, 1 skipped byte
    per page: 1 skipped byte, int32 graphic number, string graphic name, bytes
            direction, pattern, opacity, blend, trigger, 4 operator bytes,
            4 int32 condition variables, 4 int32 condition values, the move
            route, int32 command count c, c commands, int32 B and B bytes,
            1 skipped byte
    -    1  end byte (skipped)
Strings, commands and routes: layouts/event_records.py.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "layouts"))
from event_records import command, i32, route, string  # noqa: E402


def header(utf8):
    h = bytearray(20)
    h[10:15] = b"TESKM"
    h[16] = ord("U") if utf8 else 0
    h[19] = 0x5A  # not used
    return bytes(h)


def page(graphic, graphic_name, looks, trigger, operators, variables, values, page_route, commands, kept):
    out = bytearray([0xEE]) + i32(graphic) + string(graphic_name) + bytes(looks) + bytes([trigger])
    out += bytes(operators) + b"".join(i32(v) for v in variables) + b"".join(i32(v) for v in values)
    out += route(*page_route) + i32(len(commands)) + b"".join(commands)
    out += i32(len(kept)) + bytes(kept) + bytes([0xEF])
    return bytes(out)


def event(event_id, name, x, y, kept, pages):
    out = bytearray([0x6F]) + i32(-99) + i32(event_id) + string(name) + i32(x) + i32(y) + i32(len(pages))
    out += i32(len(kept)) + bytes(kept) + b"".join(pages) + bytes([0x70])
    return bytes(out)


def map_file(utf8, version, name, tile_set, width, height, layers, events):
    out = bytearray(header(utf8)) + i32(12345) + bytes([version])
    out += string(name) + i32(tile_set) + i32(width) + i32(height) + i32(len(events))
    if layers is None:
        out += i32(-1)
    else:
        for layer in layers:
            for x in range(width):
                for y in range(height):
                    out += i32(layer[x][y])
    out += b"".join(events) + bytes([0x71])
    return bytes(out)


def first_page(enc):
    return page(-1, "人物.png".encode(enc), [8, 0, 128, 2], 4, [0x21, 0x61, 0x50, 0x31],
                [1000003, -7, 9190001, 0], [1100002, 5, -2147483648, 2147483647],
                ([1, 4, 5, 6, 0x1F, 1], [(7, [-5, 9], "右".encode(enc)), (0, [], b"")]),
                [command([101, -1], 0, ["台詞".encode(enc), b""]),
                 command([111, 5, 6], -2, [], with_route=([3, 3, 3, 3, 0, 2], [])),
                 command([42], 0, [])],
                [1, 2, 3, 4])


def second_page(enc):
    return page(2147483647, b"", [2, 1, 255, 0], 0, [0x20] * 4, [0] * 4, [0] * 4,
                ([0, 3, 3, 3, 3, 2], []), [command([0], 0, [])], [])


def newest_utf8():
    """Version 'f', UTF-8, a 3 x 2 map whose cells are all different; events
    stored with IDs 5, 2, 9, 2 (listed 2, 2, 5, 9, the two 2s in file order)."""
    width, height = 3, 2
    layers = [[[layer * 1000000 + x * 10 + y + 1 for y in range(height)] for x in range(width)] for layer in range(3)]
    layers[0][1][0] = -1  # only a -1 at the very start means empty layers
    layers[2][2][1] = -2147483648
    events = [
        event(5, "五番 five".encode("utf-8"), -1, 2147483647, [9], [first_page("utf-8"), second_page("utf-8")]),
        event(2, b"", 0, 0, [], [second_page("utf-8")]),
        event(9, b"N" * 500, 3, 1, [0] * 20, [second_page("utf-8")]),
        event(2, b"second two", 1, 1, [], [second_page("utf-8")]),
    ]
    return map_file(True, ord("f"), "始まりの町".encode("utf-8"), -3, width, height, layers, events)


def oldest_cp932():
    """Version 'e', code page 932 texts, layers left empty (-1), one event."""
    return map_file(False, ord("e"), "ﾏｯﾌﾟ".encode("cp932"), 0, 1, 1, None,
                    [event(0, "村人".encode("cp932"), 0, 0, [], [first_page("cp932")])])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    wrong_version = bytearray(newest_utf8())
    wrong_version[24] = ord("g")
    for name, data in {"map_newest_utf8.mps": newest_utf8(), "map_oldest_cp932.mps": oldest_cp932(),
                       "map_wrong_version.mps": bytes(wrong_version)}.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
