// Sprites and fonts of a game description: their SPRT and FONT chunks and the texture pages (TPAG
// and TXTR) their pictures are placed on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

class DataFileWriter;

// Collision kinds of the chunk: 0 the box, 1 precise masks, 2 the rotated box.
enum SpriteCollision : int { SPRITE_COLLIDE_BOX = 0, SPRITE_COLLIDE_PRECISE = 1, SPRITE_COLLIDE_ROTATED = 2 };

struct SpriteDesc {
    bool present = true;   // false leaves the index empty
    std::string name;
    int width = 1, height = 1;
    int originX = 0, originY = 0;
    int bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
    int bboxMode = 0;
    int collision = SPRITE_COLLIDE_BOX;
    bool transparent = true, smooth = false, preload = true;
    int frames = 1;
    float speed = 30;
    int speedType = 0;
    // Each mask holds width x height bytes, 1 where solid; one mask serves every frame.
    std::vector<std::vector<uint8_t>> masks;
    // Frame pictures of width x height words (0xAABBGGRR, row 0 at the top). When given, each frame
    // goes on a texture page trimmed to its visible pixels and names its page entry; otherwise the
    // frames name none.
    std::vector<std::vector<uint32_t>> pictures;
};

struct FontGlyphDesc {
    uint32_t character = 0;
    int x = 0, y = 0, width = 0, height = 0;   // the image in the font's picture
    int shift = 0, offset = 0;
};

struct FontDesc {
    bool present = true;   // false leaves the index empty
    std::string name;      // resource name
    std::string faceName;
    float size = 12;
    bool bold = false, italic = false;
    int first = 32, last = 127;
    int charset = 0;       // 0 leaves the reader's default
    int antialias = -1;    // -1 leaves the reader's default
    float xscale = 1, yscale = 1;
    int ascenderOffset = 0;
    std::vector<FontGlyphDesc> glyphs;   // sorted by character
    int pictureWidth = 0, pictureHeight = 0;
    std::vector<uint32_t> picture;       // placed whole on a texture page
};

// Writes TPAG and TXTR when any sprite or font has a picture, SPRT when there are sprites and FONT
// when there are fonts. SPRT has the extended header (with playback speed and speed type) for major
// version 2 and up, the plain header below; FONT entries of format 17 and up carry the ascender
// offset and a fractional size.
// A picture placed whole on the texture pages beside the sprites and fonts (backgrounds); the
// offset of its page entry comes back in entry.
struct PagePicture {
    const std::vector<uint32_t>* pixels = nullptr;
    int width = 0, height = 0;
    uint32_t entry = 0;
};
void WriteSpritesAndFonts(DataFileWriter& w, const std::vector<SpriteDesc>& sprites,
                          const std::vector<FontDesc>& fonts, int majorVersion, int bytecodeVersion,
                          std::vector<PagePicture>* pictures = nullptr);
void WriteSprites(DataFileWriter& w, const std::vector<SpriteDesc>& sprites, int majorVersion);

// A mask's rows packed eight pixels a byte, most significant bit first.
std::vector<uint8_t> PackMask(const std::vector<uint8_t>& mask, int width, int height);

}  // namespace datafile
