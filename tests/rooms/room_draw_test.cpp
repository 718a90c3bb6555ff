// A room drawn by a running game: the draw events per view, the surface-stack check, and a room
// of layers seen through two views, read back from the real device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assets/camera.h"
#include "core/runtime_error.h"
#include "graphics/draw_state.h"
#include "graphics/frame.h"
#include "graphics/gpu_state.h"
#include "graphics/null/recording_device.h"
#include "graphics/surface.h"
#include "graphics/texture.h"
#include "harness/game_harness.h"
#include "harness/gl_probe.h"
#include "rooms/rooms_test_support.h"
#include "assets/sprite.h"
#include "script/value.h"

using namespace rooms_test;

namespace {
std::vector<std::string> g_log;

#define LOG_EVENT(fn, what) \
    void fn(CInstance*, CInstance*) { g_log.push_back(std::string(what) + std::to_string(g_ViewCurrent)); }
LOG_EVENT(Pre, "pre")
LOG_EVENT(Begin, "begin")
LOG_EVENT(DrawNormal, "draw")
LOG_EVENT(End, "end")
LOG_EVENT(Post, "post")
LOG_EVENT(GuiBegin, "guib")
LOG_EVENT(Gui, "gui")
LOG_EVENT(GuiEnd, "guie")

datafile::RoomViewDesc View(int x, int y, int w, int h, int px, int py) {
    datafile::RoomViewDesc v;
    v.xview = x;
    v.yview = y;
    v.wview = w;
    v.hview = h;
    v.xport = px;
    v.yport = py;
    v.wport = w;
    v.hport = h;
    return v;
}

datafile::GameDesc OneObjectGame(int width, int height) {
    datafile::GameDesc game;
    game.windowWidth = width;
    game.windowHeight = height;
    datafile::ObjectDesc o;
    o.name = "o";
    game.objects = {o};
    datafile::RoomDesc room;
    room.name = "r";
    room.width = 400;
    room.height = 200;
    datafile::InstanceDesc inst;
    room.instances = {inst};
    game.rooms = {room};
    return game;
}
}  // namespace

TEST(RoomDraw, DrawEventsRunPerViewAndTheRestOnceWithViewZero) {
    for (bool version2 : {true, false}) {
        g_log.clear();
        GameHarness h({{"tsl_Object_o_Draw_76", nullptr, Pre}, {"tsl_Object_o_Draw_72", nullptr, Begin},
                       {"tsl_Object_o_Draw_0", nullptr, DrawNormal}, {"tsl_Object_o_Draw_73", nullptr, End},
                       {"tsl_Object_o_Draw_77", nullptr, Post}, {"tsl_Object_o_Draw_74", nullptr, GuiBegin},
                       {"tsl_Object_o_Draw_64", nullptr, Gui}, {"tsl_Object_o_Draw_75", nullptr, GuiEnd}});
        datafile::GameDesc game = OneObjectGame(200, 100);
        game.majorVersion = version2 ? 2 : 1;
        game.rooms[0].viewsEnabled = true;
        game.rooms[0].views = {View(0, 0, 100, 100, 0, 0), View(200, 50, 100, 100, 100, 0)};
        game.rooms[0].views.push_back(View(0, 0, 10, 10, 0, 0));
        game.rooms[0].views.back().visible = false;
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
        std::string order;
        for (const std::string& s : g_log) order += s + " ";
        EXPECT_EQ(order, "pre0 begin0 draw0 end0 begin1 draw1 end1 post0 guib0 gui0 guie0 ") << "version 2: " << version2;
        EXPECT_EQ(g_ViewCurrent, 0);
        h.Finish();
    }
}

namespace {
int g_surface = -1;
void MakeSurface(CInstance*, CInstance*) { g_surface = Surface_Create(16, 16, -1); }
void SetTargetAndForget(CInstance*, CInstance*) { Surface_PushTarget(0, g_surface); }
void GuiRan(CInstance*, CInstance*) { g_log.push_back("gui"); }
}  // namespace

TEST(RoomDraw, AnUnbalancedSurfaceStackSkipsTheCopyAndTheGuiEvents) {
    g_log.clear();
    GameHarness h({{"tsl_Object_o_Create_0", nullptr, MakeSurface},
                   {"tsl_Object_o_Draw_0", nullptr, SetTargetAndForget},
                   {"tsl_Object_o_Draw_64", nullptr, GuiRan}});
    datafile::GameDesc game = OneObjectGame(64, 64);
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    Error_ResetState();
    h.Step(1);
    ASSERT_NE(Error_LastText(), nullptr);
    EXPECT_STREQ(Error_LastText()->text, "Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(h.Running());
    while (Surface_StackDepth() > 0) Surface_PopTarget();
    h.Finish();
}

namespace {
constexpr uint32_t BACK = 0xFF402010, TILE_A = 0xFF00A0FF, TILE_B = 0xFF20FF20, QUAD = 0xFFFF00FF,
                   SPRITE = 0xFF0000FF, INSTANCE = 0xFFFFFFFF;

bool In(int x, int y, int left, int top, int w, int h) { return x >= left && x < left + w && y >= top && y < top + h; }

uint32_t Cell(int cx, int cy) { return (uint32_t)((cx + 2 * cy) % 3); }

// The colour the room shows at a room point: the layers from the back to the front.
uint32_t Expected(int rx, int ry) {
    uint32_t c = BACK;
    if (uint32_t cell = Cell(rx / 8, ry / 8)) c = cell == 1 ? TILE_A : TILE_B;
    if (In(rx, ry, 20, 20, 8, 8)) c = QUAD;
    if (In(rx, ry, 230, 80, 10, 10)) c = SPRITE;
    if (In(rx, ry, 40, 60, 12, 12) || In(rx, ry, 260, 60, 12, 12)) c = INSTANCE;
    return c;
}
}  // namespace

TEST(RoomDrawRender, LayersThroughTwoViewsReadBackAsPlaced) {
    GameHarness h({});
    datafile::GameDesc game = OneObjectGame(200, 100);
    game.sprites = {SolidSprite("bg", 8, 8, BACK), SolidSprite("inst", 12, 12, INSTANCE),
                    SolidSprite("spr", 10, 10, SPRITE), SolidSprite("quads", 16, 16, 0xFF000000)};
    // The tile's source is the top-right quarter of a sprite of four coloured quarters.
    for (int y = 0; y < 8; ++y)
        for (int x = 8; x < 16; ++x) game.sprites[3].pictures[0][(size_t)y * 16 + x] = QUAD;
    game.backgrounds = {TileSet("ts", 8, {0, TILE_A, TILE_B})};
    game.objects[0].sprite = 1;
    datafile::RoomDesc& room = game.rooms[0];
    room.viewsEnabled = true;
    room.views = {View(0, 0, 100, 100, 0, 0), View(200, 50, 100, 100, 100, 0)};
    room.instances[0].x = 40;
    room.instances[0].y = 60;
    datafile::InstanceDesc second;
    second.x = 260;
    second.y = 60;
    room.instances.push_back(second);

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
    map.width = 50;
    map.height = 25;
    for (int cy = 0; cy < 25; ++cy)
        for (int cx = 0; cx < 50; ++cx) map.cells.push_back(Cell(cx, cy));
    datafile::LayerDesc assets;
    assets.name = "assets";
    assets.id = 3;
    assets.type = datafile::LAYER_ASSETS;
    assets.depth = 100;
    datafile::LayerTileDesc tile;
    tile.sprite = 3;
    tile.x = tile.y = 20;
    tile.left = 8;
    tile.width = tile.height = 8;
    assets.tiles = {tile};
    datafile::LayerSpriteDesc sprite;
    sprite.sprite = 2;
    sprite.x = 230;
    sprite.y = 80;
    assets.sprites = {sprite};
    datafile::LayerDesc instances;
    instances.name = "instances";
    instances.id = 4;
    instances.depth = 0;
    instances.instances = {0, 1};
    room.layers = {instances, assets, map, back};

    h.UseWindow(true);
    if (!GlContextAvailable()) GTEST_SKIP() << "no OpenGL 3.3 core context can be made here";
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(1);
    int w = 200, hh = 100;
    uint32_t* pixels = GR_ReadScreenPixels(0, 0, &w, &hh);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 200);
    ASSERT_EQ(hh, 100);
    int wrong = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            int rx = x < 100 ? x : x - 100 + 200, ry = x < 100 ? y : y + 50;
            uint32_t expected = Expected(rx, ry), got = pixels[(size_t)y * 200 + (size_t)x];
            if (got != expected && wrong++ < 10)
                ADD_FAILURE() << "pixel " << x << "," << y << " (room " << rx << "," << ry << "): " << std::hex << got
                              << " instead of " << expected;
        }
    EXPECT_EQ(wrong, 0);
    free(pixels);
    // draw_getpixel takes a room point through the view being drawn.
    EXPECT_EQ(Draw_GetPixel(45, 65), INSTANCE);
    g_ViewCurrent = 1;
    EXPECT_EQ(Draw_GetPixel(265, 65), INSTANCE);    // window (165, 15)
    EXPECT_EQ(Draw_GetPixel(232, 85), SPRITE);      // window (132, 35)
    g_ViewCurrent = 0;
    h.Finish();
}

namespace {
constexpr uint32_t RED = 0xFF0000FF, GREEN = 0xFF00FF00;

// The instance's own sprite, then additive blending for what the room draws after it.
void DrawThenAdd(CInstance* self, CInstance*) {
    if (CSprite* s = Sprite_Get(self->sprite_index)) s->DrawInstance(self);
    GPUState_SetRenderState(RS_DESTBLEND, 2);
}

// The channels (bit 0 red to bit 3 alpha) the draw after the instance's may write.
uint32_t g_WriteMask = 15;
// The target cleared to black of alpha 0, the instance's own sprite over it in every channel (the
// mask stays on from the frame before), then the write mask for what the room draws after it.
void ClearDrawThenMask(CInstance* self, CInstance*) {
    GPUState_SetRenderState(RS_COLORWRITEENABLE, 15);
    GR_D3D_ClearTargets(0x00000000, 1.0f, 0, 1);
    if (CSprite* s = Sprite_Get(self->sprite_index)) s->DrawInstance(self);
    GPUState_SetRenderState(RS_COLORWRITEENABLE, g_WriteMask);
}

struct FillCase {
    const char* name;
    uint32_t colour;       // the colour layer's, alpha in the top byte
    bool add;              // the instance below it leaves additive blending on
    bool twoViews;         // two ports side by side, the instance above the colour in the left one
    bool cleared;          // the fill is a clear of the whole application surface
    uint32_t mask = 15;    // the channels the fill may write; under a mask the target was cleared
                           // to alpha 0 before the instance drew
    uint32_t Expected(int x, int y) const;
};

// A red 20 x 20 box at (10, 10) under the colour (over it with two views).
uint32_t FillCase::Expected(int x, int y) const {
    const bool box = x >= 10 && x < 30 && y >= 10 && y < 30;
    if (twoViews) return box ? RED : colour;
    if (add) return box ? 0xFF00FFFF : colour;
    if (mask != 15) {
        // An opaque colour in the channels written; the rest as the instance left them.
        const uint32_t under = box ? RED : 0x00000000;
        uint32_t c = 0;
        for (int i = 0; i < 4; ++i) c |= (((mask >> i) & 1) ? colour : under) & (0xFFu << (8 * i));
        return c;
    }
    const uint32_t a = colour >> 24, under = box ? RED : 0xFF000000;
    uint32_t c = 0xFF000000;
    for (int i = 0; i < 3; ++i) {
        const uint32_t src = (colour >> (8 * i)) & 0xFF, dst = (under >> (8 * i)) & 0xFF;
        c |= ((src * a + dst * (255 - a) + 127) / 255) << (8 * i);
    }
    return c;
}
}  // namespace

// A background layer without a sprite fills the whole target with its colour; an opaque one
// under the plain drawing state is a clear, which must leave the picture as the fill draws it:
// not where it is translucent, where the blending adds, where a port is only part of the target,
// or where a write mask keeps channels (alpha among them) as they were. The pictures on the
// OpenGL device; on the recording device, whether the fill was the clear.
TEST(RoomDrawRender, AColourLayerLeavesThePictureItsFillDraws) {
    const FillCase cases[] = {
        {"opaque", GREEN, false, false, true},
        {"translucent", 0x8000FF00, false, false, false},
        {"opaque under additive blending", GREEN, true, false, false},
        {"opaque through two ports", GREEN, false, true, false},
        {"opaque, alpha masked", GREEN, false, false, false, 7},
        {"opaque, red masked", GREEN, false, false, false, 14},
    };
    for (bool window : {false, true}) {
        if (window && !GlContextAvailable()) break;
        for (const FillCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (window ? ", OpenGL" : ", recording device"));
            g_WriteMask = c.mask;
            std::vector<CodeScriptEntry> scripts;
            if (c.add) scripts = {{"tsl_Object_o_Draw_0", nullptr, DrawThenAdd}};
            if (c.mask != 15) scripts = {{"tsl_Object_o_Draw_0", nullptr, ClearDrawThenMask}};
            GameHarness h(scripts);
            datafile::GameDesc game = OneObjectGame(200, 100);
            game.sprites = {SolidSprite("box", 20, 20, RED)};
            game.objects[0].sprite = 0;
            datafile::RoomDesc& room = game.rooms[0];
            room.instances[0].x = room.instances[0].y = 10;
            if (c.twoViews) {
                room.viewsEnabled = true;
                room.views = {View(0, 0, 100, 100, 0, 0), View(200, 0, 100, 100, 100, 0)};
            } else {
                room.width = 200;
                room.height = 100;
            }
            datafile::LayerDesc fill;
            fill.name = "fill";
            fill.id = 1;
            fill.type = datafile::LAYER_BACKGROUND;
            fill.depth = 100;
            fill.bgColour = c.colour;
            datafile::LayerDesc instances;
            instances.name = "instances";
            instances.id = 2;
            instances.depth = c.twoViews ? 0 : 200;
            instances.instances = {0};
            room.layers = {instances, fill};
            h.BindEvents(game);
            h.UseWindow(window);
            ASSERT_TRUE(h.Start(game)) << h.Error();
            h.Step(1);
            RecordingDevice* device = RecordingDevice_Get();
            if (device) {
                device->ClearRecords();
                device->SetRecording(true);
            }
            h.Step(1);
            if (window) {
                // The room's picture, in the application surface (the recording device keeps no
                // pixels of the frame's own targets: there the records tell).
                uint32_t* pixels =
                    GR_Texture_ReadPixels(Surface_GetTexture(Surface_GetApplicationSurface()), 0, 0, 200, 100);
                ASSERT_NE(pixels, nullptr);
                int wrong = 0;
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 200; ++x) {
                        const uint32_t got = pixels[(size_t)y * 200 + (size_t)x], expected = c.Expected(x, y);
                        bool same = true;
                        // Alpha is the target's own where a mask keeps it: it is checked there.
                        for (int i = 0; i < (c.mask != 15 ? 4 : 3); ++i) {
                            const int d = (int)((got >> (8 * i)) & 0xFF) - (int)((expected >> (8 * i)) & 0xFF);
                            same = same && d >= -1 && d <= 1;
                        }
                        if (!same && wrong++ < 5)
                            ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " instead of "
                                          << expected;
                    }
                EXPECT_EQ(wrong, 0);
                free(pixels);
            }
            if (device) {
                int colourClears = 0;
                for (const RecordedClear& r : device->clears)
                    colourClears += r.colour && r.rgba[0] == 0 && r.rgba[1] == 1 && r.rgba[2] == 0 && r.rgba[3] == 1;
                EXPECT_EQ(colourClears, c.cleared ? 1 : 0) << "clears of the layer's colour";
                device->SetRecording(false);
            }
            h.Finish();
        }
    }
}
