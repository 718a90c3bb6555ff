// The collision stage inside a running game: pairs found through the index, solid pairs put
// back before their events, disabled objects left out, and index entries that follow their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "collision_game.h"
#include "core/collision.h"
#include "core/collision_rtree.h"
#include "core/run.h"
#include "script/variables.h"

using namespace collision_test;

namespace {
std::vector<std::string> g_log;

std::string Where(CInstance* i) { return std::to_string((int)i->x); }
}  // namespace

TEST(CollisionStage, SolidPairIsPutBackBeforeItsEvents) {
    g_log.clear();
    GameHarness h({
        {"tsl_Object_ball_Create_0", nullptr, +[](CInstance* s, CInstance*) { s->SetHspeed(4); }},
        {"tsl_Object_ball_Collision_0", nullptr, +[](CInstance* s, CInstance* o) {
             g_log.push_back("ball at " + Where(s) + " meets wall at " + Where(o));
         }},
        {"tsl_Object_wall_Collision_1", nullptr, +[](CInstance* s, CInstance* o) {
             g_log.push_back("wall at " + Where(s) + " meets ball at " + Where(o));
         }},
    });
    datafile::GameDesc game = Game({Sprite("spr_block", 16, 16, false)},
                                   {Object("wall", 0, true), Object("ball", 0)}, {At(0, 40, 0), At(1, 0, 0)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    // The ball reaches x = 28 in the seventh frame and overlaps the wall at 40.
    h.Step(6);
    EXPECT_TRUE(g_log.empty());
    h.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{"ball at 24 meets wall at 40", "wall at 40 meets ball at 24"}));
    // Moving on from there overlaps again, so both stay where they were put back.
    EXPECT_EQ(Instances(1)[0]->x, 24);
    EXPECT_EQ(Instances(0)[0]->x, 40);
}

TEST(CollisionStage, OverlappingPairsMeetEveryFrame) {
    g_log.clear();
    GameHarness h({
        {"tsl_Object_a_Collision_1", nullptr, +[](CInstance* s, CInstance* o) { g_log.push_back("a-" + Where(o)); }},
        {"tsl_Object_b_Collision_0", nullptr, +[](CInstance* s, CInstance* o) { g_log.push_back("b-" + Where(o)); }},
    });
    // Two b instances: one over a, one far away.
    datafile::GameDesc game = Game({Sprite("spr_block", 16, 16, false)}, {Object("a", 0), Object("b", 0)},
                                   {At(0, 100, 100), At(1, 110, 105), At(1, 500, 500)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a-110"), 3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "b-100"), 3);
    EXPECT_EQ(g_log.size(), 6u);
}

TEST(CollisionStage, EdgeContactIsDecidedByTheMasks) {
    // Boxes 0..15 and 15..30 share column 15; the precise mask leaves that column clear.
    std::vector<std::string> rows(16, "###############.");
    struct Case { bool precise; size_t events; };
    for (Case c : {Case{false, 2}, Case{true, 0}}) {
        g_log.clear();
        GameHarness h({
            {"tsl_Object_a_Collision_1", nullptr, +[](CInstance*, CInstance*) { g_log.push_back("a"); }},
            {"tsl_Object_b_Collision_0", nullptr, +[](CInstance*, CInstance*) { g_log.push_back("b"); }},
        });
        datafile::GameDesc game = Game({Sprite("spr", 16, 16, c.precise, rows)}, {Object("a", 0), Object("b", 0)},
                                       {At(0, 0, 0), At(1, 15, 0)});
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(1);
        EXPECT_EQ(g_log.size(), c.events) << (c.precise ? "precise" : "box");
    }
}

TEST(CollisionStage, ObjectsWithCollisionsOffTakeNoPart) {
    g_log.clear();
    GameHarness h({
        {"tsl_Object_starter_Create_0", nullptr, +[](CInstance*, CInstance*) {
             Object_FindByIndex(1)->flags &= ~(uint32_t)OBJ_COLLISIONS_ENABLED;
             Command_RoomGoto(1);
         }},
        {"tsl_Object_off_Collision_2", nullptr, +[](CInstance*, CInstance*) { g_log.push_back("off"); }},
        {"tsl_Object_on_Collision_1", nullptr, +[](CInstance*, CInstance*) { g_log.push_back("on"); }},
        {"tsl_Object_on_Step_0", nullptr, +[](CInstance* s, CInstance*) { s->SetPosition(s->x + 1, s->y); }},
    });
    datafile::GameDesc game = Game({Sprite("spr", 16, 16, false)},
                                   {Object("starter", -1), Object("off", 0), Object("on", 0)}, {At(0, 0, 0)});
    datafile::RoomDesc second;
    second.name = "r1";
    second.instances = {At(1, 100, 100), At(2, 104, 100)};
    game.rooms.push_back(second);
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    h.Step(4);
    ASSERT_EQ(Run_RoomIndex, 1);
    EXPECT_TRUE(g_log.empty());
    EXPECT_FALSE(Instances(1)[0]->flags & INST_IN_COLLISION_TREE);
    EXPECT_TRUE(Instances(2)[0]->flags & INST_IN_COLLISION_TREE);
}

TEST(CollisionIndex, EntriesFollowBoxesEvenWhenStale) {
    GameHarness h({{"tsl_Object_a_Collision_0", nullptr, +[](CInstance*, CInstance*) {}}});
    // Enough instances for the tree to have inner nodes, whose branches removal must pass.
    std::vector<datafile::InstanceDesc> placed = {At(0, 100, 100)};
    for (int k = 0; k < 12; ++k) placed.push_back(At(0, k * 50, 600));
    datafile::GameDesc game = Game({Sprite("spr", 16, 16, false)}, {Object("a", 0)}, placed);
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    ASSERT_GT(Collision_Tree()->RootLevel(), 0);
    CInstance* inst = Instances(0)[0];
    auto at = [](RTreeRect r) {
        int n = 0;
        Collision_Tree()->Search(r, [](CInstance*, void* c) { ++*(int*)c; return true; }, &n);
        return n;
    };
    ASSERT_TRUE(inst->flags & INST_IN_COLLISION_TREE);
    ASSERT_EQ(at({100, 100, 100, 100}), 1);
    // The box moves on without the index hearing of it; the next update names an old box that
    // finds nothing, so the entry is found by walking the whole tree.
    inst->x = 300;
    inst->ComputeBoundingBox(false);
    Collision_UpdateInstance(inst, RTreeRect{0, 0, 1, 1});
    EXPECT_EQ(at({100, 100, 100, 100}), 0);
    EXPECT_EQ(at({300, 100, 300, 100}), 1);
    EXPECT_EQ(at({0, 0, 1000, 599}), 1);
}

TEST(CollisionIndex, AnInstanceThatChangedObjectIsFoundWhereItWent) {
    GameHarness h({});
    datafile::GameDesc game = Game({Sprite("spr", 16, 16, false)}, {Object("seeker", 0), Object("p", 0), Object("q", 0)},
                                   {At(0, 0, 0), At(1, 100, 100)});
    h.BindEvents(game);
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* seeker = Instances(0)[0];
    CInstance* target = Instances(1)[0];
    // Asking about p enters its instance in the index.
    ASSERT_EQ(Command_InstancePlace(seeker, 100, 100, 1, nullptr), target);
    ASSERT_TRUE(target->flags & INST_IN_COLLISION_TREE);
    Command_ChangeInstance(target, 2, false);
    Run_ProcessDeferred();
    target->SetPosition(400, 400);
    EXPECT_EQ(Command_InstancePlace(seeker, 400, 400, 2, nullptr), target);
    EXPECT_EQ(Command_InstancePlace(seeker, 100, 100, 2, nullptr), nullptr);
}

// A still target that gives up being solid stays where collisions with it are found, since its
// object takes part in a collision event: the mover passing over it meets it in every frame of the
// overlap, 15 of the 60, whether the target was made non-solid or never was.
TEST(CollisionIndex, ANonSolidTargetOfACollisionEventStaysIndexed) {
    for (bool madeNonSolid : {false, true}) {
        static int s_events;
        static bool s_makeNonSolid;
        s_events = 0;
        s_makeNonSolid = madeNonSolid;
        GameHarness h({
            {"tsl_Object_mover_Create_0", nullptr, +[](CInstance* s, CInstance*) { s->SetHspeed(2); }},
            {"tsl_Object_mover_Collision_1", nullptr, +[](CInstance*, CInstance*) { ++s_events; }},
            {"tsl_Object_target_Create_0", nullptr, +[](CInstance* s, CInstance*) {
                 if (!s_makeNonSolid) return;
                 RValue off = RValue_Real(0);
                 Variable_SetValue_Direct(s, Variable_BuiltIn_Find("solid"), ARRAY_INDEX_NONE, &off);
             }},
        });
        datafile::GameDesc game = Game({Sprite("spr_block", 16, 16, false)}, {Object("mover", 0), Object("target", 0)},
                                       {At(0, 0, 0), At(1, 100, 0)});
        h.BindEvents(game);
        ASSERT_TRUE(h.Start(game)) << h.Error();
        h.Step(60);
        EXPECT_EQ(s_events, 15) << (madeNonSolid ? "after solid = 0" : "never solid");
        EXPECT_TRUE(Instances(1)[0]->flags & INST_IN_COLLISION_TREE);
    }
}
