#!/usr/bin/env python3
"""Draws a flat opaque box of one colour (data/sprites/box_white.png, box_black.png).

The plain box and the black box are drawn stretched: over the whole screen to darken what lies
behind a pop-up or a loading screen, as a field's box, as a caret two pixels wide. A placeholder's
outline and name, stretched with them, became a frame sixty pixels thick round the screen and a
name across its middle; a box of one colour stretches to a box of that colour. Only the standard
library is used.

    python3 tools/art/flat_box.py RRGGBB OUTPUT.png
"""
import os
import struct
import sys
import zlib

SIDE = 64


def png(rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    row = b"\0" + bytes(rgb + (255,)) * SIDE
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(row * SIDE, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    if len(sys.argv) != 3 or len(sys.argv[1]) != 6:
        sys.exit("usage: flat_box.py RRGGBB OUTPUT.png")
    colour = tuple(int(sys.argv[1][i : i + 2], 16) for i in (0, 2, 4))
    out = sys.argv[2]
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png(colour))
    os.replace(tmp, out)
