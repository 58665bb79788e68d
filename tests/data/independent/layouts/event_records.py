"""The records several data files share, written field by field from their
published layout: texts, event commands and move routes (little-endian).

String: int32 L (terminator counted), L bytes.
Command: signed byte n, n int32 (code first), signed byte indent, signed byte
m, m strings, route flag byte (1: a route follows).
Route: 6 setting bytes stored in the order 1, 2, 3, 0, 4, 5; int32 c; per
command: byte code, byte k, k int32, byte T = text length + 1, T bytes.
"""
import struct


def i32(v):
    return struct.pack("<i", v)


def string(raw):
    return i32(len(raw) + 1) + raw + b"\0"


def route(settings, commands):
    out = bytearray(bytes(settings[i] for i in (1, 2, 3, 0, 4, 5)))
    out += i32(len(commands))
    for code, args, text in commands:
        out += bytes([code, len(args)]) + b"".join(i32(a) for a in args)
        out += bytes([len(text) + 1]) + text + b"\0"
    return bytes(out)


def command(args, indent, strings, with_route=None):
    out = bytearray(struct.pack("<b", len(args)))
    out += b"".join(i32(a) for a in args)
    out += struct.pack("<b", indent) + struct.pack("<b", len(strings))
    for s in strings:
        out += string(s)
    if with_route is None:
        out.append(0)
    else:
        out.append(1)
        out += route(*with_route)
    return bytes(out)
