// The world's frame step: integration over sub-steps, forces, pausing, destroyed instances and
// the write-back of bodies to their instances.
#include "physics_test_support.h"

#include <algorithm>
#include <random>

#include "core/collision.h"
#include "core/collision_rtree.h"

using namespace phys;

namespace {

// The library integrates velocity first, then position, each sub-step.
struct Fall {
    double y, v;
};
Fall Integrate(Fall s, double g, const std::vector<double>& steps) {
    for (double dt : steps) {
        s.v = (float)(s.v + g * dt);
        s.y = (float)(s.y + s.v * dt);
    }
    return s;
}

// One box object (index 0) and one floor object (index 1) colliding with each other.
datafile::GameDesc BoxOnFloor(const GameHarness& h, int boxY) {
    datafile::GameDesc game;
    game.sprites = {TestSprite()};
    game.objects = {BoxObject("box", 10, 10, 1), BoxObject("floor", 200, 10, 0)};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(0, 100, boxY), Placed(1, 100, 400)})};
    return game;
}

void BoxHitsFloor(CInstance*, CInstance*) {}

}  // namespace

TEST(PhysicsWorld, FallingBoxFollowsTheIntegratorThenRestsOnTheFloor) {
    GameHarness h({{"tsl_Object_box_Collision_1", nullptr, BoxHitsFloor}});
    ASSERT_TRUE(h.Start(BoxOnFloor(h, 100))) << h.Error();
    CInstance* box = First(0);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->physicsObject, nullptr) << "the object's physics settings give the instance a body";
    Fall s{100 * 0.1, 0};
    for (int frame = 1; frame <= 10; ++frame) {
        h.Step(1);
        s = Integrate(s, 10, {1.0 / 30});
        ASSERT_NEAR(box->y, s.y / 0.1, 1e-3) << "frame " << frame;
    }
    h.Step(150);
    // Floor top at 390, half box 10: each polygon carries a skin of two linear slops (0.01 m).
    const double skin = 2 * b2_polygonRadius / 0.1;
    EXPECT_NEAR(box->y, 380, skin);
    EXPECT_NEAR(box->image_angle, 0, 1e-3);
}

TEST(PhysicsWorld, SubStepsFollowTheUpdateSpeedAndTheRoomSpeed) {
    struct Case {
        int updateSpeed;
        std::vector<double> steps;   // library steps of one frame at 30 frames per second
    };
    const Case cases[] = {
        {30, {1.0 / 30}},
        {60, {1.0 / 60, 1.0 / 60}},
        {45, {1.0 / 45, 0.5 / 45}},
        {15, {0.5 / 15}},
        {0, {}},
    };
    for (const Case& c : cases) {
        GameHarness h({{"tsl_Object_box_Collision_1", nullptr, BoxHitsFloor}});
        ASSERT_TRUE(h.Start(BoxOnFloor(h, 100))) << h.Error();
        CInstance* box = First(0);
        Call("physics_world_update_speed", box, {(double)c.updateSpeed});
        h.Step(1);
        Fall s = Integrate({10, 0}, 10, c.steps);
        EXPECT_NEAR(box->y, s.y / 0.1, 1e-3) << "update speed " << c.updateSpeed;
        EXPECT_NEAR(Read(PhysicsVar_Get_phy_linear_velocity_y, box), s.v / 0.1, 1e-3) << "update speed " << c.updateSpeed;
    }
}

TEST(PhysicsWorld, ForceAppliedInAFrameActsOverEverySubStepThenIsCleared) {
    // Gravity off; a 20 x 20 pixel box of density 1 is 4 kg at scale 0.1.
    GameHarness h({{"tsl_Object_box_Step_0", nullptr, +[](CInstance* self, CInstance*) {
                        Call("physics_apply_force", self, {self->x, self->y, 40, 0});
                    }}});
    datafile::GameDesc game;
    game.sprites = {TestSprite()};
    game.objects = {BoxObject("box", 10, 10, 1)};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(0, 100, 100)}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* box = First(0);
    Call("physics_world_update_speed", box, {60});
    ASSERT_NEAR(Read(PhysicsVar_Get_phy_mass, box), 4, 1e-4);
    h.Step(1);
    // 10 m/s^2 over two sub-steps of 1/60 s; in pixels per second.
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_linear_velocity_x, box), 10.0 * (2.0 / 60) / 0.1, 1e-3);
    h.Step(1);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_linear_velocity_x, box), 2 * 10.0 * (2.0 / 60) / 0.1, 1e-3)
        << "a force acts in the frame it is applied in, not in the next";
}

TEST(PhysicsWorld, PausedWorldNeitherMovesBodiesNorWritesInstances) {
    GameHarness h({{"tsl_Object_box_Collision_1", nullptr, BoxHitsFloor}});
    ASSERT_TRUE(h.Start(BoxOnFloor(h, 100))) << h.Error();
    CInstance* box = First(0);
    Call("physics_pause_enable", box, {1});
    box->x = 55;   // a script moving the instance itself is not overwritten while paused
    h.Step(5);
    EXPECT_EQ(box->x, 55);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_position_y, box), 100, 1e-4);
    Call("physics_pause_enable", box, {0});
    h.Step(1);
    EXPECT_NEAR(box->x, 100, 1e-3);
    EXPECT_GT(box->y, 100);
}

TEST(PhysicsWorld, DestroyedInstanceLosesItsBodyBeforeTheNextStep) {
    static int collisions = 0;
    collisions = 0;
    GameHarness h({{"tsl_Object_box_Collision_1", nullptr, +[](CInstance*, CInstance*) { ++collisions; }}});
    ASSERT_TRUE(h.Start(BoxOnFloor(h, 380))) << h.Error();
    CInstance* box = First(0);
    int bodies = World()->world->GetBodyCount();
    Command_DestroyInstance(box, true);
    h.Step(1);
    EXPECT_EQ(World()->world->GetBodyCount(), bodies - 1);
    EXPECT_EQ(collisions, 0) << "a destroyed instance's body takes no part in the step";
}

TEST(PhysicsWorld, BodyWithAnOffsetKeepsItsInstanceInPlaceWhenTurned) {
    GameHarness h({});
    datafile::GameDesc game;
    game.objects = {Object("thing")};
    datafile::InstanceDesc in = Placed(0, 200, 200);
    in.angle = 90;
    game.rooms = {PhysicsRoom({in}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* thing = First(0);
    double f = Call("physics_fixture_create", thing, {});
    Call("physics_fixture_set_box_shape", thing, {f, 5, 5});
    EXPECT_EQ(Call("physics_fixture_bind_ext", thing, {f, (double)thing->id, 10, 0}), 0);
    // The body sits 10 pixels from the instance along the turned x axis.
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_position_x, thing), 200, 1e-3);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_position_y, thing), 210, 1e-3);
    h.Step(2);
    EXPECT_NEAR(thing->x, 200, 1e-3);
    EXPECT_NEAR(thing->y, 200, 1e-3);
    EXPECT_NEAR(thing->image_angle, 90, 1e-3);
}

TEST(PhysicsWorld, SecondWorldCreateChangesOnlyTheScale) {
    GameHarness h({{"tsl_Object_box_Collision_1", nullptr, BoxHitsFloor}});
    ASSERT_TRUE(h.Start(BoxOnFloor(h, 100))) << h.Error();
    CInstance* box = First(0);
    CPhysicsWorld* before = World();
    Call("physics_world_gravity", box, {0, 0});
    Call("physics_world_create", box, {0.05});
    EXPECT_EQ(World(), before);
    h.Step(1);
    // The body keeps its 10 metres; at 0.05 metres a pixel that is 200 pixels.
    EXPECT_NEAR(box->y, 200, 1e-3);
}

TEST(PhysicsWorld, RoomWithoutPhysicsRefusesWorldBuiltins) {
    Reports reports;
    GameHarness h({});
    datafile::GameDesc game;
    game.objects = {Object("thing")};
    datafile::RoomDesc room;
    room.name = "r0";
    room.instances = {Placed(0, 10, 10)};
    game.rooms = {room};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* thing = First(0);
    Call("physics_world_gravity", thing, {0, 5});
    Call("physics_pause_enable", thing, {1});
    double f = Call("physics_fixture_create", thing, {});
    Call("physics_fixture_set_box_shape", thing, {f, 5, 5});
    Call("physics_fixture_bind", thing, {f, -1});
    EXPECT_EQ(reports.reported, (std::vector<std::string>{
                                    "The current room does not have a physics world representation",
                                    "physics_pause_enable() The current room does not have a physics world representation",
                                    "The current room does not have a physics world representation",
                                    "Cannot bind a fixture if no physics world exists for the current room",
                                }));
    EXPECT_EQ(World(), nullptr);
}

TEST(PhysicsWorld, OverlapTestPlacesSelfsBodyTurnedInTheLibrarysSense) {
    GameHarness h({});
    datafile::GameDesc game;
    game.objects = {Object("a"), Object("b")};
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 200, 100)}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* a = First(0);
    CInstance* b = First(1);
    BindBox(a, 10, 10, 1);
    BindBox(b, 10, 10, 0);
    struct Case {
        double x, y, angle;
        double expected;
    };
    const Case cases[] = {
        {200, 100, 0, 1},   // on top of b
        {300, 100, 0, 0},   // far away
        {224, 100, 0, 0},   // 4 pixels clear of b
        {224, 100, 45, 1},  // turned, its corner reaches into b
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("physics_test_overlap", a, {c.x, c.y, c.angle, (double)b->id}), c.expected)
            << c.x << ", " << c.y << " at " << c.angle;
    EXPECT_EQ(Call("physics_test_overlap", a, {200, 100, 0, 0}), 0) << "an object without instances";
}

// Every pair of fixtures is looked at, up to the edges that just meet: a body whose first fixture
// is clear but whose second reaches the placed one overlaps it.
TEST(PhysicsWorld, OverlapTestLooksAtEachFixtureUpToTheEdges) {
    GameHarness h({});
    datafile::GameDesc game;
    game.objects = {Object("a"), Object("b")};
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 400, 100)}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* a = First(0);
    CInstance* b = First(1);
    BindBox(a, 10, 10, 1);
    BindBox(b, 10, 10, 0);
    BindCircle(b, 40, 0);
    struct Case {
        double x, y;
        double expected;
    };
    const Case cases[] = {
        {420, 100, 1},    // the boxes' edges meet
        {445, 100, 1},    // clear of the box, inside the circle
        {455, 100, 0},    // clear of both
        {400, 149, 1},    // the circle's lowest point reaches the box's top
        {400, 151, 0},    // one pixel below it
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("physics_test_overlap", a, {c.x, c.y, 0, (double)b->id}), c.expected) << c.x << ", " << c.y;
}

// Self's body is placed with all its fixtures: one that reaches the other body by any of them,
// whichever was bound first or last, overlaps it, and one whose fixtures straddle it does not.
TEST(PhysicsWorld, OverlapTestPlacesEveryFixtureOfSelfsBody) {
    GameHarness h({});
    datafile::GameDesc game;
    game.objects = {Object("a"), Object("b")};
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 400, 100)}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* a = First(0);
    CInstance* b = First(1);
    BindBox(b, 10, 10, 0);
    // a: a box at its origin, a square 40 to 60 pixels right of it and one 40 to 60 left of it.
    BindBox(a, 10, 10, 1);
    for (float left : {40.0f, -60.0f}) {
        double f = Call("physics_fixture_create", a, {});
        Call("physics_fixture_set_polygon_shape", a, {f});
        for (auto [px, py] : {std::pair{left, -10.0f}, {left + 20, -10.0f}, {left + 20, 10.0f}, {left, 10.0f}})
            Call("physics_fixture_add_point", a, {f, px, py});
        ASSERT_GE(Call("physics_fixture_bind", a, {f, (double)a->id}), 0);
        Call("physics_fixture_delete", a, {f});
    }
    struct Case {
        double x, y;
        double expected;
        const char* what;
    };
    const Case cases[] = {
        {400, 100, 1, "by the box at the origin alone"},
        {350, 100, 1, "by the square on the right alone"},
        {450, 100, 1, "by the square on the left alone"},
        {425, 100, 0, "b between the box and the square on the left"},
        {400, 150, 0, "b above all three"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("physics_test_overlap", a, {c.x, c.y, 0, (double)b->id}), c.expected) << c.what;
}

// The test meets a body where it stands now: moved by setting its position, turned, or taken out
// of the world and moved there (a disabled body is still met), each tested against the many
// bodies of one object in one call.
TEST(PhysicsWorld, OverlapTestMeetsBodiesWhereTheyStandNow) {
    GameHarness h({});
    datafile::GameDesc game;
    game.objects = {Object("a"), Object("b")};
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 400, 100), Placed(1, 600, 100), Placed(1, 800, 100)}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* a = First(0);
    BindBox(a, 10, 10, 1);
    std::vector<CInstance*> bs = InstancesOf(1);
    ASSERT_EQ(bs.size(), 3u);
    for (CInstance* b : bs) BindBox(b, 10, 10, 0);
    ASSERT_TRUE(Write(PhysicsVar_Set_phy_position_x, bs[0], 1000));
    ASSERT_TRUE(Write(PhysicsVar_Set_phy_rotation, bs[1], 45));
    ASSERT_TRUE(Write(PhysicsVar_Set_phy_active, bs[2], 0));
    ASSERT_TRUE(Write(PhysicsVar_Set_phy_position_x, bs[2], 900));
    struct Case {
        double x, y;
        double expected;
        const char* what;
    };
    const Case cases[] = {
        {400, 100, 0, "where the moved body was"},
        {1000, 100, 1, "where it was moved to"},
        {600 + 22, 100, 1, "the turned body's corner, past its edge as it was"},
        {800, 100, 0, "where the disabled body was"},
        {900, 100, 1, "where it was moved to, out of the world"},
        {700, 100, 0, "between them"},
    };
    for (const Case& c : cases) EXPECT_EQ(Call("physics_test_overlap", a, {c.x, c.y, 0, 1}), c.expected) << c.what;
}

TEST(PhysicsWorld, FixturesOfABodyByIndex) {
    GameHarness h({});
    datafile::GameDesc game;
    game.objects = {Object("a")};
    game.rooms = {PhysicsRoom({Placed(0, 100, 100)}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* a = First(0);
    EXPECT_EQ(BindBox(a, 10, 10, 1), 0);
    EXPECT_EQ(BindBox(a, 10, 10, 1, 0.5), 1) << "a second fixture on the same body";
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_mass, a), 8, 1e-4);
    EXPECT_NEAR(Call("physics_get_restitution", a, {1}), 0.5, 1e-6);
    EXPECT_NEAR(Call("physics_get_friction", a, {0}), 0.2, 1e-6);
    Call("physics_set_friction", a, {0, -3});
    EXPECT_EQ(Call("physics_get_friction", a, {0}), 0) << "a negative friction is taken as 0";
    Call("physics_set_density", a, {1, 3});
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_mass, a), 16, 1e-4) << "the mass follows the density";
    EXPECT_EQ(Call("physics_get_density", a, {7}), 0) << "an index without a fixture";
    EXPECT_EQ(Call("physics_remove_fixture", a, {-1, 1}), 1);
    EXPECT_EQ(Call("physics_remove_fixture", a, {-1, 1}), 0) << "indexes are not reused";
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_mass, a), 4, 1e-4);
    EXPECT_EQ(BindBox(a, 10, 10, 1), 2);
}

// A body set along by its position each frame, as a part on its rails is, keeps meeting what it
// reaches at any pace and either way: the broad phase's boxes of a body set along are stretched
// ahead of it, and neither a short step inside its box nor a long jump past it may lose the pair.
TEST(PhysicsWorld, ABodySetAlongEachFrameMeetsWhatItReaches) {
    // Pixels a frame, the sign giving the way. The pusher starts 8 frames short of the box at 300,
    // which is still awake then: a resting body falls asleep, and a body set along wakes nothing.
    for (double step : {1.0, 2.5, 6.0, 30.0, -1.0, -2.5, -6.0, -30.0}) {
        const double start = 300 - (20 + 8 * std::fabs(step)) * (step > 0 ? 1 : -1);
        GameHarness h({{"tsl_Object_box_Collision_0", nullptr, BoxHitsFloor}});
        datafile::GameDesc game;
        game.sprites = {TestSprite()};
        game.objects = {BoxObject("pusher", 10, 10, 0), BoxObject("box", 10, 10, 1)};
        h.BindEvents(game);
        game.rooms = {PhysicsRoom({Placed(0, (int)start, 100), Placed(1, 300, 100)}, 0)};
        ASSERT_TRUE(h.Start(game)) << h.Error();
        CInstance* pusher = First(0);
        CInstance* box = First(1);
        // The boxes touch once their centres are 20 apart, give or take the library's skins of
        // a fifth of a pixel; the pusher drives on 15 frames past that.
        double x = start;
        int reached = -1, moved = -1;
        for (int frame = 0; frame < 200 && (reached < 0 || frame < reached + 15); ++frame) {
            x += step;
            ASSERT_TRUE(Write(PhysicsVar_Set_phy_position_x, pusher, x));
            ASSERT_NEAR(Read(PhysicsVar_Get_phy_position_x, pusher), x, 1e-3) << "a read after the write sees it";
            h.Step(1);
            if (reached < 0 && std::fabs(x - 300) < 20.5) reached = frame;
            if (moved < 0 && std::fabs(box->x - 300) > 1e-3) moved = frame;
        }
        ASSERT_GE(reached, 0);
        EXPECT_GE(moved, reached) << "step " << step << ": the box moved before the pusher reached it";
        EXPECT_LE(moved, reached + 1) << "step " << step << ": the pusher went through the box";
        // A jump of more than the box's half lands past its middle and may push it either way.
        if (std::fabs(step) < 10) {
            EXPECT_GT((box->x - 300) * step, 0) << "step " << step << ": the box was not pushed the pusher's way";
        }
    }
}

namespace {

std::vector<std::string> g_stillLog;

void LogPair(CInstance* self, CInstance* other) {
    g_stillLog.push_back(std::to_string(self->id) + ">" + std::to_string(other->id));
}

void StillTreeShape(const RTreeNode* node, std::string* out) {
    *out += "[";
    for (int i = 0; i < node->count; ++i) {
        const RTreeRect r = node->Rect(i);
        *out += std::to_string(r.minX) + "," + std::to_string(r.minY) + "," + std::to_string(r.maxX) + "," +
                std::to_string(r.maxY);
        if (node->level > 0) {
            StillTreeShape(node->slot[i].child, out);
        } else {
            *out += "#" + std::to_string(node->slot[i].data->id);
        }
        *out += " ";
    }
    *out += "]";
}

// One run of the resting and falling boxes: per frame every instance's place and box, the
// collision index entry by entry and the collision events in order.
std::vector<std::string> StillBodiesRun(bool keepStillBoxes) {
    Collision_SetKeepsStillBoxes(keepStillBoxes);
    g_stillLog.clear();
    GameHarness h({{"tsl_Object_box_Collision_0", nullptr, LogPair},
                   {"tsl_Object_box_Collision_1", nullptr, LogPair},
                   {"tsl_Object_floor_Collision_0", nullptr, LogPair}});
    datafile::GameDesc game;
    game.sprites = {TestSprite()};
    // The boxes' sprites reach past their bodies, so boxes at rest side by side, on each other or
    // on the floor's middle overlap as instances.
    datafile::ObjectDesc box = BoxObject("box", 7, 7, 1), floor = BoxObject("floor", 400, 10, 0);
    floor.solid = true;
    game.objects = {box, floor};
    h.BindEvents(game);
    std::mt19937 rng(5);
    std::vector<datafile::InstanceDesc> placed = {Placed(1, 400, 400)};
    for (int k = 0; k < 24; ++k) {
        // On the floor from the start, just above it, or dropped from higher up onto the others.
        const int x = 300 + (int)(rng() % 12) * 16, kind = (int)(rng() % 3);
        placed.push_back(Placed(0, x, kind == 0 ? 383 : kind == 1 ? 360 - (int)(rng() % 5) : 100 + (int)(rng() % 200)));
    }
    game.rooms = {PhysicsRoom(placed)};
    std::vector<std::string> frames;
    if (!h.Start(game)) {
        ADD_FAILURE() << h.Error();
        return frames;
    }
    for (int frame = 0; frame < 150; ++frame) {
        h.Step(1);
        if (frame == 60) {
            // A box at rest given another scale: the change marks its box itself.
            for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next)
                if (inst->object_index == 0) {
                    inst->image_xscale = 1.5f;
                    inst->flags |= INST_BBOX_DIRTY;
                    Collision_MarkBBoxDirty(inst);
                    break;
                }
        }
        std::string f;
        for (CInstance* inst = Run_Room->active.first; inst; inst = inst->next) {
            inst->RefreshBoundingBox();
            f += std::to_string(inst->id) + ":" + std::to_string(inst->x) + "," + std::to_string(inst->y) + "," +
                 std::to_string(inst->image_angle) + " " + std::to_string(inst->bbox_left) + "," +
                 std::to_string(inst->bbox_top) + "," + std::to_string(inst->bbox_right) + "," +
                 std::to_string(inst->bbox_bottom) + "; ";
        }
        if (const RTree* tree = Collision_TreeIfAny()) StillTreeShape(tree->Root(), &f);
        for (const std::string& e : g_stillLog) f += " " + e;
        g_stillLog.clear();
        frames.push_back(f);
    }
    h.Finish();
    Collision_SetKeepsStillBoxes(true);
    return frames;
}

}  // namespace

// A body at rest written back to its instance keeps the instance's box instead of having it made
// again; every box, the collision index and the collision events come out as when every
// written-back box is made again.
TEST(PhysicsWorld, BodiesAtRestKeepTheirBoxesAndLeaveTheIndexAndEventsAsBefore) {
    const std::vector<std::string> kept = StillBodiesRun(true), remade = StillBodiesRun(false);
    ASSERT_EQ(kept.size(), remade.size());
    for (size_t f = 0; f < kept.size(); ++f) ASSERT_EQ(kept[f], remade[f]) << "frame " << f;
    int events = 0;
    for (const std::string& f : kept) events += (int)std::count(f.begin(), f.end(), '>');
    EXPECT_GT(events, 50) << "the boxes meet the floor and each other";
}
