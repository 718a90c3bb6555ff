# Makes the fat-bold twin of a regular face: every glyph's outline grown outward by a fixed
# distance, with the regular face's advances and kerning, so that the twin drawn in black at the
# same point as the regular text rims each letter evenly on both sides.
#
#   fatbold.py <regular face> <growth in pixels> <at size in points> <first code point>
#              <last code point> <output>
#
# The growth is given in pixels at a size, as the game's runtime renders its faces (96 dots to the
# inch), and becomes font units of the face.
# Run with Debian's python3 (python3-fontforge). Only the code points from first to last are grown:
# the game loads no other, and the grown outlines of a whole face take minutes to merge. The other
# glyphs stay as they are, so that every lookup of the face, its kerning among them, stays whole.
import os
import sys

import fontforge


def grow(glyph, distance):
    width = glyph.width
    # Accented letters refer to their parts; the parts are grown in place of the references.
    glyph.unlinkRef()
    if glyph.foreground.isEmpty():
        return
    fill = glyph.foreground.dup()
    # A stroke of twice the distance rings the outline on both sides; with the fill it is the
    # shape grown outward, the counters narrowed by as much.
    glyph.stroke("circular", 2 * distance, "round", "round")
    rim = glyph.foreground
    rim += fill
    glyph.foreground = rim
    glyph.removeOverlap()
    glyph.round()
    glyph.width = width


def main(argv):
    if len(argv) != 7:
        sys.stderr.write("fatbold.py <regular face> <growth px> <at size pt> <first> <last> <output>\n")
        return 2
    source, pixels, points = argv[1], float(argv[2]), float(argv[3])
    first, last, output = int(argv[4]), int(argv[5]), argv[6]
    font = fontforge.open(source)
    distance = pixels / (points * 96 / 72) * font.em
    for glyph in font.glyphs():
        if first <= glyph.unicode <= last:
            grow(glyph, distance)
    font.fontname = font.fontname + "-FatBold"
    font.familyname = font.familyname + " Fat Bold"
    font.fullname = font.fullname + " Fat Bold"
    # The regular face's hints fit its own outlines, not the grown ones.
    temp = output + ".tmp.ttf"
    font.generate(temp, flags=("omit-instructions", "opentype"))
    os.replace(temp, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
