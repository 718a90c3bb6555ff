#!/usr/bin/env python3
"""Draws the three frames of the square tile, sprite 424 (data/sprites/tile_*.png).

The customisers, the editor's build and tool menus, the HUD's inventory and shop and the unlock
page draw their icons on this tile, in this order: frame 0 tinted (a weight, a category's colour,
a lit button), then frame 1 over it where the tile is focused or selected (frame 2 where the
editor's pointer was last), then the icon. The icons keep to the middle of the tile, so what the
tile says is seen in the band round them:

- frame 0, the tile: white, so that the colour it is drawn in is its colour, with a grey rim;
- frame 1, the focus frame: a white band round the edge between two dark lines, seen on a tile
  of any tint, its middle left clear for the icon;
- frame 2, the hover frame: the tile with the same band at its four corners only, told apart
  from the focus; the editor's tool column draws it alone in place of frame 0.

Only the standard library is used.

    python3 tools/art/tile_frames.py data/sprites
"""
import os
import struct
import sys
import zlib

SIDE = 64
DARK = (24, 24, 40, 255)
WHITE = (255, 255, 255, 255)
RIM = (120, 120, 132, 255)
CLEAR = (0, 0, 0, 0)
BAND = 8  # the focus band: 3 dark, 3 white, 2 dark; the icons start 12 in
CORNER = 24  # the length of each arm of the hover frame's corners


def edge_distance(x, y):
    return min(x, y, SIDE - 1 - x, SIDE - 1 - y)


def band(d):
    """The colour of the focus band at d pixels in from the edge."""
    if d < 3 or BAND - 2 <= d < BAND:
        return DARK
    if d < BAND:
        return WHITE
    return CLEAR


def tile(x, y):
    return RIM if edge_distance(x, y) < 2 else WHITE


def focus(x, y):
    return band(edge_distance(x, y))


def hover(x, y):
    near_x = min(x, SIDE - 1 - x) < CORNER
    near_y = min(y, SIDE - 1 - y) < CORNER
    corner = band(edge_distance(x, y)) if near_x and near_y else CLEAR
    return corner if corner != CLEAR else tile(x, y)


def png(pixel):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(SIDE)) for y in range(SIDE))
    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: tile_frames.py OUTPUT_FOLDER")
    for name, pixel in (("tile_0.png", tile), ("tile_1_focus.png", focus), ("tile_2_hover.png", hover)):
        out = os.path.join(sys.argv[1], name)
        tmp = out + ".tmp"
        with open(tmp, "wb") as f:
            f.write(png(pixel))
        os.replace(tmp, out)
