// The families' exceptions for parts later orders build (hammers, rotator, cross, flipper, elevator
// shaft, goo cannon), in a small game of the game's own objects at their numbers, where these parts
// have the family parent and the body the data does not give them yet: what the saver records of
// each and what the loader restores. The room has no background layers.
#include "game/levels/level_room.h"
#include "game_link.h"

namespace levels_test {
namespace {

struct Body {
    ObjectId object;
    int parent;     // -1: none
    bool physics;
    float density;  // 0: a static body
};

const Body kBodies[] = {
    {o::obj_platform_1x1, o::obj_static_parent.index, true, 0},
    {o::obj_hammer, o::obj_dynamic_parent.index, true, 1},
    {o::obj_hammer_flip, o::obj_dynamic_parent.index, true, 1},
    {o::obj_rotator, o::obj_dynamic_parent.index, true, 1},
    {o::obj_cross, o::obj_dynamic_parent.index, true, 1},
    {o::obj_elevator_shaft, o::obj_dynamic_parent.index, true, 0},
    {o::obj_elevator, o::obj_dynamic_parent.index, true, 1},
    {o::obj_goocanon, o::obj_dynamic_parent.index, true, 1},
    {o::obj_sucker, o::obj_dynamic_parent.index, false, 0},
    {o::obj_teeth_top, o::obj_dynamic_parent.index, false, 0},
    {o::obj_coal, o::obj_dynamic_parent.index, false, 0},
    {o::obj_boxglove_front, o::obj_dynamic_parent.index, false, 0},
    {o::obj_goocanon_mount, -1, true, 0},
    {o::obj_flip, o::obj_special_parent.index, true, 1},
    {o::obj_starface, o::obj_special_parent.index, true, 0},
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
            d.visible = false;   // the box has no picture to draw
            d.parent = body.parent;
            d.physics = body.physics;
            d.density = body.density;
            d.shape = 1;
            d.points = {{-24, -24}, {24, -24}, {24, 24}, {-24, 24}};
        }
        g.objects.push_back(d);
    }
    datafile::RoomDesc room;
    room.name = "rm_parts";
    room.width = 1920;
    room.height = 1080;
    room.physics = true;
    room.gravityY = 0;
    datafile::LayerDesc instances;
    instances.name = "instances";
    room.layers = {instances};
    g.rooms.push_back(room);
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    for (int i = 0; i < count; ++i) g.scripts.push_back({true, scripts[i].name ? scripts[i].name : "", scripts[i].codeRow});
    return g;
}

class Families : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start(PartsGame())) << game.Error();
        game.Step(1);
        frame = std::make_unique<Frame>("test", nullptr, nullptr);
        s::qs_init();
        runner = b::instance_create_layer(0, 0, "instances", o::obj_level_editor);
    }
    void TearDown() override { frame.reset(); }

    static Value Place(ObjectId object, double x, double y) {
        return b::instance_create_layer(x, y, "instances", object);
    }
    Value Saved() {
        TSL_WITH(runner) { s::scr_save_custom_level("parts"); }
        return at(runner)[v::levelmap];
    }
    void Load(const Value& document) {
        TSL_WITH(runner) { s::scr_load_custom_level_json(document); }
    }
    static std::vector<std::string> List(const Value& document, const char* key) {
        std::vector<std::string> out;
        Value list = s::qs_map_find_value(document, key);
        for (Value i = 0; i < s::qs_list_size(list); ++i) out.push_back(Shown(s::qs_list_find_value(list, i)));
        return out;
    }
    static Value Only(ObjectId object) {
        EXPECT_EQ(b::instance_number(object), Value(1)) << Value(b::object_get_name(object.index)).Text();
        return b::instance_find(object, 0);
    }

    GameHarness game;
    std::unique_ptr<Frame> frame;
    Value runner;
};

using Lines = std::vector<std::string>;

// The dynamic family keeps the hammers' placer rotation and the mirrorable parts' flip, and leaves
// out what other parts make; the mount is the goo family's, with its cannon's angle; only the
// flipper keeps its flip among the special parts.
TEST_F(Families, TheSaverRecordsEachPartAsItsFamilySays) {
    Value hammer = Place(o::obj_hammer, 200, 200);
    at(hammer)[v::rot] = 30;
    at(hammer)[v::flip] = 1;
    at(hammer)[v::phy_rotation] = -30;
    Value rotator = Place(o::obj_rotator, 400, 200);
    at(rotator)[v::flip] = -1;
    at(rotator)[v::phy_rotation] = 45;
    Value cross = Place(o::obj_cross, 600, 200);
    at(cross)[v::flip] = 1;
    Value shaft = Place(o::obj_elevator_shaft, 800, 200);
    at(shaft)[v::flip] = -1;   // not a mirrorable part: recorded as 1
    Place(o::obj_elevator, 800, 300);
    for (ObjectId made : {o::obj_sucker, o::obj_teeth_top, o::obj_coal, o::obj_boxglove_front, o::obj_goocanon})
        Place(made, 1000, 600);
    Value mount = Place(o::obj_goocanon_mount, 1200, 200);
    Value cannon = Place(o::obj_goocanon, 1200, 180);
    at(cannon)[v::phy_rotation] = 45;
    at(mount)[v::canon] = cannon;
    at(mount)[v::phy_rotation] = 10;
    at(mount)[v::builder] = 2;
    Value flipper = Place(o::obj_flip, 1400, 200);
    at(flipper)[v::flip] = -1;
    at(flipper)[v::rot] = 90;
    Value face = Place(o::obj_starface, 1600, 200);
    at(face)[v::flip] = -1;
    at(face)[v::rot] = 0;
    game.Step(1);

    Value document = Saved();
    EXPECT_EQ(List(document, "dynobj"),
              (Lines{"obj_hammer", "obj_rotator", "obj_cross", "obj_elevator_shaft", "obj_elevator"}));
    EXPECT_EQ(List(document, "dynobjr"), (Lines{"30", "45", "0", "0", "0"}));
    EXPECT_EQ(List(document, "dynobjflip"), (Lines{"1", "-1", "1", "1", "1"}));
    EXPECT_EQ(List(document, "gooobj"), Lines{"obj_goocanon_mount"});
    EXPECT_EQ(List(document, "gooobjr"), Lines{"45"});
    EXPECT_EQ(List(document, "goophyrot"), Lines{"10"});
    EXPECT_EQ(List(document, "gooobjb"), Lines{"2"});
    EXPECT_EQ(List(document, "specobj"), (Lines{"obj_flip", "obj_starface"}));
    EXPECT_EQ(List(document, "specobjflip"), (Lines{"-1", "1"}));
    EXPECT_EQ(List(document, "specobjr"), (Lines{"90", "0"}));
    // A room without "parallax1" keeps no background: "bgsaved" 0 and no other background key.
    EXPECT_EQ(s::qs_map_find_value(document, "bgsaved"), Value(0));
    for (const char* key : {"bg1x", "spr1", "col1", "bg_maincol"}) EXPECT_FALSE(s::qs_map_exists(document, key)) << key;
}

// The loader turns the hammers by minus their placer rotation, the mount aims its cannon by the
// stored angle, a special part's body turns only when it is dynamic, a missing builder is the
// level's own, and an elevator entry makes nothing: its shaft makes it.
TEST_F(Families, TheLoaderAppliesEachFamilysSettings) {
    Value stale = Place(o::obj_rotator, 100, 900);
    LevelDoc doc;
    const auto dyn = {"dynobj", "dynobjx", "dynobjy", "dynobjb", "dynobjr", "dynobjflip"};
    doc.Add(dyn, {"obj_hammer", 200, 200, 1, 30, 1});
    doc.Add(dyn, {"obj_elevator", 800, 300, 1, 0, 1});
    doc.Add(dyn, {"obj_rotator", 400, 200, 3, 30, -1});
    doc.Add({"gooobj", "gooobjx", "gooobjy", "gooobjr", "goophyrot"}, {"obj_goocanon_mount", 1200, 200, 45, 10});
    const auto spec = {"specobj", "specobjx", "specobjy", "specobjb", "specobjr", "specobjflip"};
    doc.Add(spec, {"obj_flip", 1400, 200, 0, 90, -1});
    doc.Add(spec, {"obj_starface", 1600, 200, 0, 90, 1});
    doc.Add({"statobj", "statobjx", "statobjy", "statobjr", "statobjcol"}, {"obj_platform_1x1", 300, 600, 90, 255});
    Load(doc.map);

    EXPECT_FALSE(b::instance_exists(stale));
    EXPECT_EQ(b::instance_number(o::obj_elevator), Value(0));
    Value hammer = Only(o::obj_hammer);
    EXPECT_NEAR(Value(at(hammer)[v::phy_rotation]).Real(), -30, 1e-4);
    EXPECT_EQ(at(hammer)[v::flip], Value(1));
    EXPECT_EQ(at(hammer)[v::builder], Value(1));
    Value rotator = Only(o::obj_rotator);
    EXPECT_NEAR(Value(at(rotator)[v::phy_rotation]).Real(), 30, 1e-4) << "the entry after the elevator";
    EXPECT_EQ(at(rotator)[v::flip], Value(-1));
    Value mount = Only(o::obj_goocanon_mount);
    EXPECT_EQ(at(mount)[v::rot], Value(45));
    EXPECT_NEAR(Value(at(mount)[v::phy_rotation]).Real(), 10, 1e-4);
    EXPECT_TRUE(static_cast<bool>(Value(at(mount)[v::loaded])));
    EXPECT_EQ(at(mount)[v::builder], Value(-4)) << "no builder stored";
    Value flipper = Only(o::obj_flip);
    EXPECT_EQ(at(flipper)[v::rot], Value(90));
    EXPECT_NEAR(Value(at(flipper)[v::phy_rotation]).Real(), -90, 1e-4) << "a dynamic body turns";
    Value face = Only(o::obj_starface);
    EXPECT_EQ(at(face)[v::rot], Value(90));
    EXPECT_NEAR(Value(at(face)[v::phy_rotation]).Real(), 0, 1e-4) << "a static body keeps its angle";
    Value platform = Only(o::obj_platform_1x1);
    EXPECT_EQ(at(platform)[v::builder], Value(-4)) << "the builder list is shorter than the names";
    EXPECT_NEAR(Value(at(platform)[v::phy_rotation]).Real(), 90, 1e-4);
    EXPECT_EQ(at(platform)[v::col], Value(255));
    EXPECT_EQ(global[g::reloading_level], Value(0));
}

// A saved background is put back in a room that lacks its layers: "Background" is made at depth
// 900 without an element, so no colour reaches it, and the missing parallax layers take nothing.
TEST_F(Families, ABackgroundLoadMakesTheMainLayerItLacks) {
    LevelDoc doc;
    doc.Set("bgsaved", 1).Set("bg_maincol", 255).Set("spr1", "spr_box").Set("col1", 65280).Set("sc1", 2);
    ASSERT_FALSE(b::layer_exists("Background"));
    Load(doc.map);
    ASSERT_TRUE(b::layer_exists("Background"));
    EXPECT_EQ(b::layer_get_depth(b::layer_get_id("Background")), Value(900));
    EXPECT_EQ(b::layer_background_get_id(b::layer_get_id("Background")), Value(-1));
    EXPECT_FALSE(b::layer_exists("parallax1"));
}

}  // namespace
}  // namespace levels_test
