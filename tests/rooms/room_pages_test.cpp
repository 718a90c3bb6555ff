// The texture pages a room shows are set up as it starts, not by its first frame's draws: on a
// device that keeps pictures, a page first set up in a frame is decoded there.
#include <gtest/gtest.h>

#include <string>

#include "core/run.h"
#include "harness/game_harness.h"
#include "graphics/device_texture.h"
#include "harness/page_readiness.h"
#include "rooms/rooms_test_support.h"

using namespace rooms_test;

namespace {
int g_artRoom = -1;
void GoToTheArt(CInstance*, CInstance*) {
    if (Run_RoomIndex != g_artRoom) Command_RoomGoto(g_artRoom);
}

// A room whose pictures are all its layers': a tiled background, an assets layer's tile and
// sprite, and a tile map, on pages no other room draws from. Before it, when `after` is set, a
// room of an instance without a sprite that goes on to it.
datafile::GameDesc LayerArtGame(bool after) {
    datafile::GameDesc game;
    game.windowWidth = 160;
    game.windowHeight = 120;
    game.sprites = {SolidSprite("back", 8, 8, 0xFF402010), SolidSprite("tile", 16, 16, 0xFF00A0FF),
                    SolidSprite("element", 10, 10, 0xFF0000FF)};
    game.backgrounds = {TileSet("cells", 8, {0, 0xFF20FF20})};
    datafile::ObjectDesc mover;
    mover.name = "o";
    game.objects = {mover};

    datafile::RoomDesc art;
    art.name = "art";
    art.width = 160;
    art.height = 120;
    datafile::LayerDesc back;
    back.name = "back";
    back.id = 1;
    back.type = datafile::LAYER_BACKGROUND;
    back.depth = 300;
    back.bgSprite = 0;
    back.bgHtiled = back.bgVtiled = true;
    datafile::LayerDesc map;
    map.name = "map";
    map.id = 2;
    map.type = datafile::LAYER_TILEMAP;
    map.depth = 200;
    map.tileset = 0;
    map.width = 20;
    map.height = 15;
    for (int cell = 0; cell < 20 * 15; ++cell) map.cells.push_back((uint32_t)(cell % 2));
    datafile::LayerDesc assets;
    assets.name = "assets";
    assets.id = 3;
    assets.type = datafile::LAYER_ASSETS;
    assets.depth = 100;
    datafile::LayerTileDesc tile;
    tile.sprite = 1;
    tile.x = tile.y = 20;
    tile.width = tile.height = 8;
    assets.tiles = {tile};
    datafile::LayerSpriteDesc element;
    element.sprite = 2;
    element.x = 60;
    element.y = 40;
    assets.sprites = {element};
    art.layers = {assets, map, back};

    if (after) {
        datafile::RoomDesc first;
        first.name = "before";
        first.width = 160;
        first.height = 120;
        first.instances = {datafile::InstanceDesc{}};
        datafile::LayerDesc instances;
        instances.name = "instances";
        instances.id = 1;
        instances.instances = {0};
        first.layers = {instances};
        game.rooms = {first, art};
    } else {
        game.rooms = {art};
    }
    g_artRoom = (int)game.rooms.size() - 1;
    return game;
}
}  // namespace

// The room as a fresh game's first, and entered from a room that readied none of its pictures:
// its first frame draws every one of them and sets up no page, nor decodes one.
TEST(RoomPages, ALayerRoomsPicturesStandReadyForItsFirstFrame) {
    for (bool after : {false, true}) {
        SCOPED_TRACE(after ? "entered from another room" : "the game's first room");
        GameHarness h({{"tsl_Object_o_Step_0", nullptr, GoToTheArt}});
        datafile::GameDesc game = LayerArtGame(after);
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        if (after) {
            ASSERT_NE(Run_RoomIndex, g_artRoom);
            ASSERT_TRUE(h.StepToRoom(g_artRoom, 5));
        }
        harness::PageWatch watch;
        ASSERT_TRUE(watch.Before()) << "the game draws on the recording device";
        h.Step(1);
        const std::vector<harness::UnreadyPage> pages = watch.After();
        EXPECT_EQ(harness::PageWatch::Text(pages), "") << "pages set up in the room's first frame";
        EXPECT_EQ(watch.Decoded(), 0u) << "pages decoded in the room's first frame";
        // The frame did draw from the pictures' page: the watch was not looking at an empty room.
        uint32_t vertices = 0;
        for (const RecordedDraw& d : RecordingDevice_Get()->draws)
            for (int id = 0; id < TextureTable_Count(); ++id)
                if (TextureEntry* e = GR_Texture_EntryOf(id);
                    e && e->texture && e->texture->sourceData && d.texture == GR_D3D_TextureHandle(e->texture))
                    vertices += d.vertexCount;
        EXPECT_GE(vertices, 4u * 6) << "the background, the tile map, the tile and the sprite";
        h.Finish();
    }
}
