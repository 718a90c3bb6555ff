// The quad writers' corners, texture coordinates and colours, read back from the recording
// device. A quad is six vertices: top-left, top-right, bottom-right, bottom-right, bottom-left,
// top-left; a tile of the tiled texture writer is a fan, recorded as (v0, v1, v2), (v0, v2, v3).
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/drawing_test_support.h"
#include "graphics/draw_quads.h"
#include "graphics/texture.h"

namespace {
// Rounded to a float this is not exactly a quarter turn, so its cosine comes out near zero but not
// zero. That is why turned corners are compared with a tolerance.
constexpr float HALF_PI = 1.5707964f;

struct Quads : testing::Test {
    DrawingDisplay display;
    // -1 until SetUp creates the page, an id the writers refuse, as the last test shows.
    int page = -1;
    void SetUp() override {
        std::vector<uint32_t> pixels(64 * 64, 0xffffffffu);
        page = GR_Texture_Create(64, 64, pixels.data(), (uint32_t)pixels.size() * 4);
        // Drops whatever has been recorded so far, so Written() starts from the test's own
        // drawing.
        display.Clear();
    }
    // Fills the entry by position, so the order here must follow the struct's fields. The first
    // four values are the rectangle on the page, the next four its place and size in the untrimmed
    // picture, the last two that picture's full size. The cast is needed because braces do not
    // allow narrowing an int.
    TexturePageEntry Entry(int16_t sx, int16_t sy, int16_t sw, int16_t sh, int16_t tx, int16_t ty, int16_t tw,
                           int16_t th, int16_t bw, int16_t bh) const {
        return TexturePageEntry{sx, sy, sw, sh, tx, ty, tw, th, bw, bh, (int16_t)page};
    }
    // Returns everything recorded since the last Clear, so a test that draws several times without
    // clearing gets all the quads in drawing order.
    std::vector<VertexTextured> Written() { return display.Vertices<VertexTextured>(); }
};

TEST_F(Quads, ATextureTurnedAQuarterTurn) {
    std::vector<uint32_t> pixels(10 * 20, 0xffffffffu);
    int t = GR_Texture_Create(10, 20, pixels.data(), (uint32_t)pixels.size() * 4);
    ASSERT_TRUE(GR_Texture_Draw(t, 0, 0, 100, 100, 1, 1, HALF_PI, 0xffffff, 1));
    std::vector<VertexTextured> v = Written();
    // ASSERT rather than EXPECT, because the lines below index the vector and must not run on a
    // shorter one.
    ASSERT_EQ(v.size(), 6u);
    // With sine 1 and cosine 0, the top-right corner (10, 0) goes to (100, 100 - 10) and the
    // bottom-left (0, 20) to (100 + 20, 100).
    EXPECT_NEAR(v[0].x, 100, 1e-4);
    EXPECT_NEAR(v[0].y, 100, 1e-4);
    EXPECT_NEAR(v[1].x, 100, 1e-4) << "top-right";
    EXPECT_NEAR(v[1].y, 90, 1e-4) << "top-right: a positive angle turns counter-clockwise on screen";
    EXPECT_NEAR(v[4].x, 120, 1e-4) << "bottom-left";
    EXPECT_NEAR(v[4].y, 100, 1e-4) << "bottom-left";
    // The picture's part of its padded 16 x 32 device texture.
    EXPECT_FLOAT_EQ(v[2].u, 10.0f / 16.0f);
    EXPECT_FLOAT_EQ(v[2].v, 20.0f / 32.0f);
}

TEST_F(Quads, TrimmedPageEntriesKeepTheirPlaceInThePicture) {
    TexturePageEntry e = Entry(8, 16, 10, 20, 5, 3, 10, 20, 32, 32);
    ASSERT_TRUE(GR_PageEntry_Draw(&e, 0, 0, 10, 10, 1, 1, 0, 0xffffff, 1));
    std::vector<VertexTextured> v = Written();
    ASSERT_EQ(v.size(), 6u);
    // The trimmed part keeps its offset: 10 + 5 = 15 and 10 + 3 = 13, then 10 x 20 further for the
    // far corner. Texture coordinates ignore that offset and run from 8 to 8 + 10 on the page.
    EXPECT_FLOAT_EQ(v[0].x, 15);
    EXPECT_FLOAT_EQ(v[0].y, 13);
    EXPECT_FLOAT_EQ(v[2].x, 25);
    EXPECT_FLOAT_EQ(v[2].y, 33);
    EXPECT_FLOAT_EQ(v[0].u, 8.0f / 64);
    EXPECT_FLOAT_EQ(v[0].v, 16.0f / 64);
    EXPECT_FLOAT_EQ(v[2].u, 18.0f / 64);
    EXPECT_FLOAT_EQ(v[2].v, 36.0f / 64);
}

TEST_F(Quads, PartsOutsideTheTrimmedRectangleDrawNothing) {
    // The picture is 20 wide, but only columns 5 to 15 are kept. A part covering 0 to 4 misses
    // them, and the call still succeeds without writing a vertex.
    TexturePageEntry e = Entry(0, 0, 10, 10, 5, 0, 10, 10, 20, 10);
    EXPECT_TRUE(GR_PageEntry_DrawPart(&e, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0xffffff, 1)) << "the entry is valid";
    EXPECT_TRUE(Written().empty());

    // (2, 0, 8, 4) overlaps the trimmed part from x 5: it starts 3 pixels further right.
    ASSERT_TRUE(GR_PageEntry_DrawPart(&e, 2, 0, 8, 4, 100, 100, 1, 1, 0, 0xffffff, 1));
    std::vector<VertexTextured> v = Written();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 103);
    EXPECT_FLOAT_EQ(v[2].x, 108) << "5 of the 8 pixels are in the trimmed part";
    EXPECT_FLOAT_EQ(v[0].u, 0.0f);
    EXPECT_FLOAT_EQ(v[2].u, 5.0f / 64);
}

TEST_F(Quads, AReducedPageScalesThePartsTextureCoordinates) {
    // Stored at half size: 8 source pixels stand for 16 target pixels.
    TexturePageEntry e = Entry(0, 0, 8, 8, 0, 0, 16, 16, 16, 16);
    ASSERT_TRUE(GR_PageEntry_DrawPart(&e, 4, 4, 8, 8, 0, 0, 1, 1, 0, 0xffffff, 1));
    std::vector<VertexTextured> v = Written();
    ASSERT_EQ(v.size(), 6u);
    // Part coordinates are in target pixels, so they are scaled by 8 / 16 before sampling: 4
    // becomes 2 and 4 + 8 becomes 6. The drawn size stays 8.
    EXPECT_FLOAT_EQ(v[0].u, 2.0f / 64);
    EXPECT_FLOAT_EQ(v[2].u, 6.0f / 64);
    EXPECT_FLOAT_EQ(v[2].x, 8);
}

TEST_F(Quads, AnEmptyTargetBecomesOnePixelAndStaysSo) {
    // The target width is 0. Drawing widens it to 1 and writes that back into the caller's entry,
    // so an entry can differ after a draw.
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 0, 4, 4, 4);
    ASSERT_TRUE(GR_PageEntry_Draw(&e, 0, 0, 10, 10, 1, 1, 0, 0xffffff, 1));
    std::vector<VertexTextured> v = Written();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[1].x - v[0].x, 1);
    EXPECT_EQ(e.targetWidth, 1);
}

// The general writers' quads against corners and texture coordinates worked out here: each corner
// (px, py) of the part's scaled box at X + px cos a + py sin a, Y - px sin a + py cos a; the part's
// columns over the device texture's width and its rows over its height; a part reaching past a
// trimmed entry's picture cut to the picture; the colours top-left, top-right, bottom-right,
// bottom-left.
TEST_F(Quads, GeneralQuadsTurnTheirPartAndSampleItsColumnsAndRows) {
    std::vector<uint32_t> pixels(10 * 20, 0xffffffffu);
    const int tall = GR_Texture_Create(10, 20, pixels.data(), (uint32_t)pixels.size() * 4);   // on 16 x 32
    // 10 x 20 kept of a 32 x 32 picture, at (8, 16) of the 64 x 64 page.
    const TexturePageEntry kept = Entry(8, 16, 10, 20, 0, 0, 10, 20, 32, 32);
    struct Case {
        const char* what;
        // Picks the writer: true draws the page entry, false the 10 x 20 texture.
        bool entry;
        float left, top, width, height, xscale, yscale, angle;
        // Size after cutting, then scaling: a 30 x 30 part of the entry is cut to 10 x 20, and
        // scales 0.5 and 2 make it 5 x 40.
        float boxWidth, boxHeight;   // the drawn box, scaled
        float u0, v0, u1, v1;
    };
    const Case cases[] = {
        {"a texture's part", false, 2, 4, 6, 12, 1, 1, 0, 6, 12, 2.0f / 16, 4.0f / 32, 8.0f / 16, 16.0f / 32},
        {"the part turned and scaled", false, 2, 4, 6, 12, 2, 0.5f, 0.5f, 12, 6, 2.0f / 16, 4.0f / 32, 8.0f / 16,
         16.0f / 32},
        {"the whole texture a quarter turn back", false, 0, 0, 10, 20, 1, 1, -HALF_PI, 10, 20, 0, 0, 10.0f / 16,
         20.0f / 32},
        {"an entry's part inside its picture, turned", true, 2, 4, 5, 6, 1, 1, 2.5f, 5, 6, 10.0f / 64, 20.0f / 64,
         15.0f / 64, 26.0f / 64},
        {"an entry's part past its picture", true, 0, 0, 30, 30, 1, 1, 0, 10, 20, 8.0f / 64, 16.0f / 64, 18.0f / 64,
         36.0f / 64},
        {"the same turned and scaled", true, 0, 0, 30, 30, 0.5f, 2, 1.0f, 5, 40, 8.0f / 64, 16.0f / 64, 18.0f / 64,
         36.0f / 64},
    };
    // Four different colours, so that two swapped corners would show.
    const uint32_t colours[4] = {0x102030, 0x405060, 0x708090, 0xa0b0c0};
    const float X = 100, Y = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.Clear();
        // A fresh copy per case, so nothing a draw writes into the entry reaches the next one.
        TexturePageEntry e = kept;
        if (c.entry)
            ASSERT_TRUE(GR_PageEntry_DrawGeneral(&e, c.left, c.top, c.width, c.height, X, Y, c.xscale, c.yscale,
                                                 c.angle, colours[0], colours[1], colours[2], colours[3], 1));
        else
            ASSERT_TRUE(GR_Texture_DrawGeneral(tall, c.left, c.top, c.width, c.height, X, Y, c.xscale, c.yscale,
                                               c.angle, colours[0], colours[1], colours[2], colours[3], 1));
        std::vector<VertexTextured> v = Written();
        ASSERT_EQ(v.size(), 6u);
        const double s = std::sin((double)c.angle), co = std::cos((double)c.angle);
        const double px[4] = {0, c.boxWidth, c.boxWidth, 0}, py[4] = {0, 0, c.boxHeight, c.boxHeight};
        // Vertices 3 and 5 repeat the bottom-right and top-left corners, so four of the six are
        // enough.
        const int vertexOf[4] = {0, 1, 2, 4};
        const char* corner[4] = {"top-left", "top-right", "bottom-right", "bottom-left"};
        for (int i = 0; i < 4; ++i) {
            const VertexTextured& w = v[(size_t)vertexOf[i]];
            // For example, box 12 x 6 turned by 0.5 puts its top-right corner at about (100 +
            // 10.53, 50 - 5.75).
            EXPECT_NEAR(w.x, X + px[i] * co + py[i] * s, 1e-3) << corner[i];
            EXPECT_NEAR(w.y, Y - px[i] * s + py[i] * co, 1e-3) << corner[i];
            EXPECT_EQ(w.colour, 0xff000000u | colours[i]) << corner[i];
        }
        EXPECT_FLOAT_EQ(v[0].u, c.u0);
        EXPECT_FLOAT_EQ(v[0].v, c.v0);
        EXPECT_FLOAT_EQ(v[2].u, c.u1);
        EXPECT_FLOAT_EQ(v[2].v, c.v1);
        // This corner pairs the left column with the bottom row, which catches exchanged axes that
        // the two opposite corners could miss.
        EXPECT_FLOAT_EQ(v[4].u, c.u0) << "bottom-left";
        EXPECT_FLOAT_EQ(v[4].v, c.v1) << "bottom-left";
    }
}

TEST_F(Quads, TiledTexturesStartAtTheFirstColumnReachingTheRegion) {
    std::vector<uint32_t> pixels(16 * 16, 0xffffffffu);
    int t = GR_Texture_Create(16, 16, pixels.data(), (uint32_t)pixels.size() * 4);
    struct Case {
        float x, regionLeft, firstColumn;
    };
    // The first column is the last step of 16 from x that is not right of the region's left edge.
    // From 35 that is 35 - 48 = -13 for edge 0, but 35 itself for edge 40. From 16 it is 0, not
    // -16, since that tile would end exactly at the edge.
    const Case cases[] = {{-3, 0, -3}, {35, 0, -13}, {35, 40, 35}, {0, 0, 0}, {16, 0, 0}, {-40, 0, -8}};
    for (const Case& c : cases) {
        display.Clear();
        ASSERT_TRUE(GR_Texture_DrawTiled(t, 0, 0, c.x, 0, 1, 1, true, false, c.regionLeft, 0, 1, 1, 0xffffff, 1));
        std::vector<VertexTextured> v = Written();
        ASSERT_EQ(v.size(), 6u) << "x " << c.x << ": one tile reaches a one-pixel region";
        EXPECT_FLOAT_EQ(v[0].x, c.firstColumn) << "x " << c.x << ", region left " << c.regionLeft;
    }
    display.Clear();
    ASSERT_TRUE(GR_Texture_DrawTiled(t, 0, 0, 5, 7, 1, 1, true, true, 0, 0, 64, 48, 0xffffff, 1));
    // The next column would start at 69 and the next row at 55, both outside the 64 x 48 region.
    EXPECT_EQ(Written().size(), 5u * 4 * 6) << "columns from -11 to 53 and rows from -9 to 39, each tile two triangles";
    EXPECT_FALSE(GR_Texture_DrawTiled(t, 0, 0, 0, 0, -1, 1, true, true, 0, 0, 64, 64, 0xffffff, 1));
    EXPECT_FALSE(GR_Texture_DrawTiled(t, 0, 0, 0, 0, 0.05f, 1, true, true, 0, 0, 64, 64, 0xffffff, 1))
        << "narrower than a pixel";
}

TEST_F(Quads, TiledEntriesCoverTheViewBounds) {
    // View bounds of the 64 x 64 display: 0..64 on both axes; 16-pixel tiles from x 5 start at -11.
    TexturePageEntry e = Entry(0, 0, 12, 12, 2, 2, 12, 12, 16, 16);
    ASSERT_TRUE(GR_PageEntry_DrawTiled(&e, 0, 0, 5, 5, 1, 1, true, true, 0xffffff, 1));
    std::vector<VertexTextured> v = Written();
    // The step is the full 16-pixel picture, not the 12 kept pixels. The count comes from the
    // formula, so the sixth column starts at 69, already beyond the view.
    ASSERT_EQ(v.size(), 6u * 6 * 6) << "trunc((64 + 15) / 16 + 2) = 6 columns and rows";
    EXPECT_FLOAT_EQ(v[0].x, -11 + 2);
    EXPECT_FLOAT_EQ(v[0].y, -11 + 2);
    EXPECT_FALSE(GR_PageEntry_DrawTiled(&e, 0, 0, 5, 5, -1, 1, true, true, 0xffffff, 1));
}

TEST_F(Quads, TinyTilesAreCappedSoTheFrameEnds) {
    // 0.0001 x 16 pixels over a 64-pixel view asks for 40,000 x 40,000 tiles.
    TexturePageEntry e = Entry(0, 0, 16, 16, 0, 0, 16, 16, 16, 16);
    // Unlike the texture writer above, this one accepts tiles narrower than a pixel and limits
    // their number instead.
    EXPECT_TRUE(GR_PageEntry_DrawTiled(&e, 0, 0, 0, 0, 0.0001f, 0.0001f, true, true, 0xffffff, 1));
    size_t vertices = Written().size();
    EXPECT_GT(vertices, 0u);
    // At most 262,144 tiles of six vertices, against the 1.6 billion asked for.
    EXPECT_LE(vertices, (size_t)6 << 18);
}

TEST_F(Quads, AlphaIsTruncatedOrRoundedByWriter) {
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, 4, 4);
    GR_PageEntry_DrawPart(&e, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0x00ff00, 0.5f);
    GR_PageEntry_DrawGeneral(&e, 0, 0, 4, 4, 0, 0, 1, 1, 0, 0x0000ff, 0x0000ff, 0x0000ff, 0x0000ff, 0.5f);
    // Both quads are in one list: vertices 0 to 5 come from the part writer, 6 to 11 from the
    // general one. Alpha is the colour's top byte.
    std::vector<VertexTextured> v = Written();
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(v[0].colour, 0x7f00ff00u) << "127.5 truncated";
    EXPECT_EQ(v[6].colour, 0x800000ffu) << "127.5 rounded to even";
}

TEST_F(Quads, CornerIdsMarkEachCornerOfAWhiteQuad) {
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, 4, 4);
    Draw_EnableCornerIds(true);
    GR_PageEntry_Draw(&e, 0, 0, 0, 0, 1, 1, 0, 0xffffff, 1);
    // Switched off before any ASSERT can leave the test early, since the setting is not held by
    // the fixture.
    Draw_EnableCornerIds(false);
    std::vector<VertexTextured> v = Written();
    ASSERT_EQ(v.size(), 6u);
    // The marks are the lowest bits of red and blue: the top corners clear red's, top-left and
    // bottom-right clear blue's. White has both set, so each cleared bit is visible.
    EXPECT_EQ(v[0].colour & 0xffffffu, 0xfefffeu) << "top-left";
    EXPECT_EQ(v[1].colour & 0xffffffu, 0xfeffffu) << "top-right";
    EXPECT_EQ(v[2].colour & 0xffffffu, 0xfffffeu) << "bottom-right";
    EXPECT_EQ(v[4].colour & 0xffffffu, 0xffffffu) << "bottom-left";
}

TEST_F(Quads, InvalidTexturesAndEntriesAreRefused) {
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, 4, 4);
    // An id no texture was created under. The entry is otherwise valid, so the refusal comes from
    // the id alone.
    e.texture = 999;
    EXPECT_FALSE(GR_PageEntry_Draw(&e, 0, 0, 0, 0, 1, 1, 0, 0xffffff, 1));
    EXPECT_FALSE(GR_PageEntry_Draw(nullptr, 0, 0, 0, 0, 1, 1, 0, 0xffffff, 1));
    EXPECT_FALSE(GR_Texture_Draw(-1, 0, 0, 0, 0, 1, 1, 0, 0xffffff, 1));
    EXPECT_TRUE(Written().empty());
}
}  // namespace
