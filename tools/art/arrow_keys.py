#!/usr/bin/env python3
"""Draws the arrow keys' glyph of the key prompts (data/sprites/arrow_keys.png).

Four arrows in one row, left, up, down and right, each in a 28-pixel cell of the 112 x 32 frame
and as large as the cell holds it: on the key cap it lies on, each arrow stands as tall as a
cap's letter (two rows of arrows in the cap's height were too small to read). The body is white
and the outline dark, as the caps' letters are drawn. Edges are smoothed by 4 x 4 supersampling.
Only the standard library is used.

    python3 tools/art/arrow_keys.py data/sprites/arrow_keys.png
"""
import os
import struct
import sys
import zlib

WIDTH, HEIGHT, CELL = 112, 32, 28
OUTLINE = 2.0
DARK = (24, 24, 40)

# Each arrow as a polygon in its cell: a head on a shaft.
LEFT = [(3, 16), (14, 5), (14, 11), (25, 11), (25, 21), (14, 21), (14, 27)]
UP = [(14, 3), (25, 14), (18, 14), (18, 29), (10, 29), (10, 14), (3, 14)]
DOWN = [(14, 29), (25, 18), (18, 18), (18, 3), (10, 3), (10, 18), (3, 18)]
RIGHT = [(25, 16), (14, 5), (14, 11), (3, 11), (3, 21), (14, 21), (14, 27)]
ARROWS = [[(x + i * CELL, y) for x, y in arrow] for i, arrow in enumerate([LEFT, UP, DOWN, RIGHT])]


def contains(polygon, x, y):
    """Whether (x, y) lies inside the polygon (even-odd rule)."""
    inside = False
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def distance_to_edge(polygon, x, y):
    """How far (x, y) lies from the polygon's nearest edge."""
    best = float("inf")
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        px, py = x1 + t * dx, y1 + t * dy
        best = min(best, ((x - px) ** 2 + (y - py) ** 2) ** 0.5)
    return best


def pixels():
    rows = []
    n = 4
    for py in range(HEIGHT):
        row = bytearray()
        for px in range(WIDTH):
            body = rim = 0
            arrow = ARROWS[min(px // CELL, len(ARROWS) - 1)]
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
                    if contains(arrow, x, y):
                        if distance_to_edge(arrow, x, y) >= OUTLINE / 2:
                            body += 1
                        else:
                            rim += 1
                    elif distance_to_edge(arrow, x, y) < OUTLINE / 2:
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
        sys.exit("usage: arrow_keys.py OUTPUT.png")
    out = sys.argv[1]
    tmp = out + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png(pixels()))
    os.replace(tmp, out)
