// Contacts: which bodies collide (categories from collision events, groups), the collision
// events they raise, and the contact the phy_collision_* variables read.
#include "harness/console_capture.h"
#include "physics/physics_internal.h"
#include "physics_test_support.h"

using namespace phys;

namespace {

struct EventLog {
    int aEvents = 0, floorEvents = 0;
    double points = -1, pointY = NAN, normalY = NAN, pastLastPoint = 0, plainY = NAN;
};
EventLog g_log;

void AHitsFloor(CInstance* self, CInstance*) {
    ++g_log.aEvents;
    g_log.points = Read(PhysicsVar_Get_phy_collision_points, self);
    g_log.pointY = Read(PhysicsVar_Get_phy_collision_y, self, 0);
    g_log.normalY = Read(PhysicsVar_Get_phy_col_normal_y, self, 0);
    g_log.pastLastPoint = Read(PhysicsVar_Get_phy_collision_x, self, (int32_t)g_log.points);
    g_log.plainY = Read(PhysicsVar_Get_phy_collision_y, self);
}
void FloorHitsA(CInstance*, CInstance*) { ++g_log.floorEvents; }

// Object a (0) falls from y 300 onto a static floor (1) whose top is at y 390.
datafile::GameDesc Drop(const GameHarness& h, int groupA, int groupFloor, bool aSensor = false, int aY = 300) {
    datafile::GameDesc game;
    datafile::ObjectDesc a = BoxObject("a", 10, 10, 1), floor = BoxObject("floor", 200, 10, 0);
    a.group = groupA;
    a.sensor = aSensor;
    floor.group = groupFloor;
    game.sprites = {TestSprite()};
    game.objects = {a, floor};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(0, 100, aY), Placed(1, 100, 400)})};
    return game;
}

}  // namespace

TEST(PhysicsContacts, CollisionEventsAndGroupsDecideWhoCollides) {
    struct Case {
        const char* name;
        bool aHasEvent, floorHasEvent;
        int groupA, groupFloor;
        bool collide;
    };
    const Case cases[] = {
        {"event on one side gives both categories", true, false, 0, 0, true},
        {"events on both sides", true, true, 0, 0, true},
        {"no event: no category, no collision", false, false, 0, 0, false},
        {"a shared positive group always collides", false, false, 1, 1, true},
        {"a shared negative group never collides", true, true, -1, -1, false},
        {"different groups fall back to the categories", true, false, 1, 2, true},
    };
    for (const Case& c : cases) {
        g_log = EventLog{};
        std::vector<CodeScriptEntry> rows;
        if (c.aHasEvent) rows.push_back({"tsl_Object_a_Collision_1", nullptr, AHitsFloor});
        if (c.floorHasEvent) rows.push_back({"tsl_Object_floor_Collision_0", nullptr, FloorHitsA});
        GameHarness h(rows);
        ASSERT_TRUE(h.Start(Drop(h, c.groupA, c.groupFloor))) << h.Error();
        CInstance* a = First(0);
        h.Step(60);
        if (c.collide) {
            EXPECT_NEAR(a->y, 380, 0.3) << c.name;
        } else {
            EXPECT_GT(a->y, 420) << c.name;
        }
        if (c.aHasEvent) {
            EXPECT_EQ(g_log.aEvents > 0, c.collide) << c.name;
        }
        if (c.floorHasEvent) {
            EXPECT_EQ(g_log.floorEvents, g_log.aEvents) << c.name << ": both instances hear of it";
        }
    }
}

TEST(PhysicsContacts, EveryBoundBodyRefreshesTheFiltersOfThoseBeforeIt) {
    // The floor binds first, before a exists: its mask can only name a once a is bound.
    GameHarness h({{"tsl_Object_a_Collision_1", nullptr, AHitsFloor}});
    datafile::GameDesc game;
    game.objects = {Object("a"), Object("floor")};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(1, 100, 400), Placed(0, 100, 300)})};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* floor = First(1);
    CInstance* a = First(0);
    BindBox(floor, 200, 10, 0);
    BindBox(a, 10, 10, 1);
    h.Step(60);
    EXPECT_NEAR(a->y, 380, 0.3);
}

TEST(PhysicsContacts, TheRunningCollisionGivesItsPointsAndNormal) {
    g_log = EventLog{};
    GameHarness h({{"tsl_Object_a_Collision_1", nullptr, AHitsFloor}});
    ASSERT_TRUE(h.Start(Drop(h, 0, 0))) << h.Error();
    CInstance* a = First(0);
    h.Step(60);
    ASSERT_GT(g_log.aEvents, 0);
    EXPECT_EQ(g_log.points, 2) << "a box resting flat touches at two points";
    EXPECT_NEAR(g_log.pointY, 390, 0.5);
    EXPECT_NEAR(std::fabs(g_log.normalY), 1, 1e-4);
    EXPECT_TRUE(std::isnan(g_log.pastLastPoint)) << "a point past the last one leaves the result unset";
    EXPECT_EQ(g_log.plainY, g_log.pointY) << "a read without an index reads the first point";
    // Outside a collision event there is no contact.
    EXPECT_EQ(Read(PhysicsVar_Get_phy_collision_points, a), 0);
    EXPECT_TRUE(std::isnan(Read(PhysicsVar_Get_phy_collision_x, a, 0)));
}

TEST(PhysicsContacts, ReportsOfOneFrameMergeIntoOneRecord) {
    g_log = EventLog{};
    GameHarness h({{"tsl_Object_a_Collision_1", nullptr, AHitsFloor}});
    // a starts resting on the floor, so every solve of the frame touches the pair.
    ASSERT_TRUE(h.Start(Drop(h, 0, 0, false, 380))) << h.Error();
    Call("physics_world_update_speed", First(0), {90});
    h.Step(1);
    EXPECT_EQ(g_log.aEvents, 1) << "three solves of a resting pair raise one event";
    EXPECT_EQ(g_log.points, 6) << "the points of all three manifolds count";
}

// More solves in a frame than a record holds (as a body's time-of-impact sub-steps give): each
// frame's event still comes, with the points of the manifolds kept, and the console hears of the
// full record once, not in every frame.
TEST(PhysicsContacts, AFullRecordKeepsItsManifoldsAndIsToldOfOnce) {
    g_log = EventLog{};
    GameHarness h({{"tsl_Object_a_Collision_1", nullptr, AHitsFloor}});
    ASSERT_TRUE(h.Start(Drop(h, 0, 0, false, 380))) << h.Error();
    Call("physics_world_update_speed", First(0), {(double)(Physics_FrameSpeed(Run_Room) * (PHYSICS_MAX_MANIFOLDS + 4))});
    // Ten frames: within half a second a body at rest goes to sleep and reports nothing.
    const std::string said = harness::CaptureConsole([&] { h.Step(10); });
    EXPECT_EQ(g_log.aEvents, 10) << "an event a frame";
    EXPECT_EQ(g_log.points, 2 * PHYSICS_MAX_MANIFOLDS) << "two points in each manifold kept";
    EXPECT_EQ(harness::CountOf(said, "Too many manifolds"), 1) << said.substr(0, 400);
}

TEST(PhysicsContacts, SensorRaisesOneEventWhenItBeginsToOverlap) {
    g_log = EventLog{};
    GameHarness h({{"tsl_Object_a_Collision_1", nullptr, AHitsFloor}});
    ASSERT_TRUE(h.Start(Drop(h, 0, 0, true))) << h.Error();
    CInstance* a = First(0);
    Call("physics_world_gravity", a, {0, 0});
    Write(PhysicsVar_Set_phy_linear_velocity_y, a, 30);
    h.Step(150);
    EXPECT_EQ(g_log.aEvents, 1);
    EXPECT_GT(a->y, 420) << "a sensor passes through";
}

TEST(PhysicsContacts, FixtureRemovedInTheFirstEventIsForgottenByTheSecond) {
    // Whichever instance hears first removes the other's fixture; the second then reads the contact.
    static int calls = 0;
    static double pointsSeenSecond = -1;
    static bool forgotten = false;
    calls = 0;
    auto event = +[](CInstance* self, CInstance* other) {
        if (++calls == 1) {
            Call("physics_remove_fixture", self, {(double)other->id, 0});
        } else if (calls == 2) {
            pointsSeenSecond = Read(PhysicsVar_Get_phy_collision_points, self);
            const PhysicsContact* rec = World()->currentContact;
            forgotten = rec && (!rec->fixtureA || !rec->fixtureB);
        }
    };
    GameHarness h({{"tsl_Object_a_Collision_1", nullptr, event}, {"tsl_Object_floor_Collision_0", nullptr, event}});
    ASSERT_TRUE(h.Start(Drop(h, 0, 0))) << h.Error();
    h.Step(90);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(forgotten) << "the running contact no longer names the destroyed fixture";
    EXPECT_EQ(pointsSeenSecond, 0);
    EXPECT_GT(First(0)->y, 420) << "with one fixture gone, a falls";
}

// The partners of an object are worked out once per world; the categories it binds later, in any
// order and any number of fixtures, are still assigned and linked as on the first bind.
TEST(PhysicsContacts, CategoriesDoNotDependOnTheBindingOrderOrRepeatedBinds) {
    struct Case {
        const char* name;
        std::vector<int> order;   // objects bound in turn: 0 parent, 1 child, 2 floor, 3 loner
    };
    const Case cases[] = {
        {"parent, child, floor", {0, 1, 2, 3}},
        {"floor first", {2, 0, 1, 3}},
        {"the child before its parent", {1, 2, 0, 3}},
        {"every object many times over", {0, 0, 1, 2, 1, 0, 2, 2, 3, 3, 1, 0}},
    };
    for (const Case& c : cases) {
        GameHarness h({{"tsl_Object_parent_Collision_2", nullptr, +[](CInstance*, CInstance*) {}}});
        datafile::GameDesc game;
        datafile::ObjectDesc child = Object("child");
        child.parent = 0;
        game.objects = {Object("parent"), child, Object("floor"), Object("loner")};
        h.BindEvents(game);
        game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 200, 100), Placed(2, 300, 400), Placed(3, 400, 100)})};
        ASSERT_TRUE(h.Start(game)) << h.Error();
        for (int o : c.order) BindBox(First(o), 5, 5, 0);
        int parentCategory = First(0)->physicsObject->category;
        ASSERT_GE(parentCategory, 0) << c.name;
        EXPECT_EQ(First(1)->physicsObject->category, parentCategory) << c.name;
        int floorCategory = First(2)->physicsObject->category;
        ASSERT_GE(floorCategory, 0) << c.name;
        EXPECT_NE(floorCategory, parentCategory) << c.name;
        EXPECT_EQ(First(3)->physicsObject->category, -1) << c.name;
        const PhysicsCategory& parent = World()->categories[parentCategory];
        const PhysicsCategory& floor = World()->categories[floorCategory];
        EXPECT_EQ(parent.maskBits, floor.categoryBits) << c.name;
        EXPECT_EQ(floor.maskBits, parent.categoryBits) << c.name;
        int used = 0;
        for (const PhysicsCategory& category : World()->categories) used += category.key >= 0;
        EXPECT_EQ(used, 2) << c.name;
    }
}

TEST(PhysicsContacts, ChildWithItsParentsCollisionsSharesItsCategory) {
    GameHarness h({{"tsl_Object_parent_Collision_2", nullptr, +[](CInstance*, CInstance*) {}}});
    datafile::GameDesc game;
    datafile::ObjectDesc child = Object("child");
    child.parent = 0;
    game.objects = {Object("parent"), child, Object("floor"), Object("loner")};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 200, 100), Placed(2, 300, 400), Placed(3, 400, 100)})};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    for (int o : {0, 1, 2, 3}) BindBox(First(o), 5, 5, 0);
    int parentCategory = First(0)->physicsObject->category;
    EXPECT_GE(parentCategory, 0);
    EXPECT_EQ(First(1)->physicsObject->category, parentCategory);
    EXPECT_NE(First(2)->physicsObject->category, parentCategory);
    EXPECT_EQ(First(3)->physicsObject->category, -1) << "an object without collision events has no category";
    const PhysicsCategory& floor = World()->categories[First(2)->physicsObject->category];
    EXPECT_EQ(World()->categories[parentCategory].maskBits, floor.categoryBits);
    EXPECT_EQ(floor.maskBits, World()->categories[parentCategory].categoryBits);
}

// A pair of an object with itself is one pair, and its partner is itself once. The parent, which
// collides with its own kind, is given at run time to a child that collides with the floor (the
// lists keep the child's own collisions until their next rebuild): one pair each, so the child
// shares the parent's category. Two categories in all: the shared one and the floor's.
TEST(PhysicsContacts, AnObjectPairedWithItselfCountsThatPairOnce) {
    auto none = +[](CInstance*, CInstance*) {};
    GameHarness h({{"tsl_Object_parent_Collision_0", nullptr, none}, {"tsl_Object_child_Collision_2", nullptr, none}});
    datafile::GameDesc game;
    game.objects = {Object("parent"), Object("child"), Object("floor")};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 200, 100), Placed(2, 300, 400)})};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    Call("object_set_parent", First(0), {1, 0});
    for (int o : {0, 1, 2}) BindBox(First(o), 5, 5, 0);
    const int parentCategory = First(0)->physicsObject->category;
    ASSERT_GE(parentCategory, 0);
    EXPECT_EQ(First(1)->physicsObject->category, parentCategory) << "the child shares the parent's category";
    int used = 0;
    for (const PhysicsCategory& category : World()->categories) used += category.key >= 0;
    EXPECT_EQ(used, 2);
    EXPECT_GE(First(2)->physicsObject->category, 0);
    EXPECT_NE(First(2)->physicsObject->category, parentCategory);
}

// An object's category is worked out once and kept; a change of the collision events (a parent
// given at run time, which the lists show from their next rebuild on) or of the categories is
// seen by the next bind.
TEST(PhysicsContacts, TheNextBindSeesCollisionEventsGainedSinceTheLast) {
    GameHarness h({{"tsl_Object_parent_Collision_1", nullptr, +[](CInstance*, CInstance*) {}}});
    datafile::GameDesc game;
    game.objects = {Object("parent"), Object("floor"), Object("loner")};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 300, 400), Placed(2, 400, 100), Placed(2, 500, 100)})};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    std::vector<CInstance*> loners = InstancesOf(2);
    ASSERT_EQ(loners.size(), 2u);
    BindBox(First(0), 5, 5, 0);
    BindBox(loners[0], 5, 5, 0);
    EXPECT_EQ(loners[0]->physicsObject->category, -1);
    Call("object_set_parent", First(0), {2, 0});
    Call("object_event_clear", First(0), {0, 4, 1});
    BindBox(loners[1], 5, 5, 0);
    EXPECT_EQ(loners[1]->physicsObject->category, First(0)->physicsObject->category)
        << "the loner now has its parent's collisions";
    // The floor's category, made after the parent's, reaches the parent's mask.
    BindBox(First(1), 5, 5, 0);
    const PhysicsCategory& parent = World()->categories[First(0)->physicsObject->category];
    EXPECT_EQ(parent.maskBits, World()->categories[First(1)->physicsObject->category].categoryBits);
}
