// The instance builtins on a running game: destroy, count, find, nearest, create, copy, change,
// deactivate and activate.
#include <functional>
#include <string>
#include <vector>

#include "core/run.h"
#include "script/variables.h"
#include "game_builtins_support.h"

using namespace game_builtins_test;

namespace {

std::vector<std::string> g_log;

void LogEvent(const char* what, CInstance* self) { g_log.push_back(std::to_string(self->id) + " " + what); }
void b_destroy(CInstance* self, CInstance*) { LogEvent("Destroy", self); }
void b_cleanup(CInstance* self, CInstance*) { LogEvent("CleanUp", self); }
void b_create(CInstance* self, CInstance*) { LogEvent("Create", self); }

constexpr int kA = 0, kB = 1;

struct Game {
    GameHarness harness{std::vector<CodeScriptEntry>{
                            {"tsl_Object_obj_b_Destroy_0", nullptr, b_destroy},
                            {"tsl_Object_obj_b_CleanUp_0", nullptr, b_cleanup},
                            {"tsl_Object_obj_b_Create_0", nullptr, b_create},
                        },
                        {"hp"}};
    CInstance *a = nullptr, *b1 = nullptr, *b2 = nullptr;

    // a at (10, 10); b1 and b2 at (100, 10) and (200, 10); obj_b without sprite.
    explicit Game(std::vector<datafile::InstanceDesc> extra = {}) {
        std::vector<datafile::InstanceDesc> instances = {At(kA, 10, 10), At(kB, 100, 10), At(kB, 200, 10)};
        instances.insert(instances.end(), extra.begin(), extra.end());
        datafile::GameDesc game = OneRoom({Object("obj_a"), Object("obj_b")}, instances);
        harness.BindEvents(game);
        EXPECT_TRUE(harness.Start(game)) << harness.Error();
        a = Instances(kA).at(0);
        b1 = Instances(kB).at(0);
        b2 = Instances(kB).at(1);
        g_log.clear();
    }
};

std::string Id(CInstance* i) { return std::to_string(i->id); }

}  // namespace

TEST(InstanceBuiltins, DestroyFindDeactivateAndCountFromTheCaller) {
    struct Case {
        const char* name;
        std::function<void(Game&)> run;
    };
    const Case cases[] = {
        {"instance_destroy(b.id) from a destroys only b",
         [](Game& g) {
             Call(g.a, "instance_destroy", {g.b1->id});
             EXPECT_EQ(g_log, (std::vector<std::string>{Id(g.b1) + " Destroy", Id(g.b1) + " CleanUp"}));
             EXPECT_TRUE(g.b1->flags & INST_DEAD);
             EXPECT_FALSE(g.a->flags & INST_DEAD);
             EXPECT_FALSE(g.b2->flags & INST_DEAD);
             EXPECT_EQ(CallReal(g.a, "instance_number", {1}), 1);
         }},
        {"instance_destroy(id, false) runs only Clean Up",
         [](Game& g) {
             Call(g.a, "instance_destroy", {g.b1->id, false});
             EXPECT_EQ(g_log, (std::vector<std::string>{Id(g.b1) + " CleanUp"}));
             EXPECT_TRUE(g.b1->flags & INST_DEAD);
         }},
        {"instance_find counts active instances from 0; past the end and below 0 it is noone",
         [](Game& g) {
             EXPECT_EQ(CallReal(g.a, "instance_find", {kB, 0}), g.b1->id);
             EXPECT_EQ(CallReal(g.a, "instance_find", {kB, 1}), g.b2->id);
             EXPECT_EQ(CallReal(g.a, "instance_find", {kB, 2}), -4);
             EXPECT_EQ(CallReal(g.a, "instance_find", {kB, -1}), -4);
             Call(g.a, "instance_destroy", {g.b1->id});
             EXPECT_EQ(CallReal(g.a, "instance_find", {kB, 0}), g.b2->id);
         }},
        {"instance_deactivate_all(true) keeps the caller and stops the others at once",
         [](Game& g) {
             Call(g.a, "instance_deactivate_all", {true});
             EXPECT_EQ(CallReal(g.a, "instance_exists", {g.a->id}), 1);
             EXPECT_EQ(CallReal(g.a, "instance_exists", {kB}), 0);
             EXPECT_EQ(CallReal(g.a, "instance_number", {-3}), 1);
         }},
        {"instance_number(self) is 1, and 0 after the caller's destroy in the same event",
         [](Game& g) {
             EXPECT_EQ(CallReal(g.a, "instance_number", {-1}), 1);
             Call(g.a, "instance_destroy");
             EXPECT_EQ(CallReal(g.a, "instance_number", {-1}), 0);
             EXPECT_EQ(CallReal(g.a, "instance_exists", {-1}), 0);
         }},
        {"global code's self is the global object, which no instance builtin destroys or changes",
         [](Game& g) {
             CInstance* global = Variable_GlobalObject();
             Call(global, "instance_destroy");
             Call(global, "instance_change", {kB, true});
             EXPECT_FALSE(global->flags & (INST_DEAD | INST_DESTROYING));
             EXPECT_EQ(g_PendingRemovals, 0);
             EXPECT_EQ(CallReal(global, "instance_copy", {false}), -4);
             EXPECT_EQ(CallReal(g.a, "instance_number", {-3}), 3);
         }},
        {"destroying an instance twice in a frame runs its Destroy event once",
         [](Game& g) {
             Call(g.a, "instance_destroy", {g.b2->id});
             Call(g.a, "instance_destroy", {g.b2->id});
             EXPECT_EQ(g_log, (std::vector<std::string>{Id(g.b2) + " Destroy", Id(g.b2) + " CleanUp"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game g;
        c.run(g);
        g.harness.Step(1);
        g.harness.Finish();
    }
}

TEST(InstanceBuiltins, NearestAndFurthestTakeTheFirstOnTiesAndMayGiveTheCaller) {
    Game g({At(kB, 100, 30)});   // a third obj_b as far from (100, 20) as b1
    CInstance* b3 = Instances(kB).at(2);
    EXPECT_EQ(CallReal(g.a, "instance_nearest", {100, 20, kB}), g.b1->id);
    EXPECT_EQ(CallReal(g.a, "instance_nearest", {100, 25, kB}), b3->id);
    EXPECT_EQ(CallReal(g.a, "instance_furthest", {0, 10, kB}), g.b2->id);
    EXPECT_EQ(CallReal(g.a, "instance_nearest", {0, 0, kA}), g.a->id);
    EXPECT_EQ(CallReal(g.a, "instance_nearest", {0, 0, -3}), g.a->id);
    // An id, self or other designates no list to search.
    EXPECT_EQ(CallReal(g.a, "instance_nearest", {0, 0, g.b1->id}), -4);
    EXPECT_EQ(CallReal(g.a, "instance_furthest", {0, 0, -1}), -4);
    g.harness.Finish();
}

TEST(InstanceBuiltins, CreateCopyAndChange) {
    Game g;
    // A new instance takes the next id and has run its Create event when the call returns.
    int32_t next = g_LastInstanceId + 1;
    EXPECT_EQ(CallReal(g.a, "instance_create_depth", {50, 60, -5, kB}), next);
    EXPECT_EQ(g_log, (std::vector<std::string>{std::to_string(next) + " Create"}));
    CInstance* made = Instance_FindById(next);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->depth, -5);
    EXPECT_TRUE(made->flags & INST_CREATE_DONE);

    // A missing object is reported and gives the neutral result.
    g.harness.ExpectError("Creating instance for non-existing object: 99");
    EXPECT_EQ(CallReal(g.a, "instance_create_depth", {0, 0, 0, 99}), -1);
    EXPECT_NE(LastErrorText().find("Creating instance for non-existing object: 99"), std::string::npos);
    g.harness.ExpectError("instance_create_layer :: specified layer \"nope\" does not exist");
    EXPECT_EQ(CallReal(g.a, "instance_create_layer", {0, 0, "nope", kB}), -4);

    // A copy has the next id, the original's state, and its own Create event when asked for.
    g_log.clear();
    g.b1->SetHspeed(3);
    Call(g.b1, "variable_instance_set", {g.b1->id, "hp", 7});
    next = g_LastInstanceId + 1;
    EXPECT_EQ(CallReal(g.b1, "instance_copy", {true}), next);
    CInstance* copy = Instance_FindById(next);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->x, g.b1->x);
    EXPECT_EQ(copy->hspeed, 3);
    EXPECT_EQ(CallReal(g.a, "variable_instance_get", {next, "hp"}), 7);
    EXPECT_EQ(g_log, (std::vector<std::string>{std::to_string(next) + " Create"}));
    EXPECT_EQ(CallReal(g.a, "instance_number", {kB}), 4);

    // Changing into the own object runs nothing; a missing object changes nothing.
    g_log.clear();
    Call(g.b2, "instance_change", {kB, true});
    EXPECT_TRUE(g_log.empty());
    g.harness.ExpectError("Asking to change into non-existing object: 42");
    Call(g.b2, "instance_change", {42, true});
    EXPECT_EQ(g.b2->object_index, kB);
    EXPECT_NE(LastErrorText().find("Asking to change into non-existing object: 42"), std::string::npos);
    // With events the old object's Destroy and Clean Up run, then the new object's creation.
    Call(g.b2, "instance_change", {kA, true});
    EXPECT_EQ(g_log, (std::vector<std::string>{Id(g.b2) + " Destroy", Id(g.b2) + " CleanUp"}));
    EXPECT_EQ(g.b2->object_index, kA);
    g.harness.Step(1);
    EXPECT_EQ(CallReal(g.a, "instance_number", {kA}), 2);
    g.harness.Finish();
}

TEST(InstanceBuiltins, ActivationChangesCountOnceWithinAndAfterTheStage) {
    Game g;
    // Deactivated and reactivated before the stage ends: each instance is counted once.
    Call(g.a, "instance_deactivate_object", {kB});
    EXPECT_EQ(CallReal(g.a, "instance_number", {kB}), 0);
    Call(g.a, "instance_activate_object", {kB});
    EXPECT_EQ(CallReal(g.a, "instance_number", {kB}), 2);
    EXPECT_EQ(CallReal(g.a, "instance_find", {kB, 2}), -4);

    // After a frame the deactivated instances sit on the deactivated list; activating them is seen
    // at once, before the stage moves them back.
    Call(g.a, "instance_deactivate_object", {kB});
    g.harness.Step(1);
    EXPECT_EQ(Run_Room->deactivated.count, 2);
    Call(g.a, "instance_activate_object", {g.b2->id});
    EXPECT_EQ(CallReal(g.a, "instance_number", {kB}), 1);
    EXPECT_EQ(CallReal(g.a, "instance_find", {kB, 0}), g.b2->id);
    Call(g.a, "instance_activate_all");
    EXPECT_EQ(CallReal(g.a, "instance_number", {kB}), 2);
    g.harness.Step(1);
    EXPECT_EQ(Run_Room->deactivated.count, 0);
    EXPECT_EQ(CallReal(g.a, "instance_number", {-3}), 3);
    g.harness.Finish();
}

// A destroyed instance whose deactivation still waits (a loaded save may hold one: the flag is
// saved, the move to the other list is not) is on the active list when the frame removes it: it
// leaves that list, and both lists keep their links and counts to the room's end.
TEST(InstanceBuiltins, ADestroyedInstanceLeavesTheListItIsOnWhateverItsFlagsSay) {
    Game g;
    const int gone = g.b1->id, kept = g.b2->id;
    Call(g.a, "instance_deactivate_object", {kept});
    g.harness.Step(1);
    Call(g.a, "instance_destroy", {gone});
    g.b1->flags |= INST_DEACTIVATED;   // as a load leaves it: no change queued
    g.harness.Step(1);
    auto walk = [](const InstanceDepthList& list) {
        std::vector<int> ids;
        for (CInstance* i = list.first; i && ids.size() < 10; i = i->next) ids.push_back(i->id);
        return ids;
    };
    EXPECT_EQ(walk(Run_Room->active), std::vector<int>{g.a->id});
    EXPECT_EQ(Run_Room->active.count, 1);
    EXPECT_EQ(walk(Run_Room->deactivated), std::vector<int>{kept});
    EXPECT_EQ(Run_Room->deactivated.count, 1);
    Call(g.a, "instance_activate_all");
    g.harness.Step(1);
    EXPECT_EQ(CallReal(g.a, "instance_number", {-3}), 2);
    EXPECT_FALSE(CallReal(g.a, "instance_exists", {gone}));
    g.harness.Finish();
}

TEST(InstanceBuiltins, RegionsTestBoxesOrPositions) {
    Game g;
    // obj_b has no sprite: the region tests their positions. Touching the edge counts as inside.
    Call(g.a, "instance_deactivate_region", {90, 0, 20, 50, true, true});
    EXPECT_TRUE(g.b1->flags & INST_DEACTIVATED);
    EXPECT_FALSE(g.b2->flags & INST_DEACTIVATED);
    EXPECT_FALSE(g.a->flags & INST_DEACTIVATED);
    // Outside the region: everything but the region's instance and the caller (notme).
    Call(g.a, "instance_activate_all");
    Call(g.a, "instance_deactivate_region", {90, 0, 20, 50, false, true});
    EXPECT_FALSE(g.b1->flags & INST_DEACTIVATED);
    EXPECT_TRUE(g.b2->flags & INST_DEACTIVATED);
    EXPECT_FALSE(g.a->flags & INST_DEACTIVATED);
    g.harness.Step(1);
    // Reactivated by its position.
    Call(g.a, "instance_activate_region", {150, 0, 50, 10, true});
    EXPECT_FALSE(g.b2->flags & INST_DEACTIVATED);

    // The special form: "always" wins over "keep", and kept instances ignore the region.
    tsl::Value keep, always;
    keep[0] = kB;
    always[0] = g.b2->id;
    Call(g.a, "instance_deactivate_region_special", {0, 0, 640, 480, true, true, keep, always});
    EXPECT_FALSE(g.b1->flags & INST_DEACTIVATED);
    EXPECT_TRUE(g.b2->flags & INST_DEACTIVATED);
    EXPECT_FALSE(g.a->flags & INST_DEACTIVATED);
    g.harness.Finish();
}

// instance_change in a Create event of the room's start. The room start runs no stage, so the
// change waits on the changed-object list until the deferred work of the first frame's first stage:
// until then both objects count the instance (the old through its lists, the new through the
// list), the first Begin Step walks the old object's list (which has no Begin Step here) and so
// misses it, and from the first Step on it is on the new object's lists, after the instances it
// found there.
TEST(InstanceBuiltins, AChangeDuringTheRoomStartMovesAfterTheFirstStage) {
    g_log.clear();
    static int32_t changedId = 0;
    GameHarness harness{std::vector<CodeScriptEntry>{
        {"tsl_Object_obj_a_Create_0", nullptr, +[](CInstance* self, CInstance*) {
             changedId = self->id;
             Call(self, "instance_change", {kB, false});
             g_log.push_back("counts " + std::to_string((int)CallReal(self, "instance_number", {kA})) + " " +
                             std::to_string((int)CallReal(self, "instance_number", {kB})));
         }},
        {"tsl_Object_obj_b_Step_1", nullptr, +[](CInstance* self, CInstance*) { LogEvent("BeginStep", self); }},
        {"tsl_Object_obj_b_Step_0", nullptr, +[](CInstance* self, CInstance*) { LogEvent("Step", self); }},
        {"tsl_Object_obj_b_Other_4", nullptr, +[](CInstance* self, CInstance*) { LogEvent("RoomStart", self); }},
    }};
    datafile::GameDesc game = OneRoom({Object("obj_a"), Object("obj_b")}, {At(kA, 10, 10), At(kB, 100, 10)});
    harness.BindEvents(game);
    ASSERT_TRUE(harness.Start(game)) << harness.Error();
    const std::string changed = std::to_string(changedId);
    std::string kept;
    for (CInstance* i : Instances(kB))
        if (i->id != changedId) kept = std::to_string(i->id);
    EXPECT_EQ(g_log, (std::vector<std::string>{"counts 1 2", changed + " RoomStart", kept + " RoomStart"}));
    g_log.clear();
    harness.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{kept + " BeginStep", kept + " Step", changed + " Step"}));
    EXPECT_EQ(CallReal(Instances(kB).at(0), "instance_number", {kA}), 0);
    g_log.clear();
    harness.Step(1);
    EXPECT_EQ(g_log, (std::vector<std::string>{kept + " BeginStep", changed + " BeginStep", kept + " Step",
                                               changed + " Step"}));
    harness.Finish();
}
