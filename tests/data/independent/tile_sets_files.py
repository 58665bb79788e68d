#!/usr/bin/env python3
"""Writes "TileSetData.dat" files field by field from the file's published
layout, without any of the project's own code, for the reader tests.

    tile_sets_files.py OUTPUT_FOLDER

Each file is plain (the marker letters in its header) with its seed bytes 0,
so it is neither unscrambled nor checked. Layout, numbers little-endian:
    0   10  header: 'T' at 1, 'E' at 4, 'S' at 5, 'K' at 7, 'M' at 8, 'U' at 6 for UTF-8
    10   1  version byte: 0xCF, 0xD0, 0xD1, 0xD2 for versions 1 to 4
    11   4  int32 N, then N records:
              name, image names [0..7], [8..15] (versions 3, 4), [16..31] (version 4):
                  each int32 L (terminator counted) and L bytes
              check byte 0xFF
              int32 T, T tag bytes
              one reserved byte
              int32 F, F flags: int32 each, single bytes in version 1
    -    1  end byte 0xCF
"""
import os
import struct
import sys

VERSION_BYTES = {1: 0xCF, 2: 0xD0, 3: 0xD1, 4: 0xD2}
IMAGE_NAMES = {1: 8, 2: 8, 3: 16, 4: 32}


def header(utf8):
    h = bytearray(10)
    h[1], h[4], h[5], h[7], h[8] = b"T"[0], b"E"[0], b"S"[0], b"K"[0], b"M"[0]
    h[6] = ord("U") if utf8 else 0
    return bytes(h)


def text(raw):
    return struct.pack("<i", len(raw) + 1) + raw + b"\0"


def record(version, name, images, tags, flags, reserved=0x77):
    out = bytearray(text(name))
    for i in range(IMAGE_NAMES[version]):
        out += text(images[i] if i < len(images) else b"")
    out.append(0xFF)
    out += struct.pack("<i", len(tags)) + bytes(tags)
    out.append(reserved)
    out += struct.pack("<i", len(flags))
    if version == 1:
        out += bytes(flags)
    else:
        out += b"".join(struct.pack("<i", f) for f in flags)
    return bytes(out)


def tile_set_file(version, utf8, records):
    out = bytearray(header(utf8))
    out.append(VERSION_BYTES[version])
    out += struct.pack("<i", len(records))
    for r in records:
        out += r
    out.append(0xCF)
    return bytes(out)


def newest_utf8():
    """Version 4: all 32 image names, flags with the sign bit and every bit set."""
    images = [("画像%d.png" % i).encode("utf-8") for i in range(32)]
    images[5] = b""
    images[31] = b"L" * 300
    first = record(4, "草原 Meadow".encode("utf-8"), images, list(range(40)),
                   [0, 1, -1, 0x7FFFFFFF, -2147483648] + [0x10] * 35)
    second = record(4, b"", [], [], [], reserved=0xCF)  # no chips at all
    return tile_set_file(4, True, [first, second])


def oldest_cp932():
    """Version 1: eight image names in code page 932, flags stored as bytes."""
    images = ["基本.png".encode("cp932")] + [b"auto%d" % i for i in range(1, 8)]
    tags = [i + 1 for i in range(20)]
    flags = [0xFF, 0x10, 0x01, 0x20] + [0] * 16
    return tile_set_file(1, False, [record(1, "ﾀｲﾙ".encode("cp932"), images, tags, flags)])


def version_two():
    """Version 2: 24 chips, flags of 0x110 and 0x10 that gain bit 0x200."""
    tags = [7] * 24
    flags = [0x110, 0x10, 0x100, 0x1] + [0] * 20
    return tile_set_file(2, True, [record(2, b"two", [b"base"], tags, flags)])


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("tiles_newest_utf8.dat", newest_utf8()), ("tiles_oldest_cp932.dat", oldest_cp932()),
                       ("tiles_version_two.dat", version_two())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
