// The game's car in a headless room: its hull, two wheels on sprung wheel joints, and the motor
// ramped the way the driving control ramps it, over a flat floor with a 20 degree ramp.
#include "physics_test_support.h"

using namespace phys;

namespace {

// The values are positions in game.objects, so the order there must stay car, wheel, ground. The 2
// in the Collision_2 entry names is kGround.
enum : int { kCar = 0, kWheel = 1, kGround = 2 };

// The car sprite's origin; the hull's points are drawn in the sprite's pixels.
constexpr float kOriginX = 96, kOriginY = 64;
// A wheel's centre starts 18 pixels below the hull's origin at y 550, so its lowest point is 550 +
// 18 + 12 = 580, exactly the floor's top.
constexpr float kWheelRadius = 12;
constexpr double kFloorTop = 580;
constexpr double kRampStart = 1500, kRampEnd = 2100;   // up 200, flat 200, down 200

// Kept in a global because the event handlers are plain functions that receive only instances. The
// test resets it before use.
struct Car {
    CInstance* hull = nullptr;
    CInstance* wheels[2] = {};
    double joints[2] = {};
    double spd = 0;
} g_car;

// The driving control's ramp: 0.3 a step up to the top speed of 20 (the step that passes it is
// kept), the wheel motors at four times that.
void CarStep(CInstance*, CInstance*) {
    // The speed is tested before it is raised: 66 steps give 19.8, step 67 gives 20.1, and from
    // then on it stays there.
    if (g_car.spd < 20) g_car.spd += 0.3;
    for (double j : g_car.joints) Call("physics_joint_set_value", g_car.hull, {j, PHY_JOINT_MOTOR_SPEED, g_car.spd * 4});
}
// Does nothing when called, but has to be registered: an object's collision events give it the
// category by which it meets the ground. Hull and wheels share group 1 only among themselves.
void Touches(CInstance*, CInstance*) {}

void BindHull(CInstance* car) {
    double fix = Call("physics_fixture_create", car, {});
    Call("physics_fixture_set_polygon_shape", car, {fix});
    // Taken relative to the origin, (76, 48) becomes (-20, -16). The lowest points lie 84 - 64 =
    // 20 pixels below the origin, which leaves the hull 10 pixels above the floor.
    const double hull[][2] = {{76, 48}, {108, 48}, {144, 64}, {144, 84}, {48, 84}, {48, 64}};
    for (auto& p : hull) Call("physics_fixture_add_point", car, {fix, p[0] - kOriginX, p[1] - kOriginY});
    Call("physics_fixture_set_density", car, {fix, 0.7});
    Call("physics_fixture_set_restitution", car, {fix, 0.5});
    Call("physics_fixture_set_collision_group", car, {fix, 1});
    Call("physics_fixture_set_angular_damping", car, {fix, 15});
    Call("physics_fixture_set_friction", car, {fix, 0.1});
    Call("physics_fixture_bind", car, {fix, -1});
    Call("physics_fixture_delete", car, {fix});
    // Must follow the bind, because it replaces the mass that the fixture's density gave the body.
    // The inertia is read back and passed in unchanged; only mass and centre of mass are chosen
    // here.
    Call("physics_mass_properties", car, {1.9, 0, 8, Read(PhysicsVar_Get_phy_inertia, car)});
}

void BindWheel(CInstance* wheel) {
    double fix = Call("physics_fixture_create", wheel, {});
    Call("physics_fixture_set_circle_shape", wheel, {fix, kWheelRadius});
    Call("physics_fixture_set_density", wheel, {fix, 0.6});
    Call("physics_fixture_set_restitution", wheel, {fix, 0.8});
    Call("physics_fixture_set_linear_damping", wheel, {fix, 0});
    Call("physics_fixture_set_angular_damping", wheel, {fix, 0});
    // Box2D usually mixes friction as the square root of the product: 30 against the floor's 0.5
    // gives about 3.9, while the hull's 0.1 gives about 0.22. The wheels grip and a scraping hull
    // slides.
    Call("physics_fixture_set_friction", wheel, {fix, 30});
    Call("physics_fixture_set_collision_group", wheel, {fix, 1});
    Call("physics_fixture_bind", wheel, {fix, -1});
    Call("physics_fixture_delete", wheel, {fix});
    Call("physics_mass_properties", wheel, {0.4, 0, 0, Read(PhysicsVar_Get_phy_inertia, wheel)});
}

void BindGround(CInstance* floor, CInstance* ramp) {
    double fix = Call("physics_fixture_create", floor, {});
    Call("physics_fixture_set_box_shape", floor, {fix, 20000, 20});
    Call("physics_fixture_set_friction", floor, {fix, 0.5});
    Call("physics_fixture_bind", floor, {fix, (double)floor->id});
    Call("physics_fixture_set_polygon_shape", floor, {fix});
    // About 72.8 pixels. It is negated in the points because y grows downwards, so the ramp's flat
    // top lies near y 507.
    const double rise = 200 * std::tan(20 * 3.14159265358979 / 180);
    const double wedge[][2] = {{0, 0}, {200, -rise}, {400, -rise}, {600, 0}};
    for (auto& p : wedge) Call("physics_fixture_add_point", floor, {fix, p[0], p[1]});
    Call("physics_fixture_bind", floor, {fix, (double)ramp->id});
    Call("physics_fixture_delete", floor, {fix});
}

// Brings an angle into -180 to 180, so that a full turn does not count as tilt: 350 becomes -10,
// and -350, whose sign fmod keeps, becomes 10.
double Normalised(double degrees) {
    double a = std::fmod(degrees, 360);
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return a;
}

}  // namespace

TEST(PhysicsCar, DrivesOverTheFlatAndTheRamp) {
    Reports reports;
    g_car = Car{};
    GameHarness h({
        {"tsl_Object_car_Step_0", nullptr, CarStep},
        {"tsl_Object_car_Collision_2", nullptr, Touches},
        {"tsl_Object_wheel_Collision_2", nullptr, Touches},
    });
    datafile::GameDesc game;
    game.objects = {Object("car"), Object("wheel"), Object("ground")};
    h.BindEvents(game);
    // The floor's box is 20 pixels high on either side of its centre, so the instance sits at 600
    // to put the top at 580. The ramp's instance is the wedge's lower left corner.
    game.rooms = {PhysicsRoom({Placed(kGround, 0, (int)kFloorTop + 20), Placed(kGround, (int)kRampStart, (int)kFloorTop)})};
    ASSERT_TRUE(h.Start(game)) << h.Error();
    CInstance* floor = InstancesOf(kGround)[0];
    CInstance* ramp = InstancesOf(kGround)[1];
    BindGround(floor, ramp);
    Call("physics_world_update_speed", floor, {60});
    Call("physics_world_update_iterations", floor, {10});
    ASSERT_EQ(World()->scale, 0.1f);

    // The hull rests 10 pixels above the floor on its wheels, 30 pixels below its origin.
    const double startX = 300, startY = kFloorTop - 30;
    g_car.hull = Command_CreateInstance((float)startX, (float)startY, kCar);
    BindHull(g_car.hull);
    for (int i = 0; i < 2; ++i) {
        CInstance* w = Command_CreateInstance((float)(startX + (i == 0 ? -28 : 28)), (float)(startY + 18), kWheel);
        BindWheel(w);
        g_car.wheels[i] = w;
        // The axis (0, 1) lets the wheel travel vertically under the hull. The motor starts at
        // speed 0 and is driven by CarStep from the first step on.
        g_car.joints[i] = Call("physics_joint_wheel_create",
                               g_car.hull, {(double)g_car.hull->id, (double)w->id, w->x, w->y, 0, 1, 1, 200, 0, 40, 3, 0});
        ASSERT_GE(g_car.joints[i], 1);
    }
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_mass, g_car.hull), 1.9, 1e-5);
    EXPECT_NEAR(Read(PhysicsVar_Get_phy_com_y, g_car.hull), startY + 8, 1e-3);

    double maxTravel = 0, worstFlatAngle = 0, highest = kFloorTop;
    bool finite = true;
    for (int frame = 0; frame < 300; ++frame) {
        h.Step(1);
        CInstance* car = g_car.hull;
        double angle = Normalised(car->image_angle);
        // The tilt is not judged from x 1350 to 2700, which leaves room for climbing the ramp,
        // coming down and settling.
        bool onFlat = car->x < kRampStart - 150 || car->x > kRampEnd + 600;
        if (onFlat) worstFlatAngle = std::max(worstFlatAngle, std::fabs(angle));
        highest = std::min(highest, (double)car->y);
        for (double j : g_car.joints)
            maxTravel = std::max(maxTravel, std::fabs(Call("physics_joint_get_value", car, {j, PHY_JOINT_TRANSLATION})));
        // Checked separately because std::max and std::min, called with the old extreme first,
        // drop a NaN: the extremes above would look normal even if the simulation broke down.
        for (CInstance* i : {car, g_car.wheels[0], g_car.wheels[1]})
            for (double v : {(double)i->x, (double)i->y, (double)i->image_angle,
                             Read(PhysicsVar_Get_phy_linear_velocity_x, i), Read(PhysicsVar_Get_phy_angular_velocity, i)})
                finite = finite && std::isfinite(v);
    }
    // 67 steps of 0.3 make 20.1, times four.
    EXPECT_NEAR(g_car.spd * 4, 80.4, 1e-9);
    EXPECT_GT(g_car.hull->x - startX, 3000) << "distance travelled";
    EXPECT_GT(g_car.hull->x, kRampEnd) << "the car crossed the ramp";
    // Smaller y is higher. At rest the origin is at 550, so the car must get above 510, 40 of the
    // ramp's 72.8 pixels.
    EXPECT_LT(highest, kFloorTop - 30 - 40) << "the ramp lifted the car";
    EXPECT_LE(worstFlatAngle, 45);
    EXPECT_LT(maxTravel, kWheelRadius) << "suspension travel";
    EXPECT_TRUE(finite);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(reports.reported.empty()) << reports.reported.front();
    EXPECT_TRUE(reports.raised.empty()) << reports.raised.front();
    RecordProperty("travel_px", std::to_string(g_car.hull->x - startX));
    RecordProperty("worst_flat_angle_deg", std::to_string(worstFlatAngle));
    RecordProperty("max_suspension_px", std::to_string(maxTravel));
    printf("car: travelled %.0f px, worst angle on the flat %.1f deg, suspension travel %.2f px, highest y %.0f\n",
           g_car.hull->x - startX, worstFlatAngle, maxTravel, highest);
}
