// Legacy room tiles: the tile array operations behind the tile builtins, and the tiles a room
// starts with.
#include <gtest/gtest.h>

#include "assets/tiles.h"
#include "drawing/drawing_test_support.h"
#include "harness/game_harness.h"
#include "rooms/rooms_test_support.h"

using namespace rooms_test;

namespace {
// A running legacy room with one 64 x 64 background.
struct TileRoom {
    DrawingDisplay display;
    GameImage image;
    // BareRoom and GameImage both set g_Version2, and the room is built last, so both are given
    // false to keep the game legacy.
    BareRoom room{false};
    TileRoom()
        : image([] {
              datafile::DataFileWriter w;
              datafile::BackgroundDesc b;
              b.name = "bg";
              b.width = b.height = 64;
              b.picture = Solid(64, 64, 0xFFFFFFFF);
              std::vector<datafile::BackgroundDesc> list{b};
              std::vector<datafile::PagePicture> pictures = datafile::BackgroundPictures(list);
              datafile::WriteSpritesAndFonts(w, {}, {}, 1, 17, &pictures);
              datafile::WriteBackgrounds(w, list, pictures);
              return w.Finish();
          }(), false) {}
    // Takes the tile from the top-left of background 0 and returns its id. Position and depth come
    // last in the builtin's arguments.
    int Add(double x, double y, double depth, int w = 32, int h = 32) {
        return (int)Call("tile_add", {0, 0, 0, w, h, x, y, depth}).Real();
    }
};
}  // namespace

TEST(LegacyTiles, AddFindAndDelete) {
    TileRoom t;
    // Read first because the counter is global; the ids are then checked relative to it, whatever
    // ran before.
    int last = g_LastTileId;
    int a = t.Add(0, 0, 1000);
    int b = t.Add(16, 0, 1000);
    EXPECT_EQ(a, last + 1);
    EXPECT_EQ(b, last + 2);
    struct Case { const char* what; double x, y; int found; };
    // Tile a covers x 0 to 32 with its centre at 16, b covers 16 to 48 with its centre at 32. At x
    // = 28 the distances are 12 and 4, so b wins; at 24 both are 8 and a, added first, is found.
    const Case cases[] = {
        {"nearer b's centre", 28, 10, b},
        {"nearer a's centre", 20, 10, a},
        {"equally near: the earlier tile", 24, 16, a},
        {"right edge of b is outside", 48, 10, -1},
    };
    for (const Case& c : cases) {
        int id = (int)Call("tile_layer_find", {1000, c.x, c.y}).Real();
        EXPECT_EQ(id, c.found) << c.what;
    }
    EXPECT_EQ(Call("tile_layer_find", {999, 20, 10}).Real(), -1);
    // The half-open area: a point on the bottom edge deletes nothing.
    Call("tile_layer_delete_at", {1000, 5, 32});
    // The point (5, 32) is within a's width but on its bottom edge, so both tiles are still there.
    EXPECT_EQ(Call("tile_get_count").Real(), 2);
    Call("tile_layer_delete_at", {1000, 20, 10});   // both contain it
    EXPECT_EQ(Call("tile_get_count").Real(), 0);
    EXPECT_EQ(t.room.room->tiles, nullptr);   // the emptied array is freed
    // With no tiles left the id list is undefined rather than an empty array.
    EXPECT_EQ(Call("tile_get_ids").v.Kind(), VALUE_UNDEFINED);
    EXPECT_EQ(Call("tile_get_id", {-1}).Real(), -1);
    Errors errors;
    // A deleted id is reported and reads as 0, whereas a failed add below gives -1.
    EXPECT_EQ(Call("tile_get_x", {a}, &errors).Real(), 0);
    EXPECT_EQ(errors.reported.find("Tile does not exist.") != std::string::npos, true) << errors.reported;
    Errors missing;
    EXPECT_EQ(Call("tile_add", {5, 0, 0, 1, 1, 0, 0, 0}, &missing).Real(), -1);
    EXPECT_TRUE(missing.Reported("Background does not exist.")) << missing.reported;
}

TEST(LegacyTiles, NegativeScalesOrderTheAreaAndDepthChangesWaitForTheSort) {
    TileRoom t;
    int a = t.Add(100, 0, 10);
    // A scale of -1 turns the 32-pixel tile over its position, so it covers x 68 to 100; 68 is
    // inside and 100 is the excluded edge.
    Call("tile_set_scale", {a, -1, 1});
    EXPECT_EQ(Call("tile_layer_find", {10, 68, 5}).Real(), a);
    EXPECT_EQ(Call("tile_layer_find", {10, 100, 5}).Real(), -1);
    int b = t.Add(0, 0, 50);
    int c = t.Add(0, 0, 0);
    // Only the depth value changes here. Depth 100 is now the greatest, yet c keeps index 2 until
    // SortTiles puts the list in descending order: 100, 50, 10.
    Call("tile_set_depth", {c, 100});
    EXPECT_EQ(Call("tile_get_id", {2}).Real(), c);   // not moved yet
    t.room.room->SortTiles();
    EXPECT_EQ(Call("tile_get_ids").Reals(), (std::vector<double>{(double)c, (double)b, (double)a}));
    EXPECT_EQ(Call("tile_get_ids_at_depth", {50}).Reals(), (std::vector<double>{(double)b}));
    // A depth without tiles gives an array holding a single 0, not an empty one.
    EXPECT_EQ(Call("tile_get_ids_at_depth", {7}).Reals(), (std::vector<double>{0}));
    Call("tile_layer_shift", {50, 3, 4});
    EXPECT_EQ(Call("tile_get_x", {b}).Real(), 3);
    // Uses c's new depth, so the changed value also counts for calls that work by depth.
    Call("tile_layer_hide", {100});
    EXPECT_EQ(Call("tile_get_visible", {c}).Real(), 0);
}

TEST(LegacyTiles, ARoomStartsWithItsRecordsTiles) {
    GameHarness h({});
    datafile::GameDesc game;
    game.majorVersion = 1;
    game.backgrounds.resize(1);
    game.backgrounds[0].name = "bg";
    game.backgrounds[0].formatVersion = 1;
    datafile::RoomDesc room;
    room.name = "r";
    datafile::RoomTileDesc tile;
    tile.background = 0;
    tile.x = 5;
    tile.depth = 20;
    tile.id = 10000100;
    // The top byte becomes alpha, 0x80 = 128 of 255, and the low 24 bits become the blend colour
    // 0x123456.
    tile.colour = 0x80123456;
    room.tiles = {tile};
    // The first record was copied into the room, so tile can be changed and reused. An id of 0 is
    // replaced by the next free one after the game's last tile id.
    tile.id = 0;
    tile.depth = 30;
    room.tiles.push_back(tile);
    game.rooms = {room};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    // No frame has run yet, so the tiles still stand in record order, depth 20 before depth 30.
    ASSERT_EQ(Run_Room->tileCount, 2);
    EXPECT_EQ(Run_Room->tiles[0].id, 10000100);
    EXPECT_EQ(Run_Room->tiles[0].blend, 0x123456);
    EXPECT_FLOAT_EQ(Run_Room->tiles[0].alpha, 128.0f / 255.0f);
    EXPECT_EQ(Run_Room->tiles[1].id, game.lastTileId + 1);
    h.Step(1);
    // Drawn greatest depth first: the frame sorted them.
    EXPECT_EQ(Run_Room->tiles[0].depth, 30);
    h.Finish();
}
