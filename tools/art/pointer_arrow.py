#!/usr/bin/env python3
"""Draws the direction arrow over the vehicles (data/sprites/pointer_arrow.png).

The arrow points right (image angle 0) from the frame's centre, its head well wider than its
shaft and its tail short of the frame's left edge, so that its direction reads at a glance at the
size it is drawn. The body is white, so that the colour it is drawn in (white over crates, the
shop colour over bags and checkpoints) is its colour; a dark outline keeps it apart from a light
sky. Edges are smoothed by 4 x 4 supersampling. Only the standard library is used.

    python3 tools/art/pointer_arrow.py data/sprites/pointer_arrow.png
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 64, 32
CY = HEIGHT / 2
SHAFT_LEFT, SHAFT_HALF = 12.0, 5.0  # the tail ends 20 px behind the centre
HEAD_LEFT, HEAD_HALF, TIP = 30.0, 13.0, 61.0
OUTLINE = 2.0
DARK = (24, 24, 40)


def inside(x, y, grow):
    """Whether (x, y) lies in the arrow grown by `grow` pixels."""
    dy = abs(y - CY)
    if SHAFT_LEFT - grow <= x <= HEAD_LEFT + 0.5 and dy <= SHAFT_HALF + grow:
        return True
    if x < HEAD_LEFT - grow or x > TIP + grow:
        return False
    # The head: a triangle from its base at HEAD_LEFT to the tip; its sides grown outwards.
    length = TIP - HEAD_LEFT
    side = (length ** 2 + HEAD_HALF ** 2) ** 0.5
    # distance inside the slanted side, positive inside
    d = ((TIP - x) * HEAD_HALF - dy * length) / side
    return d >= -grow and x >= HEAD_LEFT - grow


def pixels():
    rows = []
    n = 4
    for py in range(HEIGHT):
        row = bytearray()
        for px in range(WIDTH):
            body = rim = 0
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
                    if inside(x, y, 0):
                        body += 1
                    elif inside(x, y, OUTLINE):
                        rim += 1
            total = n * n
            alpha = (body + rim) / total
            if alpha == 0:
                row += bytes(4)
                continue
            share = body / (body + rim)
            colour = [round(255 * share + c * (1 - share)) for c in DARK]
            row += bytes(colour + [round(255 * alpha)])
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + r for r in rows)
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: pointer_arrow.py OUTPUT.png")
    out = sys.argv[1]
    data = png(pixels())
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    import os

    os.replace(tmp, out)
