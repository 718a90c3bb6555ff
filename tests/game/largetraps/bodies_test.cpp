// The large traps' call bodies: the UFO's transport sets a car down with its wheels and cannon
// carried along and the goo welded to it gone, once; the laser's fire starts one fire; and a
// misfit call to either is ignored with one warning.
#include <limits>

#include "core/room.h"

#include "large_traps_room.h"

namespace largetraps_test {
namespace {

class Bodies : public LargeTraps {
protected:
    // A goo blob of `kind` welded (or not) to the cars named.
    static Value Goo(ObjectId kind, bool welded, std::vector<Value> partners) {
        Value blob = b::instance_create_layer(3000, 300, "instances", kind);
        auto g = at(blob);
        g[v::playerjoint] = welded ? 1 : 0;
        for (int k = 0; k < 4; ++k) g[v::playerpartner][k] = k < (int)partners.size() ? partners[k] : Value(-4);
        return blob;
    }
    struct Pos {
        double x, y;
    };
    static Pos At(const Value& id) { return {Real(id, v::phy_position_x), Real(id, v::phy_position_y)}; }
};

TEST_F(Bodies, TheTransportCarriesTheCarItsWheelsAndCannonOnce) {
    Value car = Tank(0, 1000);
    Value other = Car(kBuilder, 2000);
    Value cannon = CannonOf(car);
    at(car)[v::phy_speed_x] = 3;
    const Value wheels[] = {at(car)[v::wheel], at(car)[v::wheel2]};
    struct Blob {
        const char* name;
        Value id;
        bool goes;
    };
    const Blob blobs[] = {
        {"welded to the car", Goo(o::obj_goo, true, {-4, car}), true},
        {"large, welded to the car and another", Goo(o::obj_goo_l, true, {other, -4, -4, car}), true},
        {"welded to another car", Goo(o::obj_goo, true, {other}), false},
        {"unwelded, still naming the car", Goo(o::obj_goo_l, false, {car}), false},
    };
    const Pos car0 = At(car), cannon0 = At(cannon), wheel0[] = {At(wheels[0]), At(wheels[1])};
    s::__lf_ufo_transport(0, 2400, 600);
    const double dx = 2400 - car0.x, dy = 600 - car0.y;
    EXPECT_NEAR(At(car).x, 2400, 0.01);
    EXPECT_NEAR(At(car).y, 600, 0.01);
    EXPECT_EQ(Real(car, v::phy_speed_x), 0);
    EXPECT_EQ(Real(car, v::phy_speed_y), 0);
    EXPECT_NEAR(At(cannon).x, cannon0.x + dx, 0.01);
    EXPECT_NEAR(At(cannon).y, cannon0.y + dy, 0.01);
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(At(wheels[k]).x, wheel0[k].x + dx, 0.01) << "wheel " << k;
        EXPECT_NEAR(At(wheels[k]).y, wheel0[k].y + dy, 0.01) << "wheel " << k;
    }
    for (const Blob& blob : blobs) EXPECT_EQ(Exists(blob.id), !blob.goes) << blob.name;
    // Again with the same point: nothing further moves.
    const Pos wheel1[] = {At(wheels[0]), At(wheels[1])}, cannon1 = At(cannon);
    s::__lf_ufo_transport(0, 2400, 600);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(At(wheels[k]).x, wheel1[k].x, 1e-3);
    EXPECT_NEAR(At(cannon).y, cannon1.y, 1e-3);
    EXPECT_NEAR(Real(other, v::phy_position_x), 2000, 1) << "the other car stays";
}

// Without a cannon, or with wheels gone, the car itself is still set down.
TEST_F(Bodies, TheTransportWithoutCannonOrWheels) {
    Value car = Car(0, 1000);
    at(car)[v::tankcanon] = -4;
    b::instance_destroy(Value(at(car)[v::wheel]), false);
    s::__lf_ufo_transport(0, 1800, 700);
    EXPECT_NEAR(Real(car, v::phy_position_x), 1800, 0.01);
    EXPECT_NEAR(Real(car, v::phy_position_y), 700, 0.01);
    Value gone = b::instance_create_layer(0, 0, "instances", o::obj_tankcanon);
    b::instance_destroy(gone, false);
    at(car)[v::tankcanon] = gone;
    s::__lf_ufo_transport(0, 1700, 700);
    EXPECT_NEAR(Real(car, v::phy_position_x), 1700, 0.01);
    // A call that arrives while the room has no physics world writes to no body.
    CPhysicsWorld* world = Run_Room->physicsWorld;
    Run_Room->physicsWorld = nullptr;
    s::__lf_ufo_transport(0, 1600, 700);
    Run_Room->physicsWorld = world;
    EXPECT_NEAR(Real(car, v::phy_position_x), 1700, 0.01);
}

// A misfit call: one warning, nothing moved or made.
TEST_F(Bodies, AMisfitIsIgnoredWithOneWarning) {
    Value car = Car(0, 1000);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"player 4", [] { s::__lf_ufo_transport(4, 100, 100); }},
        {"player -1", [] { s::__lf_ufo_transport(-1, 100, 100); }},
        {"player 0.5", [] { s::__lf_ufo_transport(0.5, 100, 100); }},
        {"no point", [] { s::__lf_ufo_transport(0); }},
        {"x NaN", [&] { s::__lf_ufo_transport(0, nan, 100); }},
        {"y infinite", [&] { s::__lf_ufo_transport(0, 100, inf); }},
        {"a text", [] { s::__lf_ufo_transport("0", 100, 100); }},
        {"an array", [] { s::__lf_ufo_transport(0, Value::Array(1, 2), 100); }},
        {"fire: no y", [] { s::__lf_obj_laserbeam_alarm0_(100); }},
        {"fire: y NaN", [&] { s::__lf_obj_laserbeam_alarm0_(100, nan); }},
        {"fire: x a text", [] { s::__lf_obj_laserbeam_alarm0_("100", 100); }},
    };
    const double x = Real(car, v::phy_position_x);
    for (const Case& c : cases) {
        const int fires = Count(o::obj_fire);
        std::string text;
        const int warned = Warnings(c.call, &text);
        EXPECT_EQ(warned, 1) << c.name << ": " << text;
        EXPECT_EQ(Count(o::obj_fire), fires) << c.name;
        EXPECT_EQ(Real(car, v::phy_position_x), x) << c.name;
    }
}

TEST_F(Bodies, TheLaserFireStartsOneFireThere) {
    const int fires = Count(o::obj_fire);
    s::__lf_obj_laserbeam_alarm0_(1500, 900);
    ASSERT_EQ(Count(o::obj_fire), fires + 1);
    Value fire = b::instance_find(o::obj_fire, fires);
    EXPECT_EQ(Real(fire, v::x), 1500);
    EXPECT_EQ(Real(fire, v::y), 900);
    EXPECT_EQ(Value(b::layer_get_name(at(fire)[v::layer])), Value("foreground"));
}

}  // namespace
}  // namespace largetraps_test
