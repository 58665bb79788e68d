#!/usr/bin/env python3
"""Writes "Vizu.dat" files field by field from the file's published layout,
without any of the project's own code, for the reader tests to read back.

    basic_settings_files.py OUTPUT_FOLDER

Each file is plain (the marker letters in its header), so no scramble is
involved. Layout, all numbers little-endian:
    0   10  header: 'T' at 1, 'E' at 4, 'S' at 5, 'K' at 7, 'M' at 8, 'U' at 9 for UTF-8
    10   4  int32 B, then B bytes
         4  int32 T, then T texts: int32 L (terminator counted), L bytes
         4  int32 E: offset of the end byte
         4  int32 N: length of an auxiliary block
         4  int32 S, then S int16
         4  int32, 4 int32: offsets of the auxiliary tables
    E    1  end byte 0xC2 or 0xC3
"""
import os
import struct
import sys


def header(utf8):
    h = bytearray(10)
    h[0] = 0x5A  # a seed byte: a plain file is not unscrambled whatever it holds
    h[1], h[4], h[5], h[7], h[8] = b"T"[0], b"E"[0], b"S"[0], b"K"[0], b"M"[0]
    h[9] = ord("U") if utf8 else 0
    return bytes(h)


def text(raw, length=None):
    """A text field: the bytes, a zero byte, padded to `length` when given."""
    body = raw + b"\0"
    if length is not None:
        body = body.ljust(length, b"\0")
    return struct.pack("<i", len(body)) + body


def settings_file(utf8, byte_settings, texts, shorts, end_byte, gap=b""):
    body = bytearray(header(utf8))
    body += struct.pack("<i", len(byte_settings)) + bytes(byte_settings)
    body += struct.pack("<i", len(texts)) + b"".join(texts)
    end_field_at = len(body)
    body += struct.pack("<ii", 0, 77)  # E (filled below), N
    body += struct.pack("<i", len(shorts)) + b"".join(struct.pack("<h", v) for v in shorts)
    body += struct.pack("<ii", 1234, -1)  # the auxiliary tables' offsets, not read
    body += gap  # bytes the reader never looks at
    struct.pack_into("<i", body, end_field_at, len(body))
    body.append(end_byte)
    return bytes(body)


def newest_utf8():
    """36 byte settings (one more than the defaults), awkward texts, and 16-bit
    settings that the load clamps: negative, zero, too wide, too low."""
    byte_settings = [0] * 36
    byte_settings[0] = 16    # tile size
    byte_settings[4] = 30    # frame rate
    byte_settings[17] = 1    # character-code type
    byte_settings[20] = 0    # message language: Japanese
    byte_settings[21] = 1    # stored screen size
    byte_settings[33] = 0xFF
    byte_settings[35] = 0xFE  # beyond the defaults
    texts = [text("Zürich の旅".encode("utf-8"))]           # [0] title
    texts.append(text(b""))                                   # [1] empty: length 1
    texts.append(text(b"x" * 400))                            # [2] long
    texts.append(text(b"ab\0cd"))                             # [3] an early zero ends it
    texts += [text(b"font%d" % i) for i in range(4, 13)]      # [4]..[12]
    texts.append(text(b"fourteenth"))                         # [13] beyond the defaults
    shorts = [0] * 22
    shorts[0] = -5
    shorts[1] = 0         # raised to 1
    shorts[2] = -300      # raised to 1
    shorts[14] = 64
    shorts[15] = 325      # editor version
    shorts[16] = 2000     # width above 1920
    shorts[17] = 50       # height below 100
    shorts[18] = -1
    shorts[21] = 32767
    return settings_file(True, byte_settings, texts, shorts, 0xC3, gap=b"\xC2\x00\xFF" * 5)


def oldest_cp932():
    """Fewer entries than the defaults, texts in code page 932, no UTF-8 mark,
    the screen sized from the tile size, and the editor version of 10000 that
    an ANSI file turns into 229."""
    byte_settings = [32, 8, 8, 1, 60, 1, 0, 3, 0, 0, 0, 6, 6, 0, 0, 4, 4, 0, 0, 1, 1, 0]  # 22 entries
    byte_settings[0] = 48
    byte_settings[17] = 0   # character-code type 0: Japanese, row 1
    byte_settings[20] = 1   # message language: English
    texts = [text("勇者の旅".encode("cp932")), text(b""), text("ｶﾅ".encode("cp932"))]
    shorts = [0, 1, 1, 2, 2, 4, 4, 8, 8, 16, 16, 32, 32, 64, 64, 10000, 800, 600]  # 18 entries
    return settings_file(False, byte_settings, texts, shorts, 0xC2)


def bad_end_byte():
    return settings_file(True, [32], [text(b"t")], [0], 0xC4)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in (("vizu_newest_utf8.dat", newest_utf8()), ("vizu_oldest_cp932.dat", oldest_cp932()),
                       ("vizu_bad_end_byte.dat", bad_end_byte())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
