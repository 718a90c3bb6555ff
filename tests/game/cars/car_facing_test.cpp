// Turning a car around: the flat tyres change sides, the wheels are made anew, and model 8's hull is
// mirrored; the reversal body as other peers send it.
#include <set>

#include "car_room.h"

namespace cars_test {
namespace {

using Corners = std::set<std::pair<int, int>>;

// A hull part's corners in room pixels from the car's origin (sprite origin 96, 64).
Corners CornersOf(b2Fixture* f) {
    Corners out;
    auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
    for (int i = 0; i < poly->m_count; ++i)
        out.insert({(int)std::lround(poly->m_vertices[i].x / kScale), (int)std::lround(poly->m_vertices[i].y / kScale)});
    return out;
}

const Corners kLeftFront{{-32, -32}, {-16, -32}, {-8, -16}, {-48, 0}};
const Corners kLeftRear{{-8, -16}, {32, -16}, {32, 8}, {-8, 8}};
const Corners kRightFront{{8, -16}, {16, -32}, {32, -32}, {48, 0}};
const Corners kRightRear{{-32, -16}, {8, -16}, {8, 8}, {-32, 8}};

class Facing : public CarRoom {
protected:
    // The hull parts in the order bound (Box2D lists the newest first).
    static std::vector<b2Fixture*> Hull(const Value& car) {
        std::vector<b2Fixture*> f = Fixtures(car);
        return {f.rbegin(), f.rend()};
    }
    static void Turn(const Value& car, double facing) {
        at(car)[v::flipx] = facing;
        TSL_WITH(car) { s::scr_flip_car(); }
    }
    static void ExpectModel8Hull(const Value& car, const Corners& front, const Corners& rear) {
        std::vector<b2Fixture*> hull = Hull(car);
        ASSERT_EQ(hull.size(), 2u);
        EXPECT_EQ(CornersOf(hull[0]), front);
        EXPECT_EQ(CornersOf(hull[1]), rear);
        for (b2Fixture* f : hull) {
            EXPECT_FLOAT_EQ(f->GetDensity(), 0.7f);
            EXPECT_FLOAT_EQ(f->GetRestitution(), 0.5f);
            EXPECT_FLOAT_EQ(f->GetFriction(), 0.1f);
            EXPECT_EQ(f->GetFilterData().groupIndex, 1);
        }
        EXPECT_FLOAT_EQ(Body(car)->GetAngularDamping(), 28);
        EXPECT_NEAR(Body(car)->GetMass(), 1.9, 1e-5);
        EXPECT_NEAR(Body(car)->GetLocalCenter().x, 0, 1e-6);
        EXPECT_NEAR(Body(car)->GetLocalCenter().y, 8 * kScale, 1e-6);
    }
};

// Any model but 8 keeps its hull and mass exactly; the flat tyre moves to the other wheel, which is
// made anew with its joint.
TEST_F(Facing, OtherModelsKeepTheirHull) {
    double x = 400;
    for (int model : {3, 0, 99}) {
        SCOPED_TRACE(model);
        Value car = MakeCar(model, x, 900);
        x += 600;
        at(car)[v::flat1] = 1;
        TSL_WITH(car) { s::create_wheels(model, 25, 0.9); }
        std::vector<b2Fixture*> before = Fixtures(car);
        float inertia = Body(car)->GetInertia();
        Value oldWheel = Var(car, v::wheel), oldWheel2 = Var(car, v::wheel2);
        Turn(car, 1);
        EXPECT_EQ(Fixtures(car), before);
        EXPECT_FLOAT_EQ(Body(car)->GetInertia(), inertia);
        EXPECT_EQ(Var(car, v::flipx), Value(1));
        EXPECT_EQ(Var(car, v::flat1), Value(0));
        EXPECT_EQ(Var(car, v::flat2), Value(1));
        EXPECT_FALSE(b::instance_exists(oldWheel));
        EXPECT_FALSE(b::instance_exists(oldWheel2));
        game.Step(1);   // the old wheels' bodies and joints go with the frame
        EXPECT_EQ(Var(Var(car, v::wheel), v::object_index), Value(o::obj_wheel1.index));
        EXPECT_EQ(Var(Var(car, v::wheel2), v::object_index), Value(o::obj_wheel1_flat.index));
        EXPECT_EQ(WheelJoints(car).size(), 2u);
        b::instance_destroy(car);
    }
}

// Model 8 turned to face 1 takes the mirrored hull and wheel layout; turned back, the first hull
// again, now with both densities 0.7. The world runs again after each turn.
TEST_F(Facing, Model8Mirrors) {
    Value car = MakeCar(8, 900, 900);
    ASSERT_EQ(Hull(car).size(), 2u);
    EXPECT_FLOAT_EQ(Hull(car)[0]->GetDensity(), 0.9f);
    Turn(car, 1);
    ExpectModel8Hull(car, kRightFront, kRightRear);
    EXPECT_EQ(Var(car, v::myfixture), Var(car, v::myfix));
    Value wheel = Var(car, v::wheel);
    EXPECT_EQ(Var(wheel, v::object_index), Value(o::obj_wheel_trac.index));
    EXPECT_NEAR(Var(wheel, v::x).Real(), 900 + 28 * std::cos(340 * M_PI / 180), 1e-3);
    EXPECT_FALSE(Physics_CurrentWorld()->paused);

    Turn(car, -1);
    ExpectModel8Hull(car, kLeftFront, kLeftRear);
    EXPECT_NEAR(Var(Var(car, v::wheel), v::x).Real(), 900 + 28 * std::cos(200 * M_PI / 180), 1e-3);

    // The car keeps driving on the rebuilt body.
    game.Step(5);
    EXPECT_EQ(WheelJoints(car).size(), 2u);
    EXPECT_FALSE(std::isnan(Var(car, v::x).Real()));

    // A repeated set-up takes the rebuilt parts off as it did the first ones.
    Turn(car, 1);
    TSL_WITH(car) { s::scr_init_car(); }
    EXPECT_EQ(Hull(car).size(), 2u);
    EXPECT_EQ(CornersOf(Hull(car)[0]), kLeftFront);
}

// The hull rebuild on its own: a facing other than +-1 keeps the parts but still sets the mass and
// wakes the body, also one whose rotation was held (freeing it would recompute the mass from the
// densities); a player that is not a car is left alone.
TEST_F(Facing, HullRebuildEdges) {
    Value car = MakeCar(8, 900, 900);
    std::vector<b2Fixture*> before = Fixtures(car);
    at(car)[v::flipx] = 0;
    at(car)[v::phy_active] = false;
    at(car)[v::phy_fixed_rotation] = true;
    b2MassData heavy{3, b2Vec2(0.2f, 0), 20};
    Body(car)->SetMassData(&heavy);
    Value result;
    TSL_WITH(car) { result = s::xflip_car_physics(8); }
    EXPECT_EQ(Fixtures(car), before);
    EXPECT_EQ(result, Var(car, v::myfix));
    EXPECT_NEAR(Body(car)->GetMass(), 1.9, 1e-5);
    EXPECT_NEAR(Body(car)->GetLocalCenter().y, 8 * kScale, 1e-6);
    EXPECT_EQ(Var(car, v::phy_active), Value(true));
    EXPECT_EQ(Var(car, v::phy_fixed_rotation), Value(false));

    for (double state : {0, 2}) {
        SCOPED_TRACE(state);
        at(car)[v::playerstate] = state;
        at(car)[v::flipx] = 1;
        TSL_WITH(car) { result = s::xflip_car_physics(8); }
        EXPECT_EQ(result, Value(0));
        EXPECT_EQ(Fixtures(car), before);
    }
    at(car)[v::playerstate] = 1;
    Value other = MakeCar(3, 1600, 900, 0, 1);
    before = Fixtures(other);
    at(other)[v::flipx] = 1;
    TSL_WITH(other) { result = s::xflip_car_physics(3); }
    EXPECT_EQ(result, Value(0));
    EXPECT_EQ(Fixtures(other), before);
}

// The pause's double turn leaves facing and tyres as they were, on a rebuilt car.
TEST_F(Facing, TwoTurnsInARow) {
    Value car = MakeCar(8, 900, 900);
    at(car)[v::flat2] = 1;
    Turn(car, 1);
    Value wheel = Var(car, v::wheel);
    TSL_WITH(car) {
        s::scr_flip_car();
        s::scr_flip_car();
    }
    EXPECT_EQ(Var(car, v::flipx), Value(1));
    EXPECT_EQ(Var(car, v::flat1), Value(1));
    EXPECT_EQ(Var(car, v::flat2), Value(0));
    EXPECT_FALSE(b::instance_exists(wheel));
    ExpectModel8Hull(car, kRightFront, kRightRear);
}

// The body as other peers send it: the owner's facing and tyres win over this peer's copy; a call
// from a peer that does not own the player, for a player without a car, or of the wrong shape
// changes nothing, and a misfit says so once.
TEST_F(Facing, ReversalBody) {
    Value car = MakeCar(3, 900, 900);
    at(car)[v::flat1] = 1;
    CallScriptIndex(si::__lf_scr_flip_car_flip_wheels, 0, 1, 0, 1);
    EXPECT_EQ(Var(car, v::flipx), Value(1));
    EXPECT_EQ(Var(car, v::flat1), Value(0));
    EXPECT_EQ(Var(car, v::flat2), Value(1));
    EXPECT_EQ(Var(Var(car, v::wheel2), v::object_index), Value(o::obj_wheel1_flat.index));

    global[g::g_rpc_net_is_active] = 1;
    global[g::playeruid][0] = 10;
    global[g::g_rpc_sender] = 20;
    Value wheel = Var(car, v::wheel);
    CallScriptIndex(si::__lf_scr_flip_car_flip_wheels, 0, -1, 1, 0);
    EXPECT_EQ(Var(car, v::flipx), Value(1));
    EXPECT_EQ(Var(car, v::wheel), wheel);
    global[g::g_rpc_net_is_active] = 0;

    // Out of the car (a late call): no wheels are hung on the driver.
    at(car)[v::playerstate] = 0;
    CallScriptIndex(si::__lf_scr_flip_car_flip_wheels, 0, -1, 1, 0);
    EXPECT_EQ(Var(car, v::flipx), Value(1));
    EXPECT_EQ(Var(car, v::wheel), wheel);
    at(car)[v::playerstate] = 1;

    struct Case {
        const char* what;
        std::vector<Value> args;
    };
    const Case cases[] = {
        {"three arguments", {0, -1, 1}},
        {"text for the facing", {0, "left", 1, 0}},
        {"an endless facing", {0, HUGE_VAL, 1, 0}},
        {"a tyre flag of 2", {0, -1, 2, 0}},
        {"an array for a tyre", {0, -1, 0, Value::Array(1)}},
        {"text for the player", {"0", -1, 1, 0}},
        {"five arguments", {0, -1, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStdout();
        const std::vector<Value>& a = c.args;
        if (a.size() == 3) CallScriptIndex(si::__lf_scr_flip_car_flip_wheels, a[0], a[1], a[2]);
        if (a.size() == 4) CallScriptIndex(si::__lf_scr_flip_car_flip_wheels, a[0], a[1], a[2], a[3]);
        if (a.size() == 5) CallScriptIndex(si::__lf_scr_flip_car_flip_wheels, a[0], a[1], a[2], a[3], a[4]);
        std::string console = ::testing::internal::GetCapturedStdout();
        size_t first = console.find("[RPC:Warn] ");
        EXPECT_NE(first, std::string::npos) << console;
        EXPECT_EQ(console.find("[RPC:Warn] ", first + 1), std::string::npos) << console;
        EXPECT_EQ(Var(car, v::flipx), Value(1));
        EXPECT_EQ(Var(car, v::flat1), Value(0));
        EXPECT_EQ(Var(car, v::wheel), wheel);
    }
}

}  // namespace
}  // namespace cars_test
