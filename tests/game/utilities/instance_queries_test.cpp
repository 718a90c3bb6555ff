// Instance queries in a small room of the game's own objects: start positions, placement, the
// `index` variable, and the nearest local player with no player at all.
#include <gtest/gtest.h>

#include "collision/collision_game.h"
#include "game_code.h"
#include "game_link.h"
#include "harness/game_harness.h"

namespace utilities_test {
namespace {

using namespace tsl;

// Every object of the game by its number; trees, logs and footballs have a 32 x 32 box. Two trees
// and a log overlap at (100, 100), two logs and a third one start at (300, 400) and (500, 400), a
// football stands apart.
datafile::GameDesc Room() {
    int objects = 0;
    const char* const* names = Game_ObjectNames(&objects);
    datafile::GameDesc g;
    g.sprites.push_back(collision_test::Sprite("spr_box", 32, 32, false));
    for (int i = 0; i < objects; ++i) {
        datafile::ObjectDesc d;
        d.present = names[i] != nullptr;
        if (names[i]) d.name = names[i];
        if (i == o::obj_tree.index || i == o::obj_log.index || i == o::obj_football.index) d.sprite = 0;
        g.objects.push_back(d);
    }
    datafile::RoomDesc room;
    room.name = "rm_init";
    room.width = room.height = 1000;
    for (auto [object, x, y] : {std::tuple{o::obj_tree, 100, 100}, {o::obj_tree, 100, 100}, {o::obj_log, 100, 100},
                                {o::obj_log, 300, 400}, {o::obj_log, 300, 400}, {o::obj_log, 500, 400},
                                {o::obj_football, 800, 800}})
        room.instances.push_back(collision_test::At(object.index, x, y));
    g.rooms.push_back(room);
    int count = 0;
    const GameScript* scripts = Game_Scripts(&count);
    for (int i = 0; i < count; ++i) g.scripts.push_back({true, scripts[i].name ? scripts[i].name : "", scripts[i].codeRow});
    return g;
}

class InstanceQueries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.Start(Room())) << game_.Error(); }
    static CInstance* Only(ObjectId object) { return collision_test::Instances(object.index).front(); }
    GameHarness game_;
};

TEST_F(InstanceQueries, AnInstanceIsFoundByItsStartPosition) {
    Frame frame("test", nullptr, nullptr);
    // Of two logs at the same start, the one the `with` visit reaches first.
    Value first = -4;
    TSL_WITH(o::obj_log) {
        if (first == -4 && frame.self[v::xstart] == 300) first = frame.self.Id();
    }
    EXPECT_EQ(s::instance_find_start(o::obj_log, 300, 400), first);
    EXPECT_EQ(s::instance_find_start(o::obj_log, 300, 401), Value(-4));
    EXPECT_EQ(s::instance_find_start(o::obj_tree, 300, 400), Value(-4));
    EXPECT_EQ(s::instance_find_start(all, 500, 400), Value(collision_test::Instances(o::obj_log.index)[3]->id));

    // Start positions compare within the script language's tolerance.
    CInstance* third = collision_test::Instances(o::obj_log.index)[3];
    at(Value(third->id))[v::xstart] = 500.000005;
    EXPECT_EQ(s::instance_find_start(o::obj_log, 500, 400), Value(third->id));
    at(Value(third->id))[v::xstart] = 500.0001;
    EXPECT_EQ(s::instance_find_start(o::obj_log, 500, 400), Value(-4));
}

TEST_F(InstanceQueries, AnInstanceIsFoundByItsIndex) {
    Frame frame("test", nullptr, nullptr);
    auto logs = collision_test::Instances(o::obj_log.index);
    for (size_t k = 0; k < logs.size(); ++k) at(Value(logs[k]->id))[v::index] = (double)k;
    EXPECT_EQ(s::instance_find_index(o::obj_log, 2), Value(logs[2]->id));
    EXPECT_EQ(s::instance_find_index(o::obj_log, 7), Value(-4));
}

// The placement test is made for the calling instance, trying the objects in argument order.
TEST_F(InstanceQueries, ThePlacementTestTriesTheObjectsInOrder) {
    CInstance* football = Only(o::obj_football);
    Frame frame("test", football, football);
    CInstance* log = collision_test::Instances(o::obj_log.index)[0];
    Value tree = s::instance_place_either(100, 100, o::obj_tree, o::obj_log);
    bool isTree = false;
    for (CInstance* t : collision_test::Instances(o::obj_tree.index)) isTree |= tree == Value(t->id);
    EXPECT_TRUE(isTree) << "an instance of the first object";
    EXPECT_EQ(s::instance_place_either(100, 100, o::obj_log, o::obj_tree), Value(log->id));
    EXPECT_EQ(s::instance_place_either(100, 100), Value(-4));
    EXPECT_EQ(s::instance_place_either(700, 100, o::obj_tree, o::obj_log), Value(-4));
}

// With no player instance the nearest local player is noone, and the queue made for the search is
// gone.
TEST_F(InstanceQueries, NoPlayerIsNoNearestPlayer) {
    Frame frame("test", nullptr, nullptr);
    Value next = b::ds_priority_create();
    b::ds_priority_destroy(next);
    EXPECT_EQ(s::local_player_nth_nearest(100, 100, 1), Value(-4));
    EXPECT_EQ(s::local_player_nth_nearest(100, 100, 0), Value(-4));
    Value after = b::ds_priority_create();
    EXPECT_EQ(after, next);
    b::ds_priority_destroy(after);
}

}  // namespace
}  // namespace utilities_test
