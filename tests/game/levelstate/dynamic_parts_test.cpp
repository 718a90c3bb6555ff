// The dynamic family's exceptions in the level state, in a small game of the game's own objects at
// their numbers, whose campaign room (4800 x 2160, a physics world) gives the parts later orders
// build their family parent and a body, as the data does not yet: what the saver records of the
// hammers and of the parts other parts make, and what the loader restores.
#include "game/levelstate/campaign_room.h"
#include "game_link.h"

namespace levelstate_test {
namespace {

struct Body {
    ObjectId object;
    int parent;
    bool physics;
    float density;   // 0: a static body
};

const Body kBodies[] = {
    {o::obj_platform_1x1, o::obj_static_parent.index, true, 0},
    {o::obj_hammer, o::obj_dynamic_parent.index, true, 1},
    {o::obj_hammer_flip, o::obj_dynamic_parent.index, true, 1},
    {o::obj_rotator, o::obj_dynamic_parent.index, true, 1},
    {o::obj_elevator, o::obj_dynamic_parent.index, true, 1},
    {o::obj_teeth_top, o::obj_dynamic_parent.index, false, 0},
    {o::obj_boxglove_front, o::obj_dynamic_parent.index, false, 0},
};

datafile::GameDesc PartsGame() {
    int objects = 0;
    const char* const* names = Game_ObjectNames(&objects);
    datafile::GameDesc g;
    datafile::SpriteDesc box;
    box.name = "spr_box";
    box.width = box.height = 48;
    box.originX = box.originY = 24;
    box.bboxRight = box.bboxBottom = 47;
    g.sprites.push_back(box);
    for (int i = 0; i < objects; ++i) {
        datafile::ObjectDesc d;
        d.present = names[i] != nullptr;
        if (names[i]) d.name = names[i];
        for (const Body& body : kBodies) {
            if (body.object.index != i) continue;
            d.sprite = 0;
            d.visible = false;
            d.parent = body.parent;
            d.physics = body.physics;
            d.density = body.density;
            d.shape = 1;
            d.points = {{-24, -24}, {24, -24}, {24, 24}, {-24, 24}};
        }
        g.objects.push_back(d);
    }
    datafile::RoomDesc room;
    room.name = "rm_campaign";
    room.width = (int)kRoomW;
    room.height = (int)kRoomH;
    room.physics = true;
    room.gravityY = 0;
    room.pixelsToMetres = 0.05f;
    for (const char* name : {"control", "foreground", "instances", "bg_instances"}) {
        datafile::LayerDesc layer;
        layer.name = name;
        room.layers.push_back(layer);
    }
    g.rooms.push_back(room);
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    for (int i = 0; i < count; ++i) g.scripts.push_back({true, scripts[i].name ? scripts[i].name : "", scripts[i].codeRow});
    return g;
}

class DynamicParts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start(PartsGame())) << game.Error();
        game.Step(1);
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        s::qs_init();
        global[g::levelstate_sp] = b::array_create(101, 0);
        // The game-room controller, without its events, runs the savers and loaders.
        runner = b::instance_create_layer(0, 0, "instances", o::obj_control);
    }
    void TearDown() override { frame.reset(); }

    static Value Place(ObjectId object, double x, double y) {
        return b::instance_create_layer(x, y, "instances", object);
    }
    static Value Only(ObjectId object) {
        EXPECT_EQ(b::instance_number(object), Value(1)) << Value(b::object_get_name(object.index)).Text();
        return b::instance_find(object, 0);
    }

    GameHarness game;
    std::unique_ptr<Frame> frame;
    Value runner;
};

// The flipped hammer keeps its placer rotation and its flip; the teeth an ape makes are left out;
// the boxing glove's front is recorded.
TEST_F(DynamicParts, TheSaverRecordsTheHammersAndLeavesOutWhatOthersMake) {
    Value hammer = Place(o::obj_hammer_flip, 400, 400);
    at(hammer)[v::rot] = 30;
    at(hammer)[v::flip] = -1;
    at(hammer)[v::phy_rotation] = -30;
    Value rotator = Place(o::obj_rotator, 800, 400);
    at(rotator)[v::flip] = -1;
    at(rotator)[v::phy_rotation] = 45;
    Place(o::obj_teeth_top, 1200, 400);
    Place(o::obj_boxglove_front, 1600, 400);
    TSL_WITH(runner) { s::scr_save_sp_track_json(kLevel, 1, false); }
    Value document = global[g::levelstate_sp][kLevel];
    EXPECT_EQ(ListOf(document, "dynobj"), (Lines{"obj_hammer_flip", "obj_rotator", "obj_boxglove_front"}));
    EXPECT_EQ(ListOf(document, "dynobjx"), (Lines{"400", "800", "1600"}));
    EXPECT_EQ(ListOf(document, "dynobjr")[0], "30");
    EXPECT_EQ(ListOf(document, "dynobjr")[1], "45");
    EXPECT_EQ(ListOf(document, "dynobjflip"), (Lines{"-1", "-1", "1"}));
}

// A hammer turns by minus its stored rotation, another part by its rotation; an elevator entry
// makes nothing; a missing builder is the level's own.
TEST_F(DynamicParts, TheLoaderAppliesTheDynamicSettings) {
    levels_test::LevelDoc doc;
    const auto dyn = {"dynobj", "dynobjx", "dynobjy", "dynobjb", "dynobjr", "dynobjflip"};
    doc.Add(dyn, {"obj_hammer", 400, 400, 1, 30, 1});
    doc.Add(dyn, {"obj_elevator", 800, 400, 1, 0, 1});
    doc.Add(dyn, {"obj_rotator", 1200, 400, 2, 30, -1});
    doc.Add({"statobj", "statobjx", "statobjy", "statobjr"}, {"obj_platform_1x1", 300, 600, 0});
    doc.Set("levelname", kLevel).Set("room", 0);
    global[g::levelstate_sp][kLevel] = doc.map;
    TSL_WITH(runner) { s::scr_load_sp_track_json(kLevel); }
    global[g::levelstate_sp][kLevel] = 0;

    EXPECT_NEAR(Value(at(Only(o::obj_hammer))[v::phy_rotation]).Real(), -30, 1e-4);
    EXPECT_EQ(at(Only(o::obj_hammer))[v::builder], Value(1));
    EXPECT_EQ(b::instance_number(o::obj_elevator), Value(0));
    Value rotator = Only(o::obj_rotator);
    EXPECT_NEAR(Value(at(rotator)[v::phy_rotation]).Real(), 30, 1e-4);
    EXPECT_EQ(at(rotator)[v::flip], Value(-1));
    EXPECT_EQ(at(Only(o::obj_platform_1x1))[v::builder], Value(-4)) << "no builder stored";
    EXPECT_TRUE(Same(Value(at(runner)[v::dyn_obj_list]), s::qs_map_find_value(doc.map, "dynobj")))
        << "the runner's lists are the document's";
}

}  // namespace
}  // namespace levelstate_test
