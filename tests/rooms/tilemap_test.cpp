// Tile cells, tilemaps and their builtins, and the vertices tiles and tilemaps are drawn with.
#include <gtest/gtest.h>

#include <algorithm>

#include "drawing/drawing_test_support.h"
#include "rooms/rooms_test_support.h"

using namespace rooms_test;

namespace {
// The tile builtins give a cell word back as a signed 32-bit number, so a word with bit 31 set
// reads as negative: 0xFFF80003 becomes -524285.
double Signed(uint32_t v) { return (int32_t)v; }

// A display with the builtins, a tile set of `count` 16-pixel tiles and a bare room with one layer.
struct TilemapRoom {
    // Members are built in this order and destroyed in reverse, so the room and its layers go
    // before the image that holds the tile set, and the display goes last.
    DrawingDisplay display{320, 240};
    GameImage image;
    BareRoom room;
    CLayer* layer;
    explicit TilemapRoom(int count = 10, bool withSet = true)
        : image([&] {
              datafile::DataFileWriter w;
              std::vector<datafile::BackgroundDesc> sets;
              if (withSet) {
                  std::vector<uint32_t> colours;
                  // Steps of 20 stay inside the low byte up to i = 12 (240); the ten tiles of the
                  // default reach 180.
                  for (int i = 0; i < count; ++i) colours.push_back(0xFF000000u | (uint32_t)(i * 20));
                  sets.push_back(TileSet("ts", 16, colours));
              }
              std::vector<datafile::PagePicture> pictures = datafile::BackgroundPictures(sets);
              datafile::WriteSpritesAndFonts(w, {}, {}, 2, 17, &pictures);
              datafile::WriteBackgrounds(w, sets, pictures);
              return w.Finish();
          }()) {
        // The layer can only be made here, after the members, because it is put into the room
        // BareRoom has just created.
        layer = Layer_CreateNamed(room.room, 0, "tiles");
    }
    // Goes through the script builtin and gives back the new element's id. Tile set 0 is the one
    // the image holds; a number it does not hold still makes a map, but one without a set.
    int NewMap(float x, float y, int w, int h, int tileset = 0) {
        return (int)Call("layer_tilemap_create", {layer->id, x, y, tileset, w, h}).Real();
    }
};
}  // namespace

// The low 19 bits of a cell word (0x7FFFF) are the tile index, 0x10000000 is mirror, 0x20000000
// flip and 0x40000000 rotate. Setting an index clears just those 19 bits first: -1 with index 3
// keeps 0xFFF80000 and gives 0xFFF80003.
TEST(TileCells, CellWordBuiltins) {
    RegisterBuiltinsOnce();
    struct Case { const char* name; std::vector<Arg> args; double expected; };
    const Case cases[] = {
        {"tile_set_index", {0x10000005, 0x80001}, Signed(0x10080001)},   // index bits above 18 land in the upper bits
        {"tile_set_index", {-1, 3}, Signed(0xFFF80003)},
        {"tile_set_empty", {0x10000005}, Signed(0x10000000)},            // the mirror bit stays
        {"tile_get_empty", {0x10000000}, 1},
        {"tile_get_empty", {0x10000001}, 0},
        {"tile_get_index", {0x7FFFFFFF}, 0x7FFFF},
        {"tile_set_mirror", {5, 0.5}, 5},                                 // exactly 0.5 is false
        {"tile_set_mirror", {5, 0.51}, Signed(0x10000005)},
        {"tile_set_flip", {Signed(0x30000000), 0}, Signed(0x10000000)},
        {"tile_set_rotate", {0, 1}, Signed(0x40000000)},
        {"tile_get_mirror", {Signed(0x10000000)}, 1},
        {"tile_get_flip", {Signed(0x20000000)}, 1},
        {"tile_get_rotate", {Signed(0x30000000)}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Call(c.name, c.args).Real(), c.expected) << c.name;
    Errors errors;
    // A call without arguments must both report and return -1, so a script that runs on has a
    // defined value.
    EXPECT_EQ(Call("tile_get_index", {}, &errors).Real(), -1);
    EXPECT_EQ(errors.reported, "tilemap_tile_get_index() - wrong number of arguments");
}

TEST(Tilemaps, CellsByIndexAndByPixel) {
    TilemapRoom t;
    EXPECT_EQ(Call("tilemap_get_global_mask").Real(), 2147483647.0);
    // Ten cells of 16 pixels make the map 160 pixels wide and high, which the pixel cases below
    // rely on.
    int map = t.NewMap(32, 16, 10, 10);
    Call("layer_x", {t.layer->id, 8});
    // Index checks: the tile count bounds the masked index; the stored word is unmasked.
    EXPECT_EQ(Call("tilemap_set", {map, 10, 0, 0}).v.real, 0.0);
    // Index 9 is the last of ten tiles and (9, 9) the last cell; the far corner case reads it
    // back.
    EXPECT_EQ(Call("tilemap_set", {map, 9, 9, 9}).v.real, 1.0);
    // With mask 7 the word 0x10000009 is checked as 9 & 7 = 1, which is below the count of 10, so
    // the call succeeds.
    Call("tilemap_set_global_mask", {7});
    EXPECT_EQ(Call("tilemap_set", {map, 9 | 0x10000000, 1, 0}).v.real, 1.0);
    // The mask stays set between calls, so the default is put back before anything is read.
    Call("tilemap_set_global_mask", {0x7FFFFFFF});
    EXPECT_EQ(Call("tilemap_get", {map, 1, 0}).Real(), (double)(9 | 0x10000000));
    EXPECT_EQ(Call("tilemap_get", {map, 10, 0}).Real(), -1);
    EXPECT_EQ(Call("tilemap_get", {map, 0, -1}).Real(), -1);
    // Pixels: the origin is the map position plus the layer offset (40, 16).
    struct Case { double x, y; double value, column, row; };
    // A column is the distance from the origin divided by 16 and rounded down: 56.5 - 40 = 16.5
    // gives column 1. At 39.9 the distance is -0.1, which plain truncation would turn into column
    // 0, so that row guards the near edge.
    const Case cases[] = {
        {40, 16, 0, 0, 0},                    // the origin is cell (0, 0)
        {40 + 16 + 0.5, 16, 9 | 0x10000000, 1, 0},
        {40 + 160, 16, -1, -1, -1},           // the far edge is outside
        {39.9, 16, -1, -1, -1},
        {40 + 159.99, 16 + 159.99, 9, 9, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("tilemap_get_at_pixel", {map, c.x, c.y}).Real(), c.value) << c.x << "," << c.y;
        EXPECT_EQ(Call("tilemap_get_cell_x_at_pixel", {map, c.x, c.y}).Real(), c.column) << c.x;
        EXPECT_EQ(Call("tilemap_get_cell_y_at_pixel", {map, c.x, c.y}).Real(), c.row) << c.y;
    }
    // The point lies 20 right of and 40 below the origin: column 20 / 16 = 1, row 40 / 16 = 2.
    EXPECT_EQ(Call("tilemap_set_at_pixel", {map, 3, 40 + 20, 16 + 40}).v.real, 1.0);
    EXPECT_EQ(Call("tilemap_get", {map, 1, 2}).Real(), 3);
    EXPECT_EQ(Call("tilemap_set_at_pixel", {map, 12, 40, 16}).v.real, 0.0);
}

TEST(Tilemaps, ResizeKeepsTheOverlapAndClearsTheRest) {
    TilemapRoom t;
    int map = t.NewMap(0, 0, 10, 10);
    // The values run from 1 to 9, never 0, so a kept cell cannot be mistaken for a cleared one,
    // and each is below the tile count.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) Call("tilemap_set", {map, 1 + (x + y) % 9, x, y});
    // The map goes from 10 x 10 to 5 x 10 and then to 5 x 20. Cells copied with the old row length
    // of 10 would show up as shifted values below.
    Call("tilemap_set_width", {map, 5});
    Call("tilemap_set_height", {map, 20});
    EXPECT_EQ(Call("tilemap_get_width", {map}).Real(), 5);
    EXPECT_EQ(Call("tilemap_get_height", {map}).Real(), 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(Call("tilemap_get", {map, x, y}).Real(), y < 10 ? 1 + (x + y) % 9 : 0) << x << "," << y;
    // A size of 0 is raised to 1, for each direction on its own.
    Call("tilemap_set_width", {map, 0});
    Call("tilemap_set_height", {map, 0});
    EXPECT_EQ(Call("tilemap_get_width", {map}).Real(), 1);
    EXPECT_EQ(Call("tilemap_get_height", {map}).Real(), 1);
}

TEST(Tilemaps, ReportsForMissingMapsSetsAndCells) {
    TilemapRoom t;
    Errors errors;
    // Creating a map of no cells still gives an id; the report comes when a cell is asked for.
    int empty = t.NewMap(0, 0, 0, 0);
    EXPECT_EQ(Call("tilemap_get", {empty, 0, 0}, &errors).Real(), -1);
    EXPECT_EQ(errors.reported, "tilemap_get() - tilemap element corrupted");
    int orphan = t.NewMap(0, 0, 4, 4, 99);
    // Each report gets its own Errors, so the whole text can be compared without the earlier
    // message in it.
    Errors noSet;
    EXPECT_EQ(Call("tilemap_get_at_pixel", {orphan, 1, 1}, &noSet).Real(), -1);
    EXPECT_EQ(noSet.reported, "tilemap_get_at_pixel() - could not find tileset for this map");
    // An element of another kind is no tilemap.
    int sprite = (int)Call("layer_sprite_create", {t.layer->id, 0, 0, 0}).Real();
    EXPECT_EQ(Call("tilemap_get_width", {sprite}).Real(), -1);
    Errors count;
    // Two arguments are too few, and the report is about that although the id is a sprite's.
    Call("tilemap_set", {sprite, 1}, &count);
    EXPECT_EQ(count.reported, "tilemap_set() - wrong number of arguments\n");
}

namespace {
struct Corner {
    float x, y, u, v;
};

// The six vertices of the one tile drawn, as corners top-left, top-right, bottom-left, bottom-right.
std::vector<Corner> DrawnTile(TilemapRoom& t, uint32_t cell) {
    // Drops the vertices of earlier draws, or the count below would include them.
    t.display.Clear();
    int bounds[4] = {0, 0, 320, 240};
    Tile_Draw(bounds, Background_Get(0), cell, 0, 48, 32, 0);
    std::vector<VertexTextured> v = t.display.Vertices<VertexTextured>();
    // No tile drawn, or more than one quad, comes back as an empty list, so callers check the size
    // before they index.
    if (v.size() != 6) return {};
    // Written as top-left, top-right, bottom-left, bottom-left, top-right, bottom-right.
    return {{v[0].x, v[0].y, v[0].u, v[0].v}, {v[1].x, v[1].y, v[1].u, v[1].v}, {v[2].x, v[2].y, v[2].u, v[2].v},
            {v[5].x, v[5].y, v[5].u, v[5].v}};
}
}  // namespace

TEST(TileDrawing, TransformBitsPermuteTheTextureCornersOfTheCell) {
    TilemapRoom t;
    std::vector<Corner> plain = DrawnTile(t, 3);
    ASSERT_EQ(plain.size(), 4u);
    // The quad always covers the cell.
    EXPECT_EQ(plain[0].x, 48);
    EXPECT_EQ(plain[0].y, 32);
    EXPECT_EQ(plain[3].x, 64);
    EXPECT_EQ(plain[3].y, 48);
    // Tile 3 without transform bits gives the reference edges; the two checks that follow make
    // sure they differ, or swapped corners would go unnoticed.
    const float u0 = plain[0].u, v0 = plain[0].v, u1 = plain[3].u, v1 = plain[3].v;
    EXPECT_LT(u0, u1);
    EXPECT_LT(v0, v1);
    struct Case { const char* what; uint32_t bits; float u[4], v[4]; };   // corners TL, TR, BL, BR
    // Mirror and rotate traced for the top-left corner: mirroring puts (u1, v1) at the
    // bottom-left, and the turn brings that to the top-left, hence u1 and v1 first in the row.
    const Case cases[] = {
        {"mirror", 0x10000000, {u1, u0, u1, u0}, {v0, v0, v1, v1}},
        {"flip", 0x20000000, {u0, u1, u0, u1}, {v1, v1, v0, v0}},
        // A quarter turn clockwise: top-left shows what bottom-left showed, top-right what top-left did.
        {"rotate", 0x40000000, {u0, u0, u1, u1}, {v1, v0, v1, v0}},
        // Mirrored first, then turned.
        {"mirror and rotate", 0x50000000, {u1, u1, u0, u0}, {v1, v0, v1, v0}},
    };
    for (const Case& c : cases) {
        std::vector<Corner> got = DrawnTile(t, 3 | c.bits);
        ASSERT_EQ(got.size(), 4u) << c.what;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[(size_t)i].u, c.u[i]) << c.what << " corner " << i;
            EXPECT_EQ(got[(size_t)i].v, c.v[i]) << c.what << " corner " << i;
            EXPECT_EQ(got[(size_t)i].x, plain[(size_t)i].x) << c.what;
        }
    }
    // Tile 0, and tiles past the set's count, draw nothing.
    EXPECT_TRUE(DrawnTile(t, 0).empty());
    EXPECT_TRUE(DrawnTile(t, 0x7FFFF).empty());
}

TEST(TileDrawing, ATilemapDrawsOnlyTheCellsTheViewBoundsReach) {
    TilemapRoom t;
    // The map is 1024 pixels each way, larger than the bounds on the right and below, so undrawn
    // cells show in the count.
    int map = t.NewMap(0, 0, 64, 64);
    // Tile 0 draws nothing, so the cells need another tile to be counted.
    Call("tilemap_clear", {map, 1});
    CLayer* layer = nullptr;
    auto* element = static_cast<CLayerTilemapElement*>(Room_FindElementById(t.room.room, map, &layer));
    t.display.Clear();
    // Left, top, right, bottom: 100 / 16 and 260 / 16 round down to columns 6 and 16, 50 / 16 and
    // 170 / 16 to rows 3 and 10.
    const int bounds[4] = {100, 50, 260, 170};
    Tilemap_Draw(bounds, layer, element, 0, 0, 0);
    std::vector<VertexTextured> v = t.display.Vertices<VertexTextured>();
    ASSERT_EQ(v.size(), 11u * 8u * 6u);   // columns 6 to 16, rows 3 to 10
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const VertexTextured& p : v) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Cells are drawn whole, not clipped: column 6 starts at 96, left of 100, and column 16 ends
    // at 272, right of 260.
    EXPECT_EQ(minX, 96);
    EXPECT_EQ(maxX, 17 * 16);
    EXPECT_EQ(minY, 48);
    EXPECT_EQ(maxY, 11 * 16);
}
