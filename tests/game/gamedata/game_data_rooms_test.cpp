// The game's rooms as the packed data.win gives them: the 109 slots, the start rooms' layers and
// instances, persistent objects carried from room to room, and the physics pairs of the parents.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "assets/layers.h"
#include "core/object.h"
#include "core/room.h"
#include "core/run.h"
#include "game_code.h"
#include "harness/game_harness.h"
#include "physics/physics.h"
#include "script/code.h"
#include "script/instance.h"

using namespace tsl;

namespace {

void GoTo(GameHarness& game, int room) {
    Command_RoomGoto(room);
    game.Step(1);
    ASSERT_EQ(Run_RoomIndex, room);
}

const char* const kRoomNames[109] = {
    "rm_user_init", "rm_start", "rm_quit_demo", "rm_partysetup", "rm_tankstart", "rm_partysetup1",
    "rm_networktemp", "rm_empty", "rm_breeze1", "rm_collosseum", "rm_spaceship", "rm_language", "rm_strawberry",
    "rm_broccoli", "rm_goinghome", "rm_hotday", "rm_harbour", "rm_beast", "rm_inferno", "rm_downhill",
    "rm_winterwonderland", "rm_beast_old", "rm_crazy1", "rm_tankarena1", "rm_tankarena1b", "rm_tankarena1c",
    "rm_tankarena2", "rm_tankarena2b", "rm_tankarena3", "rm_tankarena3b", "rm_tankarena3c", "rm_tankarena4a",
    "rm_tankarena4b", "rm_tankarena4c", "rm_tankarena5a", "rm_tankarena5b", "rm_tankarena5c", "rm_tankarena6a",
    "rm_tankarena6b", "rm_tankarena6c", "rm_game_11", "rm_overworld", "rm_sp1_tut_jump",
    "rm_sp2_tut_cp_switchdir", "rm_sp3_tut_cp_walljump", "rm_sp4_loopings_flip_magnet", "rm_sp5_tut_build",
    "rm_sp6_tut_destroy", "rm_sp7_tut_saw", "rm_sp8_tut_shop", "rm_sp9_edge", "rmsp_9poollift", "rm_sp11",
    "rmsp_11bouncerock", "rm_sp13looprace", "rmsp_12floatislands", "rmsp_15duck", "rmsp_14trees",
    "rmsp_13elevatorwood", "rmsp_16flow", "rmsp_17thing", "rm_sp_20magnets1", "rmsp_18w", "rm_sp_22broccoli",
    "rm_sp_24_trees2", "rm_sp_23_trees1", "rmsp_20balls", "rmsp_22_mistfire", "rmsp_23_magnusopus",
    "rmsp_24_hogrebuild", "rm_sp29", "rm_sp_30_pool", "rm_sp_31_fan1", "rm_sp_33_fan2", "rm_sp_32_downhill",
    "rm_sp34", "rm_sp35", "rm_sp36", "rm_sp37", "rm_sp38", "rm_sp39", "rm_sp40", "rm_sp41", "rm_sp42", "rm_sp43",
    "rm_headup", "rm_partysetup_old", "rm_prevsp8_tut_shop", "rm_wormnew1", "rm_loopythapoopy1", "rm_spare_90",
    "rm_spare_91", "rm_spare_92", "rm_spare_93", "rm_spare_94", "rm_spare_95", "rm_spare_96", "rm_spare_97",
    "rm_spare_98", "rm_spare_99", "rm_spare_100", "rm_spare_101", "rm_spare_102", "rm_spare_103", "rm_spare_104",
    "rm_spare_105", "rm_editor_small", "rm_editor_medium", "rm_editor_large",
};

TEST(GameDataRooms, EverySlotInTheRoomOrder) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    ASSERT_EQ(Room_Number(), 109);
    int room = Room_First();
    for (int i = 0; i < 109; ++i, room = Room_Next(room)) {
        ASSERT_EQ(room, i) << "the room order runs through the slots in index order";
        EXPECT_STREQ(Room_Name(i), kRoomNames[i]);
        const CRoom* r = Room_Data(i);
        bool spare = i >= 90 && i <= 105;
        EXPECT_EQ(r->physicsEnabled, i != 0 && !spare) << kRoomNames[i];
        EXPECT_EQ(r->speed, 30) << kRoomNames[i];
        EXPECT_FALSE(r->persistent) << kRoomNames[i];
        if (r->physicsEnabled) {
            EXPECT_EQ((std::vector<float>{r->gravityX, r->gravityY, r->pixelsToMetres}),
                      (std::vector<float>{0, 10, 0.0390625f}))
                << kRoomNames[i];
        }
    }
    EXPECT_EQ(room, -1);
    struct Size { int room, width, height; };
    const Size sizes[] = {{0, 1920, 1080}, {1, 1920, 1080}, {3, 3840, 2160}, {6, 1920, 1080}, {9, 3840, 2160},
                          {11, 1920, 1080}, {23, 1920, 1080}, {39, 1920, 1080}, {41, 1920, 1080},
                          {42, 7824, 2160}, {95, 1920, 1080}, {106, 1920, 1080}, {107, 2880, 1620},
                          {108, 3840, 2160}};
    for (const Size& s : sizes)
        EXPECT_EQ((std::vector<int>{Room_Data(s.room)->width, Room_Data(s.room)->height}),
                  (std::vector<int>{s.width, s.height}))
            << kRoomNames[s.room];
    game.Finish();
}

struct LayerRow { const char* name; int depth; };
struct InstanceRow { int object; const char* layer; int count; };

// A layer the game's code made without a name (the controller's grid layer, carried along with
// its persistent grid) is no layer of the room's data.
bool MadeByCode(const CLayer* l) { return l->dynamic || (l->name && std::string(l->name).rfind("_layer_", 0) == 0); }

// The running room's layers, shallowest first, and its placed instances in the room's order.
void ExpectRoom(const std::vector<LayerRow>& layers, const std::vector<InstanceRow>& instances) {
    std::vector<std::pair<std::string, int>> have, want;
    for (CLayer* l = Run_Room->firstLayer; l; l = l->next)
        if (!MadeByCode(l)) have.push_back({l->name ? l->name : "", l->depth});
    for (const LayerRow& l : layers) want.push_back({l.name, l.depth});
    std::sort(have.begin(), have.end(), [](auto& a, auto& b) { return a.second < b.second; });
    EXPECT_EQ(have, want) << Room_Name(Run_RoomIndex);

    std::vector<std::pair<std::string, std::string>> placed, expected;
    const CRoom* data = Room_Data(Run_RoomIndex);
    for (int k = 0; k < data->instanceRecordCount; ++k) {
        CInstance* inst = Instance_FindById(data->instanceRecords[k].id);
        ASSERT_NE(inst, nullptr) << "placed instance " << k << " of " << Room_Name(Run_RoomIndex);
        CLayer* layer = Room_FindLayerById(Run_Room, inst->layerId);
        placed.push_back({Object_Name(inst->object_index), layer && layer->name ? layer->name : ""});
    }
    for (const InstanceRow& row : instances)
        for (int n = 0; n < row.count; ++n) expected.push_back({Object_Name(row.object), row.layer});
    EXPECT_EQ(placed, expected) << Room_Name(Run_RoomIndex);
}

TEST(GameDataRooms, StartRoomsHoldTheirLayersAndInstances) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    // The language check leaves room 0 in the first frame, so room 0 is looked at before it.
    ASSERT_EQ(Run_RoomIndex, 0);
    ExpectRoom({{"instances", 0}}, {{o::obj_loc_check.index, "instances", 1}, {o::obj_menu_mouse.index, "instances", 1}});

    GoTo(game, 1);
    ExpectRoom({{"control", -1000}, {"foreground", -100}, {"instances", 0}, {"Assets_2", 400}, {"Assets_3", 410},
                {"Assets_4", 420}, {"Assets", 430}, {"Assets_1", 440}, {"bg_elements", 450}, {"bg3_instances", 500},
                {"parallax1", 1100}, {"parallax2", 1150}, {"parallax3", 1200}, {"parallax4", 1250},
                {"parallax5", 1300}},
               {{o::obj_control.index, "control", 1},
                {o::obj_view_control.index, "instances", 1},
                {o::obj_menuloopcar.index, "instances", 1},
                {o::obj_menuufo.index, "instances", 1},
                {o::obj_menurocket.index, "instances", 1},
                {o::obj_menuplane.index, "instances", 1},
                {o::obj_menuflycar_classic.index, "instances", 1},
                {o::obj_menuflycar_jeep.index, "instances", 1},
                {o::obj_menuflycar_race.index, "instances", 1},
                {o::obj_menuflycar_van.index, "instances", 1},
                {o::obj_menuburncar.index, "instances", 1},
                {o::obj_logo.index, "foreground", 1},
                {o::obj_scribble.index, "foreground", 1},
                {o::obj_bg_element.index, "bg3_instances", 12},
                {o::obj_bg_element.index, "bg_elements", 8}});
    // Three title trees on each asset layer, for the asset animation to start and stop.
    for (const char* name : {"Assets_2", "Assets_3", "Assets_4"}) {
        CLayer* layer = Room_FindLayerByName(Run_Room, name);
        ASSERT_NE(layer, nullptr) << name;
        int sprites = 0;
        for (CLayerElement* e = layer->first; e; e = e->next) sprites += e->kind == LE_SPRITE;
        EXPECT_EQ(sprites, 3) << name;
    }
    EXPECT_EQ(game.Get(o::obj_logo, v::x), Value(960));
    EXPECT_EQ(game.Get(o::obj_menuburncar, v::x), Value(1500));

    GoTo(game, 6);
    ExpectRoom({{"control", -1000}, {"foreground", -100}, {"instances", 0}, {"Assets_2", 400}, {"Assets_3", 410},
                {"Assets_4", 420}, {"Assets", 430}, {"Assets_1", 440}, {"bg_elements", 450}, {"bg3_instances", 500},
                {"parallax1", 1100}, {"parallax2", 1150}, {"parallax3", 1200}, {"parallax4", 1250},
                {"parallax5", 1300}},
               {{o::obj_view_control.index, "instances", 1},
                {o::obj_bg_element.index, "bg3_instances", 35},
                {o::obj_screenshake_lobby.index, "instances", 1},
                {o::obj_add_players_hs_input.index, "instances", 1},
                {o::obj_lobbylistener.index, "control", 1}});
    // The lobby's elements rise: their creation code has set fall once they exist.
    const CRoom* lobby = Room_Data(6);
    int rising = 0;
    for (int k = 0; k < lobby->instanceRecordCount; ++k)
        if (lobby->instanceRecords[k].objectIndex == o::obj_bg_element.index) {
            EXPECT_EQ(game.Get(lobby->instanceRecords[k].id, v::fall), Value(1)) << "element " << k;
            ++rising;
        }
    EXPECT_EQ(rising, 35);
    game.Finish();
}

const std::vector<LayerRow> kPlayLayers = {
    {"control", -1000},  {"foreground", -100}, {"instances", 0},     {"bg_instances", 100}, {"Assets_2", 400},
    {"Assets_3", 410},   {"Assets_4", 420},    {"Assets", 430},      {"Assets_1", 440},     {"bg_elements", 450},
    {"parallax1", 1100}, {"parallax2", 1150},  {"parallax3", 1200},  {"parallax4", 1250},   {"parallax5", 1300},
    {"Background", 2000}};

// The display options show and hide the decorative layers by name in whatever room they run in;
// every room the controller can be in has each of them (empty where nothing goes on them), so no
// start or level start asks for one the room lacks.
TEST(GameDataRooms, EveryRoomOfTheControllerHasTheDecorativeLayers) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    const char* const decorative[] = {"parallax1", "parallax2", "parallax3", "parallax4", "parallax5", "Assets",
                                      "Assets_1",  "bg_elements", "Assets_2", "Assets_3", "Assets_4"};
    int rooms = 0;
    for (int i = 0; i < Room_Number(); ++i) {
        CRoom* room = Room_Data(i);
        if (!Room_FindLayerByName(room, "control")) continue;
        ++rooms;
        for (const char* name : decorative)
            EXPECT_NE(Room_FindLayerByName(room, name), nullptr) << kRoomNames[i] << ": " << name;
    }
    EXPECT_EQ(rooms, 109 - 16 - 1) << "every room but the first and the spare ones holds the controller's layer";
    game.Finish();
}

// The party set-up room and the first course load with no error: their layers, their placed
// instances in the room's order (the starts before the spawn point that reads them) and the fill.
TEST(GameDataRooms, SetUpRoomAndFirstCourseHoldTheirInstances) {
    GameHarness game;
    game.Seed(9);
    ASSERT_TRUE(game.Start()) << game.Error();
    GoTo(game, 1);
    {
        Frame frame("test", nullptr, nullptr);
        global[g::winter] = 1;   // the whole room: nothing goes, nothing is swapped
        // The rooms alone: another room stands as the match's room, so entering the course
        // starts no match (the match's own tests drive one through it).
        global[g::gameroom] = 8;
    }
    GoTo(game, 3);
    game.Step(2);
    ExpectRoom(kPlayLayers, {{o::obj_view_control.index, "instances", 1},
                             {o::obj_start1.index, "control", 1},
                             {o::obj_start2.index, "control", 1},
                             {o::obj_start3.index, "control", 1},
                             {o::obj_start4.index, "control", 1},
                             {o::obj_vipstart1.index, "control", 1},
                             {o::obj_vipstart2.index, "control", 1},
                             {o::obj_vipstart3.index, "control", 1},
                             {o::obj_vipstart4.index, "control", 1},
                             {o::obj_players_spawn.index, "instances", 1},
                             {o::obj_platform_start.index, "instances", 1},
                             {o::obj_cardummy_0.index, "instances", 1},
                             {o::obj_cardummy_1.index, "instances", 1},
                             {o::obj_cardummy_2.index, "instances", 1},
                             {o::obj_cardummy_3.index, "instances", 1},
                             {o::obj_platform_6x1.index, "instances", 13},
                             {o::obj_platform_6x6.index, "instances", 1},
                             {o::obj_platform_3x1.index, "instances", 4},
                             {o::obj_snowman.index, "instances", 1},
                             {o::obj_platform_ice.index, "instances", 4}});
    // Each of the 23 parts carries its own code, 0 to 22.
    const CRoom* setup = Room_Data(3);
    std::vector<std::string> codes, want;
    for (int k = 0; k < setup->instanceRecordCount; ++k)
        if (CCode* code = setup->instanceRecords[k].creationCode >= 0 ? Code_Get(setup->instanceRecords[k].creationCode)
                                                                       : nullptr)
            codes.push_back(code->name ? code->name : "");
    for (int n = 0; n < 23; ++n) want.push_back("tsl_RoomCC_rm_partysetup_" + std::to_string(n) + "_Create");
    std::sort(codes.begin(), codes.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(codes, want);
    // The spawn point took the four starts as the players' places.
    for (int k = 0; k < 4; ++k) {
        const ObjectId starts[4] = {o::obj_start1, o::obj_start2, o::obj_start3, o::obj_start4};
        EXPECT_EQ(game.Get(o::obj_players_spawn, v::px).Peek(k), game.Get(starts[k], v::x)) << k;
    }

    GoTo(game, 9);
    game.Step(2);
    // The course's marks, where a build round's part takes a car across, on a layer of their own
    // behind the parts.
    std::vector<LayerRow> courseLayers = kPlayLayers;
    courseLayers.insert(courseLayers.begin() + 3, {"course_marks", 90});
    ExpectRoom(courseLayers, {{o::obj_camera.index, "control", 1},
                             {o::obj_view_control.index, "instances", 1},
                             {o::obj_platform_startpos.index, "instances", 1},
                             {o::obj_vipstart1.index, "control", 1},
                             {o::obj_vipstart2.index, "control", 1},
                             {o::obj_vipstart3.index, "control", 1},
                             {o::obj_vipstart4.index, "control", 1},
                             {o::obj_checkpoint_1.index, "instances", 1},
                             // the floor's first unit and the hall's left wall, the hall's roof,
                             // its right wall down to the gate's roof
                             {o::obj_platform_1x1.index, "instances", 17},
                             {o::obj_platform_6x1.index, "instances", 2},
                             {o::obj_platform_1x1.index, "instances", 12},
                             // the gate's roof, its icy lintel over the gulf and the hood of
                             // four steps it ends in, each filled up to the lintel's top
                             {o::obj_platform_6x1.index, "instances", 1},
                             {o::obj_platform_3x1.index, "instances", 1},
                             {o::obj_platform_1x1.index, "instances", 1},
                             {o::obj_platform_ice.index, "instances", 1},
                             {o::obj_platform_2x1.index, "instances", 12},
                             // past the gulf, eight units lower: checkpoint 2, the finish, the
                             // finish hall's left wall hanging over checkpoint 2, its roof and
                             // its right wall on the finish's end
                             {o::obj_checkpoint_2.index, "instances", 1},
                             {o::obj_platform_finish.index, "instances", 1},
                             {o::obj_platform_1x1.index, "instances", 15},
                             {o::obj_platform_6x1.index, "instances", 2},
                             {o::obj_platform_1x1.index, "instances", 18},
                             {o::obj_shop_spawner.index, "instances", 1}});
    // The start position made the first start above itself; the course has its two checkpoints
    // besides the start position.
    EXPECT_EQ(game.Get(o::obj_start1, v::x), game.Get(o::obj_platform_startpos, v::x));
    EXPECT_NEAR(game.Get(o::obj_start1, v::y).Real(), game.Get(o::obj_platform_startpos, v::y).Real() - 72, 0.001);
    EXPECT_EQ(Command_InstanceNumber(o::obj_checkpoint_parent.index), 3);
    game.Finish();
}

TEST(GameDataRooms, PersistentObjectsLiveOnAcrossRooms) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    GoTo(game, 1);
    const int persistent[] = {o::obj_control.index, o::obj_net_control.index, o::obj_sound_control.index,
                              o::obj_grid_control.index, o::obj_menu.index, o::obj_menu_mouse.index,
                              o::obj_action_text.index, o::obj_ps.index};
    std::map<int, int> ids;
    for (int object : persistent) {
        if (Command_InstanceNumber(object) == 0) {
            ASSERT_NE(Command_CreateInstance(0, 0, object), nullptr);
        }
        ASSERT_EQ(Command_InstanceNumber(object), 1) << Object_Name(object);
        ids[object] = game.Get(ObjectId{object}, v::id).Real();
    }
    ASSERT_EQ(Command_InstanceNumber(o::obj_logo.index), 1);
    // A physics arena that is not the match's game room, whose start sets up a match for the
    // party only after its set-up.
    for (int room : {6, 23}) {
        GoTo(game, room);
        for (int object : persistent) {
            // The menu host lives on only in the menu rooms; elsewhere its room start removes it.
            if (object == o::obj_menu.index && room != 6) {
                EXPECT_EQ(Command_InstanceNumber(object), 0) << Room_Name(room);
                continue;
            }
            EXPECT_EQ(Command_InstanceNumber(object), 1) << Object_Name(object) << " in " << Room_Name(room);
            EXPECT_EQ(game.Get(ObjectId{object}, v::id), Value(ids[object])) << Object_Name(object);
        }
        EXPECT_EQ(Command_InstanceNumber(o::obj_logo.index), 0) << "the title's logo stays behind";
    }
    game.Finish();
}

TEST(GameDataRooms, ThePhysicsWorldPairsThePartParents) {
    GameHarness game;
    ASSERT_TRUE(game.Start()) << game.Error();
    // Through the title room, whose controller sets up the globals the course's camera reads.
    GoTo(game, 1);
    GoTo(game, 9);
    CPhysicsWorld* world = Run_Room->physicsWorld;
    ASSERT_NE(world, nullptr);
    const int wheel = o::obj_wheel_parent.index, stat = o::obj_static_parent.index,
              dyn = o::obj_dynamic_parent.index, debris = o::obj_dynamic_debris_parent.index,
              track = o::obj_trackpart_parent.index, destruct = o::obj_destruct_parent.index,
              crate = o::obj_crate_parent.index, dummy = o::obj_dummy_parent.index,
              solid = o::obj_indestructible_parent.index;
    struct Pair { int a, b; bool paired; };
    const Pair pairs[] = {
        {wheel, dyn, true}, {wheel, stat, true}, {wheel, destruct, true}, {wheel, debris, true},
        {wheel, crate, true}, {wheel, wheel, true}, {wheel, dummy, true},
        {stat, dyn, true}, {stat, stat, true}, {stat, debris, true},
        {dyn, dyn, true}, {dyn, destruct, true}, {dyn, debris, true}, {dyn, crate, true},
        {debris, destruct, true}, {debris, debris, true},
        {track, dyn, true}, {track, stat, true}, {track, solid, true},
        {wheel, track, false}, {stat, destruct, false}, {track, debris, false}, {debris, crate, false},
    };
    // Every object of a pair takes its category first: a category learns its partners from the
    // ones already given out.
    for (const Pair& p : pairs) {
        world->CategoryForObject(p.a);
        world->CategoryForObject(p.b);
    }
    for (const Pair& p : pairs) {
        int a = world->CategoryForObject(p.a), b = world->CategoryForObject(p.b);
        ASSERT_GE(a, 0) << Object_Name(p.a);
        ASSERT_GE(b, 0) << Object_Name(p.b);
        bool touch = (world->categories[a].maskBits & world->categories[b].categoryBits) != 0 &&
                     (world->categories[b].maskBits & world->categories[a].categoryBits) != 0;
        EXPECT_EQ(touch, p.paired) << Object_Name(p.a) << " with " << Object_Name(p.b);
    }
    game.Finish();
}

}  // namespace
