// The phy_* variables: units on the way in and out, the body changes writes make, and the
// errors of instances and rooms without physics.
#include "physics_test_support.h"

using namespace phys;

namespace {

// thing (0) has a body from a box fixture, bare (1) has none; no gravity.
struct Scene {
    CInstance* thing;
    CInstance* bare;
};

// Neither object has a sprite or physics settings, so a body exists only after a test binds a
// fixture. The flag replaces the one PhysicsRoom sets, which gives the same room with or without a
// world.
datafile::GameDesc Room(const GameHarness& h, bool physics) {
    datafile::GameDesc game;
    game.objects = {Object("thing"), Object("bare")};
    h.BindEvents(game);
    datafile::RoomDesc room = PhysicsRoom({Placed(0, 100, 100), Placed(1, 50, 50)}, 0);
    room.physics = physics;
    game.rooms = {room};
    return game;
}

}  // namespace

TEST(PhysicsVariables, WritesReadBackInScriptUnits) {
    using Setter = bool (*)(CInstance*, int32_t, const RValue*);
    using Getter = bool (*)(CInstance*, int32_t, RValue*);
    // The variable written and the one read may differ, which checks the conversion between them:
    // 60 pixels per second at 30 frames a second reads as 2 pixels per frame.
    struct Case {
        const char* name;
        Setter set;
        double value;
        Getter get;
        double expected;
        float density = 1;   // 0 makes the body static
    };
    // Scale 0.1 and 30 frames a second.
    const Case cases[] = {
        {"linear velocity in pixels per second", PhysicsVar_Set_phy_linear_velocity_x, 60, PhysicsVar_Get_phy_linear_velocity_x, 60},
        {"speed in pixels per frame", PhysicsVar_Set_phy_linear_velocity_x, 60, PhysicsVar_Get_phy_speed_x, 2},
        {"speed written per frame", PhysicsVar_Set_phy_speed_y, 2, PhysicsVar_Get_phy_linear_velocity_y, 60},
        {"speed of both components", PhysicsVar_Set_phy_speed_y, 2, PhysicsVar_Get_phy_speed, 2},
        {"rotation in degrees", PhysicsVar_Set_phy_rotation, 90, PhysicsVar_Get_phy_rotation, 90},
        {"rotation keeps the position", PhysicsVar_Set_phy_rotation, 90, PhysicsVar_Get_phy_position_x, 100},
        {"position in pixels", PhysicsVar_Set_phy_position_y, 250, PhysicsVar_Get_phy_position_y, 250},
        {"angular velocity in degrees", PhysicsVar_Set_phy_angular_velocity, 45, PhysicsVar_Get_phy_angular_velocity, 45},
        {"a static body set moving becomes kinematic", PhysicsVar_Set_phy_speed_x, 2, PhysicsVar_Get_phy_kinematic, 1, 0},
        {"a static body keeps no spin", PhysicsVar_Set_phy_angular_velocity, 45, PhysicsVar_Get_phy_angular_velocity, 0, 0},
        {"active written 0.5 is off", PhysicsVar_Set_phy_active, 0.5, PhysicsVar_Get_phy_active, 0},
        {"active written 0.51 is on", PhysicsVar_Set_phy_active, 0.51, PhysicsVar_Get_phy_active, 1},
        {"bullet", PhysicsVar_Set_phy_bullet, 1, PhysicsVar_Get_phy_bullet, 1},
        {"linear damping", PhysicsVar_Set_phy_linear_damping, 0.25, PhysicsVar_Get_phy_linear_damping, 0.25},
    };
    for (const Case& c : cases) {
        GameHarness h({});
        ASSERT_TRUE(h.Start(Room(h, true))) << h.Error();
        CInstance* thing = First(0);
        BindBox(thing, 10, 10, c.density);
        // The setter reports success even in the row where the static body ignores the spin; only
        // the read shows that. A read that comes back undefined is NaN, which fails the
        // comparison.
        EXPECT_TRUE(Write(c.set, thing, c.value)) << c.name;
        EXPECT_NEAR(Read(c.get, thing), c.expected, 1e-3) << c.name;
    }
}

TEST(PhysicsVariables, BodyReadsFollowTheStep) {
    GameHarness h({});
    ASSERT_TRUE(h.Start(Room(h, true))) << h.Error();
    CInstance* thing = First(0);
    BindBox(thing, 10, 10, 1);   // 2 x 2 metres of density 1
    // Half sizes of 10 pixels at scale 0.1 make a box of 2 by 2 metres, so the mass is 4 and the
    // inertia 4 * 8 / 12, about 2.67.
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_mass, thing), 4, 1e-4);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_inertia, thing), 4 * (4 + 4) / 12.0, 1e-4);
    // Box2D's mass data holds the inertia about the body's origin. Moving a mass of 4 by 10
    // pixels, one metre, adds 4 * 1 * 1 = 4; without that the inertia left about the new centre
    // would be negative, 2.67 - 4.
    Call("physics_mass_properties", thing, {4, 0, 10, Read(PhysicsVar_Get_phy_inertia, thing) + 4});
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_com_y, thing), 110, 1e-3) << "the centre of mass moved 10 pixels down";
    // At 30 frames a second this is one pixel a step, hence 100 before and 101 after.
    Write(PhysicsVar_Set_phy_linear_velocity_x, thing, 30);
    h.Step(1);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_position_xprevious, thing), 100, 1e-3);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_position_x, thing), 101, 1e-3);
    EXPECT_NEAR(thing->x, 101, 1e-3);
    EXPECT_EQ(Read(PhysicsVar_Get_phy_sleeping, thing), 0);
}

TEST(PhysicsVariables, WithoutBodyOrWorldReadsAreUndefinedAndWritesRaise) {
    // Declared outside both blocks so that its hooks are in place before each game starts and
    // until it has ended.
    Reports reports;
    {
        GameHarness h({});
        ASSERT_TRUE(h.Start(Room(h, true))) << h.Error();
        CInstance* bare = First(1);
        EXPECT_TRUE(std::isnan(Read(PhysicsVar_Get_phy_mass, bare)));
        // This variable needs only a world, not a body: the same instance reads 0 here and
        // undefined in the room without physics.
        EXPECT_EQ(Read(PhysicsVar_Get_phy_collision_points, bare), 0) << "a world answers for its contacts";
        EXPECT_FALSE(Write(PhysicsVar_Set_phy_rotation, bare, 10));
        // Comparing the whole list also shows that the reads above raised nothing.
        EXPECT_EQ(reports.raised, std::vector<std::string>{
                                      "Can not set the physics property for object \"bare\", as physics have not been "
                                      "enabled for this object."});
    }
    // Without this the first game's error would still be in the list compared below.
    reports.Clear();
    {
        GameHarness h({});
        ASSERT_TRUE(h.Start(Room(h, false))) << h.Error();
        CInstance* bare = First(1);
        EXPECT_TRUE(std::isnan(Read(PhysicsVar_Get_phy_position_x, bare)));
        EXPECT_TRUE(std::isnan(Read(PhysicsVar_Get_phy_collision_points, bare)));
        EXPECT_FALSE(Write(PhysicsVar_Set_phy_position_x, bare, 10));
        // The instance has no body here either, but the error is about the room, so the missing
        // world is what gets reported.
        EXPECT_EQ(reports.raised,
                  std::vector<std::string>{"Can not set any physics properties as physics has not been in this room."});
    }
}

TEST(PhysicsVariables, ObjectSettingsGiveTheBody) {
    GameHarness h({});
    datafile::GameDesc game;
    game.sprites = {TestSprite()};
    datafile::ObjectDesc circle = Object("ball");
    circle.sprite = 0;
    circle.physics = true;
    circle.shape = 0;
    circle.density = 2;
    circle.points = {{0, 4}, {8, 0}};   // centre 4 pixels below the origin, radius 8
    datafile::ObjectDesc plank = BoxObject("plank", 20, 5, 0);
    // The density of 0 alone would give a static body; this setting is what makes it read as
    // kinematic.
    plank.kinematic = true;
    datafile::ObjectDesc ghost = BoxObject("ghost", 5, 5, 1);
    // Physics stays on and the shape is valid, so the sprite is the one thing this object lacks.
    ghost.sprite = -1;
    game.objects = {circle, plank, ghost};
    datafile::InstanceDesc mirrored = Placed(1, 300, 100);
    // Negating x turns the order of the box's corners round: (-20, -5), (20, -5) becomes (20, -5),
    // (-20, -5).
    mirrored.xscale = -1;
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), mirrored, Placed(2, 500, 100)}, 0)};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* ball = First(0);
    CInstance* plankInst = First(1);
    ASSERT_NE(ball->physicsObject, nullptr);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_position_y, ball), 104, 1e-3) << "the body sits on the circle's centre";
    // Density times the circle's area, with the radius of 8 pixels as 0.8 metres: about 4.02.
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_mass, ball), 2 * 3.14159265 * 0.8 * 0.8, 1e-3);
    ASSERT_NE(plankInst->physicsObject, nullptr) << "a mirrored box is given its points in reverse, still clockwise";
    EXPECT_EQ(Read(PhysicsVar_Get_phy_kinematic, plankInst), 1);
    EXPECT_EQ(First(2)->physicsObject, nullptr) << "an instance without a sprite gets no body";
    h.Step(3);
    // The body lies at 104 but the instance must stay at 100, so the 4 pixel offset has to be
    // taken off again when a step moves the instance to its body.
    EXPECT_NEAR(ball->y, 100, 1e-3);
}
