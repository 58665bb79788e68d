#!/usr/bin/env python3
"""Checks a save file written with its seeds forced to 0 (a plain body),
from the format's own tables, apart from the runtime's reader.

Usage: save_file_check.py PLAIN_SAVE [SEEDED_SAVE]

Header: seeds at 0, 3 and 9 are 0, the check byte at 2 is 0, 'U' at 6, 0 at
8, every filler byte below 128. Body: 0x19, the title (word n = bytes + 1,
the bytes, a zero byte), the word version 142, the sections, the replay
byte 0 and the closing 0x19, the file 20 bytes longer than the body.

With SEEDED_SAVE, the same snapshot written with seeds: same length, seeds
not all 0, filler below 128, and its check byte is the plain body's sum
modulo 256. Prints "ok" or the first fault, exit status 0 or 1.
"""
import struct
import sys


def fail(message):
    print("fault: " + message)
    sys.exit(1)


def check_header(data, seeded):
    if len(data) < 21:
        fail("shorter than 21 bytes")
    for offset in range(20):
        if offset in (0, 2, 3, 9):
            continue
        expected = {6: 0x55, 8: 0}.get(offset)
        if expected is not None:
            if data[offset] != expected:
                fail("header byte %d is %d, not %d" % (offset, data[offset], expected))
        elif data[offset] >= 128:
            fail("filler byte %d is %d" % (offset, data[offset]))
    seeds = (data[0], data[3], data[9])
    if not seeded and (seeds != (0, 0, 0) or data[2] != 0):
        fail("a plain body has seeds %r and check byte %d" % (seeds, data[2]))
    if seeded and seeds == (0, 0, 0):
        fail("the seeded file has no seeds")


def check_plain_body(data):
    body = data[20:]
    if body[0] != 0x19:
        fail("the body does not open with 0x19")
    (length,) = struct.unpack_from("<H", body, 1)
    title = body[3:3 + length]
    if len(title) != length or title[-1] != 0 or 0 in title[:-1]:
        fail("the title item is not its bytes and one zero byte")
    (version,) = struct.unpack_from("<H", body, 3 + length)
    if version != 142:
        fail("version %d" % version)
    if body[-1] != 0x19:
        fail("the body does not close with 0x19")
    if body[-2] != 0:
        fail("the replay part is not the single byte 0")
    if len(data) != 20 + len(body):
        fail("length")
    return title[:-1].decode("utf-8"), 3 + length + 2


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__)
        return 2
    plain = open(argv[1], "rb").read()
    check_header(plain, False)
    title, sections_start = check_plain_body(plain)
    if len(argv) == 3:
        seeded = open(argv[2], "rb").read()
        check_header(seeded, True)
        if len(seeded) != len(plain):
            fail("the seeded file is %d bytes, the plain one %d" % (len(seeded), len(plain)))
        if seeded[2] != sum(plain[20:]) % 256:
            fail("check byte %d, the plain body sums to %d" % (seeded[2], sum(plain[20:]) % 256))
    print("ok: title %r, sections from body offset %d, %d bytes" % (title, sections_start, len(plain)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
