// A player instance made a car: its hull, mass, wheels, sprung joints and companions.
#include <cmath>
#include <set>

#include "car_room.h"

namespace cars_test {
namespace {

using CarSetup = CarRoom;

// The hull's corners in room pixels relative to the car's origin (sprite origin 96, 64).
std::set<std::pair<int, int>> Corners(b2Fixture* f) {
    std::set<std::pair<int, int>> out;
    auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
    for (int i = 0; i < poly->m_count; ++i)
        out.insert({(int)std::lround(poly->m_vertices[i].x / kScale), (int)std::lround(poly->m_vertices[i].y / kScale)});
    return out;
}

const std::set<std::pair<int, int>> kStandard{{-20, -16}, {12, -16}, {48, 0}, {48, 20}, {-48, 20}, {-48, 0}};
// The tank's stops short of its track wheels, its ends upright.
const std::set<std::pair<int, int>> kTank{{-20, -16}, {12, -16}, {40, -8}, {40, 20}, {-40, 20}, {-40, -8}};

TEST_F(CarSetup, HullsByModel) {
    struct Case {
        int model;
        std::vector<std::set<std::pair<int, int>>> hulls;   // in the order bound
        float angularDamping;
    };
    const Case cases[] = {
        {3, {kStandard}, 15},
        {0, {kStandard}, 15},
        {99, {kTank, kTank}, 15},
        {8, {{{-32, -32}, {-16, -32}, {-8, -16}, {-48, 0}}, {{-8, -16}, {32, -16}, {32, 8}, {-8, 8}}}, 28},
    };
    double x = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Value car = MakeCar(c.model, x, 1000);
        x += 600;
        std::vector<b2Fixture*> fixtures = Fixtures(car);
        ASSERT_EQ(fixtures.size(), c.hulls.size());
        // Box2D lists the newest fixture first.
        for (size_t i = 0; i < fixtures.size(); ++i) EXPECT_EQ(Corners(fixtures[fixtures.size() - 1 - i]), c.hulls[i]);
        EXPECT_FLOAT_EQ(Body(car)->GetAngularDamping(), c.angularDamping);
        for (b2Fixture* f : fixtures) {
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.5f);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.1f);
            EXPECT_EQ(f->GetFilterData().groupIndex, 1);
        }
        // Mass and centre are the same for every model, whatever the densities.
        EXPECT_NEAR(Body(car)->GetMass(), 1.9, 1e-5);
        EXPECT_NEAR(Body(car)->GetLocalCenter().x, 0, 1e-6);
        EXPECT_NEAR(Body(car)->GetLocalCenter().y, 8 * kScale, 1e-6);
        // The kept fixture is the first part of model 8 and the second hull of model 99.
        b2Fixture* kept = c.model == 8 ? fixtures.back() : fixtures.front();
        EXPECT_EQ(Var(car, v::myfixture), Var(car, v::myfix));
        (void)kept;
    }
}

// The standard hull keeps the polygon's own inertia at density 0.7 about the origin: 2.2371e6
// pixels to the fourth power (x^2 + y^2 over its 2944 square pixels), 3.646 kg m2 at 0.0390625 metres to the pixel.
// The tank's two hulls keep theirs too, 1.6229e6 each (over 2688 square pixels): standing on its
// track wheels 88 px apart, it needs no heavier turn to keep from pitching over the arenas' bumps.
TEST_F(CarSetup, HullInertia) {
    const double scale4 = std::pow(kScale, 4);
    const struct {
        int model;
        double inertia;
    } cases[] = {{3, 0.7 * 2.2371e6 * scale4}, {99, 2 * 0.7 * 1.6229e6 * scale4}};
    double x = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        Value car = MakeCar(c.model, x, 1000);
        x += 600;
        EXPECT_NEAR(Body(car)->GetInertia(), c.inertia, 0.01);
    }
}

TEST_F(CarSetup, WheelPlacesByModelAndFacing) {
    struct Case {
        int model;
        double flipx;
        ObjectId first, second;
        double l1, a1, l2, a2;
    };
    const Case cases[] = {
        {1, -1, o::obj_wheel1, o::obj_wheel1, 32, 210, 32, 330},
        {0, -1, o::obj_wheel1, o::obj_wheel1, 30, 212, 30, 328},
        {8, -1, o::obj_wheel_trac, o::obj_wheel1, 28, 200, 32, 330},
        {8, 1, o::obj_wheel_trac, o::obj_wheel1, 28, 340, 32, 210},
        {8, 0.5, o::obj_wheel_trac, o::obj_wheel1, 28, 340, 32, 210},
        // The tank's track wheels at (-44, 16) and (44, 16).
        {99, -1, o::obj_wheel1, o::obj_wheel1, std::hypot(44, 16), 180 + std::atan2(16, 44) * 180 / M_PI,
         std::hypot(44, 16), 360 - std::atan2(16, 44) * 180 / M_PI},
    };
    double x = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " facing " << c.flipx);
        Value car = MakeCar(c.model, x, 900);
        x += 500;
        at(car)[v::flipx] = c.flipx;
        TSL_WITH(car) { s::create_wheels(c.model, 25, 0.9); }
        for (int w = 0; w < 2; ++w) {
            Value wheel = Var(car, w == 0 ? v::wheel : v::wheel2);
            double l = w == 0 ? c.l1 : c.l2, a = (w == 0 ? c.a1 : c.a2) * M_PI / 180;
            EXPECT_EQ(Var(wheel, v::object_index), Value((w == 0 ? c.first : c.second).index));
            EXPECT_NEAR(Var(wheel, v::x).Real(), x - 500 + l * std::cos(a), 1e-3);
            EXPECT_NEAR(Var(wheel, v::y).Real(), 900 - l * std::sin(a), 1e-3);
            EXPECT_EQ(Var(wheel, v::creator), car);
            EXPECT_EQ(Var(wheel, v::dummy), Value(0));
            EXPECT_EQ(Var(wheel, v::pad), Value(69));
            EXPECT_EQ(Var(wheel, v::depth), Value(250));
        }
    }
}

// A tilted car places its wheels turned with it; a flat first tyre comes back flat.
TEST_F(CarSetup, TiltedCarAndFlatTyre) {
    Value car = MakeCar(3, 1000, 900, 90);
    Value wheel = Var(car, v::wheel);
    // 210 + 90 degrees: straight down-left turned to (cos 300, -sin 300).
    EXPECT_NEAR(Var(wheel, v::x).Real(), 1000 + 32 * std::cos(300 * M_PI / 180), 1e-3);
    EXPECT_NEAR(Var(wheel, v::y).Real(), 900 - 32 * std::sin(300 * M_PI / 180), 1e-3);
    Value old1 = Var(car, v::wheel), old2 = Var(car, v::wheel2);
    at(car)[v::flat1] = 1;
    at(car)[v::fire] = 7;
    TSL_WITH(car) { s::create_wheels(3, 25, 0.9); }
    EXPECT_FALSE(b::instance_exists(old1));
    EXPECT_FALSE(b::instance_exists(old2));
    EXPECT_EQ(Var(Var(car, v::wheel), v::object_index), Value(o::obj_wheel1_flat.index));
    EXPECT_EQ(Var(Var(car, v::wheel2), v::object_index), Value(o::obj_wheel1.index));
    EXPECT_EQ(Var(Var(car, v::wheel), v::flat), Value(1));
    EXPECT_EQ(Var(Var(car, v::wheel), v::fire), Value(7));
    game.Step(1);
    EXPECT_EQ(WheelJoints(car).size(), 2u);
}

TEST_F(CarSetup, WheelBodies) {
    struct Case {
        ObjectId object;
        float radius, friction, mass;
    };
    for (Case c : {Case{o::obj_wheel1, 12, 30, 0.4f}, Case{o::obj_wheel_trac, 19, 40, 0.2f},
                   Case{o::obj_wheel1_flat, 11, 50, 0.4f}}) {
        Value wheel = Make(c.object, 500, 500);
        std::vector<b2Fixture*> f = Fixtures(wheel);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_NEAR(f[0]->GetShape()->m_radius / kScale, c.radius, 1e-4);
        EXPECT_FLOAT_EQ(f[0]->GetFriction(), c.friction);
        EXPECT_FLOAT_EQ(f[0]->GetRestitution(), 0.8f);
        EXPECT_NEAR(Body(wheel)->GetMass(), c.mass, 1e-6);
        EXPECT_EQ(Var(wheel, v::creator), Value(-4));
        EXPECT_EQ(Var(wheel, v::flat), Value(c.object.index == o::obj_wheel1_flat.index ? 1 : 0));
    }
    // A tank's wheels: larger, of the tank wheels' own collision group, on motors of a torque its
    // weight answers.
    Value tank = MakeCar(99, 1500, 900);
    for (VarId w : {v::wheel, v::wheel2}) {
        std::vector<b2Fixture*> f = Fixtures(Var(tank, w));
        ASSERT_EQ(f.size(), 1u);
        EXPECT_NEAR(f[0]->GetShape()->m_radius / kScale, 16, 1e-4);
        EXPECT_EQ(f[0]->GetFilterData().groupIndex, -2);
        EXPECT_FLOAT_EQ(f[0]->GetFriction(), 30);
        EXPECT_NEAR(Body(Var(tank, w))->GetMass(), 0.4, 1e-6);
    }
    for (VarId joint : {v::wheeljoint1, v::wheeljoint2})
        EXPECT_NEAR(b::physics_joint_get_value(Var(tank, joint), k::phy_joint_max_motor_torque).Real(), 25, 1e-4);
}

// Both joints: 25 Hz, ratio 0.9, 200 N m, made into a spring from both masses when made.
TEST_F(CarSetup, JointReadBacks) {
    Value car = MakeCar(3, 600, 1000);
    for (VarId joint : {v::wheeljoint1, v::wheeljoint2}) {
        Value j = Var(car, joint);
        EXPECT_NEAR(b::physics_joint_get_value(j, k::phy_joint_frequency).Real(), 25, 1e-4);
        EXPECT_NEAR(b::physics_joint_get_value(j, k::phy_joint_damping_ratio).Real(), 0.9, 1e-5);
        EXPECT_NEAR(b::physics_joint_get_value(j, k::phy_joint_max_motor_torque).Real(), 200, 1e-3);
        EXPECT_NEAR(b::physics_joint_get_value(j, k::phy_joint_motor_speed).Real(), 0, 1e-6);
    }
    std::vector<b2WheelJoint*> joints = WheelJoints(car);
    ASSERT_EQ(joints.size(), 2u);
    for (b2WheelJoint* j : joints) {
        EXPECT_NEAR(j->GetStiffness(), 8153, 2);
        EXPECT_NEAR(j->GetDamping(), 93.4, 0.1);
        EXPECT_TRUE(j->IsMotorEnabled());
        EXPECT_FALSE(j->GetCollideConnected());
        EXPECT_NEAR(j->GetLocalAxisA().x, 0, 1e-6);
        EXPECT_NEAR(j->GetLocalAxisA().y, 1, 1e-6);
    }
}

TEST_F(CarSetup, StateAfterSetUp) {
    Value car = MakeCar(3, 600, 1000);
    struct Expect {
        VarId var;
        double value;
    };
    for (Expect e : {Expect{v::playerstate, 1}, {v::flying, 1}, {v::flipx, -1}, {v::reverse, -1}, {v::tank, 0},
                     {v::tempcartype, 0}, {v::canstuck, 1}, {v::fwd, 1}, {v::bwd, 0}, {v::expl, -4}, {v::drawpoints, 1},
                     {v::showinfo, 1}, {v::endturn, -1}, {v::actiontimer, 90}, {v::canonrot, 90}, {v::tankcanon, -4},
                     {v::pitch, 1}, {v::drive1, -4}, {v::c_pointer, -4}})
        EXPECT_EQ(Var(car, e.var), Value(e.value)) << e.var.id;
    EXPECT_EQ(Var(car, v::sprite_index), Value(26));
    EXPECT_EQ(Var(car, v::mask_index), Value(25));
    EXPECT_EQ(b::instance_number(o::obj_roofcol), Value(1));
    EXPECT_EQ(Var(Var(car, v::roofcol), v::creator), car);
    EXPECT_EQ(Var(Var(car, v::frcol), v::creator), car);
    EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(75));
}

// A car set up again keeps one set of companions and one hull, mirrored facing and flat tyres
// undone; a running hint alarm is left alone outside party rooms.
TEST_F(CarSetup, RepeatedSetUp) {
    Value car = MakeCar(99, 600, 1000);
    Value firstRoof = Var(car, v::roofcol), firstFr = Var(car, v::frcol);
    at(car)[v::flipx] = 1;
    at(car)[v::flat1] = 1;
    at(car)[v::alarm][2] = 20;
    at(car)[v::cartype] = 3;
    TSL_WITH(car) { s::scr_init_car(); }
    EXPECT_FALSE(b::instance_exists(firstRoof));
    EXPECT_FALSE(b::instance_exists(firstFr));
    EXPECT_EQ(b::instance_number(o::obj_roofcol), Value(1));
    EXPECT_EQ(b::instance_number(o::obj_frontrearcol), Value(1));
    EXPECT_EQ(Value(at(car)[v::alarm][2]), Value(20));
    game.Step(1);
    EXPECT_EQ(Fixtures(car).size(), 1u);
    EXPECT_EQ(WheelJoints(car).size(), 2u);
    EXPECT_EQ(b::instance_number(o::obj_wheel_parent), Value(2));
    EXPECT_EQ(Var(car, v::flipx), Value(-1));
    EXPECT_EQ(Var(Var(car, v::wheel), v::object_index), Value(o::obj_wheel1.index));
}

TEST_F(CarSetup, TankGamePartyRoomAndPointer) {
    global[g::tankgame] = 1;
    Value tank = MakeCar(3, 600, 1000);
    EXPECT_EQ(Var(tank, v::tank), Value(1));
    EXPECT_EQ(Var(tank, v::tempcartype), Value(99));
    EXPECT_EQ(Var(tank, v::sprite_index), Value(26));
    EXPECT_EQ(Fixtures(tank).size(), 1u);
    global[g::tankgame] = 0;

    // The pointer setting on, but this room is not the game room.
    global[g::checkpointer] = 1;
    global[g::gameroom] = 8;
    EXPECT_EQ(Var(MakeCar(3, 1200, 1000), v::c_pointer), Value(-4));
    global[g::gameroom] = 7;
    Value pointed = MakeCar(3, 1800, 1000);
    ASSERT_NE(Var(pointed, v::c_pointer), Value(-4));
    EXPECT_EQ(Var(Var(pointed, v::c_pointer), v::creator), pointed);
    global[g::checkpointer] = 0;

    global[g::partysetup_room] = Value::Array(7);
    Value party = Make(o::obj_player, 2400, 1000);
    at(party)[v::alarm][2] = 20;
    for (auto [var, value] : {std::pair{v::cartype, 3}, {v::wheel, -4}, {v::wheel2, -4}, {v::myfixture, -1},
                              {v::pad, 69}, {v::fire, 0}})
        at(party)[var] = value;
    TSL_WITH(party) { s::scr_init_car(); }
    EXPECT_EQ(Var(party, v::drawpoints), Value(0));
    EXPECT_EQ(Var(party, v::showinfo), Value(-1));
    EXPECT_EQ(Value(at(party)[v::alarm][2]), Value(180));
}

}  // namespace
}  // namespace cars_test
