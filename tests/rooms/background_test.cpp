// Backgrounds: the BGND chunk, textures and UVs, and the background drawing builtins.
#include <gtest/gtest.h>

#include "drawing/drawing_test_support.h"
#include "rooms/rooms_test_support.h"

using namespace rooms_test;

namespace {
// The same pictures vector goes by pointer through WriteSpritesAndFonts and is then handed to
// WriteBackgrounds, so the background records are written from what the first call left in it;
// keep the two calls in this order.
std::vector<uint8_t> Bytes(const std::vector<datafile::BackgroundDesc>& list, int majorVersion = 2,
                           std::vector<datafile::SpriteDesc> sprites = {}) {
    datafile::DataFileWriter w;
    std::vector<datafile::PagePicture> pictures = datafile::BackgroundPictures(list);
    datafile::WriteSpritesAndFonts(w, sprites, {}, majorVersion, 17, &pictures);
    datafile::WriteBackgrounds(w, list, pictures);
    return w.Finish();
}

// The BGND body and its offset in the file.
uint32_t BgndAt(const std::vector<uint8_t>& bytes) {
    // Chunks start after the 8-byte outer header. Each has a 4-byte tag, a 4-byte length and then
    // its body, so a step is 8 plus the length. The first possible body is at 16, which leaves 0
    // free to mean that no BGND chunk was found.
    for (uint32_t pos = 8; pos + 8 <= bytes.size();) {
        uint32_t length;
        memcpy(&length, &bytes[pos + 4], 4);
        if (!memcmp(&bytes[pos], "BGND", 4)) return pos + 8;
        pos += 8 + length;
    }
    return 0;
}
}  // namespace

TEST(Backgrounds, TileGeometryIsReadOnlyInVersion2GamesFromFormat2) {
    DrawingDisplay display;
    // Three colours at 8 pixels a tile give the 24 by 8 picture and the tile count of 3 expected
    // below.
    datafile::BackgroundDesc set = TileSet("tiles", 8, {0, 0xFF0000FF, 0xFF00FF00}, 2);
    set.frameTime = 50000;
    datafile::BackgroundDesc empty;
    empty.present = false;
    datafile::BackgroundDesc old = set;
    old.name = "old";
    old.formatVersion = 1;
    struct Case { bool version2; int index; int tileWidth, tileCount; };
    const Case cases[] = {{true, 0, 8, 3}, {true, 2, 0, 0}, {false, 0, 0, 0}};
    for (const Case& c : cases) {
        GameImage image(Bytes({set, empty, old}, c.version2 ? 2 : 1), c.version2);
        ASSERT_TRUE(image.ok);
        ASSERT_EQ(Background_Count(), 3);
        EXPECT_FALSE(Background_Exists(1));
        EXPECT_STREQ(Background_GetName(1), "<undefined>");
        CBackground* b = Background_Get(c.index);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->width, 24);
        EXPECT_EQ(b->height, 8);
        EXPECT_EQ(b->tileWidth, c.tileWidth) << c.version2 << " " << c.index;
        EXPECT_EQ(b->tileCount, c.tileCount) << c.version2 << " " << c.index;
        // The frame table is flat, with 2 frames to a tile: index 2 * 2 + 1 is frame 1 of tile 2,
        // the last of its 6 entries.
        if (c.tileCount) {
            EXPECT_EQ(b->frameTime, 50000);
            EXPECT_EQ(b->frameTable[2 * 2 + 1], 2u);
        }
        EXPECT_EQ(Background_Find("tiles"), 0);
    }
}

TEST(Backgrounds, ADamagedChunkIsRefused) {
    datafile::BackgroundDesc set = TileSet("tiles", 8, {0, 0xFF0000FF});
    std::vector<uint8_t> good = Bytes({set});
    uint32_t body = BgndAt(good);
    ASSERT_NE(body, 0u);
    // The body begins with the entry count, followed by entry offsets measured from the start of
    // the file, so this value can index the bytes directly.
    uint32_t entry;
    memcpy(&entry, &good[body + 4], 4);
    struct Case { const char* what; uint32_t at; uint32_t value; };
    const Case cases[] = {
        {"count past the chunk", body, 0x40000000},
        {"entry past the file", body + 4, 0xFFFFFF00},
        {"page entry past the file", entry + 16, 0xFFFFFFF0},
        {"frame table past the file", entry + 48, 0x10000000},
        {"negative tile count", entry + 48, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        memcpy(&bytes[c.at], &c.value, 4);
        uint32_t length;
        memcpy(&length, &bytes[body - 4], 4);
        // The registered bytes belong to this pass of the loop, so they are unregistered before
        // the vector dies. Background_Clear drops whatever a refused load may have left, so that
        // the next case starts empty.
        GameData_Set(bytes.data(), (uint32_t)bytes.size());
        g_Version2 = true;
        EXPECT_FALSE(Background_LoadChunk(&bytes[body], length)) << c.what;
        Background_Clear();
        GameData_Set(nullptr, 0);
    }
}

TEST(Backgrounds, UVsAndDrawingInVersion2Games) {
    DrawingDisplay display;
    datafile::BackgroundDesc b;
    b.name = "pic";
    b.width = 20;
    b.height = 10;
    b.picture = Solid(20, 10, 0xFF00FF00);
    datafile::SpriteDesc s = SolidSprite("spr", 6, 4, 0xFFFF0000);
    s.originX = 2;
    s.originY = 1;
    GameImage image(Bytes({b}, 2, {s}));
    ASSERT_TRUE(image.ok);
    std::vector<double> uvs = Call("background_get_uvs", {0, 0}).Reals();
    ASSERT_EQ(uvs.size(), 8u);
    EXPECT_GT(uvs[2], uvs[0]);
    EXPECT_EQ(uvs[6], 1.0);
    EXPECT_EQ(Call("tileset_get_uvs", {0}).Reals(), uvs);
    // The picture of a background made at run time fills its whole texture, so its corners are
    // exactly (0, 0) and (1, 1).
    int made = Background_CreateNew();
    Background_Get(made)->CreateColour(4, 4, 0xFF, false);
    EXPECT_EQ(Call("background_get_uvs", {made, 0}).Reals(), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    Errors errors;
    Call("background_get_uvs", {99, 0}, &errors);
    EXPECT_TRUE(errors.Reported("Trying to get texture from non-existing background.")) << errors.reported;
    // In a version-2 game a background index names a sprite: frame 0, less its origin.
    display.Clear();
    Call("draw_background", {0, 30, 40});
    std::vector<VertexTextured> v = display.Vertices<VertexTextured>();
    ASSERT_EQ(v.size(), 6u);
    // 30 less the sprite's originX of 2 is 28, and 40 less its originY of 1 is 39.
    EXPECT_EQ(v[0].x, 28);
    EXPECT_EQ(v[0].y, 39);
    Errors drawErrors;
    Call("draw_background", {7, 0, 0}, &drawErrors);
    EXPECT_TRUE(drawErrors.Reported("Trying to draw non-existing background.")) << drawErrors.reported;
}
