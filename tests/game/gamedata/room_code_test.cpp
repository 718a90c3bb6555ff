// The code the rooms carry: the set-up room's season, the quit room's controller, the atmosphere
// fills, the tutorial rooms' background, the overworld's markers and pointer, and the winter-only
// parts. Rooms the packed game fills are checked there; the others are small games of the
// game's own objects and code, written for the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/layers.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "game_code.h"
#include "game_link.h"
#include <box2d/box2d.h>
#include "physics/physics.h"
#include "harness/call_builtin.h"
#include "harness/game_harness.h"
#include "script/code.h"
#include "script/instance.h"

using namespace tsl;

namespace {

constexpr double kIceBlue = 109 + 207 * 256 + 246 * 65536;

void GoTo(GameHarness& game, int room) {
    Command_RoomGoto(room);
    game.Step(1);
    ASSERT_EQ(Run_RoomIndex, room);
}

// The name of a placed instance's creation code ("" for none).
std::string CodeName(int code) {
    CCode* c = code >= 0 ? Code_Get(code) : nullptr;
    return c && c->name ? c->name : "";
}

// The instance the running room built from the placed record that carries the code, or null
// when the instance is gone.
CInstance* ByCode(const std::string& code) {
    const CRoom* data = Room_Data(Run_RoomIndex);
    for (int k = 0; k < data->instanceRecordCount; ++k)
        if (CodeName(data->instanceRecords[k].creationCode) == code) return Instance_FindById(data->instanceRecords[k].id);
    ADD_FAILURE() << "no placed instance carries " << code;
    return nullptr;
}

std::string PartyCode(int n) { return "tsl_RoomCC_rm_partysetup_" + std::to_string(n) + "_Create"; }

// One look per season: outside winter the winter-only piece goes, the iced platforms become plain
// ones and the parts take the palette's plain colour; in winter all stays, painted ice blue.
TEST(RoomCode, ThePartySetUpRoomFollowsTheSeason) {
    GameHarness game;
    game.Seed(3);
    ASSERT_TRUE(game.Start()) << game.Error();
    GoTo(game, 1);
    const double plain = game.Global(g::colour).Peek(1).Real();
    ASSERT_NE(plain, kIceBlue);
    for (bool winter : {false, true}) {
        SCOPED_TRACE(winter ? "winter" : "not winter");
        {
            Frame frame("test", nullptr, nullptr);
            global[g::winter] = winter ? 1 : 0;
        }
        GoTo(game, 3);
        game.Step(1);   // a changed instance joins its new object's lists by the next frame
        Frame frame("test", nullptr, nullptr);
        for (int n : {0, 1, 2, 7, 8, 9, 11}) {
            CInstance* part = ByCode(PartyCode(n));
            ASSERT_NE(part, nullptr) << n;
            EXPECT_EQ(at(part->id)[v::phy_rotation], Value(-180)) << n;
        }
        for (int n : {3, 4, 5, 6, 10, 12, 13, 14, 15, 16, 20}) {
            CInstance* part = ByCode(PartyCode(n));
            ASSERT_NE(part, nullptr) << n;
            EXPECT_EQ(at(part->id)[v::col], Value(winter ? kIceBlue : plain)) << n;
        }
        CInstance* wall = ByCode(PartyCode(10));
        ASSERT_NE(wall, nullptr);
        EXPECT_EQ(at(wall->id)[v::phy_rotation], Value(90));

        CInstance* winterOnly = ByCode(PartyCode(17));
        EXPECT_EQ(winterOnly != nullptr, winter);
        for (int n : {18, 19, 21, 22}) {
            CInstance* platform = ByCode(PartyCode(n));
            ASSERT_NE(platform, nullptr) << n;
            EXPECT_EQ(platform->object_index, winter ? o::obj_platform_ice.index : o::obj_platform_6x1.index) << n;
        }
        EXPECT_EQ(Command_InstanceNumber(o::obj_platform_ice.index), winter ? 4 : 0);
        // The winter-only snowman goes whole, head and all, and leaves no chunks of snow: those
        // are thrown at random, and would lie apart on each peer of a match.
        game.Step(60);
        EXPECT_EQ(Command_InstanceNumber(o::obj_snowman.index), winter ? 1 : 0);
        EXPECT_EQ(Command_InstanceNumber(o::obj_snowman_head.index), winter ? 1 : 0);
        EXPECT_EQ(Command_InstanceNumber(o::obj_snowman_part_big.index), 0);
        EXPECT_EQ(Command_InstanceNumber(o::obj_snowman_part_head.index), 0);
        if (winter) {
            EXPECT_EQ(o::obj_snowman_head[v::hp], Value(30)) << "the head rests on its body";
        }
        GoTo(game, 1);
    }
    game.Finish();
}

// A fill at its depth, in its colour, at its alpha; every visit builds the room and its fill anew.
TEST(RoomCode, AtmosphereRoomsLayTheirFill) {
    // A room with the game camera: the camera's room start, after the room code, takes the room's
    // "Background" element for the atmosphere globals (the camera's own matter).
    struct Case { int room; int depth; int r, g, b; bool blendSet; double alpha; bool camera = false; };
    const Case cases[] = {
        {7, 600, 127, 225, 255, true, 0.380392156862745},    // rm_empty, washed
        {89, 600, 255, 255, 255, false, 1},                  // rm_loopythapoopy1, the default blend
        {74, 1000, 5, 134, 255, true, 1, true},              // rm_sp_32_downhill, opaque
        {86, 700, 76, 86, 91, true, 0.380392156862745},      // rm_partysetup_old
        {5, 700, 255, 193, 50, true, 1},                     // rm_partysetup1
    };
    GameHarness game;
    game.Seed(4);
    ASSERT_TRUE(game.Start()) << game.Error();
    GoTo(game, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(Room_Name(c.room));
        for (int visit = 0; visit < 2; ++visit) {
            GoTo(game, c.room);
            std::vector<CLayer*> fills;
            for (CLayer* l = Run_Room->firstLayer; l; l = l->next)
                if (l->depth == c.depth) fills.push_back(l);
            ASSERT_EQ(fills.size(), 1u) << "one layer at the fill's depth, made afresh on each visit";
            CLayerElement* e = fills[0]->first;
            ASSERT_NE(e, nullptr);
            ASSERT_EQ(e->kind, (uint32_t)LE_BACKGROUND);
            EXPECT_EQ(e->next, nullptr);
            auto* fill = static_cast<CLayerBackgroundElement*>(e);
            const uint32_t colour = (uint32_t)(c.r + c.g * 256 + c.b * 65536);
            EXPECT_EQ(fill->data->sprite, 16777215);
            EXPECT_EQ(fill->data->blend & 0xFFFFFF, c.blendSet ? colour : 0xFFFFFFu);
            EXPECT_FLOAT_EQ(fill->data->alpha, (float)c.alpha);
            if (!c.camera) {
                EXPECT_EQ(game.Global(g::background_atmos), Value(e->id));
                EXPECT_EQ(game.Global(g::bgcol), Value(colour));
            }
            GoTo(game, 1);
        }
    }
    game.Finish();
}

// The two set-up rooms that reseed draw a new seed on every visit; a room without such code (the
// empty room) keeps the seed it was left with.
TEST(RoomCode, OldAndThirdSetUpRoomsReseedOnEveryVisit) {
    GameHarness game;
    game.Seed(5);
    ASSERT_TRUE(game.Start()) << game.Error();
    GoTo(game, 1);
    for (auto [room, reseeds] : {std::pair{7, false}, {5, true}, {86, true}}) {
        Value before, after;
        {
            Frame frame("test", nullptr, nullptr);
            harness::CallBuiltin("random_set_seed", 77);
            before = harness::CallBuiltin("random_get_seed");
        }
        GoTo(game, room);
        {
            Frame frame("test", nullptr, nullptr);
            after = harness::CallBuiltin("random_get_seed");
        }
        EXPECT_EQ(after != before, reseeds) << Room_Name(room);
        GoTo(game, 1);
    }
    game.Finish();
}

// Every tree of a tree room wears the room's one sprite; the packed tree rooms hold no tree, so
// trees are made and the room's code is run on them as the room build runs it.
TEST(RoomCode, TreeRoomsGiveEveryTreeTheirSprite) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    // The room holds a course now, whose parts and camera read the game's settings and the
    // match's state on their way in: the game is let through its start to the title first.
    for (int k = 0; k < 30 && Run_RoomIndex != 1; ++k) game.Step(1);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::leveledit] = 0;
        global[g::gamemode] = "farfaraway";
    }
    GoTo(game, 8);   // rm_breeze1
    Frame frame("test", nullptr, nullptr);
    Value a = b::instance_create_layer(100, 100, "instances", o::obj_tree);
    Value c = b::instance_create_layer(400, 100, "instances", o::obj_tree);
    CInstance* runner = Instance_FindById((int)a.Real());
    tsl_Room_rm_breeze1_Create(runner, runner);
    EXPECT_EQ(at(a)[v::bg_sprite], Value(298));
    EXPECT_EQ(at(c)[v::bg_sprite], Value(298));
    game.Finish();
}

// A winter-only part of a tank arena goes outside winter, through its Destroy event: the score
// pop-up's Destroy event adds its points, which shows the event ran.
TEST(RoomCode, AWinterOnlyPartGoesWithItsDestroyEvent) {
    for (bool winter : {false, true}) {
        SCOPED_TRACE(winter ? "winter" : "not winter");
        GameHarness game;
        ASSERT_TRUE(game.Start()) << game.Error();
        GoTo(game, 1);
        Frame frame("test", nullptr, nullptr);
        global[g::winter] = winter ? 1 : 0;
        global[g::points][0] = 3;
        Value part = b::instance_create_layer(500, 500, "instances", o::obj_actionscore);
        at(part)[v::pts] = 7;
        at(part)[v::pl] = 0;
        CInstance* inst = Instance_FindById((int)part.Real());
        ASSERT_NE(inst, nullptr);
        tsl_RoomCC_rm_tankarena1_0_Create(inst, inst);
        EXPECT_EQ((bool)b::instance_exists(part), winter);
        EXPECT_EQ(global[g::points][0], Value(winter ? 3 : 10));
        game.Finish();
    }
}

// The campaign's and the older rooms' part codes: each sets its value on the instance that carries
// it, a body's rotation turning the body at once, and reports nothing.
TEST(RoomCode, TheLaterPlayRoomsPartCodesSetTheirValues) {
    using CodeFn = void (*)(CInstance*, CInstance*);
    struct Case {
        const char* name;
        CodeFn code;
        VarId var;
        double value;
    };
    const Case cases[] = {
        {"rmsp_18w 0", tsl_RoomCC_rmsp_18w_0_Create, v::phy_rotation, -90},
        {"rmsp_18w 1", tsl_RoomCC_rmsp_18w_1_Create, v::flip, -1},
        {"rmsp_23_magnusopus 0", tsl_RoomCC_rmsp_23_magnusopus_0_Create, v::flip, -1},
        {"rmsp_23_magnusopus 1", tsl_RoomCC_rmsp_23_magnusopus_1_Create, v::flip, -1},
        {"rmsp_24_hogrebuild 0", tsl_RoomCC_rmsp_24_hogrebuild_0_Create, v::flip, -1},
        {"rm_crazy1 0", tsl_RoomCC_rm_crazy1_0_Create, v::phy_rotation, -180},
        {"rm_crazy1 1", tsl_RoomCC_rm_crazy1_1_Create, v::phy_rotation, -180},
        {"rm_partysetup_old 0", tsl_RoomCC_rm_partysetup_old_0_Create, v::phy_rotation, -180},
        {"rm_partysetup_old 1", tsl_RoomCC_rm_partysetup_old_1_Create, v::phy_rotation, -180},
        {"rm_partysetup_old 2", tsl_RoomCC_rm_partysetup_old_2_Create, v::phy_rotation, -180},
        {"rm_partysetup_old 3", tsl_RoomCC_rm_partysetup_old_3_Create, v::phy_rotation, -180},
    };
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    GoTo(game, 1);
    Frame frame("test", nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A part with a body, as these rooms place them.
        Value part = b::instance_create_layer(500, 500, "instances", o::obj_platform_6x1);
        CInstance* inst = Instance_FindById((int)part.Real());
        ASSERT_NE(inst, nullptr);
        c.code(inst, inst);
        EXPECT_NEAR(Value(at(part)[c.var]).Real(), c.value, 1e-4);
        if (c.var.id == v::phy_rotation.id) {
            EXPECT_NEAR(inst->physicsObject->body->GetAngle() * 180 / M_PI, c.value, 1e-3);
        }
        b::instance_destroy(part);
    }
    game.Finish();
}

// ---- Small games of the game's own objects, for the rooms the packed game leaves empty ----

datafile::LayerDesc Layer(const char* name, int depth, int type = datafile::LAYER_INSTANCES) {
    static int ids = 0;
    datafile::LayerDesc l;
    l.id = ++ids;
    l.name = name;
    l.depth = depth;
    l.type = type;
    return l;
}

// One room of the given name, its room code bound, with the game's objects (no events) and the
// game's scripts.
datafile::GameDesc OneRoom(const GameHarness& harness, datafile::RoomDesc room) {
    int objects = 0;
    const char* const* names = Game_ObjectNames(&objects);
    datafile::GameDesc g;
    for (int i = 0; i < objects; ++i) {
        datafile::ObjectDesc d;
        d.present = names[i] != nullptr;
        if (names[i]) d.name = names[i];
        g.objects.push_back(d);
    }
    room.width = 1920;
    room.height = 1080;
    room.creationCode = harness.Row("tsl_Room_" + room.name + "_Create");
    g.rooms.push_back(room);
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    for (int i = 0; i < count; ++i) g.scripts.push_back({true, scripts[i].name ? scripts[i].name : "", scripts[i].codeRow});
    return g;
}

datafile::InstanceDesc Placed(ObjectId object, int x, int y, int code = -1) {
    datafile::InstanceDesc d;
    d.object = object.index;
    d.x = x;
    d.y = y;
    d.creationCode = code;
    return d;
}

// The quit room's controller comes only when there is none: the objects of these small games have
// no events, so a second controller would stay for the count to see.
TEST(RoomCode, TheQuitRoomMakesAControllerOnlyWhenNoneExists) {
    for (bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "a controller placed" : "no controller");
        GameHarness game;
        datafile::RoomDesc room;
        room.name = "rm_quit_demo";
        datafile::LayerDesc control = Layer("control", -1000), instances = Layer("instances", 0);
        if (placed) {
            room.instances.push_back(Placed(o::obj_control, 300, 200));
            instances.instances = {0};
        }
        room.layers = {control, instances};
        ASSERT_NE(game.Row("tsl_Room_rm_quit_demo_Create"), -1);
        ASSERT_TRUE(game.Start(OneRoom(game, room))) << game.Error();
        ASSERT_EQ(Command_InstanceNumber(o::obj_control.index), 1);
        Frame frame("test", nullptr, nullptr);
        Value controller = b::instance_find(o::obj_control, 0);
        EXPECT_EQ(at(controller)[v::x], Value(placed ? 300 : 0));
        EXPECT_EQ(at(controller)[v::y], Value(placed ? 200 : 0));
        CLayer* layer = Room_FindLayerById(Run_Room, Instance_FindById((int)controller.Real())->layerId);
        ASSERT_NE(layer, nullptr);
        EXPECT_STREQ(layer->name, placed ? "instances" : "control");
        game.Finish();
    }
}

// A tutorial room stands its own "background" layer's element (found whatever the case of the
// name) for the atmosphere; without one the element is -1, and the colour is set all the same.
TEST(RoomCode, TutorialRoomsLookUpTheirBackground) {
    struct Case { const char* room; const char* layer; double colour; };
    const double cream = 226 + 223 * 256 + 203 * 65536, light = 255 + 250 * 256 + 229 * 65536;
    const Case cases[] = {
        {"rm_sp1_tut_jump", "Background", cream},
        {"rm_sp4_loopings_flip_magnet", "background", cream},
        {"rm_sp2_tut_cp_switchdir", nullptr, cream},
        {"rm_sp5_tut_build", nullptr, light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        GameHarness game;
        datafile::RoomDesc room;
        room.name = c.room;
        room.layers = {Layer("instances", 0), Layer("parallax1", 1100, datafile::LAYER_BACKGROUND)};
        if (c.layer) room.layers.push_back(Layer(c.layer, 2000, datafile::LAYER_BACKGROUND));
        ASSERT_TRUE(game.Start(OneRoom(game, room))) << game.Error();
        Value want = -1;
        if (c.layer) {
            CLayer* layer = Room_FindLayerByName(Run_Room, c.layer);
            ASSERT_NE(layer, nullptr);
            ASSERT_NE(layer->first, nullptr);
            want = layer->first->id;
        }
        EXPECT_EQ(game.Global(g::background_atmos), want);
        EXPECT_EQ(game.Global(g::bgcol), Value(c.colour));
        game.Finish();
    }
}

// The 43 markers, listed in a shuffled order, hold the levels 1 to 43 once each, each the level
// of its own code; the map's pointer comes at (0, 0) on "foreground" unless one is there.
TEST(RoomCode, TheOverworldMarkersHoldEveryLevelOnce) {
    const int levelOfCode[43] = {2,  3,  1,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 14,
                                 17, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30,
                                 33, 32, 31, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
    for (bool pointer : {false, true}) {
        SCOPED_TRACE(pointer ? "a pointer placed" : "no pointer");
        GameHarness game;
        datafile::RoomDesc room;
        room.name = "rm_overworld";
        datafile::LayerDesc foreground = Layer("foreground", -100), instances = Layer("instances", 0);
        for (int k = 0; k < 43; ++k) {
            int code = (k * 17) % 43;   // every code once, out of order
            room.instances.push_back(Placed(o::obj_overworld_level_hotspot, 40 * k, 500,
                                            game.Row("tsl_RoomCC_rm_overworld_" + std::to_string(code) + "_Create")));
            ASSERT_NE(room.instances.back().creationCode, -1) << code;
            instances.instances.push_back(k);
        }
        if (pointer) {
            room.instances.push_back(Placed(o::obj_menu_mouse, 700, 300));
            instances.instances.push_back(43);
        }
        room.layers = {foreground, instances};
        ASSERT_TRUE(game.Start(OneRoom(game, room))) << game.Error();
        Frame frame("test", nullptr, nullptr);

        std::vector<double> levels;
        const CRoom* data = Room_Data(Run_RoomIndex);
        for (int k = 0; k < 43; ++k) {
            const InstanceRecord& record = data->instanceRecords[k];
            int code = (k * 17) % 43;
            Value level = at(record.id)[v::level];
            EXPECT_EQ(level, Value(levelOfCode[code])) << "code " << code;
            levels.push_back(level.Real());
        }
        std::sort(levels.begin(), levels.end());
        std::vector<double> every;
        for (int n = 1; n <= 43; ++n) every.push_back(n);
        EXPECT_EQ(levels, every);

        ASSERT_EQ(Command_InstanceNumber(o::obj_menu_mouse.index), 1);
        Value mouse = b::instance_find(o::obj_menu_mouse, 0);
        EXPECT_EQ(at(mouse)[v::x], Value(pointer ? 700 : 0));
        CLayer* layer = Room_FindLayerById(Run_Room, Instance_FindById((int)mouse.Real())->layerId);
        ASSERT_NE(layer, nullptr);
        EXPECT_STREQ(layer->name, pointer ? "instances" : "foreground");
        game.Finish();
    }
}

}  // namespace
