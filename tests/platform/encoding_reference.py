#!/usr/bin/env python3
"""Writes encoding_reference_sums.inc: for each code page the tests check and
each lead byte L, a check sum over what the sequences [L] and [L, t] for every
t decode to, taken from Python's codecs. The code page test computes the same
sums with our converter and names the lead byte of any difference.

Run from this folder: python3 encoding_reference.py > encoding_reference_sums.inc

A sequence counts as the code point it decodes to when it decodes, strictly,
to exactly one character; as 0 otherwise. The sum is 32-bit FNV-1a over the
257 values, each as four little-endian bytes.

Where Python's codecs and Windows' own conversion differ, the Windows result
is what the game data was written with, so it replaces Python's here:
- CP1252: 0x81, 0x8D, 0x8F, 0x90 and 0x9D pass through as U+0081 and so on
  (Python refuses them).
- CP936: 0x80 is the euro sign, U+20AC (Python's cp936 refuses it).
- CP950: C6A1 to C8FE are the user-defined area that Windows maps to the
  private use area from U+F6B1 on (Python's cp950 gives the kana and Cyrillic
  letters of an old vendor extension there); 0x80 is U+0080, as in Windows'
  best-fit table and the C library (Python refuses it).
The user-defined areas that Windows maps to the private use area elsewhere
(CP950 leads 81-A0 and FA-FE, CP936 and CP949 user rows) are undefined for
Python and for us alike; no font draws them.
"""

CODE_PAGES = [932, 949, 950, 936, 1252]


def python_decode(code_page, data):
    try:
        text = data.decode('cp%d' % code_page)
    except UnicodeDecodeError:
        return 0
    if len(text) != 1 or text == '\ufffd':
        return 0
    return ord(text)


def cp950_user_area(data):
    """Windows' private-use mapping of the Big5 rows C6A1 to C8FE, or None."""
    if len(data) != 2:
        return None
    lead, trail = data
    if lead < 0xC6 or lead > 0xC8 or (lead == 0xC6 and trail < 0xA1):
        return None
    if 0x40 <= trail <= 0x7E:
        column = trail - 0x40
    elif 0xA1 <= trail <= 0xFE:
        column = trail - 0xA1 + 63
    else:
        return 0
    return 0xF672 + (lead - 0xC6) * 157 + column


def windows_decode(code_page, data):
    if code_page == 1252 and len(data) == 1 and data[0] in (0x81, 0x8D, 0x8F, 0x90, 0x9D):
        return data[0]
    if code_page == 936 and data == b'\x80':
        return 0x20AC
    if code_page == 950:
        if data == b'\x80':
            return 0x80
        user_area = cp950_user_area(data)
        if user_area is not None:
            return user_area
    return python_decode(code_page, data)


def fnv1a(values):
    value_hash = 0x811C9DC5
    for value in values:
        for byte in value.to_bytes(4, 'little'):
            value_hash = ((value_hash ^ byte) * 0x01000193) & 0xFFFFFFFF
    return value_hash


def main():
    print('// Made by encoding_reference.py (see there); do not edit.')
    for code_page in CODE_PAGES:
        sums = []
        for lead in range(256):
            values = [windows_decode(code_page, bytes([lead]))]
            values += [windows_decode(code_page, bytes([lead, trail])) for trail in range(256)]
            sums.append(fnv1a(values))
        print('{%d, {' % code_page)
        for row in range(0, 256, 8):
            print('  ' + ', '.join('0x%08X' % s for s in sums[row:row + 8]) + ',')
        print('}},')


if __name__ == '__main__':
    main()
