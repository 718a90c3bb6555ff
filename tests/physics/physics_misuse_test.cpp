// Script arguments that would make the rigid-body library stop the process: each is refused or
// set right before the library sees it, and reported only through the debug option's handler.
#include "physics_test_support.h"

using namespace phys;

namespace {

datafile::GameDesc TwoBodies(const GameHarness& h) {
    datafile::GameDesc game;
    game.objects = {Object("base"), Object("arm")};
    h.BindEvents(game);
    game.rooms = {PhysicsRoom({Placed(0, 100, 100), Placed(1, 200, 100)})};
    return game;
}

// The two instances with their ids kept as doubles, the type script arguments have, so the cases
// can pass them straight on.
struct Scene {
    CInstance* base;
    CInstance* arm;
    double b, a;
};

// The arm's mass follows from its box: 10 pixels are 1 metre, so half sides of 10 give 2 by 2
// metres, and at density 1 that is 4 kg. The mass cases below expect this 4 when a change is
// refused.
Scene Bound() {
    Scene s{First(0), First(1), 0, 0};
    BindBox(s.base, 10, 10, 0);
    BindBox(s.arm, 10, 10, 1);
    s.b = s.base->id;
    s.a = s.arm->id;
    return s;
}

// Returns a fixture that is not bound yet, so that a case can test the result of the bind itself.
double PolygonFixture(CInstance* self, std::initializer_list<std::pair<double, double>> points, double density) {
    double f = Call("physics_fixture_create", self, {});
    Call("physics_fixture_set_polygon_shape", self, {f});
    // The shape has to be set before this loop, because adding a point to a fixture without one is
    // an error.
    for (auto& [x, y] : points) Call("physics_fixture_add_point", self, {f, x, y});
    Call("physics_fixture_set_density", self, {f, density});
    return f;
}

// No density is set, unlike the polygon helper. The loop flag tells whether the last point is
// joined back to the first.
double ChainFixture(CInstance* self, std::initializer_list<std::pair<double, double>> points, bool loop) {
    double f = Call("physics_fixture_create", self, {});
    Call("physics_fixture_set_chain_shape", self, {f, loop ? 1.0 : 0.0});
    for (auto& [x, y] : points) Call("physics_fixture_add_point", self, {f, x, y});
    return f;
}

}  // namespace

TEST(PhysicsMisuse, ArgumentsThatWouldStopTheProcessAreRefused) {
    // One misuse per row. The function is a plain pointer, so its lambda can capture nothing and
    // has to get everything from the Scene.
    struct Case {
        const char* name;
        double (*run)(const Scene& s);   // what the case reads back
        double expected;                 // NaN: any result
        bool reported;                   // a refused library check, told to the debug option's handler
    };
    const Case cases[] = {
        {"revolute limits given upper first",
         [](const Scene& s) {
             // 45 and -30 arrive in the wrong order. The joint is still made, with the limits put
             // right, so the lower one reads -30.
             double j = Call("physics_joint_revolute_create", s.base, {s.b, s.a, 150, 100, 45, -30, 1, 0, 0, 0, 0});
             return Call("physics_joint_get_value", s.base, {j, PHY_JOINT_LOWER_ANGLE_LIMIT});
         },
         -30, true},
        {"revolute lower limit set above the upper one",
         [](const Scene& s) {
             double j = Call("physics_joint_revolute_create", s.base, {s.b, s.a, 150, 100, -30, 30, 1, 0, 0, 0, 0});
             // 60 is above the upper limit of 30. The library demands lower <= upper, so the upper
             // limit cannot stay at 30, and it reads 60 afterwards.
             Call("physics_joint_set_value", s.base, {j, PHY_JOINT_LOWER_ANGLE_LIMIT, 60});
             return Call("physics_joint_get_value", s.base, {j, PHY_JOINT_UPPER_ANGLE_LIMIT});
         },
         60, true},
        {"prismatic limits given upper first",
         [](const Scene& s) {
             double j = Call("physics_joint_prismatic_create",
                             s.base, {s.b, s.a, 150, 100, 1, 0, 20, -20, 1, 0, 0, 0, 0});
             // It is enough that the joint exists: limits in the wrong order are put right and do
             // not refuse the joint.
             return j > 0 ? 1.0 : 0.0;
         },
         1, true},
        {"joint between an instance and itself",
         [](const Scene& s) { return Call("physics_joint_revolute_create", s.arm, {-1, -1, 200, 100, 0, 0, 0, 0, 0, 0, 0}); },
         -1, true},
        {"mass whose inertia does not cover its centre",
         [](const Scene& s) {
             // The centre lies 100 pixels, or 10 metres, off. The library takes mass times
             // distance squared from the inertia and needs a positive rest: 0.5 - 1 * 100 is far
             // below zero. The call is refused whole, so the mass stays 4.
             Call("physics_mass_properties", s.arm, {1, 100, 0, 0.5});
             return Read(PhysicsVar_Get_phy_mass, s.arm);
         },
         4, true},
        {"mass of 0 is taken as 1 kg for the same check",
         [](const Scene& s) {
             // The library turns a mass of 0 into 1 kg before its own check, so the guard has to
             // do so too. With 20 pixels as 2 metres, 0.5 - 1 * 4 is negative, while a plain 0
             // would have passed.
             Call("physics_mass_properties", s.arm, {0, 20, 0, 0.5});
             return Read(PhysicsVar_Get_phy_mass, s.arm);
         },
         4, true},
        {"collinear polygon points pass the convexity check",
         [](const Scene& s) {
             // Three points on one line never turn the wrong way, so adding them raises no
             // convexity complaint. They enclose no area, though, and the bind has to catch that.
             double f = PolygonFixture(s.arm, {{0, 0}, {10, 0}, {20, 0}}, 1);
             return Call("physics_fixture_bind", s.arm, {f, s.a});
         },
         -1, true},
        {"nearly collinear polygon",
         [](const Scene& s) {
             // The last point is a hair off the line, so the area is not exactly zero. A test for
             // equality with zero would let this one through.
             double f = PolygonFixture(s.arm, {{0, 0}, {10, 0}, {20, 0.000001}}, 1);
             return Call("physics_fixture_bind", s.arm, {f, s.a});
         },
         -1, true},
        {"box of no size with density",
         [](const Scene& s) {
             // Density times no area gives no mass, and the centre of mass would be a division by
             // zero.
             double f = Call("physics_fixture_create", s.arm, {});
             Call("physics_fixture_set_box_shape", s.arm, {f, 0, 0});
             Call("physics_fixture_set_density", s.arm, {f, 1});
             return Call("physics_fixture_bind", s.arm, {f, s.a});
         },
         -1, true},
        {"circle of no number",
         [](const Scene& s) {
             double f = Call("physics_fixture_create", s.arm, {});
             // NaN fails every ordered comparison, so a check written as "radius <= 0" would not
             // stop it.
             Call("physics_fixture_set_circle_shape", s.arm, {f, NAN});
             return Call("physics_fixture_bind", s.arm, {f, s.a});
         },
         -1, true},
        {"negative damping",
         [](const Scene& s) {
             double f = Call("physics_fixture_create", s.arm, {});
             Call("physics_fixture_set_box_shape", s.arm, {f, 5, 5});
             Call("physics_fixture_set_linear_damping", s.arm, {f, -1});
             Call("physics_fixture_set_angular_damping", s.arm, {f, -2});
             // Damping is read from a body this fixture creates, so it is bound to a new instance
             // and not to the arm, which already has one. Both values are held at 0; let through,
             // they would add up to -3.
             CInstance* fresh = Command_CreateInstance(300, 100, 1);
             Call("physics_fixture_bind", s.arm, {f, (double)fresh->id});
             return Read(PhysicsVar_Get_phy_linear_damping, fresh) + Read(PhysicsVar_Get_phy_angular_damping, fresh);
         },
         0, true},
        {"negative friction-joint force and torque",
         [](const Scene& s) {
             // Negative values come in by both ways, at creation and through the field setter, and
             // each has to end at 0.
             double j = Call("physics_joint_friction_create", s.base, {s.b, s.a, 150, 100, -5, -5, 0});
             Call("physics_joint_set_value", s.base, {j, PHY_JOINT_MAX_FORCE, -1});
             Call("physics_joint_set_value", s.base, {j, PHY_JOINT_MAX_TORQUE, -1});
             return Call("physics_joint_get_value", s.base, {j, PHY_JOINT_MAX_FORCE}) +
                    Call("physics_joint_get_value", s.base, {j, PHY_JOINT_MAX_TORQUE});
         },
         0, true},
        {"pulley ratio 0",
         [](const Scene& s) {
             // The ratio is the last argument but one. 0 is refused, while the next case shows
             // that -1 is accepted without a report.
             return Call("physics_joint_pulley_create", s.base, {s.b, s.a, 100, 0, 200, 0, 0, 0, 0, 0, 0, 0});
         },
         -1, true},
        {"negative pulley ratio works as a lever",
         [](const Scene& s) {
             double j = Call("physics_joint_pulley_create", s.base, {s.b, s.a, 100, 0, 200, 0, 0, 0, 0, 0, -1, 0});
             return j > 0 ? 1.0 : 0.0;
         },
         1, false},
        {"chain with a repeated point",
         [](const Scene& s) {
             // The first two points coincide, which would give the chain an edge of no length.
             double f = ChainFixture(s.base, {{0, 0}, {0, 0}, {50, 10}}, false);
             return Call("physics_fixture_bind", s.base, {f, s.b});
         },
         -1, true},
        {"chain of one point",
         [](const Scene& s) {
             // An open chain needs at least two points to have an edge at all.
             double f = ChainFixture(s.base, {{0, 0}}, false);
             return Call("physics_fixture_bind", s.base, {f, s.b});
         },
         -1, true},
        {"chain bound to two instances",
         [](const Scene& s) {
             double f = ChainFixture(s.base, {{0, 0}, {50, 10}, {100, 0}}, true);
             Call("physics_fixture_bind", s.base, {f, s.b});
             // The same fixture is bound a second time, so the first bind has to leave its points
             // usable. The result is not compared; the game has to step on afterwards without a
             // report.
             return Call("physics_fixture_bind", s.base, {f, s.a});
         },
         NAN, false},
        {"negative density on a bound fixture",
         [](const Scene& s) {
             Call("physics_set_density", s.arm, {0, -1});
             // The refused write leaves the density of 1 that Bound gave the arm.
             return Call("physics_get_density", s.arm, {0});
         },
         1, true},
        {"gear left without its revolute joint",
         [](const Scene& s) {
             CInstance* third = Command_CreateInstance(300, 100, 1);
             BindBox(third, 10, 10, 1);
             double j1 = Call("physics_joint_revolute_create", s.base, {s.b, s.a, 200, 100, 0, 0, 0, 0, 0, 0, 0});
             double j2 = Call("physics_joint_revolute_create", s.base, {s.b, (double)third->id, 300, 100, 0, 0, 0, 0, 0, 0, 0});
             // The gear couples two revolute joints that both have the base as their first body,
             // and the library's gear keeps pointers to both.
             double gear = Call("physics_joint_gear_create", s.base, {s.a, (double)third->id, j1, j2, 1});
             // Deleting one of them has to take the gear along. Otherwise the steps run after the
             // case would follow a pointer to a freed joint.
             Call("physics_joint_delete", s.base, {j1});
             return PhysicsJoint_Find((int)gear) ? 1.0 : 0.0;
         },
         0, false},
    };
    // Each case gets its own game and handlers, so bodies, joints and messages from one cannot
    // affect the next.
    for (const Case& c : cases) {
        Reports reports;
        CheckReports checks;
        GameHarness h({});
        ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
        Scene s = Bound();
        // Starting the game and binding the boxes may leave messages too. They are dropped so that
        // the last check sees those of the case alone.
        reports.Clear();
        double r = c.run(s);
        // NaN equals nothing, itself included, so a row that accepts any result has to be
        // recognised before the comparison.
        if (!std::isnan(c.expected)) {
            EXPECT_NEAR(r, c.expected, 1e-4) << c.name;
        }
        h.Step(10);   // the library steps over what was made
        EXPECT_TRUE(h.Running()) << c.name;
        // This works in both directions: a missing report fails, and so does a report from a case
        // that should pass without one.
        EXPECT_EQ(!reports.reported.empty(), c.reported) << c.name;
    }
}

TEST(PhysicsMisuse, WithoutTheDebugOptionRefusalsStaySilent) {
    // No CheckReports object is made here, unlike in the table test, so the debug option stays
    // off.
    Reports reports;
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    Scene s = Bound();
    reports.Clear();
    // Both ids are -1, which stands for the calling instance, so the arm would be joined to
    // itself. The refusal still shows in the result, even when nothing is reported.
    EXPECT_EQ(Call("physics_joint_revolute_create", s.arm, {-1, -1, 200, 100, 0, 0, 0, 0, 0, 0, 0}), -1);
    EXPECT_EQ(Call("physics_joint_pulley_create", s.base, {s.b, s.a, 100, 0, 200, 0, 0, 0, 0, 0, 0, 0}), -1);
    EXPECT_TRUE(reports.reported.empty());
}

TEST(PhysicsMisuse, PolygonPointsAreCheckedAsTheyCome) {
    Reports reports;
    GameHarness h({});
    ASSERT_TRUE(h.Start(TwoBodies(h))) << h.Error();
    CInstance* base = First(0);
    double f = Call("physics_fixture_create", base, {});
    Call("physics_fixture_add_point", base, {f, 0, 0});
    // A script error goes to raised, kept apart from the messages in reported. A single entry
    // means one error for the one bad call.
    EXPECT_EQ(reports.raised, std::vector<std::string>{"physics_fixture_add_point called without shape having been set"});
    reports.Clear();
    // Anti-clockwise on screen: the third point gives the error.
    Call("physics_fixture_set_polygon_shape", base, {f});
    Call("physics_fixture_add_point", base, {f, 0, 0});
    Call("physics_fixture_add_point", base, {f, 0, 10});
    // Two points make no corner, so there is nothing to judge before the third arrives.
    EXPECT_TRUE(reports.raised.empty());
    // From (0, 0) down to (0, 10) and then right to (10, 10), with y growing downwards: the cross
    // product of the two edges is 0 * 0 - 10 * 10 = -100, the wrong sign for clockwise order.
    Call("physics_fixture_add_point", base, {f, 10, 10});
    char expected[128];
    // The message names the fixture, so the expected text is built from the id at run time.
    snprintf(expected, sizeof expected, "ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", (int)f);
    EXPECT_EQ(reports.raised, std::vector<std::string>{expected});
    EXPECT_EQ(reports.reported,
              std::vector<std::string>{"The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points"});
    // A ninth point is refused without a convexity error.
    reports.Clear();
    // Setting the shape again starts an empty list. If the three points from before were kept, the
    // limit would be hit earlier and more than one report would follow.
    Call("physics_fixture_set_polygon_shape", base, {f});
    for (int i = 0; i < 9; ++i) {
        // Nine points 40 degrees apart on a circle of radius 20. The second lies near (15.3,
        // 12.9), below and to the left of the first at (20, 0), so they run clockwise on screen
        // and are convex.
        double a = -2 * 3.14159265 * i / 9;
        Call("physics_fixture_add_point", base, {f, 20 * std::cos(a), -20 * std::sin(a)});
    }
    EXPECT_TRUE(reports.raised.empty());
    EXPECT_EQ(reports.reported.size(), 1u);
    // The ninth point is dropped and the eight before it are kept.
    EXPECT_EQ(PhysicsFixture_Find((int)f)->pointCount, 8);
}
