// Rasterises a range of characters of a font file into one picture of glyph images, for the FONT
// chunks `pack` writes and for the runtime's built-in default fonts.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace fontraster {

struct Glyph {
    uint32_t character;
    int x, y;            // top-left of the image in the picture
    int width, height;   // the image; its rows run from the line's top
    int shift;           // advance
    int offset;          // image offset from the pen position
};

struct Options {
    float size = 12;          // points at 96 dots per inch
    uint32_t first = 32, last = 127;
    // When not empty, these characters (ascending, no repeats) instead of first to last.
    std::vector<uint32_t> characters;
    // A character the face lacks: a blank of the space's advance, left out, or refused.
    enum Missing { BLANK, SKIP, REFUSE } missing = BLANK;
    bool antialias = true;
    // Whole pixels each glyph is grown outward by (0 for none): the black underlay that outlines
    // text drawn on top in the regular face at the same point. Advances stay the source's, and the
    // grown image starts this far left of and above the source image; the cells are taller by twice
    // this and Picture::ascenderOffset lifts each line by it, so that at the same pen the grown
    // glyph sits centred on the source glyph. Not for advanceCells.
    int outline = 0;
    // Images as wide as the advance, drawn at the pen (offset 0, shift = width): the layout of a
    // table that only knows x, y, width and height.
    bool advanceCells = false;
    int pictureWidth = 256;   // glyphs are laid out in rows of this width; 0 chooses a square-ish one
    int minPictureHeight = 0;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;   // 0xAABBGGRR, white with the coverage as alpha, row 0 at the top
    std::vector<Glyph> glyphs;      // by character
    int lineHeight = 0;
    int ascenderOffset = 0;         // rows each line is drawn above its y (the outline)
};

// False with a reason for a file FreeType cannot read, a size it refuses or glyphs that do not fit.
bool Render(const std::string& fontPath, const Options& options, Picture* out, std::string* error);

// Encodes the picture as a PNG stream.
std::vector<uint8_t> EncodePng(const Picture& picture);

}  // namespace fontraster
