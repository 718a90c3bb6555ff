// Sprites of the game description: generated masks, masks from PNG art, and art that cannot be
// read refused with a reason.
#include <gtest/gtest.h>

#include <png.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/game_harness.h"
#include "pack_sprites.h"

namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before the next
// call reads it. An existing file is truncated, which lets a test rewrite sprites.json for each
// case.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// An RGBA image whose pixels are opaque where the rows hold '#'.
void WritePng(const std::string& path, const std::vector<std::string>& rows) {
    // Zeroing the struct leaves its opaque pointer null, which libpng's simplified API expects
    // along with the version set below.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // The first row sets the width, so rows must not be empty and all need the same length; a
    // shorter row would leave the pixel buffer too small for the size declared here.
    image.width = (uint32_t)rows[0].size();
    image.height = (uint32_t)rows.size();
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels;
    // Pixels are appended row by row, four bytes each. '+' gets alpha 40, faint but not clear, so
    // a tolerance can fall on either side of it.
    for (const std::string& row : rows)
        for (char c : row) pixels.insert(pixels.end(), {200, 100, 50, (uint8_t)(c == '#' ? 255 : (c == '+' ? 40 : 0))});
    // The row stride of 0 tells libpng the rows are tightly packed. A failed assertion returns
    // from this helper only; the calling test carries on.
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << image.message;
}

// Draws mask m as text, one line per row, so that a mismatch can be read as a picture. The mask
// must exist, as m is not checked.
std::string MaskText(const datafile::SpriteDesc& s, size_t m) {
    std::string out;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) out += s.masks[m][(size_t)y * s.width + x] ? '#' : '.';
        out += '\n';
    }
    return out;
}

}  // namespace

TEST(PackSprites, ShapesAndArtBecomeMasksAndBoxes) {
    TempDir dir;
    WritePng(dir.File("ring.png"), {
        "......",
        "..##..",
        ".#++#.",
        "..##..",
    });
    WriteText(dir.File("sprites.json"), R"([
        {"name": "spr_box", "width": 4, "height": 3, "originX": 2, "originY": 1, "speed": 12, "speedType": 1},
        {"name": "spr_ellipse", "width": 10, "height": 10, "mask": "ellipse", "collision": "precise"},
        null,
        {"name": "spr_ring", "png": "ring.png"},
        {"name": "spr_ring_soft", "png": "ring.png", "alphaTolerance": 50, "bboxMode": "full"},
        {"name": "spr_manual", "width": 8, "height": 8, "bboxMode": "manual", "bbox": [2, 3, 20, 5], "mask": "rectangle"}
    ])");
    std::vector<datafile::SpriteDesc> sprites;
    std::map<std::string, int> names;
    std::string error;
    ASSERT_TRUE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << error;
    ASSERT_EQ(sprites.size(), 6u);
    // The null entry still takes index 2, so the ring lands on 3. A missing name would be inserted
    // as 0 and fail here.
    EXPECT_EQ(names["spr_ring"], 3);
    EXPECT_FALSE(sprites[2].present);

    const datafile::SpriteDesc& box = sprites[0];
    EXPECT_EQ(box.collision, datafile::SPRITE_COLLIDE_BOX);
    // Right and bottom are inclusive: a 4 x 3 frame ends at 3 and 2.
    EXPECT_EQ((std::vector<int>{box.bboxLeft, box.bboxTop, box.bboxRight, box.bboxBottom}), (std::vector<int>{0, 0, 3, 2}));
    EXPECT_TRUE(box.masks.empty());   // box collision reads no mask, so none is stored
    EXPECT_FLOAT_EQ(box.speed, 12);

    // An automatic box is the mask's extent: the generated ellipse stops short on the right.
    const datafile::SpriteDesc& ellipse = sprites[1];
    EXPECT_EQ(ellipse.collision, datafile::SPRITE_COLLIDE_PRECISE);
    EXPECT_EQ((std::vector<int>{ellipse.bboxLeft, ellipse.bboxTop, ellipse.bboxRight, ellipse.bboxBottom}),
              (std::vector<int>{0, 0, 8, 8}));

    // Art: size from the PNG, precise by default, alpha above the tolerance is solid.
    const datafile::SpriteDesc& ring = sprites[3];
    EXPECT_EQ(ring.width, 6);
    EXPECT_EQ(ring.height, 4);
    EXPECT_EQ(ring.collision, datafile::SPRITE_COLLIDE_PRECISE);
    // Without a tolerance given, the '+' pixels with alpha 40 count as solid and fill the middle.
    EXPECT_EQ(MaskText(ring, 0), "......\n..##..\n.####.\n..##..\n");
    EXPECT_EQ((std::vector<int>{ring.bboxLeft, ring.bboxTop, ring.bboxRight, ring.bboxBottom}), (std::vector<int>{1, 1, 4, 3}));
    // With a tolerance of 50, alpha 40 is clear and the ring stays hollow.
    EXPECT_EQ(MaskText(sprites[4], 0), "......\n..##..\n.#..#.\n..##..\n");
    // The full mode takes the frame's last column, 6 - 1 = 5, although the solid art ends at
    // column 4.
    EXPECT_EQ(sprites[4].bboxRight, 5);

    // A manual box is held to the frame.
    const datafile::SpriteDesc& manual = sprites[5];
    // Only the right edge changes: 20 is cut to 7, the last column of an 8 pixel frame.
    EXPECT_EQ((std::vector<int>{manual.bboxLeft, manual.bboxTop, manual.bboxRight, manual.bboxBottom}),
              (std::vector<int>{2, 3, 7, 5}));
}

TEST(PackSprites, UnreadableArtIsRefusedWithAReason) {
    TempDir dir;
    WritePng(dir.File("good.png"), {"##", "##"});
    {
        std::ifstream in(dir.File("good.png"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Half the bytes keep the PNG signature but lose the end, so this art fails later in
        // reading than the plain text does.
        std::ofstream(dir.File("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    WriteText(dir.File("text.png"), "this is not a picture");
    struct Case { const char* json; const char* expected; };
    const Case cases[] = {
        {R"([{"name": "s", "png": "text.png"}])", "sprites.json: s: text.png: "},
        {R"([{"name": "s", "png": "cut.png"}])", "sprites.json: s: cut.png: "},
        {R"([{"name": "s", "png": "missing.png"}])", "sprites.json: s: missing.png: "},
        {R"([{"name": "s", "png": ["good.png", 7]}])", "sprites.json: s: png names files"},
        {R"([{"name": "s", "mask": "precise", "width": 4, "height": 4}])", "sprites.json: s: a precise mask needs png art"},
        {R"([{"name": "s", "width": 0}])", "sprites.json: s: needs a width and height"},
        {R"([{"name": "s"}, {"name": "s"}])", "sprites.json: two sprites are named s"},
        {R"({"name": "s"})", "sprites.json: the sprites are a list"},
    };
    for (const Case& c : cases) {
        WriteText(dir.File("sprites.json"), c.json);
        // Fresh outputs for each case keep an earlier error or name from satisfying a later check.
        std::vector<datafile::SpriteDesc> sprites;
        std::map<std::string, int> names;
        std::string error;
        EXPECT_FALSE(Pack_ReadSprites(dir.path, &sprites, &names, &error)) << c.json;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; what follows the prefix, such as a decoder's own wording, is left open.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.json << " gave: " << error;
    }
}
